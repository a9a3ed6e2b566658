#include "file_actions.h"

#include "step_name.h"
#include "texts.h"

#include "app_settings.h"
#include "dialogs.h"
#include "language.h"
#include "mapping_model.h"
#include "message_log.h"
#include "safe_file.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QWidget>

namespace kestavo {

using namespace Qt::StringLiterals;

FileActions::FileActions(MappingModel& model, MessageLog& log, Dialogs& dialogs,
                         QWidget* box_parent)
    : model_(model), document_(model.document()), log_(log), dialogs_(dialogs),
      box_parent_(box_parent) {
    box_parent_->setAcceptDrops(true);
    box_parent_->installEventFilter(this);
    connect(&document_, &MappingDocument::file_changed, this, &FileActions::update_title);
}

QString FileActions::folder() const {
    return path().isEmpty() ? QString() : QFileInfo(path()).absolutePath();
}

void FileActions::update_title() {
    //% "Kestavo Mapping Edit & Upload Tool v1.0"
    const QString title = qtTrId("window_title");
    const QString& file = path();
    // A name's own "[*]" doubled is shown as it is, never taken for the
    // mark of unsaved changes.
    box_parent_->setWindowTitle(
        file.isEmpty()
            ? title + u"[*]"_s
            : visible_controls(QFileInfo(file).fileName()).replace(u"[*]"_s, u"[*][*]"_s) +
                  u"[*] — "_s + title);
}

bool FileActions::eventFilter(QObject* watched, QEvent* event) {
    if (watched != box_parent_ ||
        (event->type() != QEvent::DragEnter && event->type() != QEvent::Drop))
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const QList<QUrl> urls = drop->mimeData()->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return false;
    drop->acceptProposedAction();
    if (event->type() == QEvent::Drop)
        open(urls.first().toLocalFile());
    return true;
}

bool FileActions::settle_unsaved(const QString& question) {
    emit about_to_write(); // an edit still open counts as made
    // A mapping without a file whose every value the module holds loses
    // nothing: it goes without a question.
    if (!document_.would_lose_edits())
        return true;
    //% "Unsaved Changes"
    switch (dialogs_.ask_unsaved(box_parent_, qtTrId("unsaved_title"), question)) {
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
    const QString reason = MappingFile::reason(p);
    //% "Cannot open the mapping file {file}: line {line}: {reason}"
    return p.line
               ? fill_placeholders(qtTrId("file_line_error"), {{u"file"_s, name},
                                                               {u"line"_s, QString::number(p.line)},
                                                               {u"reason"_s, reason}})
               //% "Cannot open the mapping file {file}: {reason}"
               : fill_placeholders(qtTrId("file_open_error"),
                                   {{u"file"_s, name}, {u"reason"_s, reason}});
}

bool FileActions::open(const QString& path, bool from_recent) {
    //% "The mapping has edits not saved to a file. Save them before opening another file?"
    return settle_unsaved(qtTrId("unsaved_open_text")) && load(path, from_recent);
}

bool FileActions::open_chosen() {
    // The question comes before the file dialog, so that a cancel costs
    // nothing and the choice is not asked for twice.
    //% "The mapping has edits not saved to a file. Save them before opening another file?"
    if (!settle_unsaved(qtTrId("unsaved_open_text")))
        return false;
    //% "Open Mapping File"
    const QString path = dialogs_.open_file_name(box_parent_, qtTrId("file_open_title"),
                                                 //% "Kestavo mappings (*.kmap);;All files (*)"
                                                 qtTrId("file_filter"), folder());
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
    //% "Mapping file opened: {file}"
    log_.log(fill_placeholders(qtTrId("file_opened_log"), {{u"file"_s, name}}));
    //% "open {file}"
    document_.load_file(
        contents, path,
        StepName(QT_TRID_NOOP("op_open_file"), {{u"file"_s, QFileInfo(path).fileName()}})
            .encoded());
    for (const QString& tag : document_.loaded_tags())
        emit preset_loaded(tag, CV_COUNT);
    emit opened();
    remember(path);
    return true;
}

bool FileActions::open_copy(const MappingFile::Contents& contents, const QString& title) {
    if (!settle_unsaved(qtTrId("unsaved_open_text")))
        return false;
    //% "Opened as a new mapping, not saved to a file yet: {source}"
    log_.log(fill_placeholders(qtTrId("file_opened_copy_log"), {{u"source"_s, title}}));
    document_.load_file(contents, QString(),
                        StepName(QT_TRID_NOOP("op_open_file"), {{u"file"_s, title}}).encoded());
    for (const QString& tag : document_.loaded_tags())
        emit preset_loaded(tag, CV_COUNT);
    emit opened();
    return true;
}

std::optional<MappingFile::Mapping> FileActions::read_mapping(const QString& path) {
    const MappingFile::Contents contents = MappingFile::read(path);
    if (contents.problem.kind != MappingFile::Problem::None) {
        fail(problem_text(QDir::toNativeSeparators(path), contents.problem));
        return std::nullopt;
    }
    return MappingFile::mapping_of(contents);
}

bool FileActions::save() {
    const QString& path_ = document_.path();
    if (path_.isEmpty())
        return save_as();
    // Another program may have written the file since; its work is not
    // overwritten without a word.
    const QByteArray now = MappingFile::fingerprint_of(path_);
    if (!now.isEmpty() && now != document_.fingerprint()) {
        const QString name = written_name(path_);
        //% "File Changed on Disk"
        if (!dialogs_.question(
                box_parent_, qtTrId("file_changed_title"),
                //% "{file} was changed by another program since it was opened or last saved. Overwrite it anyway?"
                fill_placeholders(qtTrId("file_changed_text"), {{u"file"_s, name}}), false)) {
            //% "Not saved: {file} was changed on disk"
            log_.log(fill_placeholders(qtTrId("file_save_skipped_log"), {{u"file"_s, name}}), true);
            return false;
        }
    }
    return write(path_);
}

bool FileActions::save_as() {
    const QString suggested = document_.path().isEmpty() ? u"kestavo.kmap"_s : document_.path();
    //% "Save Mapping File"
    QString path = dialogs_.save_file_name(box_parent_, qtTrId("file_save_title"),
                                           //% "Kestavo mappings (*.kmap);;All files (*)"
                                           suggested, qtTrId("file_filter"));
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty()) {
        // The open dialog's filter and the desktop know a mapping by its
        // suffix. The dialog asked about the name it was given, not this one.
        path += u".kmap"_s;
        if (QFileInfo::exists(path) &&
            //% "Save Mapping File"
            !dialogs_.question(
                box_parent_, qtTrId("file_save_title"),
                //% "{file} already exists. Overwrite it?"
                fill_placeholders(qtTrId("file_exists_text"), {{u"file"_s, written_name(path)}}),
                false))
            return false;
    }
    return write(path);
}

bool FileActions::write(const QString& path) {
    emit about_to_write(); // an edit still open is saved with the rest
    const QString name = written_name(path);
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
        const QList<CvEntry> entries = model_.store().entries(tag);
        if (entries.size() != CV_COUNT)
            continue;
        // What the file could not hold (a module's report may bring any
        // value) is never written: the file would not open again.
        if (const MappingFile::Problem p = MappingFile::check_preset(*number, entries);
            p.kind != MappingFile::Problem::None) {
            //% "{place} {field} is {value}, outside {range}: a mapping file cannot hold it; nothing was saved"
            fail(fill_placeholders(qtTrId("file_save_value_error"),
                                   {{u"place"_s, place_text(*number, p.cv)},
                                    {u"field"_s, fields::text(p.field)},
                                    {u"value"_s, p.detail},
                                    {u"range"_s, fields::range_text(p.field)}}));
            return false;
        }
        if (const auto values = model_.store().frame_values(tag))
            reports << MappingFile::report_line(*values);
    }
    QString error;
    QByteArray bytes;
    if (reports.isEmpty()) {
        //% "there is no preset to save yet"
        error = qtTrId("file_reason_nothing");
    } else {
        bytes = MappingFile::compose(reports, QCoreApplication::applicationName(),
                                     QDate::currentDate().toString(Qt::ISODate), document_.kept(),
                                     model_.store().names());
        MappingFile::write(path, bytes, &error);
    }
    if (!error.isEmpty()) {
        //% "Cannot save the mapping file {file}: {reason}"
        fail(fill_placeholders(qtTrId("file_save_error"),
                               {{u"file"_s, name}, {u"reason"_s, error}}));
        return false;
    }
    if (!left_out.isEmpty()) {
        if (left_out.size() > 8)
            left_out = left_out.mid(0, 8) << u"…"_s;
        //% "{presets} not written to the file: a mapping file holds P1 to P4 only"
        log_.log(fill_placeholders(qtTrId("file_not_saved_presets_log"),
                                   //% ", "
                                   {{u"presets"_s, left_out.join(qtTrId("list_separator"))}}));
    }
    //% "Mapping saved to: {file}"
    log_.log(fill_placeholders(qtTrId("file_saved_log"), {{u"file"_s, name}}));
    document_.saved(path, MappingFile::fingerprint(bytes));
    emit saved();
    remember(path);
    return true;
}

