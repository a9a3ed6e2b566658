#include "file_actions.h"

#include "dialogs.h"
#include "language.h"
#include "mapping_model.h"
#include "message_log.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUndoStack>

namespace kestavo {

using namespace Qt::StringLiterals;

FileActions::FileActions(MappingModel& model, QUndoStack& history, MessageLog& log,
                         Dialogs& dialogs, const Language& language, QWidget* box_parent,
                         QString settings_file)
    : model_(model), history_(history), log_(log), dialogs_(dialogs), language_(language),
      box_parent_(box_parent), settings_file_(std::move(settings_file)) {}

bool FileActions::settle_unsaved(const QString& question) {
    emit about_to_write(); // an edit still open counts as made
    if (history_.isClean())
        return true;
    switch (dialogs_.ask_unsaved(box_parent_, language_.text(u"unsaved_title"_s), question)) {
    case Dialogs::Unsaved::Save:
        return save();
    case Dialogs::Unsaved::Discard:
        return true;
    case Dialogs::Unsaved::Cancel:
        break;
    }
    return false;
}

QString FileActions::problem_text(const QString& name, const MappingFile::Problem& p) const {
    const Language& l = language_;
    QString reason;
    switch (p.kind) {
    case MappingFile::Problem::Unreadable:
        reason = p.detail;
        break;
    case MappingFile::Problem::NotRegular:
        reason = l.text(u"file_reason_not_regular"_s);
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
        reason = l.format(u"data_length_error"_s, {{u"len_num"_s, p.detail}, {u"raw_data"_s, p.text}});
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
    case MappingFile::Problem::PresetNumber:
        reason = l.format(u"file_reason_preset_number"_s, {{u"mode"_s, p.detail}});
        break;
    case MappingFile::Problem::ValueRange: {
        static const char* const FIELD_KEYS[] = {"field_midi_ch", "field_msg_type", "field_param"};
        reason = l.format(u"file_reason_value_range"_s,
                          {{u"cv"_s, QString::number(p.cv)},
                           {u"field"_s, l.text(QString::fromLatin1(FIELD_KEYS[p.field]))},
                           {u"value"_s, p.detail},
                           {u"range"_s, MappingModel::range_text(MappingModel::COL_MIDI_CH + p.field)}});
        break;
    }
    case MappingFile::Problem::None:
        break;
    }
    return p.line ? l.format(u"file_line_error"_s, {{u"file"_s, name},
                                                    {u"line"_s, QString::number(p.line)},
                                                    {u"reason"_s, reason}})
                  : l.format(u"file_open_error"_s, {{u"file"_s, name}, {u"reason"_s, reason}});
}

bool FileActions::open(const QString& path, bool from_recent) {
    return settle_unsaved(language_.text(u"unsaved_open_text"_s)) && load(path, from_recent);
}

bool FileActions::open_chosen() {
    // The question comes before the file dialog, so that a cancel costs
    // nothing and the choice is not asked for twice.
    if (!settle_unsaved(language_.text(u"unsaved_open_text"_s)))
        return false;
    const QString path = dialogs_.open_file_name(box_parent_, language_.text(u"file_open_title"_s),
                                                 language_.text(u"file_filter"_s));
    return !path.isEmpty() && load(path, false);
}

bool FileActions::load(const QString& path, bool from_recent) {
    const QString name = QDir::toNativeSeparators(path);
    const MappingFile::Contents contents = MappingFile::read(path);
    if (contents.problem.kind != MappingFile::Problem::None) {
        fail(problem_text(name, contents.problem));
        if (from_recent)
            forget(path);
        return false;
    }
    log_.log(language_.format(u"file_opened_log"_s, {{u"file"_s, name}}));
    for (const ParseResult& r : model_.load_file(contents.reports))
        emit preset_loaded(r.mode_tag, CV_COUNT);
    path_ = path;
    kept_ = contents.kept;
    fingerprint_ = contents.fingerprint;
    emit opened();
    remember(path);
    return true;
}

bool FileActions::save() {
    if (path_.isEmpty())
        return save_as();
    // Another program may have written the file since; its work is not
    // overwritten without a word.
    const QByteArray now = MappingFile::fingerprint_of(path_);
    if (!now.isEmpty() && now != fingerprint_) {
        const QString name = QDir::toNativeSeparators(path_);
        if (!dialogs_.question(box_parent_, language_.text(u"file_changed_title"_s),
                               language_.format(u"file_changed_text"_s, {{u"file"_s, name}}),
                               false)) {
            log_.log(language_.format(u"file_save_skipped_log"_s, {{u"file"_s, name}}), true);
            return false;
        }
    }
    return write(path_);
}

bool FileActions::save_as() {
    const QString suggested = path_.isEmpty() ? u"kestavo.kmap"_s : path_;
    QString path = dialogs_.save_file_name(box_parent_, language_.text(u"file_save_title"_s),
                                           suggested, language_.text(u"file_filter"_s));
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty()) {
        // The open dialog's filter and the desktop know a mapping by its
        // suffix. The dialog asked about the name it was given, not this one.
        path += u".kmap"_s;
        if (QFileInfo::exists(path) &&
            !dialogs_.question(box_parent_, language_.text(u"file_save_title"_s),
                               language_.format(u"file_exists_text"_s,
                                                {{u"file"_s, QDir::toNativeSeparators(path)}}),
                               false))
            return false;
    }
    return write(path);
}

bool FileActions::write(const QString& path) {
    emit about_to_write(); // an edit still open is saved with the rest
    const QString name = QDir::toNativeSeparators(path);
    // A file holds the module's four presets; a report of any other preset
    // stays in the table only.
    QStringList reports;
    QStringList left_out;
    for (const QString& tag : model_.loaded_tags()) {
        const auto number = tag_number(tag);
        if (!number || *number < MappingFile::FIRST_PRESET || *number > MappingFile::LAST_PRESET) {
            left_out << tag;
            continue;
        }
        if (const auto values = model_.store().frame_values(tag))
            reports << MappingFile::report_line(*values);
    }
    QString error;
    QByteArray bytes;
    if (reports.isEmpty()) {
        error = language_.text(u"file_reason_nothing"_s);
    } else {
        bytes = MappingFile::compose(reports, QCoreApplication::applicationName(),
                                     QDate::currentDate().toString(Qt::ISODate), kept_);
        MappingFile::write(path, bytes, &error);
    }
    if (!error.isEmpty()) {
        fail(language_.format(u"file_save_error"_s, {{u"file"_s, name}, {u"reason"_s, error}}));
        return false;
    }
    if (!left_out.isEmpty()) {
        if (left_out.size() > 8)
            left_out = left_out.mid(0, 8) << u"…"_s;
        log_.log(language_.format(u"file_not_saved_presets_log"_s,
                                  {{u"presets"_s, left_out.join(language_.text(u"list_separator"_s))}}));
    }
    log_.log(language_.format(u"file_saved_log"_s, {{u"file"_s, name}}));
    path_ = path;
    fingerprint_ = MappingFile::fingerprint(bytes);
    emit saved();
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

void FileActions::forget(const QString& path) {
    QSettings settings =
        settings_file_.isEmpty() ? QSettings() : QSettings(settings_file_, QSettings::IniFormat);
    QStringList recent = settings.value(u"recentFiles"_s).toStringList();
    if (recent.removeAll(QFileInfo(path).absoluteFilePath()) || recent.removeAll(path)) {
        settings.setValue(u"recentFiles"_s, recent);
        emit recent_changed();
    }
}

} // namespace kestavo
