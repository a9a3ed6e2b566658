// The mapping document without a window: every change one step with exact
// counts, undo giving back the table that was (its rows' order included),
// names travelling with copied presets, and what the tool saves opening
// again as it was, or refused before anything is written.
#include "batch_edits.h"
#include "mapping_document.h"
#include "mapping_file.h"
#include "mapping_model.h"
#include "report_line.h"
#include "step_name.h"
#include "texts.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace kestavo;
using namespace Qt::StringLiterals;

namespace {

void load_four(MappingDocument& d) {
    for (int p = 1; p <= 4; ++p)
        d.load_report(report_line(p, p, 0, qint64(10) * p));
}

// What the owner sees: each row's label and values.
QStringList table(const MappingModel& m) {
    QStringList rows;
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < MappingModel::COLUMN_COUNT; ++c)
            cells << m.index(r, c).data().toString();
        rows << cells.join(u'|');
    }
    return rows;
}

MappingFile::Contents file_of(const QStringList& reports) {
    MappingFile::Contents c;
    c.reports = reports;
    return c;
}

// The document's state saved as the window saves it, then read back.
struct SavedState {
    MappingFile::Problem refused; // kind None: written
    MappingFile::Contents reread;
};

SavedState save_and_read(const MappingDocument& d, const QString& path) {
    SavedState out;
    QStringList reports;
    for (const QString& tag : d.loaded_tags()) {
        const auto number = tag_number(tag);
        if (!number || *number < 1 || *number > 4)
            continue;
        const QList<CvEntry> entries = d.store().entries(tag);
        if (const auto p = MappingFile::check_preset(*number, entries);
            p.kind != MappingFile::Problem::None) {
            out.refused = p;
            return out;
        }
        reports << MappingFile::report_line(*d.store().frame_values(tag));
    }
    QString error;
    const QByteArray bytes =
        MappingFile::compose(reports, u"test"_s, u"2026-12-16"_s, d.kept(), d.store().names());
    if (!MappingFile::write(path, bytes, &error))
        qFatal("write failed: %s", qPrintable(error));
    out.reread = MappingFile::read(path);
    return out;
}

// Four presets whose parameters rise with the input, in table order.
void load_four_rising(MappingModel& m) {
    for (const QString& line : four_rising_reports())
        m.document().load_report(line);
}

// A file's reports in place of the table, as opening the file does.
void load_reports_as_file(MappingModel& m, const QStringList& reports) {
    MappingFile::Contents contents;
    contents.reports = reports;
    m.document().load_file(contents, QString(), u"open"_s);
}

} // namespace

class TestMappingDocument : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(install_texts(u"en"_s, this)); }
    void undo_gives_back_the_table_that_was_data();
    void undo_gives_back_the_table_that_was();
    void reports_between_steps_keep_their_order_data();
    void reports_between_steps_keep_their_order();
    void one_reading_of_values_and_names_data();
    void one_reading_of_values_and_names();
    void step_names_keep_any_file_name();
    void defaults_for_an_upload_are_one_step();
    void a_report_between_undo_and_redo_is_kept();
    void undoing_an_open_gives_back_the_file_before();
    void a_file_replaces_the_whole_table();
    void file_comments_keep_their_places();
    void read_back_compares_once_all_came();
    void each_step_counts_what_it_changed_data();
    void each_step_counts_what_it_changed();
    void names_go_with_copied_and_swapped_presets();
    void what_is_saved_opens_again_data();
    void what_is_saved_opens_again();
    void names_a_file_cannot_hold_never_enter();
};

void TestMappingDocument::undo_gives_back_the_table_that_was_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("a file of P1 and P3 opened") << u"file"_s;
    QTest::newRow("P2 and P4 emptied by a take") << u"empty"_s;
    QTest::newRow("a report over an edit") << u"report"_s;
    QTest::newRow("a preset new to the table") << u"new"_s;
    QTest::newRow("a file over twenty presets a module reported") << u"many"_s;
}

