// The comparison: the table against a file or a history entry (and two
// files with each other), taking the other side's values, and the module
// history's view that compares and takes its entries. Each asks through the
// Dialogs seam and tells the message log.
#pragma once

#include "mapping_file.h"

#include <QObject>
#include <QString>

#include <functional>
#include <utility>

class QWidget;

namespace kestavo {

class CompareDialog;
class Dialogs;
class FileActions;
class HistoryDialog;
class HistoryKeeper;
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
    // File > Module History: what each module held, kept by keeper.
    void set_history(HistoryKeeper* keeper, std::function<void(HistoryDialog&)> on_history) {
        keeper_ = keeper;
        on_history_ = std::move(on_history);
    }
    void show_history();
    void compare_two_files(const QString& a = {}, const QString& b = {});

private:
    void show_compare(CompareDialog& dialog);
    void log_taken(int count, const QString& source);

    MappingModel& model_;
    MappingTableView& table_;
    FileActions& files_;
    MessageLog& log_;
    Dialogs& dialogs_;
    QWidget* parent_;
    std::function<void(CompareDialog&)> on_compare_;
    HistoryKeeper* keeper_ = nullptr;
    std::function<void(HistoryDialog&)> on_history_;
};

} // namespace kestavo
