// The mapping store: loading reports, row labels in both languages, edits,
// defaults and frame values.
#include "batch_edits.h"
#include "config_store.h"
#include "mapping_file.h"
#include "mapping_model.h"
#include "report_line.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kestavo;
using namespace Qt::StringLiterals;

namespace {
const LabelPrefixes EN{u"Preset"_s, u"CV"_s};
const LabelPrefixes ZH{u"preset"_s, u"CV"_s};
const QString EXAMPLE = u"P2=2,1,0,74,1,0,71,2,1,60,2,2,100,3,3,0,10,0,7,16,0,1,1,0,255"_s;

} // namespace

class TestConfigStore : public QObject {
    Q_OBJECT
private slots:
    void starts_with_four_empty_presets();
    void loads_the_example_report();
    void rejected_reports_change_nothing_data();
    void rejected_reports_change_nothing();
    void report_values_are_stored_unchecked();
    void report_prefix_does_not_choose_the_preset();
    void reload_discards_edits_and_keeps_key_order();
    void labels_read_back_data();
    void labels_read_back();
    void negative_preset_round_trip();
    void update_config_data();
    void update_refuses_unknown_rows_data();
    void update_refuses_unknown_rows();
    void defaults_and_frame_values();
    void marks_clear_only_when_the_module_confirms();
    void report_counts_the_values_it_replaces_data();
    void report_counts_the_values_it_replaces();
    void a_file_replaces_the_whole_table();
    void file_comments_keep_their_places();
    void fills_data();
    void fills();
    void paste_data();
    void paste();
    void copy_gives_tab_separated_lines();
    void presets_copied_and_swapped();
    void one_operation_is_one_step();
    void read_back_compares_once_all_came();
};

void TestConfigStore::starts_with_four_empty_presets() {
    ConfigStore store;
    QCOMPARE(store.keys(), (QStringList{u"P1"_s, u"P2"_s, u"P3"_s, u"P4"_s}));
    for (const QString& tag : store.keys()) {
        QVERIFY(store.is_empty(tag));
        QVERIFY(!store.frame_values(tag));
    }
}

void TestConfigStore::loads_the_example_report() {
    ConfigStore store;
    const ParseResult r = store.parse_data(EXAMPLE, EN);
    QCOMPARE(r.outcome, ReportCheck::Report);
    QCOMPARE(r.mode_tag, u"P2"_s);
    const QList<CvEntry> expected{{1, 0, 74}, {1, 0, 71}, {2, 1, 60}, {2, 2, 100},
                                  {3, 3, 0},  {10, 0, 7}, {16, 0, 1}, {1, 0, 255}};
    QCOMPARE(store.entries(u"P2"_s), expected);
    const QStringList types{u"CONTROL_CHANGE"_s, u"CONTROL_CHANGE"_s, u"NOTE_NUMBER"_s,
                            u"NOTE_ON_OFF"_s,    u"NOTE_VEL"_s,       u"CONTROL_CHANGE"_s,
                            u"CONTROL_CHANGE"_s, u"CONTROL_CHANGE"_s};
    QCOMPARE(r.rows.size(), 8);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(r.rows[i].preset_cv, u"Preset2-CV%1"_s.arg(i + 1));
        QCOMPARE(r.rows[i].msg_type, types[i]);
        QCOMPARE(r.rows[i].midi_ch, expected[i].midi_ch);
        QCOMPARE(r.rows[i].param, expected[i].param);
    }
    QCOMPARE(store.parse_data(EXAMPLE, ZH).rows[0].preset_cv, u"preset2-CV1"_s);
}

void TestConfigStore::rejected_reports_change_nothing_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<ReportCheck::Outcome>("outcome");
    QTest::addColumn<int>("fields");
    QTest::newRow("not a report") << u"P1=1;2;3"_s << ReportCheck::NotReport << 0;
    QTest::newRow("length") << EXAMPLE.chopped(4) << ReportCheck::LengthError << 24;
    QTest::newRow("format") << QString(EXAMPLE).replace(u",74,"_s, u",7x,"_s)
                            << ReportCheck::FormatError << 25;
}

