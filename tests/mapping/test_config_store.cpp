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
// The two sets differ only in the case of the first letter, so label checks in these tests hinge
// on case: "Preset2-CV1" against "preset2-CV1".
const LabelPrefixes EN{u"Preset"_s, u"CV"_s};
const LabelPrefixes ZH{u"preset"_s, u"CV"_s};

} // namespace

// The class has no members or setup slot: a test that needs a store or model builds its own, so no
// state passes from one test to the next and their order does not matter.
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
};

void TestConfigStore::starts_with_four_empty_presets() {
    ConfigStore store;
    QCOMPARE(store.keys(), (QStringList{u"P1"_s, u"P2"_s, u"P3"_s, u"P4"_s}));
    for (const QString& tag : store.keys()) {
        QVERIFY(store.is_empty(tag));
        // An empty preset has no values to send, so frame_values gives back nothing rather than a
        // frame of zeros.
        QVERIFY(!store.frame_values(tag));
    }
}

void TestConfigStore::loads_the_example_report() {
    ConfigStore store;
    const ParseResult r = store.parse_data(EXAMPLE, EN);
    QCOMPARE(r.outcome, ReportCheck::Report);
    QCOMPARE(r.mode_tag, u"P2"_s);
    // Each entry is channel, message type, parameter. The middle number picks the type text
    // checked below: 0 is CONTROL_CHANGE, 1 NOTE_NUMBER, 2 NOTE_ON_OFF and 3 NOTE_VEL, so CV3's
    // {2, 1, 60} must show as NOTE_NUMBER on channel 2.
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
    // The prefixes passed in affect the row labels alone; loading the same report again is allowed
    // and fills P2 anew.
    QCOMPARE(store.parse_data(EXAMPLE, ZH).rows[0].preset_cv, u"preset2-CV1"_s);
}

// A full report has 25 fields, the preset number and 8 entries of 3. The cut line is left with 24
// and fails on length; the line with "7x" still has 25 and fails on its content. A line that is no
// report counts 0 fields.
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
    // P2 is filled first because the damaged lines made from EXAMPLE are for P2 too: a report
    // applied in part before it was refused would show among the 5, 1, 9 entries.
    store.parse_data(report_line(2, 5, 1, 9), EN);
    const ParseResult r = store.parse_data(line, EN);
    QTEST(r.outcome, "outcome");
    QTEST(r.field_count, "fields");
    QVERIFY(r.rows.isEmpty());
    QCOMPARE(store.entries(u"P2"_s), QList<CvEntry>(8, CvEntry{5, 1, 9}));
}

// Loading does no range check: channel 40, type 7 and parameter 300 are kept as they came. An
// unknown type still gets a readable text with its number in it, so the row can be shown.
void TestConfigStore::report_values_are_stored_unchecked() {
    ConfigStore store;
    const ParseResult r = store.parse_data(report_line(1, 40, 7, 300), EN);
    QCOMPARE(store.entries(u"P1"_s)[0], (CvEntry{40, 7, 300}));
    QCOMPARE(r.rows[0].msg_type, u"Unknown(7)"_s);
    QCOMPARE(r.rows[0].midi_ch, 40);
}

void TestConfigStore::report_prefix_does_not_choose_the_preset() {
    ConfigStore store;
    // The text says P3 but the first value says 1, and the value decides: P1 is filled and P3
    // stays empty.
    QCOMPARE(store.parse_data(report_line(1, 2, 0, 3, u"P3="_s), EN).mode_tag, u"P1"_s);
    QVERIFY(store.is_empty(u"P3"_s));
    // A preset outside the first four is added at the end of the keys instead of being refused.
    const ParseResult p9 = store.parse_data(report_line(9, 1, 0, 1), EN);
    QCOMPARE(p9.mode_tag, u"P9"_s);
    QCOMPARE(p9.rows.last().preset_cv, u"Preset9-CV8"_s);
    QCOMPARE(store.keys().last(), u"P9"_s);
}

void TestConfigStore::reload_discards_edits_and_keeps_key_order() {
    ConfigStore store;
    // P7 comes before P5 on purpose: the final key check then tells load order from sorted order,
    // and shows that reloading P7 does not move it to the end.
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
    // The minus sign is also the separator before CV, so the reader must take "-1" as the number
    // and not split at the first hyphen.
    QTest::newRow("negative") << u"Preset-1-CV3"_s << qint64(-1) << qint64(3);
    QTest::newRow("zero") << u"preset0-CV8"_s << qint64(0) << qint64(8);
}

void TestConfigStore::labels_read_back() {
    QFETCH(QString, label);
    // No prefixes are passed in, so a label is read whichever of the two languages it was written
    // in.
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
    // The label goes to the other language and back, and the relabelled text must still find its
    // row: CV3 is entry 2, and column 1 is its channel.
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

// Only P3 is loaded when these rows run. P1 exists but is empty, P8 does not exist, the CV number
// must be 1 to 8, and column 0 holds the label, which is no value to edit.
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
    // A refused edit must not create the preset it names, so the four starting keys remain.
    QCOMPARE(store.keys().size(), 4);
    // The report loaded above has the same values as DEFAULT_ENTRY, and the refused value 5
    // differs from them, so a stray write to P3 would show here.
    QCOMPARE(store.entries(u"P3"_s), QList<CvEntry>(8, DEFAULT_ENTRY));
}

