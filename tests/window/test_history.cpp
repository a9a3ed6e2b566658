// The module history in the real window, against the virtual module: each
// set read and each confirmed upload kept once, through the module's
// restart; the history view (modules, entries newest first, differences
// with the table, damaged entries) used by keyboard; an entry taken back
// as one step and uploaded; a history that cannot be written.
#include "compare_dialog.h"
#include "history_dialog.h"
#include "history_keeper.h"
#include "private_runtime_dir.h"
#include "report_line.h"
#include "virtual_module_process.h"
#include "window_fixture.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

using namespace kestavo;
using namespace Qt::StringLiterals;

namespace {

// The module's entries as the window's history holds them (none: empty).
QList<ModuleHistory::Entry> entries(ViewerFixture& f, const QString& module) {
    f.viewer->history_keeper()->wait();
    QCoreApplication::processEvents(); // the outcomes come back by the event loop
    const auto m = f.viewer->history_keeper()->history().module(module);
    return m ? m->entries : QList<ModuleHistory::Entry>{};
}

int row_of(ViewerFixture& f, const QString& label) {
    return int(f.column(0).indexOf(label));
}

} // namespace

class TestHistory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(use_private_runtime_dir(runtime_dir_)); }
    void read_upload_restart_and_restore();
    void damaged_entry_and_open_as_new_mapping();
    void unwritable_history_costs_one_line();
    void partly_confirmed_upload_keeps_what_the_module_holds_data();
    void partly_confirmed_upload_keeps_what_the_module_holds();
    void closing_mid_upload_keeps_what_the_module_took();
    void a_partial_entry_is_never_equal_to_the_table();
    void view_reads_off_the_window_thread_and_fits_data();
    void view_reads_off_the_window_thread_and_fits();
    void an_oversized_entry_is_passed_over();

private:
    QTemporaryDir runtime_dir_;
};

