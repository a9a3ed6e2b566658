// Edits of many cells at once, planned by BatchEdits and made one step of
// the undo stack: fill, fill down, series, paste (a value read as the
// editors read it, refused whole), copy, and presets copied and swapped.
#include "batch_edits.h"
#include "mapping_model.h"
#include "report_line.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace kestavo;
using namespace Qt::StringLiterals;

namespace {
// Four presets whose parameters rise with the input, in table order.
void load_four(MappingModel& m) {
    // The lines go in as reports from the module, so the loaded cells carry no unsent mark and
    // loading adds no step to the undo stack. The marks and step counts checked below depend on
    // both.
    for (const QString& line : four_rising_reports())
        m.document().load_report(line);
}

// Both ends are included: 0 to 7 gives the eight rows of the first preset.
QModelIndexList cells(const MappingModel& m, int column, int first, int last) {
    QModelIndexList out;
    for (int r = first; r <= last; ++r)
        out << m.index(r, column);
    return out;
}

// A plan's changes as "row,column:before>after".
QStringList described(const MappingModel& m, const BatchPlan& plan) {
    // The strings keep the order of the plan's changes, so comparing two lists checks the order as
    // well.
    QStringList out;
    for (const CellChange& c : plan.changes) {
        // A change names its cell by preset tag and CV, so the row has to be searched for. If no
        // row matches, -1 stays in the text and the comparison fails.
        int row = -1;
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.row_tag(r) == c.tag && m.row_cv(r) == c.cv)
                row = r;
        out << u"%1,%2:%3>%4"_s.arg(row).arg(fields::column_of(c.field)).arg(c.before).arg(c.after);
    }
    return out;
}
} // namespace

// Qt Test runs fills and paste once for each row of the _data slot of the same name. Each run
// builds its own model, so no edit carries over from one to the next.
class TestBatchEdits : public QObject {
    Q_OBJECT
private slots:
    void fills_data();
    void fills();
    void paste_data();
    void paste();
    void copy_gives_tab_separated_lines();
    void presets_copied_and_swapped();
    void one_operation_is_one_step();
};

void TestBatchEdits::fills_data() {
    QTest::addColumn<QString>("kind"); // fill, down, series
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<qint64>("value"); // fill: the value; series: the step
    QTest::addColumn<QStringList>("changes");
    // A value of 0 or more is the table row the refusal must name, and -2 expects NothingToDo.
    QTest::addColumn<int>("refused_row"); // -1: done
    QTest::newRow("one channel into three cells")
        << u"fill"_s << 1 << 0 << 2 << qint64(5)
        << QStringList{u"0,1:1>5"_s, u"1,1:1>5"_s, u"2,1:1>5"_s} << -1;
    QTest::newRow("a channel of 17 is refused whole")
        << u"fill"_s << 1 << 0 << 2 << qint64(17) << QStringList{} << 0;
    QTest::newRow("type code 3") << u"fill"_s << 2 << 6 << 7 << qint64(3)
                                 << QStringList{u"6,2:0>3"_s, u"7,2:0>3"_s} << -1;
    // Row 8 is the first of P2 and holds 20. It is the source of the fill, so it does not appear
    // among the changes.
    QTest::newRow("fill down from the top cell")
        << u"down"_s << 3 << 8 << 10 << qint64(0) << QStringList{u"9,3:21>20"_s, u"10,3:22>20"_s}
        << -1;
    // The top cell's 10 is the start, giving 10, 12, 14, 16, 18. Row 0 already holds its value and
    // is no change.
    QTest::newRow("series by 2 from 10")
        << u"series"_s << 3 << 0 << 4 << qint64(2)
        << QStringList{u"1,3:11>12"_s, u"2,3:12>14"_s, u"3,3:13>16"_s, u"4,3:14>18"_s} << -1;
    // Row 6 would get 10 + 6 * 40 = 250, which still fits. Row 7 would get 290, above the limit of
    // 255.
    QTest::newRow("series by 40 leaves the range at the 7th cell")
        << u"series"_s << 3 << 0 << 7 << qint64(40) << QStringList{} << 7;
    QTest::newRow("a series of types is nothing to do")
        << u"series"_s << 2 << 0 << 7 << qint64(1) << QStringList{} << -2;
}

