/*
 * Runs the commands that compare, restore, export, print and name the table's mapping. Those that
 * use the table first commit an edit still open in a cell, because they read the model and would
 * otherwise miss it. Comparisons with a file or a history entry both end in compare_with_mapping,
 * and what is taken there or in the history view is logged by log_taken. The dialogs are locals
 * run to their end within the call, so the signals and callbacks wired to them must be in place
 * before they are shown.
 */
#include "mapping_actions.h"

#include "cell_editor_delegate.h"
#include "compare_dialog.h"
#include "dialogs.h"
#include "file_actions.h"
#include "history_dialog.h"
#include "history_keeper.h"
#include "language.h"
#include "mapping_model.h"
#include "mapping_sheet.h"
#include "mapping_table_view.h"
#include "message_log.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace kestavo {

using namespace Qt::StringLiterals;

// The model, table, files, log and dialogs are held by reference and must outlive this object.
// on_compare may be empty: show_compare then runs the dialog itself.
MappingActions::MappingActions(MappingModel& model, MappingTableView& table, FileActions& files,
                               MessageLog& log, Dialogs& dialogs, QWidget* parent,
                               std::function<void(CompareDialog&)> on_compare)
    : QObject(parent), model_(model), table_(table), files_(files), log_(log), dialogs_(dialogs),
      parent_(parent), on_compare_(std::move(on_compare)) {}

void MappingActions::compare_with_file(const QString& path) {
    table_.delegate()->commit(); // an edit still open counts as made
    const QString chosen =
        !path.isEmpty()
            ? path
            //% "Compare with File"
            : dialogs_.open_file_name(parent_, qtTrId("compare_open_title"), qtTrId("file_filter"));
    // Still empty after the dialog means that no file was chosen; nothing is read or logged.
    if (chosen.isEmpty())
        return;
    const auto file = files_.read_mapping(chosen);
    if (file)
        compare_with_mapping(*file, QFileInfo(chosen).fileName());
}

// The table's side is model_.mapping() as it stands at this call, so callers commit an open edit
// before coming here. title names the other side in the view and comes back as the source in
// log_taken.
void MappingActions::compare_with_mapping(const MappingFile::Mapping& mapping,
                                          const QString& title) {
    //% "this table"
    CompareDialog dialog(&model_, model_.mapping(), mapping, qtTrId("compare_table_side"), title,
                         parent_);
    dialog.set_confirm([this](const QString& question) {
        //% "Take from File"
        return dialogs_.question(parent_, qtTrId("compare_empty_title"), question, false);
    });
    connect(&dialog, &CompareDialog::note, this, [this](const QString& text) { log_.log(text); });
    connect(&dialog, &CompareDialog::taken, this, &MappingActions::log_taken);
    show_compare(dialog);
}

void MappingActions::log_taken(int count, const QString& source) {
    //% "Taken from {file}: {count}"
    log_.log(fill_placeholders(qtTrId("compare_taken_log"),
                               {{u"file"_s, source}, {u"count"_s, QString::number(count)}}));
}

void MappingActions::show_history() {
    table_.delegate()->commit(); // an edit still open counts as made
    if (!keeper_)
        return;
    // The dialog keeps a reference to the keeper's history, so the keeper must stay alive until
    // the dialog has closed.
    HistoryDialog dialog(keeper_->history(), model_, keeper_->module(), parent_);
    // An upload's entry may be written while the view is open: the keeper's queued outcome arrives
    // through the dialog's event loop, and the list is then read again.
    connect(keeper_, &HistoryKeeper::kept, &dialog, &HistoryDialog::reload);
    connect(&dialog, &HistoryDialog::note, this,
            [this](const QString& text, bool error) { log_.log(text, error); });
    connect(&dialog, &HistoryDialog::taken, this, &MappingActions::log_taken);
    // The signal carries a third argument, the unknown presets, which this slot does not take; Qt
    // drops surplus trailing arguments. The comparison opens on top of the history view, which is
    // still running beneath it.
    connect(&dialog, &HistoryDialog::compare_requested, this,
            &MappingActions::compare_with_mapping);
    dialog.set_opener([this](const MappingFile::Contents& contents, const QString& title) {
        return files_.open_copy(contents, title);
    });
    if (on_history_)
        on_history_(dialog); // tests look at it and close it
    else
        dialog.exec();
}

