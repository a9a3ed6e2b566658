/*
 * Works out what a batch edit would change and returns it as a BatchPlan; the model is only read.
 * Selections are first sorted into rows per column, then each target cell goes through add() or
 * add_name(), which drop whatever already holds the wanted value. A refusal returns at once with
 * the cell and the text at fault and with no changes left in the plan. Plans that get through pass
 * finish() last, which marks those that change nothing. Swapping presets joins two copy plans made
 * from the same unchanged table.
 */
#include "batch_edits.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <climits>

namespace kestavo {

using namespace Qt::StringLiterals;

namespace {

// The selected cells of each value column, top to bottom.
QMap<int, QList<int>> rows_by_column(const QModelIndexList& cells) {
    // The map is ordered by column, and each list is sorted and freed of duplicates, so first() is
    // the topmost selected row whatever order the cells were clicked in. A column without selected
    // cells has no key.
    QMap<int, QList<int>> out;
    for (const QModelIndex& i : cells)
        if (i.isValid() && i.column() != MappingModel::COL_PRESET_CV)
            out[i.column()] << i.row();
    for (QList<int>& rows : out) {
        std::sort(rows.begin(), rows.end());
        rows.resize(std::unique(rows.begin(), rows.end()) - rows.begin());
    }
    return out;
}

} // namespace

void BatchEdits::add(BatchPlan& plan, int row, int column, qint64 after) const {
    const auto before = model_.value(row, column);
    // A cell without a value is passed over silently, and an equal one adds no change. The change
    // is addressed by preset tag and cv, not by table row.
    if (before && *before != after)
        plan.changes << CellChange{model_.row_tag(row), model_.row_cv(row),
                                   fields::field_of(column), *before, after};
}

bool BatchEdits::add_name(BatchPlan& plan, int row, const QString& given) const {
    const fields::NameReading name = fields::read_name(given);
    if (!name.ok()) {
        plan.problem = BatchPlan::BadName;
        plan.row = row;
        plan.column = MappingModel::COL_NAME;
        plan.text = name.name;
        plan.name_problem = name.problem;
        // Names and values planned for earlier cells go too, so a caller can return the plan as it
        // stands.
        plan.changes.clear();
        plan.names.clear();
        return false;
    }
    // Inputs are numbered from 1 in a name key, because 0 is the preset's own name (see
    // copy_preset()): the row with cv 0 gets key 1.
    const NameKey key{model_.row_preset(row), model_.row_cv(row) + 1};
    if (model_.store().name(key) != name.name)
        plan.names.append({key, name.name});
    return true;
}

BatchPlan BatchEdits::fill_names(const QModelIndexList& cells, const QString& name) const {
    BatchPlan plan;
    for (int row : rows_by_column(cells).value(MappingModel::COL_NAME))
        if (!add_name(plan, row, name))
            return plan;
    finish(plan);
    return plan;
}

void BatchEdits::finish(BatchPlan& plan) {
    // A plan already refused keeps its problem; only an accepted one without changes or names
    // becomes NothingToDo. It must therefore run after the last add().
    if (plan.ok() && plan.changes.isEmpty() && plan.names.isEmpty())
        plan.problem = BatchPlan::NothingToDo;
}

BatchPlan BatchEdits::fill(const QModelIndexList& cells, const QModelIndex& at,
                           const QString& text) const {
    BatchPlan plan;
    const int column = at.column();
    // Only the editor's own column is filled, whatever else is selected, and the editor's cell
    // itself changes only if it is in the selection.
    const QList<int> rows = rows_by_column(cells).value(column);
    qint64 value = 0;
    if (!read_cell(column, text, &value, &plan)) {
        // Text that is no value refuses at the editor's cell; a value out
        // of range at the first cell it would go to.
        plan.row = plan.problem == BatchPlan::NotAValue || rows.isEmpty() ? at.row() : rows.first();
        plan.column = column;
        return plan;
    }
    for (int row : rows)
        add(plan, row, column, value);
    finish(plan);
    return plan;
}

BatchPlan BatchEdits::fill_down(const QModelIndexList& cells) const {
    BatchPlan plan;
    const auto columns = rows_by_column(cells);
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        if (it.key() == MappingModel::COL_NAME) {
            // Names are taken as the table shows them and go through the same rules as typed ones.
            const QString top = model_.data(model_.index(it->first(), it.key())).toString();
            for (int row : it->mid(1))
                if (!add_name(plan, row, top))
                    return plan;
            continue;
        }
        const auto top = model_.value(it->first(), it.key());
        // A column whose top cell has no value is left alone, while the other columns are still
        // filled.
        if (!top)
            continue;
        for (int row : it->mid(1))
            add(plan, row, it.key(), *top);
    }
    finish(plan);
    return plan;
}

