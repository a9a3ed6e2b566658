// The owner's names of presets and inputs in the real window: through a file and back, the rules an
// edit obeys, paste and fill.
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

class TestNames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void names_round_trip_data();
    void names_round_trip();
    void name_edits_obey_the_rules();
    void names_paste_and_fill_like_values();

private:
    QTemporaryDir runtime_dir_;
    QTemporaryDir files_;
};

void TestNames::initTestCase() {
    QVERIFY(use_private_runtime_dir(runtime_dir_));
    QVERIFY(files_.isValid());
}

void TestNames::names_round_trip_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("names");
    QTest::addColumn<QByteArray>("saved"); // empty: the file itself
    QTest::newRow("an older file, no names") << mapping_text("# my synth\n") << 0 << QByteArray();
    QTest::newRow("names and comments in their places")
        << mapping_text("#@name P1 = Live set A\n# a comment\n",
                        "#@name P2 CV3 = 滤波包络 env\n#@name P2 =  two  spaces kept \n")
        << 3 << QByteArray();
    QTest::newRow("40 characters outside the BMP")
        << mapping_text("#@name P1 CV8 = " + QString(20, u'字').toUtf8() +
                        QByteArray("\xf0\x9f\x8e\xb9").repeated(20) + "\n")
        << 1 << QByteArray();
    // Not the exact form: a comment like any other, kept; never a report.
    QTest::newRow("not a name line")
        << mapping_text("#@name P1=Tight\n#@name P5 = five\n#@name P1 CV9 = nine\n"
                        "#@name P1 = P2=2,1,0,1\n")
        << 1 << QByteArray();
    // The last line of a place is its name; the earlier one stays a comment.
    QTest::newRow("the last line of a place wins")
        << mapping_text("#@name P1 = one\n#@name P1 = two\n") << 1 << QByteArray();
    // Presets out of order: the name line saved before P1 must still be the
    // last line of its place, so the earlier one (now after it) goes.
    QTest::newRow("an earlier line of a place never wins after a save")
        << QByteArray(report_line(3, 3, 2, 10, u"P3="_s).toUtf8() + "\n#@name P1 = A\n" +
                      report_line(2, 2, 1, 60, u"P2="_s).toUtf8() + "\n#@name P1 = B\n" +
                      report_line(1, 1, 0, 74, u"P1="_s).toUtf8() + "\n" +
                      report_line(4, 4, 3, 20, u"P4="_s).toUtf8() + "\n")
        << 1
        << QByteArray("#@name P1 = B\n" + report_line(1, 1, 0, 74, u"P1="_s).toUtf8() + "\n" +
                      report_line(2, 2, 1, 60, u"P2="_s).toUtf8() + "\n" +
                      report_line(3, 3, 2, 10, u"P3="_s).toUtf8() + "\n" +
                      report_line(4, 4, 3, 20, u"P4="_s).toUtf8() + "\n");
    QTest::newRow("a name line after its report stays there")
        << mapping_text("# head\n", "#@name P1 CV3 = after P1\n") << 1 << QByteArray();
    QTest::newRow("only spaces: no name") << mapping_text("#@name P1 =   \n") << 0 << QByteArray();
}

void TestNames::names_round_trip() {
    QFETCH(QByteArray, file);
    QFETCH(int, names);
    QFETCH(QByteArray, saved);
    const QString path = files_.filePath(u"named.kmap"_s);
    write_file(path, file);
    ViewerFixture f;
    QVERIFY(f.viewer->open_file(path));
    QCOMPARE(int(f.model()->store().names().size()), names);
    QCOMPARE(f.model()->rowCount(), 32); // a name line is never taken for a report
    const Names before = f.model()->store().names();
    QVERIFY(f.viewer->save_file());
    QCOMPARE(body(read_file(path)), saved.isEmpty() ? file : saved);
    // What was saved opens again with the same names.
    QCOMPARE(MappingFile::read(path).names, before);
}