void TestConfigStore::rejected_reports_change_nothing() {
    QFETCH(QString, line);
    ConfigStore store;
    store.parse_data(report_line(2, 5, 1, 9), EN);
    const ParseResult r = store.parse_data(line, EN);
    QTEST(r.outcome, "outcome");
    QTEST(r.field_count, "fields");
    QVERIFY(r.rows.isEmpty());
    QCOMPARE(store.entries(u"P2"_s), QList<CvEntry>(8, CvEntry{5, 1, 9}));
}

void TestConfigStore::report_values_are_stored_unchecked() {
    ConfigStore store;
    const ParseResult r = store.parse_data(report_line(1, 40, 7, 300), EN);
    QCOMPARE(store.entries(u"P1"_s)[0], (CvEntry{40, 7, 300}));
    QCOMPARE(r.rows[0].msg_type, u"Unknown(7)"_s);
    QCOMPARE(r.rows[0].midi_ch, 40);
}

void TestConfigStore::report_prefix_does_not_choose_the_preset() {
    ConfigStore store;
    QCOMPARE(store.parse_data(report_line(1, 2, 0, 3, u"P3="_s), EN).mode_tag, u"P1"_s);
    QVERIFY(store.is_empty(u"P3"_s));
    const ParseResult p9 = store.parse_data(report_line(9, 1, 0, 1), EN);
    QCOMPARE(p9.mode_tag, u"P9"_s);
    QCOMPARE(p9.rows.last().preset_cv, u"Preset9-CV8"_s);
    QCOMPARE(store.keys().last(), u"P9"_s);
}

void TestConfigStore::reload_discards_edits_and_keeps_key_order() {
    ConfigStore store;
    store.parse_data(report_line(7, 1, 0, 1), EN);
    store.parse_data(report_line(5, 1, 0, 1), EN);
    QVERIFY(store.update_config_data(u"Preset7-CV2"_s, 3, 99));
    store.parse_data(report_line(7, 1, 0, 1), EN);
    QCOMPARE(store.entries(u"P7"_s)[1].param, 1);
    QCOMPARE(store.keys(), (QStringList{u"P1"_s, u"P2"_s, u"P3"_s, u"P4"_s, u"P7"_s, u"P5"_s}));
}

void TestConfigStore::labels_read_back_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<qint64>("preset");
    QTest::addColumn<qint64>("cv");
    QTest::newRow("zh") << u"preset2-CV5"_s << qint64(2) << qint64(5);
    QTest::newRow("en") << u"Preset2-CV5"_s << qint64(2) << qint64(5);
    QTest::newRow("negative") << u"Preset-1-CV3"_s << qint64(-1) << qint64(3);
    QTest::newRow("zero") << u"preset0-CV8"_s << qint64(0) << qint64(8);
}

void TestConfigStore::labels_read_back() {
    QFETCH(QString, label);
    const auto ref = read_row_label(label);
    QVERIFY(ref);
    QTEST(qint64(ref->preset), "preset");
    QTEST(qint64(ref->cv), "cv");
    QVERIFY(!read_row_label(u"nonsense"_s));
    QVERIFY(!read_row_label(u"Presetx-CV1"_s));
}

void TestConfigStore::negative_preset_round_trip() {
    ConfigStore store;
    const ParseResult r = store.parse_data(report_line(-1, 1, 0, 1), EN);
    QCOMPARE(r.mode_tag, u"P-1"_s);
    QCOMPARE(r.rows[2].preset_cv, u"Preset-1-CV3"_s);
    const auto zh = relabel(r.rows[2].preset_cv, ZH);
    QCOMPARE(zh, u"preset-1-CV3"_s);
    QCOMPARE(relabel(*zh, EN), u"Preset-1-CV3"_s);
    const auto entry = store.update_config_data(*zh, 1, 16);
    QVERIFY(entry);
    QCOMPARE(store.entries(u"P-1"_s)[2].midi_ch, 16);
}

