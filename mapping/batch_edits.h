// Edits of many values at once, planned over the table as spreadsheets do
// them: one value into every selected cell of a column, fill down, a series,
// copy and paste of tab-separated blocks, and whole presets copied or
// swapped. A plan is all or nothing: it lists every change, or names the one
// cell that refuses it and changes nothing. MappingDocument::commit_values()
// makes a plan's changes one step of the undo stack.
#pragma once

#include "mapping_model.h"

#include <QModelIndexList>
#include <QString>
#include <QStringList>

namespace kestavo {

struct BatchPlan {
    enum Problem {
        None,
        OutOfRange,  // text: the value; the column's range applies
        NotAValue,   // text: the cell's text (no number, no type)
        LabelColumn, // the row label column takes no values
        BeyondTable, // row or column past the table's end
        NothingToDo, // the plan changes no value
        BadName,     // text: a name the rules refuse; name_problem: why
        TooLarge,    // a clipboard larger than the table could take; text: its
                     // size in bytes, row: its line count
    };
    Problem problem = None;
    int row = -1;    // the cell that refuses: its table row
    int column = -1; // and column
    QString text;
    fields::NameCheck name_problem = fields::NameCheck::Ok;
    QList<CellChange> changes;
    // Names of inputs, set by the same operation (the name column).
    QList<std::pair<NameKey, QString>> names;
    bool ok() const { return problem == None; }
};

class BatchEdits {
public:
    explicit BatchEdits(const MappingModel& model) : model_(model) {}

    // One value, as typed in the editor at `at`, into every selected cell
    // of its column (Ctrl+Return).
    BatchPlan fill(const QModelIndexList& cells, const QModelIndex& at, const QString& text) const;
    // One name into every selected cell of the name column.
    BatchPlan fill_names(const QModelIndexList& cells, const QString& name) const;
    // The top selected cell of each column into the rest of its selection.
    BatchPlan fill_down(const QModelIndexList& cells) const;
    // Channels and parameters rising by step from the top selected cell of
    // each column (20, 21, 22 ... for a step of 1).
    BatchPlan fill_series(const QModelIndexList& cells, qint64 step) const;

    // The selection as tab-separated lines, one per row, the selected columns
    // in order: numbers, the type by its name, the label as shown.
    QString copy_text(const QModelIndexList& cells) const;
    // A block of tab-separated lines (from this tool, a spreadsheet or a text
    // editor) with its top left cell at `at`; a single value fills every
    // selected cell. A type is taken by its name or its code.
    BatchPlan paste(const QModelIndex& at, const QModelIndexList& cells, const QString& text) const;
    // Whether a clipboard of this many bytes (or characters) and line feeds
    // could fit the table at all: every row, every column, cells of at most
    // MAX_PASTE_CELL characters. Anything larger is refused before it is
    // taken apart, so that a huge clipboard costs neither time nor memory.
    bool paste_fits(qsizetype size, qsizetype line_feeds) const;
    BatchPlan too_large(qsizetype size, qsizetype line_feeds) const;
    static constexpr qsizetype MAX_PASTE_CELL = 256;

    // The presets that hold eight entries, in table order.
    QStringList full_presets() const;
    BatchPlan copy_preset(const QString& from, const QString& to) const;
    BatchPlan swap_presets(const QString& a, const QString& b) const;

private:
    bool read_cell(int column, const QString& text, qint64* value, BatchPlan* refusal) const;
    void add(BatchPlan& plan, int row, int column, qint64 after) const;
    // A name for a row's input; false (and the plan refused) when the rules
    // refuse it.
    bool add_name(BatchPlan& plan, int row, const QString& given) const;
    static void finish(BatchPlan& plan);

    const MappingModel& model_;
};

} // namespace kestavo
