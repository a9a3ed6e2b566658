// The main window as a real Qt window on the offscreen platform, with the real
// serial link on pseudo-terminals driven by the virtual module: start-up,
// its looks and texts and the log. (The inbound dispatch, connecting and
// uploads have suites of their own.)
#include "app_settings.h"
#include "appearance.h"
#include "dialogs.h"
#include "language.h"
#include "mapping_document.h"
#include "private_runtime_dir.h"
#include "serial_link.h"
#include "uploader.h"
#include "virtual_module_process.h"
#include "window_fixture.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRawFont>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>

using namespace kestavo;
using namespace Qt::StringLiterals;

namespace {

const QString TIME_RE = u"\\[\\d\\d:\\d\\d:\\d\\d\\]"_s;

} // namespace

class TestWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void screen_reader_texts_data();
    void screen_reader_texts();
    void light_and_dark();
    void start_up_state();
    void icon_failure_is_logged_once();
    void log_draws_chinese_with_the_window_face();
    void help_menu_guide_and_about();
    void log_shows_eight_whole_lines_data();
    void log_shows_eight_whole_lines();
    void qt_texts_follow_the_language();
    void control_bar_is_never_clipped_data();
    void control_bar_is_never_clipped();
    void state_and_language_never_resize_the_window();
    void message_boxes_copy_their_text_data();
    void message_boxes_copy_their_text();

private:
    QTemporaryDir runtime_dir_;
};

void TestWindow::initTestCase() {
    QVERIFY(use_private_runtime_dir(runtime_dir_));
}

void TestWindow::start_up_state() {
    ViewerFixture f;
    EditableSerialViewer& v = *f.viewer;
    QCOMPARE(v.current_lang(), LANG_ZH);
    QCOMPARE(f.shown_title(), u"Kestavo 映射编辑与上传工具 v1.0"_s);
    QCOMPARE(v.size(), QSize(960, 720));
    QCOMPARE(f.serial_btn()->text(), u"连接模块"_s);
    QCOMPARE(f.upload_btn()->text(), u"上传CV映射到模块"_s);
    QVERIFY(!f.upload_btn()->isEnabled());
    QCOMPARE(f.lang_combo()->currentText(), u"中文"_s);
    QCOMPARE(f.port_label()->text(), u"模块端口:"_s);
    QCOMPARE(f.info_label()->text(), u"Drovanel 德罗瓦内尔模块化"_s);
    QCOMPARE(f.rows(), 0);
    QCOMPARE(f.model()->headerData(0, Qt::Horizontal).toString(),
             u"预设(通过按钮切换的4个预设)-CV通道"_s);
    QCOMPARE(f.model()->headerData(3, Qt::Horizontal).toString(), u"参数(CC通道)(0-255)"_s);
    QVERIFY(!v.is_serial_open());
    QVERIFY(!v.ser());
    QVERIFY(!v.editor());
    QVERIFY(!v.windowIcon().isNull());
    const QStringList lines = f.log_lines();
    QCOMPARE(lines.size(), 1);
    QVERIFY(QRegularExpression(u"^\\[Helper\\] "_s + TIME_RE + u" 已刷新模块端口列表 Refresh!$"_s)
                .match(lines[0])
                .hasMatch());
    // Keyboard order: language, port, Refresh, connect, (Upload), help, table.
    QList<QWidget*> order;
    QWidget* w = f.lang_combo();
    for (int i = 0; i < 7; ++i, w = w->nextInFocusChain()) {
        while (w->focusPolicy() == Qt::NoFocus || w->focusProxy())
            w = w->nextInFocusChain();
        order << w;
    }
    QCOMPARE(order.mid(0, 2), (QList<QWidget*>{f.lang_combo(), f.port_combo()}));
    QVERIFY(order.indexOf(f.refresh_btn()) < order.indexOf(f.serial_btn()));
    QVERIFY(order.indexOf(f.upload_btn()) < order.indexOf(f.help_btn()));
    QVERIFY(order.indexOf(f.help_btn()) < order.indexOf(f.table()));
    QVERIFY(!(f.log_text()->focusPolicy() & Qt::TabFocus));
}