void TestHistory::read_upload_restart_and_restore() {
    VirtualModuleProcess module(
        {u"--serial"_s, u"KST-H1"_s, u"--presets"_s, QStringLiteral(KESTAVO_SAMPLE)});
    std::function<void(HistoryDialog&)> on_history;
    std::function<void(CompareDialog&)> on_compare;
    ViewerFixture f(30, [&](ViewerOptions& o) {
        o.enumerate_ports = list_virtual_module_ports;
        o.watch_paths = {virtual_registry_dir()};
        o.on_history = [&](HistoryDialog& d) { on_history(d); };
        o.on_compare = [&](CompareDialog& d) { on_compare(d); };
    });
    QVERIFY(connect_to(f, module));
    module.command("hold");
    QVERIFY(wait_rows(f, 32));
    QTRY_COMPARE(entries(f, u"KST-H1"_s).size(), 1);
    QCOMPARE(entries(f, u"KST-H1"_s)[0].source, ModuleHistory::Source::Read);
    QTRY_COMPARE(f.log_texts().filter(u"已保存到模块历史（从模块读取）"_s).size(), 1);
    // The same set again: no second entry, no second line.
    module.command("hold");
    QTest::qWait(300);
    QCOMPARE(entries(f, u"KST-H1"_s).size(), 1);
    QCOMPARE(f.log_texts().filter(u"已保存到模块历史"_s).size(), 1);

    // An edit, uploaded and confirmed: kept as the upload.
    const int p1cv1 = row_of(f, u"preset1-CV1"_s);
    const QVariant first_value = f.model()->index(p1cv1, 3).data(Qt::EditRole);
    QVERIFY(f.model()->setData(f.model()->index(p1cv1, 3), 99));
    f.upload();
    QTRY_VERIFY(!f.log_texts().filter(u"模块确认了4/4个预设"_s).isEmpty());
    QTRY_COMPARE(entries(f, u"KST-H1"_s).size(), 2);
    QCOMPARE(entries(f, u"KST-H1"_s)[0].source, ModuleHistory::Source::Uploaded);

    // The module restarts and is read back: what it holds is the upload,
    // kept already.
    module.command("restart 1");
    QTRY_VERIFY_WITH_TIMEOUT(!f.log_texts().filter(u"模块回来了：已重新打开端口"_s).isEmpty(),
                             6000);
    module.command("hold");
    QTRY_VERIFY_WITH_TIMEOUT(!f.log_texts().filter(u"读回"_s).isEmpty(), 5000);
    QCOMPARE(entries(f, u"KST-H1"_s).size(), 2);

    // The history view by keyboard: the connected module chosen, the
    // newest entry current; Down to the first read; Return compares; the
    // take is one step of the history.
    int compared = -1;
    on_compare = [&](CompareDialog& d) { compared = int(d.differences().size()); };
    const int steps = f.model()->document().step_count();
    bool shown = false;
    on_history = [&](HistoryDialog& d) {
        shown = true;
        QTRY_VERIFY(!d.loading()); // read and compared between events
        QCOMPARE(d.module_list()->currentItem()->text(), u"KST-H1"_s);
        QTableWidget* list = d.entry_list();
        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(list->item(0, 1)->text().contains(u"已上传"_s));
        QCOMPARE(list->item(0, 2)->text(), u"与表格相同"_s);
        QCOMPARE(list->item(1, 2)->text(), u"与表格不同之处：1"_s);
        // A screen reader hears the whole entry on its first cell.
        const QString spoken = list->item(1, 0)->data(Qt::AccessibleTextRole).toString();
        QVERIFY2(spoken.contains(u"从模块读取"_s) && spoken.contains(u"与表格不同之处：1"_s),
                 qPrintable(spoken));
        auto* take = d.findChild<QPushButton*>(u"history_take_btn"_s);
        QVERIFY(!take->isEnabled()); // equal to the table: nothing to take
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentRow(), 1);
        QVERIFY(take->isEnabled());
        QTest::keyClick(list, Qt::Key_Return); // the default button
        QCOMPARE(compared, 1);
        take->click();
        QCOMPARE(list->currentRow(), 1);
        QTRY_COMPARE(list->item(1, 2)->text(), u"与表格相同"_s);
    };
    f.viewer->findChild<QAction*>(u"history_action"_s)->trigger();
    QVERIFY(shown);
    QCOMPARE(f.model()->document().step_count(), steps + 1);
    QCOMPARE(f.model()->index(p1cv1, 3).data(Qt::EditRole), first_value);
    QVERIFY(!f.log_texts().filter(u"KST-H1"_s).filter(u"：1"_s).isEmpty());
    f.model()->document().undo();
    QCOMPARE(f.model()->index(p1cv1, 3).data(Qt::EditRole).toInt(), 99);
    f.model()->document().redo();

    // The first mapping back on the module: uploaded and kept as such.
    const int frames = int(module.frame_log().size());
    f.upload();
    QVERIFY(module.wait_for_frames(frames + 4));
    QVERIFY(module.frame_log().last().startsWith(u"took P4"_s));
    QTRY_COMPARE(entries(f, u"KST-H1"_s).size(), 3);
    const QList<ModuleHistory::Entry> kept = entries(f, u"KST-H1"_s);
    QCOMPARE(kept[0].source, ModuleHistory::Source::Uploaded);
    QCOMPARE(kept[0].set, kept[2].set);
}