void TestBatchEdits::fills() {
    QFETCH(QString, kind);
    QFETCH(int, column);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(qint64, value);
    QFETCH(QStringList, changes);
    QFETCH(int, refused_row);
    MappingModel m;
    load_four(m);
    const BatchEdits edits(m);
    const QModelIndexList selection = cells(m, column, first, last);
    // A fill takes its value as text, as if typed, while a series takes the step as a number.
    // Filling down ignores the value column.
    const BatchPlan plan =
        kind == u"fill"_s   ? edits.fill(selection, m.index(first, column), QString::number(value))
        : kind == u"down"_s ? edits.fill_down(selection)
                            : edits.fill_series(selection, value);
    if (refused_row == -2) {
        QCOMPARE(plan.problem, BatchPlan::NothingToDo);
    } else if (refused_row >= 0) {
        QCOMPARE(plan.problem, BatchPlan::OutOfRange);
        QCOMPARE(plan.row, refused_row);
        QCOMPARE(plan.column, column);
        // Cells before the refused one must not be planned either: in the series by 40, rows 1 to
        // 6 would have fitted.
        QVERIFY(plan.changes.isEmpty());
    } else {
        QVERIFY(plan.ok());
        QCOMPARE(described(m, plan), changes);
    }
}

void TestBatchEdits::paste_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<int>("problem");
    // For TooLarge this is a count of lines and no table row: 40 line feeds make 41, a text
    // without any makes 1. The column is then -1.
    QTest::addColumn<int>("bad_row");
    QTest::addColumn<int>("bad_column");
    // A type is read by name or by code: NOTE_VEL becomes 3, and 1 stays 1. The line break at the
    // end starts no third row.
    QTest::newRow("a block from a spreadsheet, CR LF and a last line feed")
        << 0 << 1 << u"5\tNOTE_VEL\t60\r\n6\t1\t61\r\n"_s
        << QStringList{u"0,1:1>5"_s, u"0,2:0>3"_s, u"0,3:10>60"_s,
                       u"1,1:1>6"_s, u"1,2:0>1"_s, u"1,3:11>61"_s}
        << int(BatchPlan::None) << -1 << -1;
    QTest::newRow("full-width digits and spaces")
        << 2 << 3 << u" ７７ "_s << QStringList{u"2,3:12>77"_s} << int(BatchPlan::None) << -1 << -1;
    // The second line lands on row 1, where 17 is above the highest channel, 16. The valid 5
    // before it is dropped too.
    QTest::newRow("out of range in the second line")
        << 0 << 1 << u"5\n17"_s << QStringList{} << int(BatchPlan::OutOfRange) << 1 << 1;
    QTest::newRow("unknown type") << 0 << 2 << u"NOTE_OFF"_s << QStringList{}
                                  << int(BatchPlan::NotAValue) << 0 << 2;
    // A number that is no type code counts as OutOfRange, whereas a word that names no type, as
    // above, is NotAValue.
    QTest::newRow("type code 4") << 0 << 2 << u"4"_s << QStringList{} << int(BatchPlan::OutOfRange)
                                 << 0 << 2;
    QTest::newRow("another row's label")
        << 0 << 0 << u"preset2-CV1\t3"_s << QStringList{} << int(BatchPlan::LabelColumn) << 0 << 0;
    // Column 0 holds the row's label. A matching label is passed over, and the 3 after it still
    // goes to column 1.
    QTest::newRow("its own label is taken as it is")
        << 0 << 0 << u"Preset1-CV1\t3"_s << QStringList{u"0,1:1>3"_s} << int(BatchPlan::None) << -1
        << -1;
    // The empty first cell falls on column 4, the last one, so the 2 would need column 5.
    QTest::newRow("past the last column")
        << 0 << 4 << u"\t2"_s << QStringList{} << int(BatchPlan::BeyondTable) << 0 << 5;
    QTest::newRow("past the last row")
        << 31 << 1 << u"2\n2"_s << QStringList{} << int(BatchPlan::BeyondTable) << 32 << 1;
    // Bass would go to column 4 as a name. Names travel in the plan apart from the value changes,
    // so the test checks that both are empty.
    QTest::newRow("a name, then a value out of range: nothing at all")
        << 0 << 3 << u"5\tBass\n300"_s << QStringList{} << int(BatchPlan::OutOfRange) << 1 << 3;
    // Larger than the whole table could take: refused before it is split.
    QTest::newRow("more lines than the table has rows")
        << 0 << 1 << u"\t\t\n"_s.repeated(40) << QStringList{} << int(BatchPlan::TooLarge) << 41
        << -1;
    QTest::newRow("a huge blank block")
        << 0 << 1 << QString(1 << 20, u' ') << QStringList{} << int(BatchPlan::TooLarge) << 1 << -1;
    // Blank cells change nothing. Five of them from column 1 reach column 5, yet being blank they
    // do not give BeyondTable.
    QTest::newRow("a block the size of the table fits")
        << 0 << 1 << u"\t\t\t\t\n"_s.repeated(32) << QStringList{} << int(BatchPlan::NothingToDo)
        << -1 << -1;
}

