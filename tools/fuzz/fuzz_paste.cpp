// libFuzzer target: a clipboard's text pasted into a table of the four
// presets. The first two bytes choose the cell (row, column) and whether the
// first rows' values are selected; the rest is the text. Besides crashes and
// sanitizer reports it checks that a paste is all or nothing, that every
// value it would write is in its field's range and every name one the rule
// takes, and that the table's own copy pastes back changing nothing.
#include "batch_edits.h"
#include "finding.h"
#include "mapping_document.h"
#include "mapping_file.h"
#include "mapping_model.h"

#include <cstdint>
#include <cstdio>

using namespace kestavo;

namespace {

MappingModel& table() {
    static MappingModel* m = [] {
        auto* model = new MappingModel;
        for (int p = 1; p <= 4; ++p) {
            QString line = QStringLiteral("P1=%1").arg(p);
            for (int cv = 0; cv < 8; ++cv)
                line += QStringLiteral(",%1,%2,%3").arg(1 + cv).arg(cv % 4).arg(10 * p + cv);
            model->document().load_report(line);
        }
        model->document().commit_name({1, 2}, QStringLiteral("Bass"));
        return model;
    }();
    return *m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    MappingModel& m = table();
    const int row = data[0] % (m.rowCount() + 2) - 1; // -1: no current cell
    const int column = data[1] % MappingModel::COLUMN_COUNT;
    const bool select = data[1] & 0x80;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const QModelIndex at = row >= 0 ? m.index(row, column) : QModelIndex();
    QModelIndexList cells;
    if (select)
        for (int r = 0; r < 4; ++r)
            cells << m.index(r, column);
    else if (at.isValid())
        cells << at;
    const BatchEdits edits(m);
    const BatchPlan plan = edits.paste(at, cells, text);
    if (!plan.ok()) {
        if (!plan.changes.isEmpty() || !plan.names.isEmpty())
            fail("a refused paste would still change something");
        return 0;
    }
    for (const CellChange& c : plan.changes)
        if (!MappingModel::in_range(c.column, c.after))
            fail("a paste would write a value outside its range");
    for (const auto& [key, name] : plan.names)
        if (MappingFile::check_name(name) != MappingFile::NameCheck::Ok)
            fail("a paste would write a name the rule refuses");
    // The table's own copy of every cell pastes back onto itself as nothing.
    QModelIndexList all;
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c = 0; c < MappingModel::COLUMN_COUNT; ++c)
            all << m.index(r, c);
    static const QString copy = edits.copy_text(all);
    const BatchPlan back = edits.paste(m.index(0, 0), {m.index(0, 0)}, copy);
    if (back.problem != BatchPlan::NothingToDo)
        fail("the table's own copy does not paste back unchanged");
    return 0;
}
