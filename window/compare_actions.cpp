/*
 * Gathers the two sides of a comparison and hands them to a CompareDialog that lives on the
 * caller's stack for one showing. A file or a ready mapping is set against the model, and the
 * dialog answers through signals and a confirm callback, which lead to the log and the question
 * box. Two files are compared without a model, so nothing can be taken. A cancelled choice or a
 * failed read ends the call before a dialog is built.
 */
#include "compare_actions.h"

#include "cell_editor_delegate.h"
#include "compare_dialog.h"
#include "dialogs.h"
#include "file_actions.h"
#include "language.h"
#include "mapping_model.h"
#include "mapping_table_view.h"
#include "message_log.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace kestavo {

using namespace Qt::StringLiterals;

CompareActions::CompareActions(MappingModel& model, MappingTableView& table, FileActions& files,
                               MessageLog& log, Dialogs& dialogs, QWidget* parent,
                               std::function<void(CompareDialog&)> on_compare)
    : QObject(parent), model_(model), table_(table), files_(files), log_(log), dialogs_(dialogs),
      parent_(parent), on_compare_(std::move(on_compare)) {}

void CompareActions::compare_with_file(const QString& path) {
    table_.delegate()->commit(); // an edit still open counts as made
    const QString chosen = !path.isEmpty()
                               ? path
                               //% "Compare with File"
                               : dialogs_.open_file_name(parent_, qtTrId("compare_open_title"),
                                                         qtTrId("file_filter"), files_.folder());
    if (chosen.isEmpty())
        return;
    const auto file = files_.read_mapping(chosen);
    if (file)
        compare_with_mapping(*file, QFileInfo(chosen).fileName());
}

// The table's mapping passed here only seeds the dialog: having a model, it reads the table again
// at each refresh, so the list follows what was taken.
void CompareActions::compare_with_mapping(const MappingFile::Mapping& mapping, const QString& title,
                                          const QStringList& unknown) {
    //% "this table"
    CompareDialog dialog(&model_, model_.mapping(), mapping, qtTrId("compare_table_side"), title,
                         parent_);
    dialog.set_not_known(unknown);
    // A false answer stops the take before anything is committed.
    dialog.set_confirm([this](const QString& question) {
        //% "Take from File"
        return dialogs_.question(parent_, qtTrId("compare_empty_title"), question, false);
    });
    // Connected before show_compare, because takes happen while exec() is still running.
    connect(&dialog, &CompareDialog::note, this, [this](const QString& text) { log_.log(text); });
    connect(&dialog, &CompareDialog::taken, this, &CompareActions::log_taken);
    show_compare(dialog);
}

void CompareActions::log_taken(int count, const QString& source) {
    //% "Taken from {file}: {count}"
    log_.log(fill_placeholders(qtTrId("compare_taken_log"),
                               {{u"file"_s, source}, {u"count"_s, QString::number(count)}}));
}

void CompareActions::compare_two_files(const QString& a, const QString& b) {
    QString paths[2] = {a, b};
    const QString titles[2] = {
        //% "Compare: First File"
        qtTrId("compare_first_title"),
        //% "Compare: Second File"
        qtTrId("compare_second_title"),
    };
    // Only a missing path is asked for: with a = /x/one and b empty, the second question alone
    // appears and starts in /x.
    for (int i = 0; i < 2; ++i) {
        if (paths[i].isEmpty())
            paths[i] = dialogs_.open_file_name(parent_, titles[i], qtTrId("file_filter"),
                                               i == 1 && !paths[0].isEmpty()
                                                   ? QFileInfo(paths[0]).absolutePath()
                                                   : files_.folder());
        if (paths[i].isEmpty())
            return;
    }
    // Both paths are settled before either file is read, so cancelling the second choice reads
    // nothing.
    const auto first = files_.read_mapping(paths[0]);
    if (!first)
        return;
    const auto second = files_.read_mapping(paths[1]);
    if (!second)
        return;
    QString a_title = QFileInfo(paths[0]).fileName();
    QString b_title = QFileInfo(paths[1]).fileName();
    // /x/m and /y/m would both be headed "m", so the full paths tell the columns apart.
    if (a_title == b_title) { // two folders' files of one name
        a_title = QDir::toNativeSeparators(paths[0]);
        b_title = QDir::toNativeSeparators(paths[1]);
    }
    // The null model hides the take buttons and makes take() return at once, so no callback or
    // signal is needed.
    CompareDialog dialog(nullptr, *first, *second, a_title, b_title, parent_);
    show_compare(dialog);
}

// The dialog is the caller's local: on_compare_ must not keep the reference after it returns.
void CompareActions::show_compare(CompareDialog& dialog) {
    if (on_compare_)
        on_compare_(dialog); // tests look at it and close it
    else
        dialog.exec();
}

} // namespace kestavo