void TestHistory::damaged_entry_and_open_as_new_mapping() {
    std::function<void(HistoryDialog&)> on_history;
    ViewerFixture f(
        30, [&](ViewerOptions& o) { o.on_history = [&](HistoryDialog& d) { on_history(d); }; });
    const ModuleHistory history(f.history_dir.filePath(u"history"_s));
    MappingFile::Mapping set;
    for (int p = 1; p <= 4; ++p)
        set.presets[p] = QList<CvEntry>(8, CvEntry{p, 0, 10 + p});
    const auto old_time = QDateTime::currentDateTimeUtc().addDays(-2);
    const ModuleHistory::Kept whole =
        history.keep(u"KST-OLD"_s, set, ModuleHistory::Source::Read, {}, {}, old_time);
    QCOMPARE(whole.outcome, ModuleHistory::Kept::Added);
    // A file in its folder that is not a mapping: listed, naming why.
    const QString broken =
        QFileInfo(whole.entry.path).dir().filePath(u"29990101-000000-000.kmap"_s);
    QFile b(broken);
    QVERIFY(b.open(QIODevice::WriteOnly));
    b.write("#@history module = KST-OLD\nP1=1,2,3\n");
    b.close();
    bool shown = false;
    on_history = [&](HistoryDialog& d) {
        shown = true;
        QTRY_VERIFY(!d.loading());
        QTableWidget* list = d.entry_list();
        QCOMPARE(list->rowCount(), 2);
        QVERIFY2(list->item(0, 2)->text().startsWith(u"已损坏：第2行"_s),
                 qPrintable(list->item(0, 2)->text()));
        for (const char* name : {"history_open_btn", "history_compare_btn", "history_take_btn"})
            QVERIFY(!d.findChild<QPushButton*>(QString::fromLatin1(name))->isEnabled());
        list->setCurrentCell(1, 0);
        d.open_current();
    };
    f.viewer->show_module_history();
    QVERIFY(shown);
    QVERIFY(wait_rows(f, 32));
    QCOMPARE(f.model()->index(row_of(f, u"preset3-CV8"_s), 3).data(Qt::EditRole).toInt(), 13);
    // A new mapping, not the history's file: Save asks where.
    QVERIFY(f.viewer->current_file().isEmpty());
    QVERIFY(!f.log_texts().filter(u"已作为新映射打开"_s).isEmpty());
    f.dialogs.file_answer.clear();
    QVERIFY(!f.viewer->save_file());
    QCOMPARE(f.dialogs.calls.back().kind, u"save"_s);
    // An entry opened carries none of the history's own lines.
    f.dialogs.file_answer = f.history_dir.filePath(u"restored.kmap"_s);
    QVERIFY(f.viewer->save_file());
    QFile saved(f.dialogs.file_answer);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(!saved.readAll().contains("#@history"));
}

void TestHistory::unwritable_history_costs_one_line() {
    VirtualModuleProcess module;
    QTemporaryDir dir;
    const QString blocker = dir.filePath(u"blocker"_s);
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    ViewerFixture f(30, [&](ViewerOptions& o) { o.history_root = blocker + u"/history"_s; });
    QVERIFY(connect_to(f, module));
    module.command("hold");
    QVERIFY(wait_rows(f, 32));
    module.command("send " + report_line(2, 5, 1, 60, u"P2="_s).toUtf8());
    module.command("hold");
    QTest::qWait(300);
    f.viewer->history_keeper()->wait();
    QTRY_COMPARE(f.log_texts().filter(u"无法保存模块历史"_s).size(), 1);
    QVERIFY(f.log_texts().filter(u"无法保存模块历史"_s)[0].contains(u"[ERROR]"_s));
    // The upload goes on, and the module confirms it.
    f.upload();
    QTRY_VERIFY(!f.log_texts().filter(u"模块确认了4/4个预设"_s).isEmpty());
    f.viewer->history_keeper()->wait();
    QCoreApplication::processEvents();
    QCOMPARE(f.log_texts().filter(u"无法保存模块历史"_s).size(), 1);
}

void TestHistory::partly_confirmed_upload_keeps_what_the_module_holds_data() {
    QTest::addColumn<QByteArray>("command"); // how the module answers P1's frame
    QTest::addColumn<bool>("p1_known");      // the entry holds P1 (as it was)
    QTest::newRow("refused") << QByteArray("refuse 1") << true;
    // Taken without a word: old or new, so not in the entry.
    QTest::newRow("no answer") << QByteArray("silent 1") << false;
    // "Recv Success", then "Recv Error P1": the named answer holds.
    QTest::newRow("contradicted") << QByteArray("contradict 1") << true;
}

