// The window on screens of every size and scale an owner has: each case runs
// this program again as a child on an offscreen screen of that size (and
// QT_SCALE_FACTOR), which places and shows the real window as the program
// does, in both languages, and reports what does not fit.
#include "control_bar.h"
#include "private_runtime_dir.h"
#include "window_fixture.h"
#include "window_placement.h"

#include <QApplication>
#include <QHeaderView>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdio>
#include <cstring>

using namespace kestavo;
using namespace Qt::StringLiterals;

namespace {

// Every control of the bar, by its name.
QList<QWidget*> bar_controls(ViewerFixture& f) {
    // The order matters only to the overlap check, which compares a control with the ones after
    // it.
    return {f.port_label(), f.port_combo(), f.refresh_btn(), f.serial_btn(),
            f.upload_btn(), f.help_btn(),   f.info_label(),  f.lang_combo()};
}

// The child: what does not fit, one line each; nothing when all is well.
QStringList check_window(int language) {
    // Problems are collected, not asserted, because the child runs outside QTest::qExec; the
    // parent judges them from the printed text.
    QStringList problems;
    ViewerFixture f;
    // The language is set before placement, so the window is sized and placed with the texts under
    // test.
    f.viewer->switch_language(language);
    place_on_screen(*f.viewer);
    f.viewer->show();
    if (!QTest::qWaitForWindowExposed(f.viewer.get()))
        return {u"the window was never shown"_s};
    QTest::qWait(50);
    // Both rectangles are in device-independent pixels, the units of the limits below: a 1920x1080
    // screen at 125% counts as 1536x864.
    const QRect area = f.viewer->screen()->availableGeometry();
    const QRect frame = f.viewer->frameGeometry();
    if (!area.contains(frame))
        problems << u"the window (%1,%2 %3x%4) leaves the available area (%5x%6)"_s.arg(frame.x())
                        .arg(frame.y())
                        .arg(frame.width())
                        .arg(frame.height())
                        .arg(area.width())
                        .arg(area.height());
    // Roomy means at least 960 by 752, and then the window must be exactly 960x720. A 1366x768
    // screen qualifies; 1280x720, from 1920x1080 at 150%, is too low.
    const bool roomy = area.width() >= 960 && area.height() >= 720 + 32;
    if (roomy && f.viewer->size() != QSize(960, 720))
        problems << u"960x720 fits, yet the window is %1x%2"_s.arg(f.viewer->width())
                        .arg(f.viewer->height());
    // Both limits are inclusive, so 800x480 itself must work without scrolling. Below them
    // scrolling is allowed, but the controls must still be reachable.
    const bool usable = area.width() >= 800 && area.height() >= 480;
    auto* scroll = f.viewer->findChild<QScrollArea*>(u"window_scroll"_s);
    // A scroll bar whose maximum is above 0 has something to scroll, so the content is larger than
    // the viewport.
    if (usable && (scroll->verticalScrollBar()->maximum() > 0 ||
                   scroll->horizontalScrollBar()->maximum() > 0))
        problems << u"the window scrolls at %1x%2"_s.arg(area.width()).arg(area.height());
    // The bar: every control whole, none over another, each one reachable.
    const QList<QWidget*> controls = bar_controls(f);
    auto* bar = f.viewer->findChild<ControlBar*>();
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QWidget* w = controls[i];
        // Mapping into the bar puts controls with different parents into one coordinate system, so
        // they can be compared with the bar and with one another.
        const QRect r(w->mapTo(bar, QPoint(0, 0)), w->size());
        if (!w->isVisible() || !bar->contentsRect().contains(r))
            problems << w->objectName() + u" is outside the bar"_s;
        // The width a control needs depends on its kind: a label its whole text, a combo box its
        // minimum hint, a button its size hint.
        const int needed = qobject_cast<QLabel*>(w)
                               ? w->fontMetrics().horizontalAdvance(static_cast<QLabel*>(w)->text())
                           : qobject_cast<QComboBox*>(w) ? w->minimumSizeHint().width()
                                                         : w->sizeHint().width();
        if (w->width() < needed)
            problems
                << u"%1 is clipped (%2 < %3)"_s.arg(w->objectName()).arg(w->width()).arg(needed);
        // Starting at i + 1 compares a pair once and never a control with itself.
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const QRect s(controls[j]->mapTo(bar, QPoint(0, 0)), controls[j]->size());
            if (r.intersects(s))
                problems << w->objectName() + u" overlaps "_s + controls[j]->objectName();
        }
        // Only a window below the usable size may scroll to a control. The position in the
        // viewport is taken afterwards, since scrolling moves it.
        if (!usable)
            scroll->ensureWidgetVisible(w);
        const QRect shown(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
        if (!scroll->viewport()->rect().contains(shown))
            problems << w->objectName() + u" cannot be brought into view"_s;
    }
    // The bar must have two rows exactly when the area is narrower than 960: equal truth values
    // here are the error. At 800 it needs two rows, at 1024 one.
    if (usable && bar->two_rows() == (area.width() >= 960))
        problems
            << u"the bar has %1 rows at %2 px"_s.arg(bar->two_rows() ? 2 : 1).arg(area.width());
    // The table: its rows in view, an editor over its cell.
    f.model()->document().load_report(report_line(1, 3, 1, 60));
    QTableView* table = f.table();
    if (usable && table->viewport()->height() < 3 * table->verticalHeader()->defaultSectionSize())
        problems << u"the table shows fewer than three rows (%1 px, rows of %2, window %3x%4, "
                    "log %5)"_s.arg(table->viewport()->height())
                        .arg(table->verticalHeader()->defaultSectionSize())
                        .arg(f.viewer->width())
                        .arg(f.viewer->height())
                        .arg(f.log_text()->height());
    const QModelIndex cell = f.model()->index(2, 3);
    table->setCurrentIndex(cell);
    table->edit(cell);
    // Running the event loop briefly lets the editor get its final geometry before it is measured.
    QTest::qWait(20);
    QWidget* editor = f.viewer->editor();
    if (!editor)
        problems << u"no editor opened"_s;
    else if ((editor->geometry().center() - table->visualRect(cell).center()).manhattanLength() >
                 2 ||
             !table->visualRect(cell).adjusted(-2, -2, 2, 2).contains(editor->geometry()))
        problems << u"the editor is not over its cell"_s;
    return problems;
}

} // namespace

