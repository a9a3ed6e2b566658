// The module history's view: what each module held, kept by the keeper; an
// entry compared with the table (through the comparison), taken into it or
// opened as a copy. It asks through the Dialogs seam and tells the message
// log.
#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace kestavo {

class CompareActions;
class FileActions;
class HistoryDialog;
class HistoryKeeper;
class MappingModel;
class MappingTableView;
class MessageLog;

class HistoryActions : public QObject {
    Q_OBJECT
public:
    // on_history: shown instead of running the view (tests); null: exec().
    HistoryActions(HistoryKeeper& keeper, MappingModel& model, MappingTableView& table,
                   FileActions& files, CompareActions& compare, MessageLog& log, QWidget* parent,
                   std::function<void(HistoryDialog&)> on_history);

    // File > Module History.
    void show_history();

private:
    HistoryKeeper& keeper_;
    MappingModel& model_;
    MappingTableView& table_;
    FileActions& files_;
    CompareActions& compare_;
    MessageLog& log_;
    QWidget* parent_;
    std::function<void(HistoryDialog&)> on_history_;
};

} // namespace kestavo