void TestWindow::icon_failure_is_logged_once() {
    ScriptedDialogs dialogs;
    DataQueue queue;
    ViewerOptions o;
    o.dialogs = &dialogs;
    o.queue = &queue;
    o.icon_path = u"/nonexistent/res/icon.ico"_s;
    o.enumerate_ports = [] { return QList<PortInfo>(); };
    EditableSerialViewer v(o);
    auto* log = v.findChild<MessageLog*>(u"log_text"_s);
    const QStringList lines = log->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[1], u"[Helper] [ERROR] Window icon load failed (does not affect function): "
                       "file not found: /nonexistent/res/icon.ico"_s);
    // error lines are red, others are not
    const QTextBlock error_block = log->document()->findBlockByNumber(1);
    // A red that reads on the background (4.5:1), as light as that allows.
    QCOMPARE(error_block.begin().fragment().charFormat().foreground().color(),
             Appearance::error_colour(log->palette()));
    QCOMPARE(Appearance::error_colour(log->palette()).hue(), 0);
    const QTextBlock first = log->document()->findBlockByNumber(0);
    QVERIFY(first.begin().fragment().charFormat().foreground().color() != QColor(Qt::red));
}

// The face that draws Chinese text, as the text layout picks it.
static QString chinese_face(const QFont& font) {
    QTextLayout layout(u"已刷新模块端口列表"_s, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return runs.isEmpty() ? QString() : runs.first().rawFont().familyName();
}

void TestWindow::log_draws_chinese_with_the_window_face() {
    // A second face of the CJK font only for the log would hold its own
    // copy of the font file's pages (several MiB).
    ViewerFixture f;
    const QString window_face = chinese_face(f.port_label()->font());
    QVERIFY(!window_face.isEmpty());
    QCOMPARE(chinese_face(f.log_text()->font()), window_face);
    QVERIFY(QFontInfo(f.log_text()->font()).fixedPitch()); // and Latin text stays monospace
}

void TestWindow::help_menu_guide_and_about() {
    ViewerFixture f;
    auto* guide = f.viewer->findChild<QAction*>(u"guide_action"_s);
    auto* about = f.viewer->findChild<QAction*>(u"about_action"_s);
    QVERIFY(guide && about);
    QCOMPARE(guide->shortcut(), QKeySequence(QKeySequence::HelpContents));
    QCOMPARE(f.viewer->findChild<QMenu*>(u"help_menu"_s)->title(), u"帮助(&H)"_s);
    // The guide, from the program's own resources, in the window's language,
    // every part of the tool in it; it follows a language switch.
    guide->trigger();
    auto* dialog = f.viewer->findChild<QDialog*>(u"guide_dialog"_s);
    QVERIFY(dialog && dialog->isVisible() && !dialog->isModal());
    auto* text = dialog->findChild<QTextBrowser*>(u"guide_text"_s);
    QCOMPARE(dialog->windowTitle(), u"使用指南"_s);
    for (const QString& part : {u"主窗口"_s, u"编辑"_s, u"文件"_s, u"比较"_s, u"模块历史"_s,
                                u"命令行"_s, u"kestavo-cli check"_s})
        QVERIFY2(text->toPlainText().contains(part), qPrintable(part));
    f.viewer->switch_language(1);
    QCOMPARE(dialog->windowTitle(), u"User Guide"_s);
    for (const QString& part : {u"The window"_s, u"Editing"_s, u"Files"_s, u"Comparison"_s,
                                u"Module history"_s, u"Command line"_s})
        QVERIFY2(text->toPlainText().contains(part), qPrintable(part));
    guide->trigger(); // one guide, shown again
    QCOMPARE(f.viewer->findChildren<QDialog*>(u"guide_dialog"_s).size(), 1);
    // About: the version, the licence, Qt's version, and where things are.
    about->trigger();
    QCOMPARE(f.dialogs.kinds().last(), u"information"_s);
    QCOMPARE(f.dialogs.calls.back().title, u"About"_s);
    const QString said = f.dialogs.calls.back().text;
    for (const QString& part :
         {QCoreApplication::applicationVersion(), u"Licence: proprietary"_s,
          QString::fromLatin1(qVersion()), QDir::toNativeSeparators(QSettings().fileName()),
          QDir::toNativeSeparators(f.history_dir.filePath(u"history"_s))})
        QVERIFY2(!part.isEmpty() && said.contains(part), qPrintable(part + u" in "_s + said));
    // A path with a line break shows it escaped: no line of its own.
    ViewerFixture odd(30, [&](ViewerOptions& o) {
        o.history_root = f.history_dir.filePath(u"h\nSettings: /etc/fake"_s);
    });
    odd.viewer->findChild<QAction*>(u"about_action"_s)->trigger();
    QVERIFY(odd.dialogs.calls.back().text.contains(u"h\\x0aSettings: /etc/fake"_s));
    QCOMPARE(odd.dialogs.calls.back().text.count(u'\n'), said.count(u'\n'));
}

void TestWindow::log_shows_eight_whole_lines_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("zh") << 0;
    QTest::newRow("en") << 1;
}

