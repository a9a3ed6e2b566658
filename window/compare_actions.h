// The comparison: the table against a file or a history entry (and two
// files with each other), taking the other side's values. It asks through
// the Dialogs seam and tells the message log.
#pragma once

#include "mapping_file.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace kestavo {

class CompareDialog;
class Dialogs;
class FileActions;
class MappingModel;
class MappingTableView;
class MessageLog;

class CompareActions : public QObject {
    Q_OBJECT
public:
    // on_compare: shown instead of running the compare view (tests); null:
    // exec().
    CompareActions(MappingModel& model, MappingTableView& table, FileActions& files,
                   MessageLog& log, Dialogs& dialogs, QWidget* parent,
                   std::function<void(CompareDialog&)> on_compare);

    void compare_with_file(const QString& path = {});
    // The table against a mapping from elsewhere (a history entry), titled so;
    // unknown: presets it does not know (it holds the table's there).
    void compare_with_mapping(const MappingFile::Mapping& mapping, const QString& title,
                              const QStringList& unknown = {});
    void compare_two_files(const QString& a = {}, const QString& b = {});
    // The log line of values taken from source (a file, an entry).
    void log_taken(int count, const QString& source);

private:
    void show_compare(CompareDialog& dialog);

    MappingModel& model_;
    MappingTableView& table_;
    FileActions& files_;
    MessageLog& log_;
    Dialogs& dialogs_;
    QWidget* parent_;
    std::function<void(CompareDialog&)> on_compare_;
};

} // namespace kestavo