BatchPlan BatchEdits::fill_series(const QModelIndexList& cells, qint64 step) const {
    BatchPlan plan;
    const auto columns = rows_by_column(cells);
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        if (it.key() == MappingModel::COL_MSG_TYPE)
            continue; // types form no series
        const auto top = model_.value(it->first(), it.key());
        if (!top)
            continue;
        for (qsizetype i = 1; i < it->size(); ++i) {
            // The step counts selected cells, not table rows: with rows 2, 5 and 6 selected, 20 at
            // the top and a step of 1, row 5 gets 21 and row 6 gets 22.
            const qint64 v = *top + step * qint64(i);
            if (!MappingModel::in_range(it.key(), v)) {
                // Assigning a whole new plan also discards the changes already gathered, from this
                // column and those before it.
                plan = {BatchPlan::OutOfRange, it->at(i), it.key(), QString::number(v), {}, {}, {}};
                return plan;
            }
            add(plan, it->at(i), it.key(), v);
        }
    }
    finish(plan);
    return plan;
}

QString BatchEdits::copy_text(const QModelIndexList& cells) const {
    QSet<std::pair<int, int>> selected;
    QList<int> rows;
    QList<int> columns;
    for (const QModelIndex& i : cells) {
        if (!i.isValid())
            continue;
        selected.insert({i.row(), i.column()});
        rows << i.row();
        columns << i.column();
    }
    // Rows and columns without any selected cell are squeezed out of the block. A gap inside it
    // becomes an empty field, which paste() skips: cells (1,2) and (3,4) give two lines of two
    // fields, each with one field empty.
    for (QList<int>* l : {&rows, &columns}) {
        std::sort(l->begin(), l->end());
        l->resize(std::unique(l->begin(), l->end()) - l->begin());
    }
    QStringList lines;
    for (int r : rows) {
        QStringList fields;
        for (int c : columns)
            fields << (selected.contains({r, c}) ? model_.index(r, c).data().toString()
                                                 : QString());
        lines << fields.join(u'\t');
    }
    return lines.join(u'\n');
}

bool BatchEdits::read_cell(int column, const QString& text, qint64* value,
                           BatchPlan* refusal) const {
    // A batch takes only a value in range (fields::read); anything else
    // refuses it whole.
    const fields::Reading r = fields::read(fields::field_of(column), text);
    // Only the problem and the text are set here. The caller knows the cell, so it fills in row
    // and column and drops any changes planned so far.
    if (r.status != fields::Reading::Ok) {
        refusal->problem =
            r.status == fields::Reading::NotAValue ? BatchPlan::NotAValue : BatchPlan::OutOfRange;
        refusal->text = r.text;
        return false;
    }
    *value = r.value;
    return true;
}

bool BatchEdits::paste_fits(qsizetype size, qsizetype line_feeds) const {
    // Each cell may take MAX_PASTE_CELL characters plus 2 for its tab or line end, 258 in all.
    // With 32 table rows, up to 33 line feeds pass, and the size limit is 33 times the column
    // count times 258.
    const qsizetype rows = qsizetype(model_.rowCount()) + 1; // a last line feed, or one row
    return line_feeds <= rows && size <= rows * MappingModel::COLUMN_COUNT * (MAX_PASTE_CELL + 2);
}

BatchPlan BatchEdits::too_large(qsizetype size, qsizetype line_feeds) const {
    BatchPlan plan;
    plan.problem = BatchPlan::TooLarge;
    plan.text = QString::number(size);
    // The line count is one more than the line feeds, held to INT_MAX because row is an int.
    plan.row = int(std::min<qsizetype>(line_feeds + 1, INT_MAX));
    return plan;
}