void TestMappingDocument::undo_gives_back_the_table_that_was() {
    QFETCH(QString, change);
    MappingModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    MappingDocument& d = m.document();
    load_four(d);
    d.load_report(report_line(2, 7, 1, 77)); // P2 moves to the end: P1 P3 P4 P2
    QVERIFY(m.setData(m.index(0, MappingModel::COL_PARAM), 99));
    const QStringList before = table(m);
    const int steps = d.step_count();
    if (change == u"file"_s) {
        d.load_file(file_of({report_line(3, 5, 0, 5), report_line(1, 6, 0, 6)}), {}, u"open"_s);
        QCOMPARE(d.loaded_tags(), (QStringList{u"P3"_s, u"P1"_s}));
    } else if (change == u"empty"_s) {
        d.commit(d.plan_presets({{u"P2"_s, {}}, {u"P4"_s, {}}}), u"take"_s);
        QCOMPARE(d.loaded_tags(), (QStringList{u"P1"_s, u"P3"_s}));
    } else if (change == u"report"_s) {
        d.load_report(report_line(1, 2, 0, 2)); // the edit of P1 was not on the module
        QCOMPARE(d.loaded_tags().last(), u"P1"_s);
    } else if (change == u"many"_s) {
        for (int p = 30; p < 50; ++p)
            d.load_report(report_line(p, 1, 0, p));
        QVERIFY(m.setData(m.index(0, MappingModel::COL_PARAM), 98)); // before: 20 more presets
        d.undo();
        QCOMPARE(table(m).mid(0, 32), before);
        QCOMPARE(m.rowCount(), 32 + 20 * 8);
        d.redo();
        QVERIFY(m.setData(m.index(0, MappingModel::COL_PARAM), 99));
        const QStringList many = table(m);
        const int open_at = d.step_count();
        d.load_file(file_of({report_line(4, 5, 0, 5), report_line(1, 6, 0, 6)}), {}, u"open"_s);
        QCOMPARE(d.loaded_tags(), (QStringList{u"P4"_s, u"P1"_s}));
        QCOMPARE(d.step_count(), open_at + 1);
        d.undo();
        QCOMPARE(table(m), many);
        d.redo();
        QCOMPARE(d.loaded_tags(), (QStringList{u"P4"_s, u"P1"_s}));
        return;
    } else {
        d.commit(d.plan_presets({{u"P9"_s, QList<CvEntry>(8, CvEntry{1, 0, 9})}}), u"take"_s);
        QCOMPARE(d.loaded_tags().last(), u"P9"_s);
    }
    QCOMPARE(d.step_count(), steps + 1);
    const QStringList after = table(m);
    d.undo();
    QCOMPARE(table(m), before);
    d.redo();
    QCOMPARE(table(m), after);
    d.undo();
    QCOMPARE(table(m), before);
    // What the owner edits on a row is the preset and input shown there.
    const int last = m.rowCount() - 1;
    QCOMPARE(m.index(last, 0).data().toString(), u"preset2-CV8"_s);
    QVERIFY(m.setData(m.index(last, MappingModel::COL_PARAM), 42));
    QCOMPARE(d.store().entries(u"P2"_s)[7].param, 42);
}

void TestMappingDocument::reports_between_steps_keep_their_order_data() {
    // A backup opened, then the module's four presets (its button held):
    // a report equal to the table is taken without a step, one over values
    // the module lacked is a step. Bit p - 1 set: P<p> differs.
    QTest::addColumn<int>("differ");
    QTest::newRow("all four differ") << 0b1111;
    QTest::newRow("P1 and P3 equal") << 0b1010;
    QTest::newRow("only P4 differs") << 0b1000;
    QTest::newRow("only P1 differs") << 0b0001;
    QTest::newRow("none differs") << 0;
}

