/*
 * Runs the module history as a dialog that lives for one call of show_history, wiring its signals
 * to the comparison and the log and its open request to the file actions.
 */
#include "history_actions.h"

#include "cell_editor_delegate.h"
#include "compare_actions.h"
#include "file_actions.h"
#include "history_dialog.h"
#include "history_keeper.h"
#include "mapping_table_view.h"
#include "message_log.h"

#include <utility>

namespace kestavo {

HistoryActions::HistoryActions(HistoryKeeper& keeper, MappingModel& model, MappingTableView& table,
                               FileActions& files, CompareActions& compare, MessageLog& log,
                               QWidget* parent, std::function<void(HistoryDialog&)> on_history)
    : QObject(parent), keeper_(keeper), model_(model), table_(table), files_(files),
      compare_(compare), log_(log), parent_(parent), on_history_(std::move(on_history)) {}

void HistoryActions::show_history() {
    // Done before the dialog is built, since the view compares its entries with the table's
    // values.
    table_.delegate()->commit(); // an edit still open counts as made
    HistoryDialog dialog(keeper_.history(), model_, keeper_.module(), parent_);
    // An entry kept while the view is open shows up at once; reload holds on to the selected
    // module and entry.
    connect(&keeper_, &HistoryKeeper::kept, &dialog, &HistoryDialog::reload);
    connect(&dialog, &HistoryDialog::note, this,
            [this](const QString& text, bool error) { log_.log(text, error); });
    connect(&dialog, &HistoryDialog::taken, &compare_, &CompareActions::log_taken);
    connect(&dialog, &HistoryDialog::compare_requested, &compare_,
            &CompareActions::compare_with_mapping);
    // A callback, not a signal, because the view needs the answer: true closes it, false leaves it
    // open.
    dialog.set_opener([this](const MappingFile::Contents& contents, const QString& title) {
        return files_.open_copy(contents, title);
    });
    // The dialog is destroyed when this call returns, so the callback must not hold on to it.
    if (on_history_)
        on_history_(dialog); // tests look at it and close it
    else
        dialog.exec();
}

} // namespace kestavo