// Either path may be empty and is then asked for: with a given and b empty, only the second file
// dialog appears. The table is not involved, so no edit is committed.
void MappingActions::compare_two_files(const QString& a, const QString& b) {
    QString paths[2] = {a, b};
    const QString titles[2] = {
        //% "Compare: First File"
        qtTrId("compare_first_title"),
        //% "Compare: Second File"
        qtTrId("compare_second_title"),
    };
    // Both paths are settled before either file is read, so cancelling the second choice ends the
    // command without reading the first.
    for (int i = 0; i < 2; ++i) {
        if (paths[i].isEmpty())
            paths[i] = dialogs_.open_file_name(parent_, titles[i], qtTrId("file_filter"));
        if (paths[i].isEmpty())
            return;
    }
    const auto first = files_.read_mapping(paths[0]);
    if (!first)
        return;
    const auto second = files_.read_mapping(paths[1]);
    if (!second)
        return;
    QString a_title = QFileInfo(paths[0]).fileName();
    QString b_title = QFileInfo(paths[1]).fileName();
    // For /a/live.kmap and /b/live.kmap both titles would be "live.kmap"; the full paths tell the
    // two sides apart.
    if (a_title == b_title) { // two folders' files of one name
        a_title = QDir::toNativeSeparators(paths[0]);
        b_title = QDir::toNativeSeparators(paths[1]);
    }
    // No model is passed, as neither side is the table; hence no confirmation, note or taken
    // handler is connected either.
    CompareDialog dialog(nullptr, *first, *second, a_title, b_title, parent_);
    show_compare(dialog);
}

void MappingActions::show_compare(CompareDialog& dialog) {
    if (on_compare_)
        on_compare_(dialog); // tests look at it and close it
    else
        dialog.exec();
}

// True only when the sheet was written; a cancelled choice and a failed write both give false, but
// only the failure is logged and shown. A path passed in skips the file dialog.
bool MappingActions::export_sheet(const QString& path) {
    table_.delegate()->commit();
    const QString title = files_.path().isEmpty() ? QString() : QFileInfo(files_.path()).fileName();
    // Beside the mapping's file, named after it.
    const QFileInfo mapping_file(files_.path());
    // completeBaseName drops only the last suffix: "live.set.kmap" suggests "live.set-sheet.pdf"
    // in the same folder. An untitled mapping has no folder to go by and gets the bare default
    // name.
    const QString suggested =
        title.isEmpty()
            ? u"kestavo-sheet.pdf"_s
            : mapping_file.dir().filePath(mapping_file.completeBaseName() + u"-sheet.pdf"_s);
    const QString chosen =
        !path.isEmpty() ? path
                        //% "Export Mapping Sheet"
                        : dialogs_.save_file_name(parent_, qtTrId("sheet_save_title"), suggested,
                                                  //% "PDF (*.pdf);;HTML (*.html);;CSV (*.csv)"
                                                  qtTrId("sheet_filter"));
    if (chosen.isEmpty())
        return false;
    const QString name = FileActions::written_name(chosen);
    QString error;
    if (!MappingSheet(model_.mapping(), title).write(chosen, &error)) {
        //% "Cannot write the sheet {file}: {reason}"
        const QString message =
            fill_placeholders(qtTrId("sheet_error"), {{u"file"_s, name}, {u"reason"_s, error}});
        log_.log(message, true);
        dialogs_.error(parent_, qtTrId("file_error_title"), message);
        return false;
    }
    //% "Mapping sheet written to: {file}"
    log_.log(fill_placeholders(qtTrId("sheet_written_log"), {{u"file"_s, name}}));
    return true;
}

void MappingActions::print_sheet() {
    table_.delegate()->commit();
    const QString title = files_.path().isEmpty() ? QString() : QFileInfo(files_.path()).fileName();
    const MappingSheet sheet(model_.mapping(), title);
    // The sheet is built before the dialog opens and captured by reference, so the callback may
    // run only while this call lasts. Nothing is logged when print returns false.
    if (dialogs_.print(parent_, [&sheet](QPagedPaintDevice* device) { sheet.print(device); }))
        //% "Mapping sheet sent to the printer"
        log_.log(qtTrId("sheet_printed_log"));
}

void MappingActions::name_preset() {
    table_.delegate()->commit();
    const QModelIndex at = table_.currentIndex();
    // Without a current cell the first row stands in; -1 marks an empty table, where there is no
    // preset to name.
    const int row = at.isValid() ? at.row() : (model_.rowCount() > 0 ? 0 : -1);
    if (row < 0) {
        //% "There is no preset to name yet"
        log_.log(qtTrId("name_no_preset_log"), true);
        return;
    }
    // The preset number is fetched before the dialog opens, so the name goes to the preset that
    // was asked about and does not depend on the row afterwards.
    const std::int64_t preset = model_.row_preset(row);
    const auto name =
        dialogs_.ask_text(parent_,
                          //% "Name Preset"
                          qtTrId("name_preset_title"),
                          //% "Name of P{n} (at most {max} characters; empty: no name):"
                          fill_placeholders(qtTrId("name_preset_label"),
                                            {{u"n"_s, QString::number(preset)},
                                             {u"max"_s, QString::number(MappingFile::MAX_NAME)}}),
                          model_.store().name({preset, 0}));
    // No answer leaves the name as it was, whereas an empty answer is still committed, as the
    // label offers. The key {preset, 0} must match the one that supplied the old name above.
    if (name)
        model_.document().commit_name({preset, 0}, *name);
}

} // namespace kestavo