void TestMappingDocument::reports_between_steps_keep_their_order() {
    QFETCH(int, differ);
    MappingModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    MappingDocument& d = m.document();
    QList<QStringList> before;
    QList<QStringList> after;
    const auto step = [&](const std::function<void()>& change) {
        const int steps = d.step_count();
        const QStringList was = table(m);
        change();
        if (d.step_count() > steps) {
            before << was;
            after << table(m);
        }
    };
    step([&] {
        d.load_file(file_of({report_line(1, 1, 0, 1), report_line(2, 2, 0, 2),
                             report_line(3, 3, 0, 3), report_line(4, 4, 0, 4)}),
                    {}, u"open"_s);
    });
    for (int p = 1; p <= 4; ++p)
        step([&] { d.load_report(report_line(p, p, 0, (differ >> (p - 1)) & 1 ? 50 + p : p)); });
    QCOMPARE(d.loaded_tags(), (QStringList{u"P1"_s, u"P2"_s, u"P3"_s, u"P4"_s}));
    // Every undo gives back the rows as the step found them, every redo as
    // it left them, a preset's own values with them.
    for (qsizetype i = before.size() - 1; i >= 0; --i) {
        d.undo();
        QCOMPARE(table(m), before[i]);
    }
    QVERIFY(!d.can_undo());
    for (const auto& rows : after) {
        d.redo();
        QCOMPARE(table(m), rows);
    }
}

void TestMappingDocument::one_reading_of_values_and_names_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("single"); // -1: the cell keeps its value
    QTest::addColumn<bool>("batch");    // a paste of it is taken
    const int ch = MappingModel::COL_MIDI_CH;
    const int type = MappingModel::COL_MSG_TYPE;
    const int param = MappingModel::COL_PARAM;
    QTest::newRow("a channel") << ch << u" 12 "_s << qint64(12) << true;
    QTest::newRow("full-width digits") << param << u"１２０"_s << qint64(120) << true;
    QTest::newRow("a channel out of range") << ch << u"17"_s << qint64(1) << false;
    QTest::newRow("beyond 64 bits") << param << u"99999999999999999999"_s << qint64(1) << false;
    QTest::newRow("no number") << param << u"abc"_s << qint64(1) << false;
    QTest::newRow("a type by its name") << type << u"NOTE_VEL"_s << qint64(3) << true;
    QTest::newRow("a type in lower case") << type << u"note_on_off"_s << qint64(2) << true;
    QTest::newRow("a type by its code") << type << u"1"_s << qint64(1) << true;
    QTest::newRow("a type out of range") << type << u"7"_s << qint64(-1) << false;
    QTest::newRow("no type") << type << u"loud"_s << qint64(-1) << false;
}

void TestMappingDocument::one_reading_of_values_and_names() {
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(qint64, single);
    QFETCH(bool, batch);
    MappingModel m;
    load_four(m.document());
    const qint64 was = *m.value(0, column);
    // The editor's commit: the text as typed, the single edit's policy.
    m.setData(m.index(0, column), text);
    QCOMPARE(*m.value(0, column), single < 0 ? was : single);
    // A paste of the same text onto another row: taken as read, or refused.
    const BatchPlan plan = BatchEdits(m).paste(m.index(1, column), {m.index(1, column)}, text);
    QCOMPARE(plan.ok(), batch);
    if (batch)
        QCOMPARE(plan.changes.value(0).after, single);
    // Names: one rule for a single edit, a fill and a paste.
    for (const QString& name : {u"\t"_s, u" "_s, u"Lead\r"_s, u"a\tb"_s}) {
        const fields::NameReading rule = fields::read_name(name);
        const bool single_ok = m.setData(m.index(2, MappingModel::COL_NAME), name);
        QCOMPARE(single_ok, rule.ok());
        const BatchPlan fill = BatchEdits(m).fill_names({m.index(3, MappingModel::COL_NAME)}, name);
        QCOMPARE(fill.problem == BatchPlan::BadName, !rule.ok());
        if (rule.ok())
            QCOMPARE(m.store().name({1, 3}), rule.name);
    }
    QCOMPARE(fields::read_name(u"\t"_s).name, QString()); // only white space: no name
    QCOMPARE(fields::read_name(u"Lead\r"_s).name, u"Lead"_s);
}