void TestWindow::log_shows_eight_whole_lines() {
    // Eight lines as drawn, their Chinese characters from another face than
    // the log's own, whole: no half line at the bottom.
    QFETCH(int, language);
    ViewerFixture f;
    f.viewer->switch_language(language);
    MessageLog* log = f.log_text();
    for (int i = 0; i < 20; ++i) // Chinese lines and lines of Latin letters only
        log->log(i % 3 ? u"Recv Success P%1 gjpqy"_s.arg(i) : u"模块接收：已加载配置 P%1"_s.arg(i));
    QApplication::processEvents();
    QAbstractTextDocumentLayout* layout = log->document()->documentLayout();
    const QTextBlock last = log->document()->lastBlock();
    QVERIFY(!last.text().isEmpty()); // no empty line waits at the end
    QSet<int> heights;               // the last holds the document's bottom margin too
    for (QTextBlock b = log->document()->firstBlock(); b != last; b = b.next())
        heights << int(std::ceil(layout->blockBoundingRect(b).height()));
    QCOMPARE(heights.size(), 1); // every line of one height
    const int drawn = *heights.begin();
    qInfo("lines of %d px; the log's own font says %d px", drawn,
          QFontMetrics(log->font()).lineSpacing());
    QCOMPARE(log->line_height(), drawn);
    const int room = log->viewport()->height() - int(2 * log->document()->documentMargin());
    QVERIFY2(room >= 8 * drawn && room < 9 * drawn,
             qPrintable(u"%1 px for lines of %2 px"_s.arg(room).arg(drawn)));
    // Scrolled to the newest line, as the log keeps itself: eight whole lines,
    // the newest at the bottom.
    const QTextBlock top = log->cursorForPosition(QPoint(2, 2)).block();
    QCOMPARE(last.blockNumber() - top.blockNumber() + 1, 8);
    QTextCursor end(last);
    end.movePosition(QTextCursor::EndOfBlock);
    const QRect newest = log->cursorRect(end);
    QVERIFY2(newest.bottom() <= log->viewport()->height(),
             qPrintable(u"%1 > %2"_s.arg(newest.bottom()).arg(log->viewport()->height())));
}

void TestWindow::qt_texts_follow_the_language() {
    // The buttons of Qt's boxes and dialogs (Save / Discard / Cancel) speak
    // the window's language.
    const auto save = [] { return QCoreApplication::translate("QPlatformTheme", "Save"); };
    const auto discard = [] { return QCoreApplication::translate("QPlatformTheme", "Discard"); };
    ViewerFixture f;
    qInfo("zh: %s / %s", qPrintable(save()), qPrintable(discard()));
    QCOMPARE(save(), u"保存"_s);
    f.viewer->switch_language(1);
    QCOMPARE(save(), u"Save"_s);
    f.viewer->switch_language(0);
    QCOMPARE(save(), u"保存"_s);
}

void TestWindow::control_bar_is_never_clipped_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("connected");
    QTest::newRow("zh") << 0 << false;
    QTest::newRow("zh connected") << 0 << true;
    QTest::newRow("en") << 1 << false;
    QTest::newRow("en connected") << 1 << true;
}

void TestWindow::control_bar_is_never_clipped() {
    QFETCH(int, language);
    QFETCH(bool, connected);
    VirtualModuleProcess module;
    ViewerFixture f;
    QCOMPARE(f.viewer->width(), 960);
    f.viewer->switch_language(language);
    if (connected)
        QVERIFY(connect_to(f, module));
    QTest::qWait(20);
    for (QLabel* label : {f.port_label(), f.info_label()})
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <=
                     label->contentsRect().width(),
                 qPrintable(label->text() +
                            u" %1 > %2"_s.arg(label->fontMetrics().horizontalAdvance(label->text()))
                                .arg(label->contentsRect().width())));
    for (QPushButton* b : {f.refresh_btn(), f.serial_btn(), f.upload_btn(), f.help_btn()})
        QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(b->text()));
    for (QComboBox* c : {f.port_combo(), f.lang_combo()})
        QVERIFY2(c->minimumSizeHint().width() <= c->width(), qPrintable(c->objectName()));
    // The bar's items stand evenly apart; the empty column between the
    // connect and Upload buttons adds no gap of its own.
    const auto gap = [](QWidget* left, QWidget* right) {
        return right->geometry().left() - left->geometry().right() - 1;
    };
    QCOMPARE(gap(f.serial_btn(), f.upload_btn()), gap(f.refresh_btn(), f.serial_btn()));
    QCOMPARE(gap(f.upload_btn(), f.help_btn()), gap(f.refresh_btn(), f.serial_btn()));
}