void TestHistory::partly_confirmed_upload_keeps_what_the_module_holds() {
    QFETCH(QByteArray, command);
    QFETCH(bool, p1_known);
    VirtualModuleProcess module({u"--serial"_s, u"KST-P"_s});
    ViewerFixture f(30, [](ViewerOptions& o) { o.enumerate_ports = list_virtual_module_ports; });
    QVERIFY(connect_to(f, module));
    module.command("hold");
    QVERIFY(wait_rows(f, 32));
    QTRY_COMPARE(entries(f, u"KST-P"_s).size(), 1);
    const int p1 = row_of(f, u"preset1-CV1"_s);
    const int p2 = row_of(f, u"preset2-CV1"_s);
    QVERIFY(f.model()->setData(f.model()->index(p1, 3), 88));
    QVERIFY(f.model()->setData(f.model()->index(p2, 3), 77));
    const auto marked = [&](int row) {
        return f.model()->index(row, 3).data(MappingModel::UnsentRole).toBool();
    };
    module.command(command);
    QTest::qWait(100);
    f.upload();
    QTRY_VERIFY_WITH_TIMEOUT(!f.log_texts().filter(u"模块确认了3/4个预设"_s).isEmpty(), 5000);
    QTRY_COMPARE(entries(f, u"KST-P"_s).size(), 2);
    const ModuleHistory::Entry partly = entries(f, u"KST-P"_s)[0];
    QCOMPARE(partly.source, ModuleHistory::Source::PartlyConfirmed);
    QCOMPARE(partly.confirmed, (QStringList{u"P2"_s, u"P3"_s, u"P4"_s}));
    QString why;
    const MappingFile::Mapping held = MappingFile::mapping_of(*ModuleHistory::read(partly, &why));
    QCOMPARE(held.presets.count(1) == 1, p1_known);
    if (p1_known)
        QCOMPARE(held.presets.at(1)[0].param, 1); // refused: as it was read
    QCOMPARE(held.presets.at(2)[0].param, 77);    // confirmed: as uploaded
    QVERIFY(marked(p1));
    QVERIFY(!marked(p2));
    // Uploaded again, all confirmed by name: kept as the module's whole set,
    // and no mark is left, whatever the first upload left unanswered.
    const qsizetype before = f.log_texts().size();
    f.upload();
    QTRY_VERIFY(!f.log_texts().mid(before).filter(u"模块确认了4/4个预设"_s).isEmpty());
    QVERIFY(f.log_texts().mid(before).filter(u"[ERROR]"_s).isEmpty());
    QTRY_COMPARE(entries(f, u"KST-P"_s).size(), 3);
    QCOMPARE(entries(f, u"KST-P"_s)[0].source, ModuleHistory::Source::Uploaded);
    QVERIFY(!marked(p1));
    QCOMPARE(f.dialogs.calls.back().kind, u"information"_s); // the success box alone
}

void TestHistory::closing_mid_upload_keeps_what_the_module_took() {
    // Close Serial right after the module confirmed P1: what it took is kept.
    VirtualModuleProcess module({u"--serial"_s, u"KST-C"_s});
    ViewerFixture f(30, [](ViewerOptions& o) { o.enumerate_ports = list_virtual_module_ports; });
    QVERIFY(connect_to(f, module));
    module.command("hold");
    QVERIFY(wait_rows(f, 32));
    QTRY_COMPARE(entries(f, u"KST-C"_s).size(), 1);
    QVERIFY(f.model()->setData(f.model()->index(row_of(f, u"preset1-CV1"_s), 3), 66));
    f.viewer->upload_config();
    QTRY_VERIFY(f.log_texts().contains(u"[Module] [..] 模块接收：Recv Success P1"_s));
    f.viewer->toggle_serial();
    QTRY_COMPARE(entries(f, u"KST-C"_s).size(), 2);
    const ModuleHistory::Entry kept = entries(f, u"KST-C"_s)[0];
    QCOMPARE(kept.source, ModuleHistory::Source::PartlyConfirmed);
    QVERIFY(kept.confirmed.contains(u"P1"_s));
    QString why;
    QCOMPARE(MappingFile::mapping_of(*ModuleHistory::read(kept, &why)).presets.at(1)[0].param, 66);
}