void TestMappingDocument::step_names_keep_any_file_name() {
    MappingModel m;
    MappingDocument& d = m.document();
    const QString file = u"a|b=c%20d|e.kmap"_s;
    const StepName name(QT_TRID_NOOP("op_open_file"), {{u"file"_s, file}});
    QCOMPARE(StepName::decoded(name.encoded()).values().value(u"file"_s), file);
    d.load_file(file_of({report_line(1, 1, 0, 1)}), {}, name.encoded());
    QVERIFY2(d.undo_text().contains(file), qPrintable(d.undo_text()));
    QCOMPARE(StepName::decoded(u"Paste"_s).shown(), u"Paste"_s); // no encoding: as it is
}

void TestMappingDocument::defaults_for_an_upload_are_one_step() {
    MappingModel m;
    MappingDocument& d = m.document();
    d.load_report(report_line(2, 2, 0, 2));
    const int steps = d.step_count();
    QVERIFY(d.fill_for_upload(module_presets()));
    QCOMPARE(d.step_count(), steps + 1);
    QCOMPARE(d.store().entries(u"P1"_s).size(), CV_COUNT);
    QCOMPARE(d.loaded_tags(), QStringList{u"P2"_s}); // the table shows what it showed
    QVERIFY(!d.modified());                          // no file's content changed
    QVERIFY(!d.fill_for_upload(module_presets()));   // nothing empty any more
    d.undo();
    QVERIFY(d.store().is_empty(u"P1"_s));
    QVERIFY(d.store().is_empty(u"P4"_s));
    QCOMPARE(d.store().entries(u"P2"_s).size(), CV_COUNT);
}

void TestMappingDocument::a_report_between_undo_and_redo_is_kept() {
    MappingModel m;
    MappingDocument& d = m.document();
    load_four(d);
    QVERIFY(m.setData(m.index(17, MappingModel::COL_MIDI_CH), 9)); // P3 CV2
    d.undo();
    QVERIFY(d.can_redo());
    // The module reports P3 with a 7 there: what it holds, no step; the
    // edit made over the value before can no longer be redone over it.
    const int steps = d.step_count();
    d.load_report(u"P1=3,3,0,30,7,0,30"_s + QString(u",3,0,30"_s).repeated(6));
    QCOMPARE(d.store().entries(u"P3"_s)[1].midi_ch, 7);
    QVERIFY(!d.can_redo());
    QCOMPARE(d.step_count(), steps - 1);
    d.redo();
    d.undo();
    QCOMPARE(d.store().entries(u"P3"_s)[1].midi_ch, 7);
    // A report equal to the table keeps what is to redo.
    QVERIFY(m.setData(m.index(0, MappingModel::COL_PARAM), 99));
    d.undo();
    d.load_report(report_line(2, 2, 0, 20));
    QVERIFY(d.can_redo());
}

