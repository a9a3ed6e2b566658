#include "file_actions.h"

#include "dialogs.h"
#include "language.h"
#include "mapping_file.h"
#include "mapping_model.h"
#include "message_log.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace kestavo {

using namespace Qt::StringLiterals;

FileActions::FileActions(MappingModel& model, MessageLog& log, Dialogs& dialogs,
                         const Language& language, QWidget* box_parent, QString settings_file)
    : model_(model), log_(log), dialogs_(dialogs), language_(language), box_parent_(box_parent),
      settings_file_(std::move(settings_file)) {}

bool FileActions::open(const QString& path) {
    const QString name = QDir::toNativeSeparators(path);
    const MappingFile::Contents contents = MappingFile::read(path);
    const MappingFile::Problem& p = contents.problem;
    if (p.kind != MappingFile::Problem::None) {
        const Language& l = language_;
        QString reason;
        switch (p.kind) {
        case MappingFile::Problem::Unreadable:
            reason = p.detail;
            break;
        case MappingFile::Problem::TooBig:
            reason = l.format(u"file_reason_too_big"_s, {{u"size"_s, p.detail}});
            break;
        case MappingFile::Problem::Binary:
            reason = l.text(u"file_reason_binary"_s);
            break;
        case MappingFile::Problem::NoPresets:
            reason = l.text(u"file_reason_empty"_s);
            break;
        case MappingFile::Problem::NotAReport:
            reason = l.format(u"file_reason_not_report"_s, {{u"raw_data"_s, p.text}});
            break;
        case MappingFile::Problem::LengthError:
            reason = l.format(u"data_length_error"_s,
                              {{u"len_num"_s, p.detail}, {u"raw_data"_s, p.text}});
            break;
        case MappingFile::Problem::FormatError:
            reason = l.format(u"data_format_error"_s, {{u"raw_data"_s, p.text}});
            break;
        case MappingFile::Problem::RangeError:
            reason = l.format(u"data_range_error"_s, {{u"field"_s, QString::number(p.first_line)},
                                                      {u"value"_s, p.detail},
                                                      {u"raw_data"_s, p.text}});
            break;
        case MappingFile::Problem::RepeatedPreset:
            reason = l.format(u"file_reason_repeated"_s,
                              {{u"mode"_s, p.detail}, {u"first"_s, QString::number(p.first_line)}});
            break;
        case MappingFile::Problem::None:
            break;
        }
        fail(p.line ? l.format(u"file_line_error"_s, {{u"file"_s, name},
                                                      {u"line"_s, QString::number(p.line)},
                                                      {u"reason"_s, reason}})
                    : l.format(u"file_open_error"_s, {{u"file"_s, name}, {u"reason"_s, reason}}));
        return false;
    }
    log_.log(language_.format(u"file_opened_log"_s, {{u"file"_s, name}}));
    for (const QString& line : contents.reports) {
        const ParseResult r = model_.load_report(line, MappingModel::Origin::File);
        emit preset_loaded(r.mode_tag, CV_COUNT);
    }
    path_ = path;
    emit clean();
    remember(path);
    return true;
}

bool FileActions::save() {
    return path_.isEmpty() ? save_as() : write(path_);
}

bool FileActions::save_as() {
    const QString suggested = path_.isEmpty() ? u"kestavo.kmap"_s : path_;
    const QString path = dialogs_.save_file_name(box_parent_, language_.text(u"file_save_title"_s),
                                                 suggested, language_.text(u"file_filter"_s));
    return !path.isEmpty() && write(path);
}

bool FileActions::write(const QString& path) {
    emit about_to_write(); // an edit still open is saved with the rest
    const QString name = QDir::toNativeSeparators(path);
    QStringList reports;
    for (const QString& tag : model_.loaded_tags())
        if (const auto values = model_.store().frame_values(tag))
            reports << MappingFile::report_line(*values);
    QString error;
    if (reports.isEmpty())
        error = language_.text(u"file_reason_nothing"_s);
    else
        MappingFile::write(path,
                           MappingFile::compose(reports, QCoreApplication::applicationName(),
                                                QDate::currentDate().toString(Qt::ISODate)),
                           &error);
    if (!error.isEmpty()) {
        fail(language_.format(u"file_save_error"_s, {{u"file"_s, name}, {u"reason"_s, error}}));
        return false;
    }
    log_.log(language_.format(u"file_saved_log"_s, {{u"file"_s, name}}));
    path_ = path;
    emit clean();
    remember(path);
    return true;
}

void FileActions::fail(const QString& message) {
    log_.log(message, true);
    dialogs_.error(box_parent_, language_.text(u"file_error_title"_s), message);
}

QStringList FileActions::recent() const {
    const QSettings settings =
        settings_file_.isEmpty() ? QSettings() : QSettings(settings_file_, QSettings::IniFormat);
    return settings.value(u"recentFiles"_s).toStringList().mid(0, RECENT_FILES);
}

void FileActions::remember(const QString& path) {
    QSettings settings =
        settings_file_.isEmpty() ? QSettings() : QSettings(settings_file_, QSettings::IniFormat);
    QStringList recent = settings.value(u"recentFiles"_s).toStringList();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    settings.setValue(u"recentFiles"_s, recent.mid(0, RECENT_FILES));
    emit recent_changed();
}

} // namespace kestavo
