// What the owner does with the whole mapping besides opening and saving it:
// compare it with a file (or two files with each other) and take the file's
// values, export or print its sheet, name a preset. Each asks through the
// Dialogs seam and tells the message log; the window's entry points call
// these.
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

class MappingActions : public QObject {
    Q_OBJECT
public:
    // on_compare: shown instead of running the compare view (tests); null:
    // exec().
    MappingActions(MappingModel& model, MappingTableView& table, FileActions& files,
                   MessageLog& log, Dialogs& dialogs, QWidget* parent,
                   std::function<void(CompareDialog&)> on_compare);

    void compare_with_file(const QString& path = {});
    // The table against a mapping from elsewhere (a history entry), titled so.
    void compare_with_mapping(const MappingFile::Mapping& mapping, const QString& title);
    // File > Module History: what each module held, kept by keeper.
    void set_history(HistoryKeeper* keeper, std::function<void(HistoryDialog&)> on_history) {
        keeper_ = keeper;
        on_history_ = std::move(on_history);
    }
    void show_history();
    void compare_two_files(const QString& a = {}, const QString& b = {});
    bool export_sheet(const QString& path = {});
    void print_sheet();
    void name_preset();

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