void TestConfigStore::update_config_data() {
    ConfigStore store;
    store.parse_data(report_line(3, 1, 0, 77), EN);
    const auto e = store.update_config_data(u"preset3-CV8"_s, 3, 12);
    QVERIFY(e);
    QCOMPARE(entry_text(*e), u"[1, 0, 12]"_s);
    QCOMPARE(store.entries(u"P3"_s)[7].param, 12);
    QCOMPARE(store.entries(u"P3"_s)[6].param, 77);
    QCOMPARE(entry_text(*store.update_config_data(u"Preset3-CV8"_s, 2, 3)), u"[1, 3, 12]"_s);
    QCOMPARE(entry_text(*store.update_config_data(u"Preset3-CV1"_s, 1, 5)), u"[5, 0, 77]"_s);
}

void TestConfigStore::update_refuses_unknown_rows_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("col");
    QTest::newRow("empty preset") << u"Preset1-CV1"_s << 1;
    QTest::newRow("unknown preset") << u"Preset8-CV1"_s << 1;
    QTest::newRow("cv 9") << u"Preset3-CV9"_s << 1;
    QTest::newRow("cv 0") << u"Preset3-CV0"_s << 1;
    QTest::newRow("label column") << u"Preset3-CV1"_s << 0;
    QTest::newRow("unreadable") << u"garbage"_s << 1;
}

void TestConfigStore::update_refuses_unknown_rows() {
    QFETCH(QString, label);
    QFETCH(int, col);
    ConfigStore store;
    store.parse_data(report_line(3, 1, 0, 1), EN);
    QVERIFY(!store.update_config_data(label, col, 5));
    QCOMPARE(store.keys().size(), 4);
    QCOMPARE(store.entries(u"P3"_s), QList<CvEntry>(8, DEFAULT_ENTRY));
}

void TestConfigStore::defaults_and_frame_values() {
    ConfigStore store;
    store.fill_with_defaults(u"P1"_s);
    QCOMPARE(store.entries(u"P1"_s).size(), 8);
    const auto v = store.frame_values(u"P1"_s);
    QVERIFY(v);
    FrameValues expected{};
    expected[0] = 1;
    for (int i = 0; i < 8; ++i) {
        expected[1 + 3 * i] = 1;
        expected[2 + 3 * i] = 0;
        expected[3 + 3 * i] = 1;
    }
    QCOMPARE(*v, expected);
    // each default entry is its own copy
    store.update_config_data(u"Preset1-CV1"_s, 3, 9);
    QCOMPARE(store.entries(u"P1"_s)[1].param, 1);
    QCOMPARE(encode_frame(*store.frame_values(u"P1"_s)).frame,
             QByteArray("P1#01010009010001010001010001010001010001010001010001;"));
}

QTEST_APPLESS_MAIN(TestConfigStore)
namespace {
// A file's reports in place of the table, as opening the file does.
void load_file(MappingModel& m, const QStringList& reports) {
    MappingFile::Contents contents;
    contents.reports = reports;
    m.document().load_file(contents, QString(), u"open"_s);
}
} // namespace