void TestConfigStore::defaults_and_frame_values() {
    ConfigStore store;
    store.fill_with_defaults(u"P1"_s);
    QCOMPARE(store.entries(u"P1"_s).size(), 8);
    const auto v = store.frame_values(u"P1"_s);
    QVERIFY(v);
    FrameValues expected{};
    // Slot 0 is the preset number; the 24 slots after it are reached through value_index, by entry
    // and then by part (channel, type, parameter).
    expected[0] = 1;
    for (int i = 0; i < 8; ++i) {
        expected[value_index(i, 0)] = 1;
        expected[value_index(i, 1)] = 0;
        expected[value_index(i, 2)] = 1;
    }
    QCOMPARE(*v, expected);
    // each default entry is its own copy
    store.update_config_data(u"Preset1-CV1"_s, 3, 9);
    QCOMPARE(store.entries(u"P1"_s)[1].param, 1);
    // After "P1#" each value takes two digits: 01 for the preset, 010009 for the edited CV1
    // (channel 1, type 0, parameter 9), then 010001 seven times for the untouched entries.
    QCOMPARE(encode_frame(*store.frame_values(u"P1"_s)).frame,
             QByteArray("P1#01010009010001010001010001010001010001010001010001;"));
}

// No application object is created, so the tests cannot count on an event loop. The tests defined
// below still run, since Qt Test finds them through the class declaration.
QTEST_APPLESS_MAIN(TestConfigStore)
namespace {
// A file's reports in place of the table, as opening the file does.
void load_file(MappingModel& m, const QStringList& reports) {
    // Only the reports are set; the other parts of the contents keep their defaults.
    MappingFile::Contents contents;
    contents.reports = reports;
    m.document().load_file(contents, QString(), u"open"_s);
}
} // namespace

// A cell is marked while its value differs from what the module is known to hold. Sending alone
// does not change that knowledge; an answer to a sent frame does, and so does a report when no
// frame is waiting.
void TestConfigStore::marks_clear_only_when_the_module_confirms() {
    MappingModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.document().load_report(report_line(1, 1, 0, 5));
    const QModelIndex cell = m.index(0, MappingModel::COL_PARAM);
    const auto marked = [&] { return cell.data(MappingModel::UnsentRole).toBool(); };
    QVERIFY(!marked());
    QVERIFY(m.setData(cell, 9));
    QVERIFY(marked());
    // The entries handed over hold 9. The edit to 10 below must not alter what the answer later
    // confirms.
    m.document().written(u"P1"_s, m.store().entries(u"P1"_s)); // written, not confirmed
    QVERIFY(marked());
    QVERIFY(m.setData(cell, 10)); // edited again after the send
    QVERIFY(m.document().answered(u"P1"_s, true));
    QVERIFY(marked()); // the module holds 9, the table 10
    QVERIFY(m.setData(cell, 9));
    // The mark comes from comparing values, not from whether the cell was edited: typing the
    // confirmed 9 again clears it.
    QVERIFY(!marked());
    QVERIFY(!m.document().answered(u"P1"_s, true)); // nothing waits any more
    // A report between a frame and its answer is of what the module held
    // before it took the frame: the answer still confirms the frame.
    QVERIFY(m.setData(cell, 11));
    m.document().written(u"P1"_s, m.store().entries(u"P1"_s));
    m.document().load_report(report_line(1, 1, 0, 5));
    // The table now equals the report, yet the mark stays, because the frame with 11 is still
    // waiting and may have been taken.
    QVERIFY(marked()); // the table holds 5 now; the module 5 or 11
    QVERIFY(m.document().answered(u"P1"_s, true));
    QVERIFY(marked()); // the module holds 11
    // A report after the answer says what the module holds.
    m.document().load_report(report_line(1, 1, 0, 5));
    QVERIFY(!marked());
    QVERIFY(!m.document().answered(u"P1"_s, true)); // nothing awaits an answer
}

// The count is of unsent values the report overwrites, not of all differences. After "module" the
// new report changes 16 values and the count is 0; after "edit" it is 1. For "file" the type is 0
// on both sides, which leaves 2 values in each of 8 entries.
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
    // The edit case needs the report as well, for a row to edit and a module value to differ from.
    if (before == u"module"_s || before == u"edit"_s)
        m.document().load_report(report_line(1, 1, 0, 5));
    if (before == u"edit"_s)
        QVERIFY(m.setData(m.index(3, MappingModel::COL_PARAM), 6));
    if (before == u"file"_s)
        load_file(m, {report_line(1, 3, 0, 3)});
    // The spy is attached after the preparation, so it records only the report under test.
    QSignalSpy replaced(&m.document(), &MappingDocument::preset_replaced);
    m.document().load_report(report_line(1, 2, 0, 4));
    QCOMPARE(replaced.size(), 1);
    QTEST(replaced[0][2].toInt(), "unsent");
    // The signal carries the entries that were replaced, not the new ones: the list is empty when
    // the preset had none, though the signal is still sent.
    QCOMPARE(replaced[0][1].value<QList<CvEntry>>().size(), before == u"none"_s ? 0 : 8);
}

#include "test_config_store.moc"