void TestMappingDocument::undoing_an_open_gives_back_the_file_before() {
    MappingModel m;
    MappingDocument& d = m.document();
    QSignalSpy files(&d, &MappingDocument::file_changed);
    d.load_file(file_of({report_line(1, 1, 0, 1)}), u"/a.kmap"_s, u"open a"_s);
    d.load_file(file_of({report_line(1, 2, 0, 2)}), u"/b.kmap"_s, u"open b"_s);
    QCOMPARE(d.path(), u"/b.kmap"_s);
    d.undo(); // Save now writes to a.kmap, with a.kmap's values
    QCOMPARE(d.path(), u"/a.kmap"_s);
    QCOMPARE(d.store().entries(u"P1"_s)[0].midi_ch, 1);
    d.redo();
    QCOMPARE(d.path(), u"/b.kmap"_s);
    d.undo();
    d.undo();
    QCOMPARE(d.path(), QString());
    QCOMPARE(files.size(), 6); // two opens, four steps undone or redone
    // A file that holds what the table holds is still a step: undo goes back
    // to the file opened before it, never past the one shown.
    d.redo();
    d.redo();
    d.load_file(file_of({report_line(1, 2, 0, 2)}), u"/c.kmap"_s, u"open c"_s);
    QCOMPARE(d.path(), u"/c.kmap"_s);
    QCOMPARE(d.undo_text(), u"open c"_s);
    QVERIFY(!d.modified());
    d.undo();
    QCOMPARE(d.path(), u"/b.kmap"_s);
    QCOMPARE(d.store().entries(u"P1"_s)[0].midi_ch, 2);
}

void TestMappingDocument::each_step_counts_what_it_changed_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("count");
    QTest::newRow("a preset emptied") << u"empty"_s << 24;
    QTest::newRow("a preset taken over one value") << u"one"_s << 1;
    QTest::newRow("a file equal but for a name") << u"name"_s << 1;
    QTest::newRow("values and a name") << u"both"_s << 3;
}

void TestMappingDocument::each_step_counts_what_it_changed() {
    QFETCH(QString, step);
    MappingModel m;
    MappingDocument& d = m.document();
    load_four(d);
    QSignalSpy spy(&d, &MappingDocument::batch_applied);
    if (step == u"empty"_s) {
        d.commit(d.plan_presets({{u"P3"_s, {}}}), u"take"_s);
    } else if (step == u"one"_s) {
        QList<CvEntry> p2 = d.store().entries(u"P2"_s);
        p2[4].param = 1;
        d.commit(d.plan_presets({{u"P2"_s, p2}}), u"take"_s);
    } else if (step == u"name"_s) {
        MappingFile::Contents c = file_of({});
        for (int p = 1; p <= 4; ++p)
            c.reports << report_line(p, p, 0, qint64(10) * p);
        c.names[{2, 3}] = u"Cutoff"_s;
        d.load_file(c, {}, u"open"_s);
        QCOMPARE(spy.size(), 0); // the file's own log line tells it
        d.undo();
    } else {
        m.document().commit_values({{u"P1"_s, 0, 1, 1, 5}, {u"P1"_s, 1, 1, 1, 5}},
                                   {{NameKey{1, 0}, u"Live"_s}}, u"paste"_s);
    }
    QCOMPARE(spy.size(), 1);
    QTEST(spy[0][1].toInt(), "count");
    d.undo();
    QTEST(spy.last()[1].toInt(), "count");
}

void TestMappingDocument::names_go_with_copied_and_swapped_presets() {
    MappingModel m;
    MappingDocument& d = m.document();
    load_four(d);
    QVERIFY(d.commit_name({1, 0}, u"Lead"_s));
    QVERIFY(d.commit_name({1, 3}, u"Cutoff"_s));
    QVERIFY(d.commit_name({3, 2}, u"Old"_s));
    const BatchEdits edits(m);
    const BatchPlan copy = edits.copy_preset(u"P1"_s, u"P3"_s);
    const int steps = d.step_count();
    m.document().commit_values(copy.changes, copy.names, u"copy"_s);
    QCOMPARE(d.step_count(), steps + 1);
    QCOMPARE(d.store().name({3, 0}), u"Lead"_s);
    QCOMPARE(d.store().name({3, 3}), u"Cutoff"_s);
    QCOMPARE(d.store().name({3, 2}), QString()); // P1 CV2 has none
    d.undo();
    QCOMPARE(d.store().name({3, 2}), u"Old"_s);
    QCOMPARE(d.store().name({3, 0}), QString());
    const BatchPlan swap = edits.swap_presets(u"P1"_s, u"P3"_s);
    m.document().commit_values(swap.changes, swap.names, u"swap"_s);
    QCOMPARE(d.store().name({3, 0}), u"Lead"_s);
    QCOMPARE(d.store().name({1, 0}), QString());
    QCOMPARE(d.store().name({1, 2}), u"Old"_s);
    QCOMPARE(d.store().entries(u"P1"_s)[0].midi_ch, 3);
    // Presets equal but for their names still copy.
    QCOMPARE(edits.copy_preset(u"P1"_s, u"P1"_s).problem, BatchPlan::NothingToDo);
}