void TestConfigStore::marks_clear_only_when_the_module_confirms() {
    MappingModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.document().load_report(report_line(1, 1, 0, 5));
    const QModelIndex cell = m.index(0, MappingModel::COL_PARAM);
    const auto marked = [&] { return cell.data(MappingModel::UnsentRole).toBool(); };
    QVERIFY(!marked());
    QVERIFY(m.setData(cell, 9));
    QVERIFY(marked());
    m.document().written(u"P1"_s, m.store().entries(u"P1"_s)); // written, not confirmed
    QVERIFY(marked());
    QVERIFY(m.setData(cell, 10)); // edited again after the send
    QVERIFY(m.document().answered(u"P1"_s, true));
    QVERIFY(marked()); // the module holds 9, the table 10
    QVERIFY(m.setData(cell, 9));
    QVERIFY(!marked());
    QVERIFY(!m.document().answered(u"P1"_s, true)); // nothing waits any more
    // A report between a frame and its answer is of what the module held
    // before it took the frame: the answer still confirms the frame.
    QVERIFY(m.setData(cell, 11));
    m.document().written(u"P1"_s, m.store().entries(u"P1"_s));
    m.document().load_report(report_line(1, 1, 0, 5));
    QVERIFY(marked()); // the table holds 5 now; the module 5 or 11
    QVERIFY(m.document().answered(u"P1"_s, true));
    QVERIFY(marked()); // the module holds 11
    // A report after the answer says what the module holds.
    m.document().load_report(report_line(1, 1, 0, 5));
    QVERIFY(!marked());
    QVERIFY(!m.document().answered(u"P1"_s, true)); // nothing awaits an answer
}

void TestConfigStore::report_counts_the_values_it_replaces_data() {
    QTest::addColumn<QString>("before"); // how the preset came: module, edit, file, none
    QTest::addColumn<int>("unsent");
    QTest::newRow("nothing loaded") << u"none"_s << 0;
    QTest::newRow("the module's own values") << u"module"_s << 0;
    QTest::newRow("one edit") << u"edit"_s << 1;
    QTest::newRow("a file's values") << u"file"_s << 16; // channel and parameter of 8 entries
}

void TestConfigStore::report_counts_the_values_it_replaces() {
    QFETCH(QString, before);
    MappingModel m;
    if (before == u"module"_s || before == u"edit"_s)
        m.document().load_report(report_line(1, 1, 0, 5));
    if (before == u"edit"_s)
        QVERIFY(m.setData(m.index(3, MappingModel::COL_PARAM), 6));
    if (before == u"file"_s)
        load_file(m, {report_line(1, 3, 0, 3)});
    QSignalSpy replaced(&m.document(), &MappingDocument::preset_replaced);
    m.document().load_report(report_line(1, 2, 0, 4));
    QCOMPARE(replaced.size(), 1);
    QTEST(replaced[0][2].toInt(), "unsent");
    QCOMPARE(replaced[0][1].value<QList<CvEntry>>().size(), before == u"none"_s ? 0 : 8);
}

void TestConfigStore::a_file_replaces_the_whole_table() {
    MappingModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (int p : {3, 4, 9})
        m.document().load_report(report_line(p, 1, 0, 1));
    load_file(m, {report_line(2, 2, 0, 2), report_line(1, 1, 0, 1)});
    QCOMPARE(m.loaded_tags(), (QStringList{u"P2"_s, u"P1"_s}));
    QCOMPARE(m.rowCount(), 16);
    for (const QString& tag : {u"P3"_s, u"P4"_s, u"P9"_s})
        QVERIFY(m.store().is_empty(tag));
    // File values are not on the module.
    QVERIFY(m.index(0, 1).data(MappingModel::UnsentRole).toBool());
}

void TestConfigStore::file_comments_keep_their_places() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"c.kmap"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QByteArray p1 = report_line(1, 1, 0, 1, u"P1="_s).toUtf8();
    const QByteArray p3 = report_line(3, 1, 0, 3, u"P3="_s).toUtf8();
    f.write("# Kestavo mapping, saved by old on 2026-01-01\n# a\n" + p3 + "\r\n#b\n" + p1 +
            "\n# tail\n");
    f.close();
    const MappingFile::Contents c = MappingFile::read(path);
    QCOMPARE(c.problem.kind, MappingFile::Problem::None);
    QCOMPARE(c.kept,
             (QList<MappingFile::KeptLine>{
                 {u"# a"_s, MappingFile::HEAD, {}}, {u"#b"_s, 1, {}}, {u"# tail"_s, 0, {}}}));
    // The head stays on top; P1's comment stays with P1 and the new P2 comes
    // after it; the old header is not kept.
    const QByteArray text = MappingFile::compose(
        {QString::fromUtf8(p1), report_line(2, 1, 0, 2, u"P2="_s)}, u"t"_s, u"d"_s, c.kept);
    QCOMPARE(text, "# Kestavo mapping, saved by t on d\n# a\n#b\n" + p1 + "\n" +
                       report_line(2, 1, 0, 2, u"P2="_s).toUtf8() + "\n# tail\n");
}