void TestBatchEdits::paste() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QStringList, changes);
    QFETCH(int, problem);
    MappingModel m;
    load_four(m);
    const BatchPlan plan = BatchEdits(m).paste(m.index(row, column), {m.index(row, column)}, text);
    QCOMPARE(int(plan.problem), problem);
    QCOMPARE(described(m, plan), changes);
    if (!plan.ok())
        QVERIFY(plan.names.isEmpty()); // all or nothing
    // NothingToDo blames no cell, so its row and column are not compared.
    if (!plan.ok() && plan.problem != BatchPlan::NothingToDo) {
        QTEST(plan.row, "bad_row");
        QTEST(plan.column, "bad_column");
    }
    // One value onto a selection fills it.
    const BatchPlan many = BatchEdits(m).paste(m.index(0, 1), cells(m, 1, 0, 7), u"9"_s);
    // The first plan was not committed, so the channels are still the loaded 1 and all eight
    // differ from 9.
    QCOMPARE(many.changes.size(), 8);
}

void TestBatchEdits::copy_gives_tab_separated_lines() {
    MappingModel m;
    load_four(m);
    m.set_prefixes({u"Preset"_s, u"CV"_s});
    QModelIndexList block;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            block << m.index(r, c);
    const BatchEdits edits(m);
    // Tabs separate cells and a line feed separates rows, with none after the last. Types are
    // copied by name, which paste reads back.
    QCOMPARE(edits.copy_text(block),
             u"Preset1-CV1\t1\tCONTROL_CHANGE\t10\nPreset1-CV2\t1\tCONTROL_CHANGE\t11"_s);
    QCOMPARE(edits.copy_text({m.index(0, 2)}), u"CONTROL_CHANGE"_s);
    // What is copied pastes back as it was.
    const BatchPlan back =
        edits.paste(m.index(8, 1), {m.index(8, 1)}, edits.copy_text(cells(m, 1, 0, 7)));
    QVERIFY(back.ok());
    QCOMPARE(back.changes.size(), 8); // channel 2 becomes 1 in P2
    // The whole table, labels and all, pastes back onto itself: nothing to do.
    QModelIndexList all;
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c = 0; c < 4; ++c)
            all << m.index(r, c);
    // Each label meets its own row here, so column 0 is accepted, and equal values yield no
    // changes.
    QCOMPARE(edits.paste(m.index(0, 0), all, edits.copy_text(all)).problem, BatchPlan::NothingToDo);
}