QString FileActions::written_name(const QString& path) {
    QString name = QDir::toNativeSeparators(path);
    QString ignored;
    const QString target = SafeFile::write_target(path, &ignored);
    if (target.isEmpty() || target == QDir::cleanPath(QFileInfo(path).absoluteFilePath()))
        return name;
    // The file a link leads to is the one replaced: the owner sees which.
    //% "{file} (a link to {target})"
    return fill_placeholders(qtTrId("file_link_name"),
                             {{u"file"_s, name}, {u"target"_s, QDir::toNativeSeparators(target)}});
}

void FileActions::fail(const QString& message) {
    log_.log(message, true);
    //% "File Error"
    dialogs_.error(box_parent_, qtTrId("file_error_title"), message);
}

const QString& FileActions::path() const {
    return document_.path();
}

QStringList FileActions::recent() const {
    return AppSettings::recent_files().mid(0, RECENT_FILES);
}

void FileActions::remember(const QString& path) {
    QStringList recent = AppSettings::recent_files();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    AppSettings::set_recent_files(recent.mid(0, RECENT_FILES));
    emit recent_changed();
}

void FileActions::forget(const QString& path) {
    QStringList recent = AppSettings::recent_files();
    if (recent.removeAll(QFileInfo(path).absoluteFilePath()) || recent.removeAll(path)) {
        AppSettings::set_recent_files(recent);
        emit recent_changed();
    }
}

} // namespace kestavo
