// Undo and redo, the marks of values not on the module, the log lines of what happened, and a file
// uploaded to the virtual module frame for frame, in the real window.
#include "app_settings.h"
#include "compare_dialog.h"
#include "file_fixture.h"
#include "mapping_diff.h"
#include "mapping_file.h"
#include "private_runtime_dir.h"
#include "serial_link.h"
#include "virtual_module_process.h"
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace kestavo;
using namespace Qt::StringLiterals;

// Each test makes its own window, so rows, history and log start afresh; only the two temporary
// directories are shared. The edits go through the model, and the checks read the stored values,
// the cells and the log.
class TestUndoMarks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void undo_and_redo_across_language_and_reload();
    void marks_follow_the_module();
    void opened_file_uploads_frame_for_frame();
    void log_lines_say_what_happened();

private:
    QTemporaryDir runtime_dir_;
    QTemporaryDir files_;
};

void TestUndoMarks::initTestCase() {
    QVERIFY(use_private_runtime_dir(runtime_dir_));
    QVERIFY(files_.isValid());
}

void TestUndoMarks::undo_and_redo_across_language_and_reload() {
    ViewerFixture f;
    // The report comes in without a port. Loaded over an empty table it leaves nothing to undo,
    // which the next check relies on.
    f.receive(EXAMPLE);
    MappingDocument* stack = &f.model()->document();
    QVERIFY(!stack->can_undo());
    // With only P2 loaded, row 2 is P2 CV3; column 3 is the parameter, which goes from 60 to 9.
    QVERIFY(f.model()->setData(f.model()->index(2, 3), 9));
    QVERIFY(f.model()->setData(f.model()->index(2, 3), 9)); // no change: no step
    // Column 2 is the type: 1, NOTE_NUMBER, becomes 3, NOTE_VEL.
    QVERIFY(f.model()->setData(f.model()->index(2, 2), 3));
    QCOMPARE(stack->step_count(), 2);
    // The language changes between the edits and the undo, so a step must not carry wording fixed
    // when the edit was made.
    f.viewer->switch_language(1);
    QTest::keyClick(f.viewer.get(), Qt::Key_Z, Qt::ControlModifier);
    // Only the later edit is undone: the type is 1 again while the parameter keeps its 9.
    QCOMPARE(f.viewer->config_data().entries(u"P2"_s)[2], (CvEntry{2, 1, 9}));
    QCOMPARE(f.cell(2, 2), u"NOTE_NUMBER"_s);
    // An undo is logged as an undo, in the language current now.
    QCOMPARE(f.log_texts().last(), u"[Helper] [..] Undone: edit of P2 CV3 (1 value restored)"_s);
    QTest::keyClick(f.viewer.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.cell(2, 3), u"60"_s);
    QCOMPARE(f.log_texts().last(), u"[Helper] [..] Undone: edit of P2 CV3 (1 value restored)"_s);
    // Ctrl+Shift+Z and Ctrl+Y both redo, and the edits come back in the order they were made: the
    // parameter first, then the type.
    QTest::keyClick(f.viewer.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.cell(2, 3), u"9"_s);
    QTest::keyClick(f.viewer.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(f.cell(2, 2), u"NOTE_VEL"_s);
    QVERIFY(f.viewer->isWindowModified());
    // Another preset's report keeps the history; one for P2 that replaces
    // the edits is one more step, and Ctrl+Z brings the edits back.
    f.receive(report_line(1, 1, 0, 1));
    QCOMPARE(stack->step_count(), 2);
    f.receive(EXAMPLE);
    // The report replaces the type 3 and the parameter 9 together, hence one step for two values.
    QCOMPARE(stack->step_count(), 3);
    // The order counts: what was replaced is said before the line that the preset was loaded.
    QCOMPARE(f.log_texts().mid(f.log_texts().size() - 2),
             (QStringList{u"[Helper] [..] The module's report of P2 replaced 2 values not on "
                          u"the module; Ctrl+Z restores them"_s,
                          u"[Helper] [..] P2 config loaded (8 CV channels)"_s}));
    QCOMPARE(f.viewer->config_data().entries(u"P2"_s)[2], (CvEntry{2, 1, 60}));
    QTest::keyClick(f.viewer.get(), Qt::Key_Z, Qt::ControlModifier);
    // One undo brings back both replaced values.
    QCOMPARE(f.viewer->config_data().entries(u"P2"_s)[2], (CvEntry{2, 3, 9}));
    // The row is looked up by its label, because P1's report has added rows and P2 CV3 need not be
    // row 2 any more.
    QCOMPARE(f.cell(f.column(0).indexOf(u"Preset2-CV3"_s), 3), u"9"_s);
    QTest::keyClick(f.viewer.get(), Qt::Key_Z, Qt::ControlModifier);
    // The history from before the report is still there: the next undo takes back the type edit.
    QCOMPARE(f.viewer->config_data().entries(u"P2"_s)[2], (CvEntry{2, 1, 9}));
    // The module still holds what it reported: the restored values are marked.
    QVERIFY(f.model()
                ->index(f.column(0).indexOf(u"Preset2-CV3"_s), 3)
                .data(MappingModel::UnsentRole)
                .toBool());
}

void TestUndoMarks::marks_follow_the_module() {
    VirtualModuleProcess module;
    ViewerFixture f;
    QVERIFY(connect_to(f, module));
    module.command("hold");
    // Four presets of eight channels make 32 rows. Editing earlier would let a late report replace
    // the edit.
    QVERIFY(QTest::qWaitFor([&] { return f.rows() == 32; }, 5000));
    // Lists the marked cells as "row,column" over the value columns 1 to 3, so a comparison also
    // catches a mark in the wrong cell.
    const auto marked = [&] {
        QStringList out;
        for (int r = 0; r < f.rows(); ++r)
            for (int c = 1; c < 4; ++c)
                if (f.model()->index(r, c).data(MappingModel::UnsentRole).toBool())
                    out << u"%1,%2"_s.arg(r).arg(c);
        return out;
    };
    QCOMPARE(marked(), QStringList{});
    // Row 5 is P1 CV6; its 42 is what the module holds after the upload below.
    QVERIFY(f.model()->setData(f.model()->index(5, 3), 42));
    QCOMPARE(marked(), QStringList{u"5,3"_s});
    QCOMPARE(f.model()->index(5, 3).data(Qt::ToolTipRole).toString(),
             u"控制器42：声像（低位）\n此值不在模块上：与模块上次报告或确认的值不同"_s);
    // The tooltip of a mark already set must follow the language too.
    f.viewer->switch_language(1);
    QVERIFY(f.model()
                ->index(5, 3)
                .data(Qt::ToolTipRole)
                .toString()
                .endsWith(u"differs from what the module last reported or confirmed"_s));
    f.upload();
    // The marks go as the module's confirmations come in.
    QTRY_COMPARE(marked(), QStringList{});
    // A file's values are marked until they have been sent.
    const QString path = files_.filePath(u"marks.kmap"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Against the module, P3 differs only in its channel, 5 for 1, which gives one mark on each of
    // its eight rows. P2 and P4 are not in the file and add none.
    file.write(report_line(1, 1, 0, 1, u"P1="_s).toUtf8() + "\n" +
               report_line(3, 5, 0, 1, u"P3="_s).toUtf8() + "\n");
    file.close();
    QVERIFY(f.viewer->open_file(path));
    const QStringList after_open = marked();
    // P3's eight channels, and P1's CV6 parameter: the module holds the 42 sent.
    QCOMPARE(after_open.size(), 9);
    QVERIFY(after_open.contains(u"%1,3"_s.arg(f.column(0).indexOf(u"Preset1-CV6"_s))));
}

void TestUndoMarks::opened_file_uploads_frame_for_frame() {
    const QString path = files_.filePath(u"upload.kmap"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("# prepared offline\n" + four_presets());
    file.close();
    VirtualModuleProcess module;
    ViewerFixture f;
    QVERIFY(f.viewer->open_file(path)); // no connection needed
    // No "hold" is sent here, so the module is not asked for presets that could replace the file's
    // values.
    QVERIFY(connect_to(f, module));
    f.upload();
    QVERIFY(module.wait_for_frames(4));
    QStringList expected;
    // Preset p has channel p, type p - 1 and parameter 10p on all eight inputs. For P3 that is 3,
    // 2, 30, so after P3#03 the frame repeats 03021e eight times.
    for (int p = 1; p <= 4; ++p) {
        FrameValues v{};
        v[0] = p;
        for (int i = 0; i < 8; ++i) {
            v[value_index(i, 0)] = p;
            v[value_index(i, 1)] = p - 1;
            v[value_index(i, 2)] = qint64(10) * p;
        }
        // The expected text comes from encode_frame itself, so this checks which values go out and
        // in what order, not the encoding.
        expected << u"took "_s + QString::fromLatin1(encode_frame(v).frame);
    }
    // Comparing the whole log also fails on an extra, repeated or misplaced frame.
    QCOMPARE(module.frame_log(), expected);
    // The virtual module reads the same file.
    VirtualModuleProcess replay({u"--presets"_s, path});
    // This checks only that the module started with the file and named a device; its values are
    // not compared.
    QVERIFY(!replay.device().isEmpty());
}

void TestUndoMarks::log_lines_say_what_happened() {
    const QString path = files_.filePath(u"log-wording.kmap"_s);
    write_file(path, mapping_text({}));
    ViewerFixture f;
    // Switched before the first count, so the lines compared below are in English.
    f.viewer->switch_language(1);
    QVERIFY(f.viewer->open_file(path));
    MappingModel* m = f.model();
    MappingDocument* history = &f.model()->document();
    // Returns the lines added since a count taken earlier; the count is taken anew before each
    // group of actions.
    const auto new_lines = [&](qsizetype before) { return f.log_lines().mid(before); };
    // One cell: its edit, then its undo and redo as such.
    qsizetype before = f.log_lines().size();
    QVERIFY(m->setData(m->index(0, 3), 99));
    history->undo();
    history->redo();
    QStringList lines = new_lines(before);
    // An exact count, so an undo or redo that also logged an ordinary edit line would fail.
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].contains(u"Update mapping config"_s), qPrintable(lines[0]));
    QVERIFY2(lines[1].endsWith(u"Undone: edit of P1 CV1 (1 value restored)"_s),
             qPrintable(lines[1]));
    QVERIFY2(lines[2].endsWith(u"Redone: edit of P1 CV1 (1 value changed)"_s),
             qPrintable(lines[2]));
    // A name: one line each way.
    before = f.log_lines().size();
    QVERIFY(m->setData(m->index(1, MappingModel::COL_NAME), u"Bass"_s));
    history->undo();
    lines = new_lines(before);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[1].contains(u"Undone"_s), qPrintable(lines.join(u" | "_s)));
    // A paste of three values and a name: four changes.
    before = f.log_lines().size();
    // Tabs separate the columns: channel, type by its name, parameter and name.
    QGuiApplication::clipboard()->setText(u"5\tNOTE_VEL\t60\tLead"_s);
    f.table()->setFocus();
    f.table()->setCurrentIndex(m->index(2, 1));
    // Only the first cell is selected; the paste spreads to the right from there.
    f.table()->selectionModel()->select(m->index(2, 1), QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(f.table(), Qt::Key_V, Qt::ControlModifier);
    lines = new_lines(before);
    // The whole paste is one line, not one for each value.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].endsWith(u"Paste: 4 values changed"_s), qPrintable(lines[0]));
}

QTEST_MAIN(TestUndoMarks)
#include "test_undo_marks.moc"