void TestBatchEdits::presets_copied_and_swapped() {
    MappingModel m;
    load_four(m);
    const BatchEdits edits(m);
    QCOMPARE(edits.full_presets(), (QStringList{u"P1"_s, u"P2"_s, u"P3"_s, u"P4"_s}));
    MappingDocument& history = m.document();
    m.document().commit_values(edits.copy_preset(u"P1"_s, u"P3"_s).changes, {}, u"copy"_s);
    QCOMPARE(m.store().entries(u"P3"_s), m.store().entries(u"P1"_s));
    // Both lists are copied before the swap, so the comparisons after it use the old values.
    const QList<CvEntry> p2 = m.store().entries(u"P2"_s);
    const QList<CvEntry> p4 = m.store().entries(u"P4"_s);
    m.document().commit_values(edits.swap_presets(u"P2"_s, u"P4"_s).changes, {}, u"swap"_s);
    QCOMPARE(m.store().entries(u"P2"_s), p4);
    QCOMPARE(m.store().entries(u"P4"_s), p2);
    QCOMPARE(history.step_count(), 2);
    // One undo must take back the whole swap while the earlier copy stays.
    history.undo();
    QCOMPARE(m.store().entries(u"P2"_s), p2);
    QCOMPARE(edits.copy_preset(u"P1"_s, u"P1"_s).problem, BatchPlan::NothingToDo);
}

void TestBatchEdits::one_operation_is_one_step() {
    MappingModel m;
    // Attached before loading, the tester checks the model's signals and indexes through the load,
    // the paste and the undo.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    load_four(m);
    MappingDocument& history = m.document();
    // The spies start after the load, so what they count comes from the edits below.
    QSignalSpy batches(&m.document(), &MappingDocument::batch_applied);
    QSignalSpy entries(&m.document(), &MappingDocument::entry_updated);
    QString block;
    for (int r = 0; r < 8; ++r)
        block += u"7\t2\t%1\n"_s.arg(100 + r);
    const BatchPlan plan = BatchEdits(m).paste(m.index(0, 1), {m.index(0, 1)}, block);
    // Eight rows of three values, each different from the loaded channel 1, type 0 and parameters
    // 10 to 17.
    QCOMPARE(plan.changes.size(), 24);
    m.document().commit_values(plan.changes, {}, u"Paste"_s);
    QCOMPARE(history.step_count(), 1);
    QCOMPARE(batches.size(), 1); // one log line, not 24
    QCOMPARE(batches[0][0].toString(), u"Paste"_s);
    QCOMPARE(batches[0][1].toInt(), 24);
    QCOMPARE(entries.size(), 0);
    // Every pasted cell is marked: not on the module.
    for (int r = 0; r < 8; ++r)
        for (int c = 1; c < 4; ++c)
            QVERIFY(m.index(r, c).data(MappingModel::UnsentRole).toBool());
    QVERIFY(!m.index(8, 1).data(MappingModel::UnsentRole).toBool());
    history.undo();
    QCOMPARE(m.store().entries(u"P1"_s)[7], (CvEntry{1, 0, 17}));
    // The mark follows from comparing the cell with what the module is known to hold, so going
    // back to the loaded value clears it.
    QVERIFY(!m.index(0, 3).data(MappingModel::UnsentRole).toBool());
    // Undo announces the batch a second time, and the third argument tells the direction.
    QCOMPARE(batches.last()[2].value<MappingModel::Step>(), MappingModel::Step::Undone);
    // A single cell's edit is announced as an entry update (the log's own line).
    QVERIFY(m.setData(m.index(0, 3), 99));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(history.step_count(), 1); // the undone paste gave way
}

// The tests need just a core application, so they run without a display.
QTEST_GUILESS_MAIN(TestBatchEdits)
#include "test_batch_edits.moc"