BatchPlan BatchEdits::paste(const QModelIndex& at, const QModelIndexList& cells,
                            const QString& text) const {
    // The size is checked before the text is copied or split, as both would cost memory in step
    // with the clipboard.
    if (const qsizetype feeds = text.count(u'\n'); !paste_fits(text.size(), feeds))
        return too_large(text.size(), feeds);
    BatchPlan plan;
    QString body = text;
    body.replace(u"\r\n"_s, u"\n"_s);
    // Only one final line feed is removed: it ends the last row and would otherwise add an empty
    // one. It also lets a single copied cell with a line end count as one value below.
    if (body.endsWith(u'\n'))
        body.chop(1);
    QList<QStringList> block;
    for (const QString& line : body.split(u'\n'))
        block << line.split(u'\t');
    const auto refuse = [&](BatchPlan::Problem p, int row, int column, const QString& t) {
        plan = {p, row, column, t, {}, {}, {}};
        return plan;
    };
    if (block.size() == 1 && block[0].size() == 1 && cells.size() > 1) {
        // One value onto a selection fills it.
        for (const QModelIndex& i : cells) {
            // A label cell anywhere in the selection refuses the whole fill, including cells
            // already planned.
            if (i.column() == MappingModel::COL_PRESET_CV)
                return refuse(BatchPlan::LabelColumn, i.row(), i.column(), {});
            if (i.column() == MappingModel::COL_NAME) {
                if (!add_name(plan, i.row(), block[0][0]))
                    return plan;
                continue;
            }
            qint64 v = 0;
            if (!read_cell(i.column(), block[0][0], &v, &plan)) {
                plan.row = i.row();
                plan.column = i.column();
                plan.changes.clear(); // all or nothing
                plan.names.clear();
                return plan;
            }
            add(plan, i.row(), i.column(), v);
        }
        finish(plan);
        return plan;
    }
    if (!at.isValid())
        return refuse(BatchPlan::BeyondTable, 0, 0, {});
    for (qsizetype r = 0; r < block.size(); ++r)
        for (qsizetype c = 0; c < block[r].size(); ++c) {
            const int row = at.row() + int(r);
            const int column = at.column() + int(c);
            // Blank fields are skipped before the bounds check, so empty columns or rows that hang
            // over the table's edge do not refuse the paste.
            if (block[r][c].trimmed().isEmpty())
                continue; // a cell left out of the copied selection
            if (row >= model_.rowCount() || column >= MappingModel::COLUMN_COUNT)
                return refuse(BatchPlan::BeyondTable, row, column, block[r][c]);
            if (column == MappingModel::COL_PRESET_CV) {
                // A block copied with its labels pastes back onto the same
                // rows: a label that names its row is taken as it is.
                const auto label = read_row_label(trim_unicode(block[r][c]));
                const auto here = read_row_label(model_.row_label(row));
                // Labels are compared by the preset and cv they read as, not by their text. A
                // label for any other row refuses the paste, since the block would land on the
                // wrong inputs.
                if (label && here && label->preset == here->preset && label->cv == here->cv)
                    continue;
                return refuse(BatchPlan::LabelColumn, row, column, block[r][c]);
            }
            if (column == MappingModel::COL_NAME) {
                if (!add_name(plan, row, block[r][c]))
                    return plan;
                continue;
            }
            qint64 v = 0;
            if (!read_cell(column, block[r][c], &v, &plan)) {
                plan.row = row;
                plan.column = column;
                plan.changes.clear(); // all or nothing
                plan.names.clear();
                return plan;
            }
            add(plan, row, column, v);
        }
    finish(plan);
    return plan;
}

QStringList BatchEdits::full_presets() const {
    QStringList out;
    for (const QString& tag : model_.loaded_tags())
        if (model_.store().entries(tag).size() == CV_COUNT)
            out << tag;
    return out;
}

BatchPlan BatchEdits::copy_preset(const QString& from, const QString& to) const {
    BatchPlan plan;
    const QList<CvEntry> source = model_.store().entries(from);
    const QList<CvEntry> target = model_.store().entries(to);
    // Both presets must be full, because the loop below indexes both lists up to CV_COUNT. Copying
    // a preset onto itself also ends here.
    if (source.size() != CV_COUNT || target.size() != CV_COUNT || from == to) {
        plan.problem = BatchPlan::NothingToDo;
        return plan;
    }
    // The position in the list serves as the cv of the change, and the columns from COL_MIDI_CH to
    // COL_PARAM are taken as one unbroken run.
    for (int cv = 0; cv < CV_COUNT; ++cv)
        for (int column = MappingModel::COL_MIDI_CH; column <= MappingModel::COL_PARAM; ++column) {
            const qint64 a = MappingModel::field(source[cv], column);
            const qint64 b = MappingModel::field(target[cv], column);
            // The target's value b is the "before" of the change and the source's a the "after".
            if (a != b)
                plan.changes << CellChange{to, cv, fields::field_of(column), b, a};
        }
    // The preset's name and its inputs' names go with its values.
    const std::int64_t from_number = tag_number(from).value_or(0);
    const std::int64_t to_number = tag_number(to).value_or(0);
    // One pass more than there are inputs: 0 is the preset's own name, 1 to CV_COUNT its inputs'.
    // An empty source name is carried over too and clears the target's.
    for (int cv = 0; cv <= CV_COUNT; ++cv) {
        const QString name = model_.store().name({from_number, cv});
        if (model_.store().name({to_number, cv}) != name)
            plan.names.append({NameKey{to_number, cv}, name});
    }
    finish(plan);
    return plan;
}

BatchPlan BatchEdits::swap_presets(const QString& a, const QString& b) const {
    // Both copies are planned before anything is applied, so neither sees the other's result: with
    // 5 in a and 9 in b, one plan says 9 to 5 for b and the other 5 to 9 for a.
    BatchPlan one = copy_preset(a, b);
    const BatchPlan other = copy_preset(b, a);
    // Checking one plan is enough, because the conditions and differences that refuse a copy are
    // the same in both directions.
    if (!one.ok())
        return one;
    one.changes += other.changes;
    one.names += other.names;
    return one;
}

} // namespace kestavo
