// The mapping's file: opening a mapping file (every line checked as a
// received report, nothing loaded on any fault), saving it atomically, and
// the recent files. Problems are shown in a box and as a red log line that
// name the file, the line and the reason.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace kestavo {

class Dialogs;
class Language;
class MappingModel;
class MessageLog;

class FileActions : public QObject {
    Q_OBJECT
public:
    static constexpr int RECENT_FILES = 5;

    FileActions(MappingModel& model, MessageLog& log, Dialogs& dialogs, const Language& language,
                QWidget* box_parent, QString settings_file);

    bool open(const QString& path);
    bool save();    // to the file last opened or saved, else as save_as
    bool save_as(); // asks for the file
    const QString& path() const { return path_; }
    QStringList recent() const;

signals:
    void preset_loaded(const QString& mode_tag, int rows);
    void about_to_write(); // an edit still open should be committed now
    void clean();          // the mapping now equals the file
    void recent_changed();

private:
    bool write(const QString& path);
    void fail(const QString& message);
    void remember(const QString& path);

    MappingModel& model_;
    MessageLog& log_;
    Dialogs& dialogs_;
    const Language& language_;
    QWidget* box_parent_;
    QString settings_file_; // empty: the user's settings
    QString path_;
};

} // namespace kestavo
