// The mapping's file: opening a mapping file (every line checked, nothing
// loaded on any fault; the file replaces the whole table), saving it
// atomically (presets P1 to P4 with the file's comments, never over a file
// changed on disk without asking), the recent files, and the question before
// unsaved edits would be dropped. Problems are shown in a box and as a red
// log line that name the file, the line and the reason.
#pragma once

#include "mapping_file.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace kestavo {

class Dialogs;
class MappingDocument;
class MappingModel;
class MessageLog;

class FileActions : public QObject {
    Q_OBJECT
public:
    // The path as the owner's boxes and log name it; a link with its target.
    static QString written_name(const QString& path);
    static constexpr int RECENT_FILES = 5;

    FileActions(MappingModel& model, MessageLog& log, Dialogs& dialogs, QWidget* box_parent);

    // Opens a file in place of the mapping, after asking about unsaved edits.
    // A recent file that fails to open leaves the recent files.
    bool open(const QString& path, bool from_recent = false);
    // The same for a file the owner picks in the open dialog.
    bool open_chosen();
    // A mapping read elsewhere (a history entry, named title) in place of
    // the table, after asking about unsaved edits; it has no file yet.
    bool open_copy(const MappingFile::Contents& contents, const QString& title);
    // Reads a file for a comparison; a problem gets the box Open gives.
    std::optional<MappingFile::Mapping> read_mapping(const QString& path);
    bool save();    // to the file last opened or saved, else as save_as
    bool save_as(); // asks for the file
    const QString& path() const;
    // The open file's folder, where a file dialog starts; empty for none.
    QString folder() const;
    QStringList recent() const;

    // With unsaved edits, asks whether to save them first (question: the
    // box's text). True when the caller may go on: saved, discarded, or none.
    bool settle_unsaved(const QString& question);
    // The window's title (box_parent's): the open file's name first, "[*]"
    // while edits are not saved to a file, so that the task bar tells
    // backups apart. Kept up through opens and saves; a language switch
    // calls it.
    void update_title();

protected:
    // A local file dropped on the window opens as Open opens it.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void preset_loaded(const QString& mode_tag, int rows);
    void about_to_write(); // an edit still open should be committed now
    void opened();         // a file replaced the mapping: a new history
    void saved();          // the mapping now equals the file
    void recent_changed();

private:
    bool load(const QString& path, bool from_recent);
    bool write(const QString& path);
    QString problem_text(const QString& name, const MappingFile::Problem& p) const;
    void fail(const QString& message);
    void remember(const QString& path);
    void forget(const QString& path);

    MappingModel& model_;
    MappingDocument& document_;
    MessageLog& log_;
    Dialogs& dialogs_;
    QWidget* box_parent_;
};

} // namespace kestavo