namespace {
// Four presets: P1 channel 1 type 0 parameter 10+cv, P2 channel 2 ..., in table order.
void load_four(MappingModel& m) {
    for (int p = 1; p <= 4; ++p) {
        QString line = u"P1=%1"_s.arg(p);
        for (int cv = 0; cv < 8; ++cv)
            line += u",%1,%2,%3"_s.arg(p).arg(0).arg(10 * p + cv);
        m.document().load_report(line);
    }
}

QModelIndexList cells(const MappingModel& m, int column, int first, int last) {
    QModelIndexList out;
    for (int r = first; r <= last; ++r)
        out << m.index(r, column);
    return out;
}

// A plan's changes as "row,column:before>after".
QStringList described(const MappingModel& m, const BatchPlan& plan) {
    QStringList out;
    for (const CellChange& c : plan.changes) {
        int row = -1;
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.row_tag(r) == c.tag && m.row_cv(r) == c.cv)
                row = r;
        out << u"%1,%2:%3>%4"_s.arg(row).arg(c.column).arg(c.before).arg(c.after);
    }
    return out;
}
} // namespace

void TestConfigStore::fills_data() {
    QTest::addColumn<QString>("kind"); // fill, down, series
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<qint64>("value"); // fill: the value; series: the step
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<int>("refused_row"); // -1: done
    QTest::newRow("one channel into three cells")
        << u"fill"_s << 1 << 0 << 2 << qint64(5)
        << QStringList{u"0,1:1>5"_s, u"1,1:1>5"_s, u"2,1:1>5"_s} << -1;
    QTest::newRow("a channel of 17 is refused whole")
        << u"fill"_s << 1 << 0 << 2 << qint64(17) << QStringList{} << 0;
    QTest::newRow("type code 3") << u"fill"_s << 2 << 6 << 7 << qint64(3)
                                 << QStringList{u"6,2:0>3"_s, u"7,2:0>3"_s} << -1;
    QTest::newRow("fill down from the top cell")
        << u"down"_s << 3 << 8 << 10 << qint64(0) << QStringList{u"9,3:21>20"_s, u"10,3:22>20"_s}
        << -1;
    QTest::newRow("series by 2 from 10")
        << u"series"_s << 3 << 0 << 4 << qint64(2)
        << QStringList{u"1,3:11>12"_s, u"2,3:12>14"_s, u"3,3:13>16"_s, u"4,3:14>18"_s} << -1;
    QTest::newRow("series by 40 leaves the range at the 7th cell")
        << u"series"_s << 3 << 0 << 7 << qint64(40) << QStringList{} << 7;
    QTest::newRow("a series of types is nothing to do")
        << u"series"_s << 2 << 0 << 7 << qint64(1) << QStringList{} << -2;
}

void TestConfigStore::fills() {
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
        QVERIFY(plan.changes.isEmpty());
    } else {
        QVERIFY(plan.ok());
        QCOMPARE(described(m, plan), changes);
    }
}