// Each case needs its own process because Qt reads the platform and the scale factor when the
// application object is created; they cannot change between rows of one run.
class TestScreens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void window_fits_every_screen_data();
    void window_fits_every_screen();

private:
    QTemporaryDir dir_;
};

void TestScreens::initTestCase() {
    QVERIFY(dir_.isValid());
}

void TestScreens::window_fits_every_screen_data() {
    QTest::addColumn<int>("width"); // the screen in device pixels
    QTest::addColumn<int>("height");
    // A string, because it goes unchanged into an environment variable.
    QTest::addColumn<QString>("scale");
    QTest::newRow("1024x600") << 1024 << 600 << u"1"_s;
    QTest::newRow("1366x768") << 1366 << 768 << u"1"_s;
    QTest::newRow("800x480, the least usable") << 800 << 480 << u"1"_s;
    // The window sees the screen divided by the scale: these three give 1536x864, 1280x720 and
    // about 1097x617.
    QTest::newRow("1920x1080 at 125%") << 1920 << 1080 << u"1.25"_s;
    QTest::newRow("1920x1080 at 150%") << 1920 << 1080 << u"1.5"_s;
    QTest::newRow("1920x1080 at 175%") << 1920 << 1080 << u"1.75"_s;
    QTest::newRow("2560x1600 at 200%") << 2560 << 1600 << u"2"_s;
    // Halved to 640x450, the one case below 800x480, so it alone takes the scrolling path.
    QTest::newRow("1280x900 at 200%, smaller than usable") << 1280 << 900 << u"2"_s;
}

void TestScreens::window_fits_every_screen() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, scale);
    // The name leaves out the scale, so the three 1920x1080 rows rewrite the same file with the
    // same content.
    const QString config = dir_.filePath(u"screen-%1x%2.json"_s.arg(width).arg(height));
    QFile json(config);
    QVERIFY(json.open(QIODevice::WriteOnly));
    // A dpr of 1 and equal logical DPIs add no scaling of their own, which leaves QT_SCALE_FACTOR
    // as the only source.
    json.write(u"{\"screens\":[{\"name\":\"s\",\"x\":0,\"y\":0,\"width\":%1,\"height\":%2,"
               "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}"_s.arg(width)
                   .arg(height)
                   .toUtf8());
    // Closing flushes the file, which the child reads at its start.
    json.close();
    for (const char* language : {"0", "1"}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen:configfile="_s + config);
        env.insert(u"QT_SCALE_FACTOR"_s, scale);
        // This replaces any inherited policy and asks Qt to keep fractional factors unrounded.
        env.insert(u"QT_SCALE_FACTOR_ROUNDING_POLICY"_s, u"PassThrough"_s);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {u"--screen-child"_s, QString::fromLatin1(language)});
        // A child that hangs fails the case after a minute.
        QVERIFY(child.waitForFinished(60000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
        // Both conditions are needed: a child that found problems still exits with 0, and only the
        // text tells; a crash shows in the exit code.
        QVERIFY2(child.exitCode() == 0 && out == u"ok"_s,
                 qPrintable(u"language %1: "_s.arg(QLatin1String(language)) + out +
                            QString::fromUtf8(child.readAllStandardError()).right(400)));
    }
}

// The child's arguments are looked for before QTest::qExec, which would not know the option.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--screen-child") == 0) {
        QApplication app(argc, argv);
        QTemporaryDir runtime;
        use_private_runtime_dir(runtime);
        const QStringList problems = check_window(QByteArray(argv[2]).toInt());
        // The problems are joined on one line; the parent accepts nothing but a bare ok.
        std::printf("%s\n", problems.isEmpty() ? "ok" : qPrintable(problems.join(u"; "_s)));
        return 0;
    }
    QApplication app(argc, argv);
    TestScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_screens.moc"