void TestMappingDocument::what_is_saved_opens_again_data() {
    QTest::addColumn<QStringList>("reports"); // from the module, in order
    QTest::addColumn<QString>("refused");     // the value Save names, or empty
    QTest::newRow("the module's four")
        << QStringList{report_line(1, 1, 0, 1), report_line(2, 16, 3, 255), report_line(3, 2, 1, 0),
                       report_line(4, 5, 2, 7)}
        << QString();
    QTest::newRow("a channel no file holds")
        << QStringList{report_line(1, -999999999999999999LL, 0, 1)} << u"-999999999999999999"_s;
    QTest::newRow("a parameter over 255") << QStringList{report_line(2, 1, 0, 300)} << u"300"_s;
    QTest::newRow("a type code 7") << QStringList{report_line(1, 1, 7, 1)} << u"7"_s;
    QTest::newRow("preset 9 beside P1")
        << QStringList{report_line(9, 1, 0, 1), report_line(1, 2, 0, 2)} << QString();
}

void TestMappingDocument::what_is_saved_opens_again() {
    QFETCH(QStringList, reports);
    QFETCH(QString, refused);
    QTemporaryDir dir;
    MappingModel m;
    MappingDocument& d = m.document();
    for (const QString& r : reports)
        d.load_report(r);
    QVERIFY(d.commit_name({1, 1}, u"名字 with \"quotes\" = and #"_s));
    const QString path = dir.filePath(u"a.kmap"_s);
    const SavedState saved = save_and_read(d, path);
    if (!refused.isEmpty()) {
        QCOMPARE(saved.refused.kind, MappingFile::Problem::ValueRange);
        QCOMPARE(saved.refused.detail, refused);
        QVERIFY(!QFileInfo::exists(path)); // nothing written
        return;
    }
    QCOMPARE(saved.reread.problem.kind, MappingFile::Problem::None);
    MappingModel again;
    again.document().load_file(saved.reread, path, u"open"_s);
    QCOMPARE(again.document().mapping().presets, d.mapping().presets);
    QCOMPARE(again.document().mapping().names, d.mapping().names);
}