void TestConfigStore::paste_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<int>("problem");
    QTest::addColumn<int>("bad_row");
    QTest::addColumn<int>("bad_column");
    QTest::newRow("a block from a spreadsheet, CR LF and a last line feed")
        << 0 << 1 << u"5\tNOTE_VEL\t60\r\n6\t1\t61\r\n"_s
        << QStringList{u"0,1:1>5"_s, u"0,2:0>3"_s, u"0,3:10>60"_s,
                       u"1,1:1>6"_s, u"1,2:0>1"_s, u"1,3:11>61"_s}
        << int(BatchPlan::None) << -1 << -1;
    QTest::newRow("full-width digits and spaces")
        << 2 << 3 << u" ７７ "_s << QStringList{u"2,3:12>77"_s} << int(BatchPlan::None) << -1 << -1;
    QTest::newRow("out of range in the second line")
        << 0 << 1 << u"5\n17"_s << QStringList{} << int(BatchPlan::OutOfRange) << 1 << 1;
    QTest::newRow("unknown type") << 0 << 2 << u"NOTE_OFF"_s << QStringList{}
                                  << int(BatchPlan::NotAValue) << 0 << 2;
    QTest::newRow("type code 4") << 0 << 2 << u"4"_s << QStringList{} << int(BatchPlan::OutOfRange)
                                 << 0 << 2;
    QTest::newRow("another row's label")
        << 0 << 0 << u"preset2-CV1\t3"_s << QStringList{} << int(BatchPlan::LabelColumn) << 0 << 0;
    QTest::newRow("its own label is taken as it is")
        << 0 << 0 << u"Preset1-CV1\t3"_s << QStringList{u"0,1:1>3"_s} << int(BatchPlan::None) << -1
        << -1;
    QTest::newRow("past the last column")
        << 0 << 4 << u"\t2"_s << QStringList{} << int(BatchPlan::BeyondTable) << 0 << 5;
    QTest::newRow("past the last row")
        << 31 << 1 << u"2\n2"_s << QStringList{} << int(BatchPlan::BeyondTable) << 32 << 1;
    QTest::newRow("a name, then a value out of range: nothing at all")
        << 0 << 3 << u"5\tBass\n300"_s << QStringList{} << int(BatchPlan::OutOfRange) << 1 << 3;
    // Larger than the whole table could take: refused before it is split.
    QTest::newRow("more lines than the table has rows")
        << 0 << 1 << u"\t\t\n"_s.repeated(40) << QStringList{} << int(BatchPlan::TooLarge) << 41
        << -1;
    QTest::newRow("a huge blank block")
        << 0 << 1 << QString(1 << 20, u' ') << QStringList{} << int(BatchPlan::TooLarge) << 1 << -1;
    QTest::newRow("a block the size of the table fits")
        << 0 << 1 << u"\t\t\t\t\n"_s.repeated(32) << QStringList{} << int(BatchPlan::NothingToDo)
        << -1 << -1;
}

void TestConfigStore::paste() {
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
    if (!plan.ok() && plan.problem != BatchPlan::NothingToDo) {
        QTEST(plan.row, "bad_row");
        QTEST(plan.column, "bad_column");
    }
    // One value onto a selection fills it.
    const BatchPlan many = BatchEdits(m).paste(m.index(0, 1), cells(m, 1, 0, 7), u"9"_s);
    QCOMPARE(many.changes.size(), 8);
}

void TestConfigStore::copy_gives_tab_separated_lines() {
    MappingModel m;
    load_four(m);
    m.set_prefixes({u"Preset"_s, u"CV"_s});
    QModelIndexList block;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            block << m.index(r, c);
    const BatchEdits edits(m);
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
    QCOMPARE(edits.paste(m.index(0, 0), all, edits.copy_text(all)).problem, BatchPlan::NothingToDo);
}