void TestHistory::a_partial_entry_is_never_equal_to_the_table() {
    // An entry that knows only P1 (the rest old or new after an upload
    // left unanswered) is not called equal to a whole table; the comparison
    // and the take say which presets it does not know.
    std::function<void(HistoryDialog&)> on_history;
    std::function<void(CompareDialog&)> on_compare;
    ViewerFixture f(30, [&](ViewerOptions& o) {
        o.on_history = [&](HistoryDialog& d) { on_history(d); };
        o.on_compare = [&](CompareDialog& d) { on_compare(d); };
    });
    for (int p = 1; p <= 4; ++p)
        f.receive(report_line(p, p, 0, 10 + p));
    QCOMPARE(f.rows(), 32);
    const ModuleHistory history(f.history_dir.filePath(u"history"_s));
    MappingFile::Mapping set;
    set.presets[1] = QList<CvEntry>(8, CvEntry{1, 0, 11});
    ModuleHistory::Facts facts;
    facts.source = ModuleHistory::Source::PartlyConfirmed;
    facts.confirmed = {u"P1"_s};
    facts.unknown = {u"P2"_s, u"P3"_s, u"P4"_s};
    QCOMPARE(history.keep(u"KST-PART"_s, set, facts).outcome, ModuleHistory::Kept::Added);
    set.presets[1][0].param = 99; // one value other than the table's
    facts.time = facts.time.addSecs(1);
    QCOMPARE(history.keep(u"KST-PART"_s, set, facts).outcome, ModuleHistory::Kept::Added);
    QString summary;
    on_compare = [&](CompareDialog& d) {
        summary = d.findChild<QLabel*>(u"compare_summary"_s)->text();
    };
    bool shown = false;
    on_history = [&](HistoryDialog& d) {
        shown = true;
        QTRY_VERIFY(!d.loading());
        QTableWidget* list = d.entry_list();
        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(list->item(0, 2)->text(), u"与表格不同之处：1；未知：P2、P3、P4"_s);
        QCOMPARE(list->item(1, 2)->text(), u"已知的值与表格相同；未知：P2、P3、P4"_s);
        list->setCurrentCell(1, 0);
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY2(summary.startsWith(u"在 "_s) && summary.contains(u"不知道 P2、P3、P4 的值"_s),
                 qPrintable(summary));
        list->setCurrentCell(0, 0);
        d.findChild<QPushButton*>(u"history_take_btn"_s)->click();
    };
    f.viewer->show_module_history();
    QVERIFY(shown);
    QCOMPARE(f.model()->index(0, 3).data(Qt::EditRole).toInt(), 99);
    QVERIFY2(
        !f.log_texts().filter(u"不知道 P2、P3、P4 的值：表格在这些预设上保留自己的值"_s).isEmpty(),
        qPrintable(f.log_texts().join(u'\n')));
}

void TestHistory::view_reads_off_the_window_thread_and_fits_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("zh") << 0;
    QTest::newRow("en") << 1;
}