void TestMappingDocument::names_a_file_cannot_hold_never_enter() {
    MappingModel m;
    MappingDocument& d = m.document();
    load_four(d);
    QSignalSpy refused(&d, &MappingDocument::name_refused);
    const int steps = d.step_count();
    using Check = MappingFile::NameCheck;
    const std::pair<QString, Check> bad_names[] = {
        {u"a\0b"_s, Check::Unwritable},
        {QString(QChar(0xd800)) + u"x"_s, Check::Unwritable},
        {u"a\nb"_s, Check::LineBreak},
        {u"a\rb"_s, Check::LineBreak},
        {QString(41, u'x'), Check::TooLong},
        {u"Lead\tsynth"_s, Check::Control},     // splits a copied row
        {u"x\x1b[2K\x1b[1A"_s, Check::Control}, // erases a terminal's line
        {u"bell\x07"_s, Check::Control},
        {u"del\x7f"_s, Check::Control},
        {u"csi"_s + QChar(0x9b) + u"2J"_s, Check::Control}, // C1
    };
    for (const auto& [bad, check] : bad_names) {
        refused.clear();
        QVERIFY(!m.setData(m.index(9, MappingModel::COL_NAME), bad)); // P2 CV2
        QVERIFY(!d.commit_name({2, 0}, bad));
        QCOMPARE(refused.size(), 2);
        // Each refusal names the place and the kind.
        QCOMPARE(refused[0][0].value<NameKey>(), (NameKey{2, 2}));
        QCOMPARE(refused[1][0].value<NameKey>(), (NameKey{2, 0}));
        QCOMPARE(refused[0][1].value<Check>(), check);
        QCOMPARE(refused[1][1].value<Check>(), check);
    }
    QCOMPARE(d.step_count(), steps);
    QVERIFY(d.store().names().empty());
    // A letter outside the BMP is one character, and a file holds it.
    QVERIFY(d.commit_name({1, 0}, QString(40, u'x').left(39) + u"😀"_s));
    // A file of the largest size the owner may open, saved after one edit,
    // opens again: the tool's own lines never make it too large.
    QTemporaryDir dir;
    const QString big = dir.filePath(u"big.kmap"_s);
    {
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray text = report_line(1, 1, 0, 1).toUtf8() + '\n';
        const QByteArray comment = "# " + QByteArray(77, 'c') + '\n';
        while (text.size() + comment.size() <= MappingFile::MAX_BYTES)
            text += comment;
        text += QByteArray(MappingFile::MAX_BYTES - text.size() - 1, '#') + '\n';
        QCOMPARE(text.size(), MappingFile::MAX_BYTES);
        f.write(text);
    }
    const MappingFile::Contents contents = MappingFile::read(big);
    QCOMPARE(contents.problem.kind, MappingFile::Problem::None);
    MappingModel opened;
    opened.document().load_file(contents, big, u"open"_s);
    QVERIFY(opened.setData(opened.index(0, MappingModel::COL_PARAM), 200));
    QVERIFY(opened.document().commit_name({1, 0}, QString(40, QChar(0x4e2d))));
    const SavedState saved = save_and_read(opened.document(), big);
    QCOMPARE(saved.reread.problem.kind, MappingFile::Problem::None);
    QVERIFY(QFileInfo(big).size() > MappingFile::MAX_BYTES);
    // One byte more of the owner's own lines is more than may be opened.
    QFile f(big);
    QVERIFY(f.open(QIODevice::Append));
    f.write(QByteArray(MappingFile::TOOL_BYTES, '#') + '\n');
    f.close();
    QCOMPARE(MappingFile::read(big).problem.kind, MappingFile::Problem::TooBig);
}

void TestMappingDocument::a_file_replaces_the_whole_table() {
    MappingModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (int p : {3, 4, 9})
        m.document().load_report(report_line(p, 1, 0, 1));
    load_reports_as_file(m, {report_line(2, 2, 0, 2), report_line(1, 1, 0, 1)});
    QCOMPARE(m.loaded_tags(), (QStringList{u"P2"_s, u"P1"_s}));
    QCOMPARE(m.rowCount(), 16);
    for (const QString& tag : {u"P3"_s, u"P4"_s, u"P9"_s})
        QVERIFY(m.store().is_empty(tag));
    // File values are not on the module.
    QVERIFY(m.index(0, 1).data(MappingModel::UnsentRole).toBool());
}

void TestMappingDocument::file_comments_keep_their_places() {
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

void TestMappingDocument::read_back_compares_once_all_came() {
    MappingModel m;
    load_four_rising(m);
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
    QCOMPARE(diffs, (QList<CellChange>{{u"P2"_s, 2, fields::Param, 22, 99}}));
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
    load_reports_as_file(m, {report_line(1, 1, 0, 1, u"P1="_s)});
    QVERIFY(!m.document().reading_back());
}

QTEST_MAIN(TestMappingDocument)
#include "test_mapping_document.moc"