void TestConfigStore::presets_copied_and_swapped() {
    MappingModel m;
    load_four(m);
    const BatchEdits edits(m);
    QCOMPARE(edits.full_presets(), (QStringList{u"P1"_s, u"P2"_s, u"P3"_s, u"P4"_s}));
    MappingDocument& history = m.document();
    m.document().commit_values(edits.copy_preset(u"P1"_s, u"P3"_s).changes, {}, u"copy"_s);
    QCOMPARE(m.store().entries(u"P3"_s), m.store().entries(u"P1"_s));
    const QList<CvEntry> p2 = m.store().entries(u"P2"_s);
    const QList<CvEntry> p4 = m.store().entries(u"P4"_s);
    m.document().commit_values(edits.swap_presets(u"P2"_s, u"P4"_s).changes, {}, u"swap"_s);
    QCOMPARE(m.store().entries(u"P2"_s), p4);
    QCOMPARE(m.store().entries(u"P4"_s), p2);
    QCOMPARE(history.step_count(), 2);
    history.undo();
    QCOMPARE(m.store().entries(u"P2"_s), p2);
    QCOMPARE(edits.copy_preset(u"P1"_s, u"P1"_s).problem, BatchPlan::NothingToDo);
}

void TestConfigStore::one_operation_is_one_step() {
    MappingModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    load_four(m);
    MappingDocument& history = m.document();
    QSignalSpy batches(&m.document(), &MappingDocument::batch_applied);
    QSignalSpy entries(&m.document(), &MappingDocument::entry_updated);
    QString block;
    for (int r = 0; r < 8; ++r)
        block += u"7\t2\t%1\n"_s.arg(100 + r);
    const BatchPlan plan = BatchEdits(m).paste(m.index(0, 1), {m.index(0, 1)}, block);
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
    QVERIFY(!m.index(0, 3).data(MappingModel::UnsentRole).toBool());
    QCOMPARE(batches.last()[2].value<MappingModel::Step>(), MappingModel::Step::Undone);
    // A single cell's edit is announced as an entry update (the log's own line).
    QVERIFY(m.setData(m.index(0, 3), 99));
    QCOMPARE(entries.size(), 1);
    QCOMPARE(history.step_count(), 1); // the undone paste gave way
}

void TestConfigStore::read_back_compares_once_all_came() {
    MappingModel m;
    load_four(m);
    QSignalSpy spy(&m.document(), &MappingDocument::read_back);
    QHash<QString, QList<CvEntry>> uploaded;
    for (const QString& tag : {u"P1"_s, u"P2"_s})
        uploaded.insert(tag, m.store().entries(tag));
    m.document().begin_read_back(uploaded);
    m.document().load_report(u"P1=1"_s + u",1,0,10"_s +
                             u",1,0,11,1,0,12,1,0,13,1,0,14,1,0,15,1,0,16,1,0,17"_s);
    QCOMPARE(spy.size(), 0); // P2 still to come
    QString p2 = u"P1=2"_s;
    for (int cv = 0; cv < 8; ++cv)
        p2 += u",2,0,%1"_s.arg(cv == 2 ? 99 : 20 + cv);
    m.document().load_report(p2);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy[0][0].toInt(), 2);
    const auto diffs = spy[0][1].value<QList<CellChange>>();
    QCOMPARE(diffs, (QList<CellChange>{{u"P2"_s, 2, MappingModel::COL_PARAM, 22, 99}}));
    const int row = 3 * 8 + 2; // P2 came last: its rows are at the end
    QCOMPARE(m.row_tag(row), u"P2"_s);
    QVERIFY(m.index(row, 3).data(MappingModel::ReadBackRole).toBool());
    QVERIFY(!m.index(row, 2).data(MappingModel::ReadBackRole).toBool());
    QVERIFY(!m.document().reading_back());
    // An edit of the cell is the owner's value now; an opened file ends a
    // read-back that waits.
    QVERIFY(m.setData(m.index(row, 3), 22));
    QVERIFY(!m.index(row, 3).data(MappingModel::ReadBackRole).toBool());
    m.document().begin_read_back(uploaded);
    QVERIFY(m.document().reading_back());
    load_file(m, {report_line(1, 1, 0, 1, u"P1="_s)});
    QVERIFY(!m.document().reading_back());
}

#include "test_config_store.moc"