void TestHistory::view_reads_off_the_window_thread_and_fits() {
    // The view comes up at once, reads the history on a thread of its own
    // and compares between events; every column is in view in either
    // language, long texts cut and whole in their tooltips.
    QFETCH(int, language);
    std::function<void(HistoryDialog&)> on_history;
    ViewerFixture f(
        30, [&](ViewerOptions& o) { o.on_history = [&](HistoryDialog& d) { on_history(d); }; });
    f.viewer->switch_language(language);
    const ModuleHistory history(f.history_dir.filePath(u"history"_s));
    MappingFile::Mapping set;
    for (int p = 1; p <= 4; ++p)
        set.presets[p] = QList<CvEntry>(8, CvEntry{p, 0, 10 + p});
    ModuleHistory::Facts partly;
    partly.source = ModuleHistory::Source::PartlyConfirmed;
    partly.confirmed = {u"P2"_s, u"P3"_s, u"P4"_s};
    partly.file =
        u"/home/owner/mappings/a rather long folder name/live set for the spring tour.kmap"_s;
    for (int m = 0; m < 3; ++m)
        QCOMPARE(history.keep(u"KST-V%1"_s.arg(m), set, partly).outcome,
                 ModuleHistory::Kept::Added);
    bool shown = false;
    on_history = [&](HistoryDialog& d) {
        shown = true;
        QVERIFY(d.loading()); // nothing read on the window thread yet
        QCOMPARE(d.module_list()->count(), 0);
        d.show();
        QTRY_VERIFY(!d.loading());
        QCOMPARE(d.module_list()->count(), 3);
        QTableWidget* list = d.entry_list();
        QCOMPARE(list->rowCount(), 1);
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        int width = 0;
        for (int c = 0; c < list->columnCount(); ++c)
            width += list->columnWidth(c);
        QVERIFY2(width <= list->viewport()->width(),
                 qPrintable(u"%1 > %2"_s.arg(width).arg(list->viewport()->width())));
        for (int c = 0; c < list->columnCount(); ++c)
            QCOMPARE(list->item(0, c)->toolTip(), list->item(0, c)->text());
        QVERIFY(list->item(0, 3)->text().contains(u"spring tour"_s));
        d.reload(); // a reload while one reads, then closing while it reads
        d.reload();
    };
    f.viewer->show_module_history();
    QVERIFY(shown);
}

void TestHistory::an_oversized_entry_is_passed_over() {
    // A file far larger than an entry can be (a valid mapping with a
    // megabyte of comments) is listed as such and never read on the window
    // thread.
    std::function<void(HistoryDialog&)> on_history;
    ViewerFixture f(
        30, [&](ViewerOptions& o) { o.on_history = [&](HistoryDialog& d) { on_history(d); }; });
    const ModuleHistory history(f.history_dir.filePath(u"history"_s));
    MappingFile::Mapping set;
    for (int p = 1; p <= 4; ++p)
        set.presets[p] = QList<CvEntry>(8, CvEntry{p, 0, 10 + p});
    const ModuleHistory::Kept kept =
        history.keep(u"KST-BIG"_s, set, ModuleHistory::Source::Read, {}, {},
                     QDateTime::currentDateTimeUtc().addDays(-1));
    QCOMPARE(kept.outcome, ModuleHistory::Kept::Added);
    QFile entry(kept.entry.path);
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QByteArray big = entry.readAll();
    entry.close();
    big += QByteArray("# padding\n").repeated(10000);
    QFile copy(QFileInfo(kept.entry.path).dir().filePath(u"29990101-000000-000.kmap"_s));
    QVERIFY(copy.open(QIODevice::WriteOnly));
    QCOMPARE(copy.write(big), big.size());
    copy.close();
    bool shown = false;
    on_history = [&](HistoryDialog& d) {
        shown = true;
        QTRY_VERIFY(!d.loading());
        QTableWidget* list = d.entry_list();
        QCOMPARE(list->rowCount(), 2);
        QVERIFY2(list->item(0, 2)->text().contains(u"字节，超过历史记录可能的大小"_s),
                 qPrintable(list->item(0, 2)->text()));
        QCOMPARE(list->item(1, 2)->text().isEmpty(), false);
    };
    f.viewer->show_module_history();
    QVERIFY(shown);
}

QTEST_MAIN(TestHistory)
#include "test_history.moc"