void TestWindow::state_and_language_never_resize_the_window() {
    VirtualModuleProcess module;
    ViewerFixture f;
    const QSize size = f.viewer->size();
    f.viewer->switch_language(1);
    QVERIFY(connect_to(f, module));
    QCOMPARE(f.serial_btn()->text(), u"Close Serial"_s);
    f.viewer->toggle_serial();
    QCOMPARE(f.serial_btn()->text(), u"Connect Module"_s);
    QTest::qWait(50);
    QCOMPARE(f.viewer->size(), size);
    QVERIFY(f.viewer->minimumSizeHint().width() <= size.width());
}

void TestWindow::screen_reader_texts_data() {
    QTest::addColumn<int>("language");         // the language list's entry
    QTest::addColumn<QStringList>("expected"); // table, cell, marked cell, label, language list
    QTest::newRow("en") << 1
                        << QStringList{u"CV mapping table"_s, u"Preset 1, CV 3, MIDI channel 6"_s,
                                       u"Preset 1, CV 3, parameter 42, not on module"_s,
                                       u"Preset 1, CV 3"_s, u"Language"_s};
    QTest::newRow("zh") << 0
                        << QStringList{u"CV映射表"_s, u"预设1，CV 3，MIDI通道 6"_s,
                                       u"预设1，CV 3，参数 42，不在模块上"_s, u"预设1，CV 3"_s,
                                       u"语言"_s};
}