void TestNames::name_edits_obey_the_rules() {
    const QString path = files_.filePath(u"edit-names.kmap"_s);
    write_file(path, mapping_text("# head\n#@name P1 CV2 = old\n"));
    ViewerFixture f;
    QVERIFY(f.viewer->open_file(path));
    MappingModel* m = f.model();
    const QModelIndex name = m->index(1, MappingModel::COL_NAME); // P1 CV2
    QCOMPARE(name.data().toString(), u"old"_s);
    // A line break, a control or 41 characters: refused with a warning line
    // naming the cell, nothing changes.
    for (const QString& bad : {u"two\nlines"_s, u"a\u2028b"_s, QString(41, u'x'), u"tab\there"_s,
                               u"x\x1b[2K\x1b[1A"_s, u"c1\u009b"_s}) {
        const qsizetype lines = f.log_lines().size();
        QVERIFY(!m->setData(name, bad));
        QCOMPARE(name.data().toString(), u"old"_s);
        QCOMPARE(f.log_lines().size(), lines + 1);
        QVERIFY(f.log_lines().last().contains(u"[ERROR]"_s));
        QVERIFY2(f.log_lines().last().contains(u"P1 CV2"_s), qPrintable(f.log_lines().last()));
        QVERIFY(!f.viewer->isWindowModified());
    }
    // A name that looks like markup shows as the text it is, in the name's
    // and the row label's tooltips.
    const QString markup = u"<h1><font color=red>big</font></h1>"_s;
    QVERIFY(m->setData(name, markup));
    f.viewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.viewer.get()));
    QWidget* viewport = f.table()->viewport();
    for (int column : {int(MappingModel::COL_PRESET_CV), int(MappingModel::COL_NAME)}) {
        QToolTip::hideText();
        const QPoint at = f.table()->visualRect(m->index(1, column)).center();
        QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &help);
        QVERIFY2(QToolTip::text().contains(u"&lt;h1&gt;&lt;font color=red&gt;big"_s),
                 qPrintable(QToolTip::text()));
    }
    QToolTip::hideText();
    f.model()->document().undo();
    // A good name is one undo step; it is saved in its line's place, a new
    // one just before its preset's report, and never sent.
    QVERIFY(m->setData(name, u"Filter env"_s));
    QVERIFY(f.viewer->isWindowModified());
    f.dialogs.texts.push_back(u"Live set A"_s);
    f.table()->setCurrentIndex(m->index(9, 1)); // a row of P2
    f.viewer->name_preset();
    QCOMPARE(m->store().name({2, 0}), u"Live set A"_s);
    QCOMPARE(m->index(8, 0).data(Qt::ToolTipRole).toString(), u"Live set A"_s);
    QVERIFY(f.viewer->save_file());
    QCOMPARE(body(read_file(path)),
             mapping_text("# head\n#@name P1 CV2 = Filter env\n", "#@name P2 = Live set A\n"));
    f.model()->document().undo();
    QCOMPARE(m->store().name({2, 0}), QString());
    f.model()->document().undo();
    QCOMPARE(name.data().toString(), u"old"_s);
}

void TestNames::names_paste_and_fill_like_values() {
    const QString path = files_.filePath(u"paste-names.kmap"_s);
    write_file(path, mapping_text({}));
    ViewerFixture f;
    QVERIFY(f.viewer->open_file(path));
    MappingModel* m = f.model();
    auto* t = f.table();
    t->setFocus();
    // One name onto two selected name cells, as one step.
    QGuiApplication::clipboard()->setText(u"Bass"_s);
    t->setCurrentIndex(m->index(0, MappingModel::COL_NAME));
    t->selectionModel()->select(
        QItemSelection(m->index(0, MappingModel::COL_NAME), m->index(1, MappingModel::COL_NAME)),
        QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m->store().name({1, 1}), u"Bass"_s);
    QCOMPARE(m->store().name({1, 2}), u"Bass"_s);
    QCOMPARE(f.model()->document().step_count(), 2); // the file opened, the paste
    // A row copied with its name pastes onto another preset, name and all.
    t->selectionModel()->select(QItemSelection(m->index(0, 1), m->index(0, MappingModel::COL_NAME)),
                                QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(t, Qt::Key_C, Qt::ControlModifier);
    t->setCurrentIndex(m->index(8, 1));
    t->selectionModel()->select(m->index(8, 1), QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m->store().name({2, 1}), u"Bass"_s);
    QCOMPARE(m->mapping().presets.at(2)[0], m->mapping().presets.at(1)[0]);
    // Fill down a name.
    t->selectionModel()->select(
        QItemSelection(m->index(0, MappingModel::COL_NAME), m->index(3, MappingModel::COL_NAME)),
        QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(t, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(m->store().name({1, 4}), u"Bass"_s);
    // A name the rules refuse is refused naming the name column; nothing changes.
    const int steps = f.model()->document().step_count();
    QGuiApplication::clipboard()->setText(QString(41, u'x'));
    t->selectionModel()->select(m->index(5, MappingModel::COL_NAME),
                                QItemSelectionModel::ClearAndSelect);
    t->setCurrentIndex(m->index(5, MappingModel::COL_NAME));
    QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.model()->document().step_count(), steps);
    // The reason says what is wrong with the name, without naming it twice.
    QCOMPARE(f.log_texts().last(),
             u"[Helper] [ERROR] 粘贴未执行，没有任何改动：preset1-CV6，名称：“"_s +
                 QString(41, u'x') + u"”超过40个字符"_s);
    QGuiApplication::clipboard()->setText(u"a\x1b[2Jb"_s);
    QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.model()->document().step_count(), steps);
    QCOMPARE(f.log_texts().last(), u"[Helper] [ERROR] 粘贴未执行，没有任何改动：preset1-CV6，名称："
                                   u"“a\\x1b[2Jb”包含制表符、转义符或其他控制字符"_s);
}

QTEST_MAIN(TestNames)
#include "test_names.moc"