void TestWindow::screen_reader_texts() {
    QFETCH(int, language);
    QFETCH(QStringList, expected);
    ViewerFixture f;
    f.viewer->switch_language(language);
    f.queue.put({InboundEntry::Line, report_line(1, 6, 0, 7), u"Module"_s});
    f.viewer->check_data_queue();
    QVERIFY(f.model()->setData(f.model()->index(2, MappingModel::COL_PARAM), 42));
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(f.table());
    QVERIFY(table && table->tableInterface());
    QCOMPARE(table->text(QAccessible::Name), expected[0]);
    QVERIFY(!table->text(QAccessible::Description).isEmpty());
    const auto cell = [&](int row, int column) {
        QAccessibleInterface* c = table->tableInterface()->cellAt(row, column);
        return c ? c->text(QAccessible::Name) : QString();
    };
    QCOMPARE(cell(2, MappingModel::COL_MIDI_CH), expected[1]);
    QCOMPARE(cell(2, MappingModel::COL_PARAM), expected[2]);
    QCOMPARE(cell(2, MappingModel::COL_PRESET_CV), expected[3]);
    // The language list is named by a label a reader finds through its
    // relation (on Linux a combo box's own name is its current entry).
    QAccessibleInterface* languages = QAccessible::queryAccessibleInterface(f.lang_combo());
    QStringList labels;
    for (const auto& [other, relation] : languages->relations(QAccessible::Label))
        labels << other->text(QAccessible::Name);
    QVERIFY2(labels.contains(expected[4]) || languages->text(QAccessible::Name) == expected[4],
             qPrintable(labels.join(u", "_s)));
    // Every control has a name a reader can say.
    for (QWidget* w : f.viewer->findChildren<QWidget*>()) {
        if (!w->isVisible() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        QVERIFY2(a && !a->text(QAccessible::Name).isEmpty(),
                 qPrintable(w->objectName() + u" "_s +
                            QString::fromLatin1(w->metaObject()->className())));
    }
    // An editor is named by its cell; the port list's description follows a refresh.
    f.viewer->open_editor_at(f.model()->index(2, MappingModel::COL_MIDI_CH));
    QVERIFY(f.viewer->editor());
    QCOMPARE(f.viewer->editor()->accessibleName(), expected[1]);
    f.viewer->cancel_editor();
    f.viewer->refresh_serial_ports();
    QCOMPARE(f.port_combo()->accessibleDescription(),
             f.port_combo()->itemData(f.port_combo()->currentIndex(), Qt::ToolTipRole).toString());
    // A new error line is told: the log's description becomes it (and an
    // alert is raised where a reader listens; the offscreen platform has none).
    f.viewer->log(u"broken"_s, true);
    QCOMPARE(QAccessible::queryAccessibleInterface(f.log_text())->text(QAccessible::Description),
             u"broken"_s);
}

void TestWindow::light_and_dark() {
    // Text on its background, the selection, the error lines and the marks
    // are readable in both palettes (contrast 4.5:1 for text, 3:1 for marks).
    // The light palette is the style's own, as it always was; this
    // program's own colours are checked on it too.
    const QPalette dark = Appearance::dark_palette();
    QVERIFY(Appearance::contrast(dark.color(QPalette::Text), dark.color(QPalette::Base)) >= 4.5);
    QVERIFY(Appearance::contrast(dark.color(QPalette::WindowText), dark.color(QPalette::Window)) >=
            4.5);
    QVERIFY(Appearance::contrast(dark.color(QPalette::ButtonText), dark.color(QPalette::Button)) >=
            4.5);
    QVERIFY(Appearance::contrast(dark.color(QPalette::HighlightedText),
                                 dark.color(QPalette::Highlight)) >= 4.5);
    QVERIFY(Appearance::contrast(dark.color(QPalette::ToolTipText),
                                 dark.color(QPalette::ToolTipBase)) >= 4.5);
    for (const QPalette& p : {QApplication::palette(), dark}) {
        const QColor base = p.color(QPalette::Base);
        QVERIFY(Appearance::contrast(Appearance::error_colour(p), base) >= 4.5);
        QVERIFY(Appearance::contrast(Appearance::unsent_mark_colour(p), base) >= 3.0);
        QVERIFY(Appearance::contrast(Appearance::read_back_mark_colour(p), base) >= 3.0);
    }
    ViewerFixture f;
    f.viewer->log(u"an error before"_s, true);
    auto* dark_action = f.viewer->findChild<QAction*>(u"dark_look_action"_s);
    auto* light = f.viewer->findChild<QAction*>(u"light_look_action"_s);
    QVERIFY(dark_action && light);
    QVERIFY(!Appearance::is_dark(QApplication::palette()));
    dark_action->trigger();
    QVERIFY(Appearance::is_dark(QApplication::palette()));
    QTRY_VERIFY(Appearance::is_dark(f.log_text()->palette()));
    QCOMPARE(AppSettings::appearance(), int(Appearance::Choice::Dark));
    // Lines written before take the red that reads on the dark background.
    const auto error_red = [&] {
        const QTextBlock b =
            f.log_text()->document()->findBlockByNumber(f.log_text()->document()->blockCount() - 1);
        return b.begin().fragment().charFormat().foreground().color();
    };
    QTRY_COMPARE(error_red(), Appearance::error_colour(Appearance::dark_palette()));
    light->trigger();
    QVERIFY(!Appearance::is_dark(QApplication::palette()));
    QTRY_COMPARE(error_red(), Appearance::error_colour(QApplication::palette()));
    QCOMPARE(AppSettings::appearance(), int(Appearance::Choice::Light));
}

QTEST_MAIN(TestWindow)
void TestWindow::message_boxes_copy_their_text_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("information") << u"information"_s;
    QTest::newRow("error") << u"error"_s;
    QTest::newRow("question") << u"question"_s;
}

void TestWindow::message_boxes_copy_their_text() {
    QFETCH(QString, kind);
    const QString text = u"端口打开失败：Permission denied"_s;
    QGuiApplication::clipboard()->clear();
    QWidget parent;
    parent.show();
    QString copied;
    // The box is modal: it is driven from the event loop it runs.
    QTimer::singleShot(0, &parent, [&] {
        QWidget* box = QApplication::activeModalWidget();
        QVERIFY(box);
        QTRY_VERIFY(box->isActiveWindow());
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        copied = QGuiApplication::clipboard()->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    MessageBoxDialogs boxes;
    if (kind == u"question"_s)
        boxes.question(&parent, u"Title"_s, text);
    else if (kind == u"error"_s)
        boxes.error(&parent, u"Title"_s, text);
    else
        boxes.information(&parent, u"Title"_s, text);
    QCOMPARE(copied, text);
}

#include "test_window.moc"
