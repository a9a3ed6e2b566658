// The main window as a real Qt window on the offscreen platform, with the real
// serial link on pseudo-terminals driven by the virtual module: start-up,
// the port list, connecting, the inbound dispatch, uploads and closing.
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

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using namespace kestavo;
using namespace Qt::StringLiterals;

namespace {

const QString EXAMPLE = u"P2=2,1,0,74,1,0,71,2,1,60,2,2,100,3,3,0,10,0,7,16,0,1,1,0,255"_s;
const QString TIME_RE = u"\\[\\d\\d:\\d\\d:\\d\\d\\]"_s;

bool wait_rows(ViewerFixture& f, int n) {
    return QTest::qWaitFor([&] { return f.rows() == n; }, 5000);
}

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
    void refresh_lists_ports_data();
    void refresh_lists_ports();
    void refresh_keeps_a_vanished_name();
    void connect_without_a_port_warns();
    void connect_failures_data();
    void connect_failures();
    void connect_success_and_disconnect();
    void reports_load_in_arrival_order();
    void presets_past_the_bound_are_refused_once();
    void rejected_reports_are_logged_after_receipt_data();
    void rejected_reports_are_logged_after_receipt();
    void log_shows_module_text_literally();
    void one_poll_drains_everything_in_order();
    void upload_sends_four_frames();
    void upload_asks_for_empty_presets_data();
    void upload_asks_for_empty_presets();
    void upload_refusals_data();
    void upload_refusals();
    void upload_after_hangup_fails_at_first_write();
    void stalled_module_never_holds_the_window();
    void module_followed_through_its_restart_data();
    void module_followed_through_its_restart();
    void another_module_under_the_same_name_is_not_awaited_one();
    void close_while_connected_releases_the_port();
    void received_text_stays_one_line_data();
    void received_text_stays_one_line();
    void long_lines_are_shortened_in_the_log();
    void log_draws_chinese_with_the_window_face();
    void reports_during_the_questions_stop_the_upload();
    void close_during_an_upload_finishes_it();
    void tip_never_comes_early();
    void module_gone_while_connecting_is_no_success();
    void module_values_outside_the_editors_range_data();
    void module_values_outside_the_editors_range();
    void disconnect_ends_the_wait_for_answers();
    void qt_texts_follow_the_language();
    void control_bar_is_never_clipped_data();
    void control_bar_is_never_clipped();
    void state_and_language_never_resize_the_window();
    void port_details_and_ports_that_come_and_go();
    void port_list_follows_a_watched_folder();
    void port_list_follows_a_folder_made_later();
    void upload_confirmations_data();
    void upload_confirmations();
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

void TestWindow::refresh_lists_ports_data() {
    QTest::addColumn<int>("modules");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("three") << 3;
}

void TestWindow::refresh_lists_ports() {
    QFETCH(int, modules);
    std::vector<std::unique_ptr<VirtualModuleProcess>> running;
    QStringList devices;
    for (int i = 0; i < modules; ++i) {
        running.push_back(std::make_unique<VirtualModuleProcess>());
        devices << running.back()->device();
    }
    ViewerFixture f;
    QComboBox* combo = f.port_combo();
    QCOMPARE(combo->count(), modules);
    QStringList listed;
    for (int i = 0; i < combo->count(); ++i)
        listed << combo->itemText(i);
    QCOMPARE(QSet<QString>(listed.begin(), listed.end()),
             QSet<QString>(devices.begin(), devices.end()));
    QCOMPARE(combo->currentIndex(), modules - 1);
    QCOMPARE(f.viewer->port_var(), modules ? listed.last() : QString());
    QVERIFY(f.log_texts().last().endsWith(u"已刷新模块端口列表 Refresh!"_s));
}

void TestWindow::refresh_keeps_a_vanished_name() {
    ViewerFixture f;
    QString device;
    {
        VirtualModuleProcess module;
        device = module.device();
        f.viewer->refresh_serial_ports();
        QCOMPARE(f.viewer->port_var(), device);
    }
    f.viewer->refresh_serial_ports();
    QCOMPARE(f.port_combo()->count(), 0);
    QCOMPARE(f.viewer->port_var(), device); // still shown, and so tried
    f.viewer->toggle_serial();
    QTRY_COMPARE(f.dialogs.kinds(), QStringList{u"error"_s}); // the link's thread answers
    QCOMPARE(f.log_lines().size(), 4);
    QVERIFY(f.log_lines().last().startsWith(u"[Helper] [ERROR] Serial port open failed: "_s));
}

void TestWindow::connect_without_a_port_warns() {
    ViewerFixture f;
    f.serial_btn()->click();
    QCOMPARE(f.dialogs.calls.size(), size_t(1));
    QCOMPARE(f.dialogs.calls[0].kind, u"warning"_s);
    QCOMPARE(f.dialogs.calls[0].title, u"警告"_s);
    QCOMPARE(f.dialogs.calls[0].text, u"请选择端口，以连接模块"_s);
    QVERIFY(!f.viewer->is_serial_open());
    QVERIFY(!f.viewer->connecting_dialog());
    QCOMPARE(f.log_lines().size(), 1);
}

void TestWindow::connect_failures_data() {
    QTest::addColumn<QString>("holder"); // link (this program), program or none
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("reason"); // %1: the other program's pid
    QTest::newRow("busy port") << u"link"_s << false << u"忙"_s;
    QTest::newRow("missing port") << u"none"_s << false << u"不存在"_s;
    QTest::newRow("held by another program")
        << u"program"_s << false << u"被sleep（进程号 %1）占用"_s;
    QTest::newRow("held by another program, English")
        << u"program"_s << true << u"is busy: it is held by sleep (pid %1)"_s;
}

void TestWindow::connect_failures() {
    QFETCH(QString, holder);
    QFETCH(bool, english);
    QFETCH(QString, reason);
    VirtualModuleProcess module;
    DataQueue other;
    QString error;
    std::unique_ptr<SerialLink> link;
    QProcess program;
    if (holder == u"link"_s) {
        link = SerialLink::open(module.device(), other, &error);
        QVERIFY(link);
    } else if (holder == u"program"_s) {
        // A plain open(), as a terminal program does.
        program.start(u"sh"_s, {u"-c"_s, u"exec 3<>\"$0\"; exec sleep 30"_s, module.device()});
        QVERIFY(program.waitForStarted());
        QTest::qWait(200);
        reason = reason.arg(program.processId());
    }
    ViewerFixture f;
    if (english)
        f.viewer->switch_language(1);
    f.port_combo()->setEditText(holder == u"none"_s ? u"/dev/kestavo-gone"_s : module.device());
    f.viewer->toggle_serial();
    QTRY_COMPARE(f.dialogs.calls.size(), size_t(1)); // the link's thread answers
    program.kill();
    program.waitForFinished();
    const BoxCall& box = f.dialogs.calls[0];
    QCOMPARE(box.kind, u"error"_s);
    const QString lead = english ? u"Serial port open failed: "_s : u"端口打开失败："_s;
    QCOMPARE(box.title, english ? u"Connection Failed! Error"_s : u"连接模块失败！错误"_s);
    QVERIFY2(box.text.startsWith(lead), qPrintable(box.text));
    const QString description = box.text.sliced(lead.size());
    QCOMPARE(f.log_lines().last(), u"[Helper] [ERROR] Serial port open failed: "_s + description);
    // The link's reason, the holder's part too, reads in the window's language.
    QVERIFY2(description.contains(reason), qPrintable(description));
    if (!english)
        QVERIFY2(!description.contains(u"held"_s) && !description.contains(u"pid"_s),
                 qPrintable(description));
    QVERIFY(!f.viewer->is_serial_open());
    QVERIFY(!f.viewer->ser());
    QCOMPARE(f.serial_btn()->text(), english ? u"Connect Module"_s : u"连接模块"_s);
    QTRY_VERIFY(!f.viewer->connecting_dialog());
}

void TestWindow::connect_success_and_disconnect() {
    VirtualModuleProcess module;
    ViewerFixture f(300);
    f.viewer->refresh_serial_ports();
    f.port_combo()->setCurrentIndex(f.port_combo()->findText(module.device()));
    bool dialog_gone_when_tip_shown = false;
    f.dialogs.on_box = [&](const BoxCall&) {
        dialog_gone_when_tip_shown =
            !f.viewer->connecting_dialog() || !f.viewer->connecting_dialog()->isVisible();
    };
    f.serial_btn()->click();
    // At once the Connecting dialog; once the link's thread has opened the
    // port: connected, button changed, the dialog still up and modal, no box yet.
    QVERIFY(f.viewer->connecting_dialog());
    QVERIFY(!f.viewer->is_serial_open()); // the window thread waited for nothing
    QTRY_VERIFY(f.viewer->is_serial_open());
    QVERIFY(f.viewer->receive_thread());
    QCOMPARE(f.serial_btn()->text(), u"关闭端口"_s);
    QVERIFY(f.viewer->connecting_dialog());
    QVERIFY(f.viewer->connecting_dialog()->isVisible());
    QCOMPARE(f.viewer->connecting_dialog()->windowTitle(), u"连接中"_s);
    QCOMPARE(f.viewer->connecting_dialog()->size(), QSize(300, 100));
    QCOMPARE(f.viewer->connecting_dialog()->label()->text(), u"正在连接模块..."_s);
    QVERIFY(f.viewer->connecting_dialog()->isModal());
    QVERIFY(!f.viewer->connecting_dialog()->close()); // its close button does nothing
    const QPoint centre = f.viewer->geometry().center();
    QVERIFY2(
        (f.viewer->connecting_dialog()->geometry().center() - centre).manhattanLength() <= 6,
        qPrintable(u"%1,%2 vs %3,%4"_s.arg(f.viewer->connecting_dialog()->geometry().center().x())
                       .arg(f.viewer->connecting_dialog()->geometry().center().y())
                       .arg(centre.x())
                       .arg(centre.y())));
    QVERIFY(f.dialogs.calls.empty());
    QVERIFY(!f.upload_btn()->isEnabled());

    QTRY_COMPARE_WITH_TIMEOUT(f.dialogs.calls.size(), size_t(1), 3000);
    QVERIFY(dialog_gone_when_tip_shown);
    QCOMPARE(f.dialogs.calls[0].kind, u"information"_s);
    QCOMPARE(f.dialogs.calls[0].title, u"提示"_s);
    QCOMPARE(f.dialogs.calls[0].text, u"模块连接成功!\n请长按模块按钮等待LED闪烁以获取模块数据"_s);
    QCOMPARE(f.log_texts().last(),
             u"[Helper] [..] Module connected successfully! Serial port opened: "_s +
                 module.device());

    // Load something, then disconnect: the table stays, Upload goes off.
    module.command("hold");
    QVERIFY(wait_rows(f, 32));
    QVERIFY(f.upload_btn()->isEnabled());
    f.serial_btn()->click();
    QVERIFY(!f.viewer->is_serial_open());
    QCOMPARE(f.serial_btn()->text(), u"连接模块"_s);
    QVERIFY(!f.upload_btn()->isEnabled());
    QCOMPARE(f.log_texts().last(), u"[Helper] [..] 端口已关闭"_s);
    QCOMPARE(f.rows(), 32);
    QVERIFY(!f.viewer->config_data().is_empty(u"P4"_s));

    // Reconnecting does not enable Upload until a report arrives.
    f.serial_btn()->click();
    QTRY_VERIFY(f.viewer->is_serial_open());
    QTest::qWait(150);
    QVERIFY(!f.upload_btn()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(f.dialogs.calls.size(), size_t(2), 3000);
    for (const QString& l : f.log_lines())
        QVERIFY2(!l.contains(u"ERROR"_s), qPrintable(l));
}

void TestWindow::reports_load_in_arrival_order() {
    VirtualModuleProcess module;
    ViewerFixture f;
    QVERIFY(connect_to(f, module));
    module.command("send " + report_line(3, 5, 1, 9, u"P1="_s).toUtf8());
    module.command("send " + report_line(1, 2, 0, 4, u"P1="_s).toUtf8());
    QVERIFY(wait_rows(f, 16));
    QCOMPARE(f.cell(0, 0), u"preset3-CV1"_s);
    QCOMPARE(f.cell(8, 0), u"preset1-CV1"_s);
    QCOMPARE(f.cell(0, 2), u"NOTE_NUMBER"_s);
    QVERIFY(f.log_texts().contains(u"[Module] [..] 助手接收："_s + report_line(3, 5, 1, 9)));
    QVERIFY(f.log_texts().contains(u"[Helper] [..] 已加载P3配置（8个CV通道）"_s));
    QVERIFY(f.upload_btn()->isEnabled());

    // A second P3 report replaces its rows, which move to the end.
    module.command("send " + report_line(3, 7, 2, 11).toUtf8());
    QVERIFY(QTest::qWaitFor([&] { return f.cell(8, 0) == u"preset3-CV1"_s; }, 5000));
    QCOMPARE(f.rows(), 16);
    QCOMPARE(f.cell(0, 0), u"preset1-CV1"_s);
    QCOMPARE(f.column(1).count(u"7"_s), 8);
    QCOMPARE(f.cell(15, 3), u"11"_s);

    // Preset 9, and an acknowledgement with its own log line.
    module.command("send " + report_line(9, 1, 7, 1).toUtf8());
    module.command("send Recv Success P9");
    QVERIFY(wait_rows(f, 24));
    QCOMPARE(f.cell(23, 0), u"preset9-CV8"_s);
    QCOMPARE(f.cell(23, 2), u"Unknown(7)"_s);
    QTRY_COMPARE(f.log_texts().last(), u"[Module] [..] 模块接收：Recv Success P9"_s);
}

void TestWindow::presets_past_the_bound_are_refused_once() {
    VirtualModuleProcess module;
    ViewerFixture f;
    QVERIFY(connect_to(f, module));
    module.command("distinct 400"); // presets 10 to 409
    const int bound = int(MappingDocument::MAX_PRESETS);
    // P1 to P4 are the store's from the start; 252 more fit.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return f.log_texts().filter(u"Helper received"_s).size() +
                       f.log_texts().filter(u"助手接收"_s).size() >=
                   400;
        },
        20000));
    QTest::qWait(300);
    QCOMPARE(f.rows(), (bound - 4) * 8);
    QCOMPARE(f.cell(f.rows() - 1, 0), u"preset%1-CV8"_s.arg(10 + bound - 5));
    QCOMPARE(f.log_texts().filter(u"最多容纳%1个预设"_s.arg(bound)).size(), 1);
    // A preset the table holds still takes its reports.
    module.command("send " + report_line(12, 3, 1, 5).toUtf8());
    QVERIFY(QTest::qWaitFor([&] { return f.cell(f.rows() - 1, 0) == u"preset12-CV8"_s; }, 5000));
    QCOMPARE(f.rows(), (bound - 4) * 8);
}

void TestWindow::rejected_reports_are_logged_after_receipt_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("error");
    QTest::newRow("24 fields") << EXAMPLE.chopped(4)
                               << u"[Helper] [ERROR] 数据长度错误：应为25个数字，实际24个 → "_s +
                                      EXAMPLE.chopped(4);
    QTest::newRow("letters") << QString(EXAMPLE).replace(u",74,"_s, u",7a,"_s)
                             << u"[Helper] [ERROR] 数据格式错误：包含非数字 → "_s +
                                    QString(EXAMPLE).replace(u",74,"_s, u",7a,"_s);
    QTest::newRow("no comma: receipt only") << u"P1=1;2;3"_s << QString();
    const QString huge = QString(EXAMPLE).replace(u",74,"_s, u",99999999999999999999,"_s);
    QTest::newRow("a number beyond 64 bits")
        << huge
        << u"[Helper] [ERROR] 数据范围错误：第4个数字99999999999999999999超出64位整数范围 → "_s +
               huge;
}

void TestWindow::rejected_reports_are_logged_after_receipt() {
    QFETCH(QString, line);
    QFETCH(QString, error);
    ViewerFixture f;
    f.receive(EXAMPLE);
    const int before = f.log_lines().size();
    f.receive(line);
    const QStringList texts = f.log_texts().mid(before);
    QCOMPARE(texts.value(0), u"[Module] [..] 助手接收："_s + line);
    QCOMPARE(texts.size(), error.isEmpty() ? 1 : 2);
    if (!error.isEmpty())
        QCOMPARE(texts[1], error);
    QCOMPARE(f.rows(), 8);
    QCOMPARE(f.cell(0, 3), u"74"_s);
}

void TestWindow::log_shows_module_text_literally() {
    ViewerFixture f;
    const QString markup = u"Recv Success <b>bold</b> &amp; <a href='x'>link</a> {data}"_s;
    f.receive(markup);
    QCOMPARE(f.log_texts().last(), u"[Module] [..] 模块接收："_s + markup);
    QVERIFY(!f.log_text()->document()->toHtml().contains(u"<b>bold</b>"_s));
}

void TestWindow::one_poll_drains_everything_in_order() {
    ViewerFixture f;
    const int before = f.log_lines().size();
    f.queue.put({InboundEntry::Line, u"Recv Success A"_s, u"Module"_s});
    f.queue.put({InboundEntry::Line, u"Recv other"_s, u"Module"_s}); // ignored
    f.queue.put({InboundEntry::ReceiveFailure, u"Serial receive error: gone"_s, u"Helper"_s});
    f.queue.put({InboundEntry::Line, u"Recv Success B"_s, u"Module"_s});
    f.queue.put({InboundEntry::LineTooLong, u"Recv xxx"_s, u"Helper"_s});
    f.queue.put({InboundEntry::LinesDropped, {}, u"Helper"_s, 12});
    f.viewer->check_data_queue();
    QVERIFY(f.queue.empty());
    QCOMPARE(
        f.log_texts().mid(before),
        (QStringList{
            u"[Module] [..] 模块接收：Recv Success A"_s,
            u"[Helper] [ERROR] Serial receive error: gone"_s,
            u"[Module] [..] 模块接收：Recv Success B"_s,
            u"[Helper] [ERROR] 模块发来的一行超过4096字节，已丢弃该行直到其换行符 → Recv xxx…"_s,
            u"[Helper] [ERROR] 模块发送过快，12行来不及显示，已丢弃"_s}));
    QVERIFY(!f.viewer->is_serial_open()); // a failure entry changes no state
}

void TestWindow::upload_sends_four_frames() {
    VirtualModuleProcess module;
    ViewerFixture f;
    QVERIFY(connect_to(f, module));
    module.command("send " + EXAMPLE.toUtf8());
    module.command("hold");
    QVERIFY(wait_rows(f, 32)); // the hold's P2 replaces the example
    f.receive(EXAMPLE);
    f.dialogs.calls.clear();
    f.upload_btn()->click();
    QTRY_VERIFY(!f.viewer->uploading());
    QCOMPARE(f.dialogs.kinds(), QStringList{u"information"_s});
    QCOMPARE(f.dialogs.calls[0].title, u"成功"_s);
    QCOMPARE(f.dialogs.calls[0].text,
             u"所有映射配置已发送完成！请等待10s后断开usb连接 并重启Kestavo模块 "_s);
    const QByteArray defaults = "01010001010001010001010001010001010001010001010001;";
    const QStringList frames{u"P1#01"_s + QString::fromLatin1(defaults.sliced(2)),
                             u"P2#0201004a01004702013c0202640303000a00071000010100ff;"_s,
                             u"P3#03"_s + QString::fromLatin1(defaults.sliced(2)),
                             u"P4#04"_s + QString::fromLatin1(defaults.sliced(2))};
    QVERIFY(module.wait_for_frames(4));
    QStringList took;
    for (const QString& l : module.frame_log())
        took << l.sliced(5);
    QCOMPARE(took, frames);
    QStringList sent;
    for (const QString& l : f.log_texts())
        if (l.contains(u"已发送"_s))
            sent << l;
    QCOMPARE(sent.size(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(sent[i], u"[Helper] [..] 已发送P%1配置 → %2"_s.arg(i + 1).arg(frames[i]));
    QTRY_VERIFY(f.log_texts().contains(u"[Module] [..] 模块接收：Recv Success P4"_s));
}

void TestWindow::upload_asks_for_empty_presets_data() {
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QStringList>("filled_after");
    QTest::newRow("yes to all") << QList<bool>{true, true, true}
                                << QStringList{u"P1"_s, u"P3"_s, u"P4"_s} << 4
                                << QStringList{u"P1"_s, u"P2"_s, u"P3"_s, u"P4"_s};
    QTest::newRow("no for P3 after yes for P1")
        << QList<bool>{true, false} << QStringList{u"P1"_s, u"P3"_s} << 0
        << QStringList{u"P2"_s}; // nothing is filled unless the upload goes ahead
    QTest::newRow("no at once") << QList<bool>{false} << QStringList{u"P1"_s} << 0
                                << QStringList{u"P2"_s};
}

void TestWindow::upload_asks_for_empty_presets() {
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, asked);
    QFETCH(int, frames);
    VirtualModuleProcess module;
    ViewerFixture f;
    QVERIFY(connect_to(f, module));
    module.command("send " + EXAMPLE.toUtf8());
    QVERIFY(wait_rows(f, 8));
    f.dialogs.calls.clear();
    // Only P2 was read: no copy of the rest exists, and that is asked first.
    f.dialogs.answers = {true};
    f.dialogs.answers.insert(f.dialogs.answers.end(), answers.begin(), answers.end());
    f.upload();
    QCOMPARE(f.dialogs.calls.at(0).kind, u"question, default no"_s);
    QCOMPARE(f.dialogs.calls.at(0).title, u"没有模块映射的副本"_s);
    QStringList questions;
    for (const BoxCall& c : f.dialogs.calls) {
        if (c.kind != u"question"_s)
            continue;
        QCOMPARE(c.title, u"提示"_s);
        QVERIFY(c.text.endsWith(u"映射配置为空，是否用默认值上传？"_s));
        questions << c.text.first(2);
    }
    QCOMPARE(questions, asked);
    QFETCH(QStringList, filled_after);
    for (const QString& tag : {u"P1"_s, u"P2"_s, u"P3"_s, u"P4"_s})
        QCOMPARE(!f.viewer->config_data().is_empty(tag), filled_after.contains(tag));
    QCOMPARE(f.rows(), 8); // defaults never touch the table
    if (frames) {
        QVERIFY(module.wait_for_frames(frames));
        QCOMPARE(module.frame_log()[2],
                 u"took P3#03010001010001010001010001010001010001010001010001;"_s);
    } else {
        QTest::qWait(300);
        QCOMPARE(module.frame_log(), QStringList{});
        // the next upload asks again, from the first empty preset
        f.dialogs.calls.clear();
        f.dialogs.answers = {true, false};
        f.upload();
        QCOMPARE(f.dialogs.calls.size(), size_t(2));
        QCOMPARE(f.dialogs.calls[1].text.first(2), u"P1"_s);
    }
}

void TestWindow::upload_refusals_data() {
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("log");
    QTest::newRow("disconnected") << false << u"warning"_s << u"警告"_s << u"请先打开端口！"_s
                                  << QString();
    const QString range = u"P2 CV8的参数为300，超出0-255，无法上传；未发送任何数据"_s;
    QTest::newRow("value over 255")
        << true << u"error"_s << u"错误"_s << range << u"[Helper] [ERROR] "_s + range;
}

void TestWindow::upload_refusals() {
    QFETCH(bool, connected);
    // P2 with a parameter of 300 on CV8, as only a report can bring one.
    QString p2 = report_line(2, 1, 0, 1);
    p2.chop(1);
    p2 += u"300"_s;
    QTemporaryFile presets;
    QVERIFY(presets.open());
    presets.write((report_line(1, 1, 0, 1) + u'\n' + p2 + u'\n' + report_line(3, 1, 0, 1) + u'\n' +
                   report_line(4, 1, 0, 1) + u'\n')
                      .toUtf8());
    presets.close();
    VirtualModuleProcess module({u"--presets"_s, presets.fileName()});
    ViewerFixture f;
    if (connected) {
        QVERIFY(connect_to(f, module));
        module.command("hold");
        QVERIFY(wait_rows(f, 32));
    } else {
        f.receive(p2);
        QVERIFY(f.upload_btn()->isEnabled());
    }
    f.dialogs.calls.clear();
    const int lines_before = f.log_lines().size();
    f.upload_btn()->click();
    QTRY_VERIFY(!f.viewer->uploading());
    QCOMPARE(f.dialogs.calls.size(), size_t(1));
    QTEST(f.dialogs.calls[0].kind, "kind");
    QTEST(f.dialogs.calls[0].title, "title");
    QTEST(f.dialogs.calls[0].text, "text");
    QFETCH(QString, log);
    const QStringList new_lines = f.log_texts().mid(lines_before);
    QCOMPARE(new_lines, log.isEmpty() ? QStringList{} : QStringList{log});
    QTest::qWait(300);
    QCOMPARE(module.frame_log(), QStringList{});
}

void TestWindow::upload_after_hangup_fails_at_first_write() {
    VirtualModuleProcess module;
    ViewerFixture f;
    QVERIFY(connect_to(f, module));
    module.command("hold");
    QVERIFY(wait_rows(f, 32));
    module.command("hangup");
    QVERIFY(module.wait_finished());
    QTRY_VERIFY(f.log_texts().last().startsWith(u"[Helper] [ERROR] Serial receive error: "_s));
    QTest::qWait(300);
    int receive_errors = 0;
    for (const QString& l : f.log_texts())
        receive_errors += l.contains(u"Serial receive error"_s);
    QCOMPARE(receive_errors, 1);
    QVERIFY(f.viewer->is_serial_open()); // still counts as connected
    QCOMPARE(f.serial_btn()->text(), u"关闭端口"_s);

    f.dialogs.calls.clear();
    QElapsedTimer t;
    t.start();
    f.upload();
    QVERIFY(t.elapsed() < 3000);
    QCOMPARE(f.dialogs.kinds(), QStringList{u"error"_s});
    QCOMPARE(f.dialogs.calls[0].title, u"错误"_s);
    QVERIFY(f.dialogs.calls[0].text.startsWith(u"发送P1失败："_s));
    // The box says what the module confirmed before the failure: nothing.
    QVERIFY2(f.dialogs.calls[0].text.endsWith(u"\n模块尚未确认任何预设。"_s),
             qPrintable(f.dialogs.calls[0].text));
    QCOMPARE(f.log_texts().last(),
             u"[Helper] [ERROR] "_s + f.dialogs.calls[0].text.replace(u'\n', u' '));
    for (const QString& l : f.log_texts())
        QVERIFY(!l.contains(u"已发送"_s));
}

void TestWindow::close_while_connected_releases_the_port() {
    VirtualModuleProcess module;
    QString device = module.device();
    {
        ViewerFixture f;
        QVERIFY(connect_to(f, module));
        f.viewer->close();
        QVERIFY(!f.viewer->is_serial_open());
        QVERIFY(!f.viewer->ser()->is_open());
        QVERIFY(f.queue.empty());
    }
    DataQueue q;
    QString error;
    auto again = SerialLink::open(device, q, &error);
    QVERIFY2(again, qPrintable(error));
}

void TestWindow::received_text_stays_one_line_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("line separator")
        << u"a\u2028[Helper] [12:00:00] fake"_s << u"a\\u2028[Helper] [12:00:00] fake"_s;
    QTest::newRow("paragraph separator") << u"a\u2029b"_s << u"a\\u2029b"_s;
    QTest::newRow("carriage return and NEL") << u"a\rb\u0085c"_s << u"a\\u000db\\u0085c"_s;
    QTest::newRow("bidi override") << u"a\u202Eb"_s << u"a\\u202eb"_s;
    QTest::newRow("Chinese and full-width digits stay") << u"模块１２"_s << u"模块１２"_s;
}

void TestWindow::received_text_stays_one_line() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    ViewerFixture f;
    const int blocks = f.log_text()->document()->blockCount();
    f.receive(u"Recv Success "_s + text);
    QCOMPARE(f.log_text()->document()->blockCount(), blocks + 1);
    QCOMPARE(f.log_texts().last(), u"[Module] [..] 模块接收：Recv Success "_s + shown);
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

void TestWindow::long_lines_are_shortened_in_the_log() {
    ViewerFixture f;
    const QString line = u"Recv Success "_s + QString(3000, u'x');
    f.receive(line);
    const QString shown = f.log_texts().last();
    const QString content = u"模块接收："_s + line;
    QVERIFY(shown.endsWith(u"…（已截断，共%1个字符）"_s.arg(content.size())));
    QVERIFY(shown.size() < MessageLog::MAX_SHOWN_CHARS + 60);

    // The log keeps the newest lines and says once that older ones went.
    MessageLog* log = f.log_text();
    const int total = MessageLog::KEEP_LINES + MessageLog::TRIM_SLACK + 500;
    for (int i = 0; i < total; ++i)
        log->log(u"line %1"_s.arg(i));
    QVERIFY(log->line_count() >= MessageLog::KEEP_LINES);
    QVERIFY(log->line_count() <= MessageLog::KEEP_LINES + MessageLog::TRIM_SLACK);
    const QStringList lines = f.log_texts();
    QCOMPARE(lines.first(), u"[Helper] [..] 较早的日志行已删除，只保留最新的10000行"_s);
    QCOMPARE(lines.size(), log->line_count() + 1);
    QCOMPARE(lines.last(), u"[Helper] [..] line %1"_s.arg(total - 1));
    QCOMPARE(lines.count(lines.first()), 1);
}

void TestWindow::reports_during_the_questions_stop_the_upload() {
    // An upload sends what the table held when Upload was pressed, the
    // answers to its questions included; reports that come while a question
    // is open stop it before any frame.
    VirtualModuleProcess module;
    ViewerFixture f;
    QVERIFY(connect_to(f, module));
    f.receive(EXAMPLE); // P2 only
    const int p2_row = f.column(0).indexOf(u"preset2-CV1"_s);
    QVERIFY(f.model()->setData(f.model()->index(p2_row, 1), 9));
    const QString p1 = report_line(1, 3, 1, 60);
    QString p2 = u"P2=2"_s;
    for (int cv = 0; cv < 8; ++cv)
        p2 += u",1,0,7"_s;
    // While the question for P1 is open, the module sends P1 and P2.
    f.dialogs.on_box = [&](const BoxCall& box) {
        if (box.kind == u"question"_s && box.text.startsWith(u"P1"_s)) {
            f.receive(p1);
            f.receive(p2);
        }
    };
    f.dialogs.answers = {true, true, true};
    f.upload();
    // The module's own presets are never overwritten by defaults: nothing
    // is sent, nothing more is asked, the reports are taken, and the owner
    // is told why.
    QStringList asked;
    for (const BoxCall& c : f.dialogs.calls)
        if (c.kind == u"question"_s)
            asked << c.text.first(2);
    QCOMPARE(asked, (QStringList{u"P1"_s}));
    QCOMPARE(f.dialogs.calls.back().kind, u"warning"_s);
    QCOMPARE(f.dialogs.calls.back().title, u"上传已停止"_s);
    QVERIFY(!f.viewer->uploading());
    QTest::qWait(300);
    QCOMPARE(module.frame_log(), QStringList{});
    QTRY_COMPARE(f.viewer->config_data().entries(u"P1"_s)[0], (CvEntry{3, 1, 60}));
    // P2's edit was not on the module: the report replacing it is one step.
    QCOMPARE(f.viewer->config_data().entries(u"P2"_s)[0], (CvEntry{1, 0, 7}));
    f.model()->document().undo();
    QCOMPARE(f.viewer->config_data().entries(u"P2"_s)[0].midi_ch, 9);
}

void TestWindow::close_during_an_upload_finishes_it() {
    VirtualModuleProcess module;
    const QString device = module.device();
    {
        ViewerFixture f;
        QVERIFY(connect_to(f, module));
        module.command("hold");
        QVERIFY(wait_rows(f, 32));
        // An unsaved edit: the question comes once the frames are out, and
        // no box of the upload comes over it.
        QVERIFY(f.model()->setData(f.model()->index(0, 3), 5));
        f.dialogs.unsaved_answer = Dialogs::Unsaved::Discard;
        f.viewer->upload_config();
        QVERIFY(f.viewer->uploading()); // the first frame is out, the rest wait
        QElapsedTimer clock;
        clock.start();
        f.viewer->close();
        QVERIFY(f.viewer->isVisible()); // not yet: three frames to go
        QCOMPARE(f.log_texts().last(), u"[Helper] [..] 上传进行中：发送完剩余的预设后关闭窗口"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!f.viewer->isVisible(), 2000);
        qInfo("closed %lld ms after the close", qint64(clock.elapsed()));
        QVERIFY(!f.viewer->uploading());
        QVERIFY(!f.viewer->is_serial_open());
        QVERIFY(module.wait_for_frames(4)); // the module is never left half written
        QCOMPARE(f.dialogs.kinds(), (QStringList{u"information"_s, u"unsaved"_s})); // the tip
    }
    DataQueue q;
    QString error;
    QVERIFY2(SerialLink::open(device, q, &error), qPrintable(error));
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

void TestWindow::disconnect_ends_the_wait_for_answers() {
    // The owner closes the port during the wait: no box blames the module.
    VirtualModuleProcess module({u"--any-spacing"_s}); // stopped: reads a pile at once
    ViewerFixture f;
    QVERIFY(connect_to(f, module));
    module.command("hold");
    QVERIFY(wait_rows(f, 32));
    const pid_t pid = pid_t(module.process().processId());
    ::kill(pid, SIGSTOP);
    const int before = f.log_lines().size();
    f.upload();
    f.viewer->toggle_serial();
    QTest::qWait(UploadSequence::CONFIRM_WAIT_MS + 300);
    ::kill(pid, SIGCONT);
    QCOMPARE(f.dialogs.kinds().last(), u"information"_s);
    QVERIFY(f.log_texts().mid(before).filter(u"未得到模块确认"_s).isEmpty());
}

void TestWindow::stalled_module_never_holds_the_window() {
    // The module stops reading and the line's buffer fills: a write cannot
    // complete. The window goes on while it waits; the frame is named as
    // failed and never reaches the module later.
    VirtualModuleProcess module({u"--any-spacing"_s}); // stopped: reads a pile at once
    ViewerFixture f;
    QVERIFY(connect_to(f, module));
    module.command("hold");
    QVERIFY(wait_rows(f, 32));
    const pid_t pid = pid_t(module.process().processId());
    ::kill(pid, SIGSTOP);
    const int fd =
        ::open(QFile::encodeName(module.device()).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
    QVERIFY(fd >= 0);
    const QByteArray junk(1024, '\n');
    while (::write(fd, junk.constData(), size_t(junk.size())) > 0) {
    }
    ::close(fd);
    const int before = f.log_lines().size();
    f.viewer->upload_config();
    bool answered = false;
    bool still_waiting = false;
    QTimer::singleShot(200, f.viewer.get(), [&] {
        answered = true; // the window thread ran this while the write waited
        still_waiting = f.viewer->uploading();
    });
    QTRY_VERIFY_WITH_TIMEOUT(!f.viewer->uploading(), 10000);
    QVERIFY(answered);
    QVERIFY(still_waiting);
    QCOMPARE(f.dialogs.kinds().last(), u"error"_s);
    QVERIFY2(f.dialogs.calls.back().text.startsWith(u"发送P1失败："_s),
             qPrintable(f.dialogs.calls.back().text));
    QVERIFY(f.log_texts().mid(before).filter(u"已发送"_s).isEmpty());
    ::kill(pid, SIGCONT);
    QTest::qWait(500);
    for (const QString& line : module.frame_log())
        QVERIFY2(!line.startsWith(u"took P1#"_s), qPrintable(line));
}

void TestWindow::module_followed_through_its_restart_data() {
    QTest::addColumn<QByteArray>("before"); // a command to the module before the upload
    QTest::addColumn<QString>("read_back"); // the read-back's line
    QTest::newRow("the module keeps the upload")
        << QByteArray() << u"[Helper] [..] 读回：模块保存的与上传的一致（4/4个预设）"_s;
    QTest::newRow("the module refused P1")
        << QByteArray("refuse 1")
        << u"[Helper] [ERROR] 读回：P1 CV1 参数上传的是99，模块保存的是1"_s;
}

void TestWindow::module_followed_through_its_restart() {
    // Upload, the module restarts on another device under the same serial
    // number, the tool reopens it by itself, the owner holds the button and
    // the tool compares what comes back with what was uploaded. Another
    // module that turns up meanwhile is not taken for it.
    QFETCH(QByteArray, before);
    QFETCH(QString, read_back);
    VirtualModuleProcess module({u"--serial"_s, u"KST-0001"_s});
    ViewerFixture f(30, [](ViewerOptions& o) {
        o.enumerate_ports = list_virtual_module_ports;
        o.watch_paths = {virtual_registry_dir()};
    });
    QVERIFY(connect_to(f, module));
    module.command("hold");
    QVERIFY(wait_rows(f, 32));
    QVERIFY(f.model()->setData(f.model()->index(0, 3), 99)); // P1 CV1's parameter
    if (!before.isEmpty())
        module.command(before);
    QTest::qWait(200); // the module has taken its command before the frames come
    f.upload();
    QTRY_VERIFY(!f.log_texts().filter(u"模块确认了"_s).isEmpty());
    QVERIFY(f.log_texts().contains(u"[Helper] [..] 接下来：模块重启后，工具会自动重新打开它的端口；"
                                   u"再长按模块按钮，即可读回模块保存的预设"_s));
    module.command("restart 1.5");
    QTRY_VERIFY_WITH_TIMEOUT(!f.log_texts().filter(u"已不在：等待模块回来"_s).isEmpty(), 3000);
    QVERIFY(f.viewer->is_serial_open()); // connected as far as the owner is concerned
    VirtualModuleProcess other({u"--serial"_s, u"KST-0002"_s});
    QTRY_VERIFY_WITH_TIMEOUT(!f.log_texts().filter(u"新增 "_s + other.device()).isEmpty(), 3000);
    QVERIFY(f.log_texts().filter(u"模块回来了"_s).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!f.log_texts().filter(u"模块回来了：已重新打开端口"_s).isEmpty(),
                             5000);
    QVERIFY(f.viewer->ser()->port_name() != other.device());
    QCOMPARE(f.port_combo()->currentText(), f.viewer->ser()->port_name());
    module.command("hold");
    QTRY_VERIFY_WITH_TIMEOUT(f.log_texts().contains(read_back), 5000);
    const bool differs = read_back.contains(u"ERROR"_s);
    const QModelIndex p1 = f.model()->index(f.column(0).indexOf(u"preset1-CV1"_s), 3);
    QCOMPARE(p1.data(MappingModel::ReadBackRole).toBool(), differs);
    if (differs)
        QVERIFY(p1.data(Qt::ToolTipRole).toString().contains(u"上传的是99，模块读回的却是此值"_s));
}

void TestWindow::another_module_under_the_same_name_is_not_awaited_one() {
    // Unplug module A, plug in module B: B gets A's device name. The tool
    // goes on waiting for A, and shows so; A under any name is reopened. A
    // stray unnamed answer never outweighs the module's named one, and a
    // disconnect ends the read-back.
    VirtualModuleProcess module({u"--any-spacing"_s}); // stopped: reads a pile at once
    auto ports = std::make_shared<QList<PortInfo>>(
        QList<PortInfo>{{module.device(), {}, {}, u"A"_s, -1, -1, {}}});
    ViewerFixture f(30, [&](ViewerOptions& o) {
        o.enumerate_ports = [ports] { return *ports; };
        o.port_poll_ms = 20;
    });
    QVERIFY(connect_to(f, module));
    module.command("hold");
    QVERIFY(wait_rows(f, 32));
    ports->clear();
    QTRY_VERIFY(!f.log_texts().filter(u"已不在：等待模块回来"_s).isEmpty());
    ports->append({module.device(), {}, {}, u"B"_s, -1, -1, {}});
    QTRY_COMPARE(f.port_combo()->count(), 1);
    QTest::qWait(100);
    QVERIFY(f.log_texts().filter(u"模块回来了"_s).isEmpty());
    // The log and the tooltip say that another device has the name, and
    // which module is awaited.
    QCOMPARE(
        f.port_combo()->toolTip(),
        module.device() +
            u"：另一设备现在使用此名称；它不是正在等待的模块（序列号 A），仍在等待该模块（关闭端口即停止等待）"_s);
    QCOMPARE(f.log_texts().filter(u"出现了另一设备"_s).size(), 1);
    QVERIFY(f.log_texts().filter(u"出现了另一设备"_s)[0].contains(u"序列号 A"_s));
    QVERIFY(f.port_combo()->lineEdit()->font().italic());
    (*ports)[0].serial_number = u"A"_s;
    QTRY_VERIFY(!f.log_texts().filter(u"模块回来了"_s).isEmpty());
    QVERIFY(!f.port_combo()->lineEdit()->font().italic());
    // The module is stopped: its answers wait; a stray "Recv Error" comes
    // first and is taken for P1, until the module's own "Recv Success P1".
    const pid_t pid = pid_t(module.process().processId());
    ::kill(pid, SIGSTOP);
    const int before = f.log_lines().size();
    f.viewer->upload_config();
    QTRY_VERIFY(!f.viewer->uploading());
    f.receive(u"Recv Error"_s);
    ::kill(pid, SIGCONT);
    QTRY_VERIFY_WITH_TIMEOUT(!f.log_texts().mid(before).filter(u"模块确认了"_s).isEmpty(), 4000);
    QVERIFY(f.log_texts().mid(before).contains(u"[Helper] [..] 模块确认了4/4个预设"_s));
    QVERIFY(f.model()->document().reading_back());
    f.viewer->toggle_serial();
    QVERIFY(!f.model()->document().reading_back());
    // Gone again, then closed: the gone port is no longer chosen, whatever
    // takes its name later.
    QVERIFY(connect_to(f, module));
    ports->clear();
    QTRY_VERIFY(f.log_texts().filter(u"已不在：等待模块回来"_s).size() >= 2);
    f.viewer->toggle_serial();
    QCOMPARE(f.port_combo()->currentIndex(), -1);
    QCOMPARE(f.port_combo()->currentText(), QString());
}

void TestWindow::tip_never_comes_early() {
    // Timed against a monotonic clock from the connect to the tip's box,
    // several times: a coarse timer would come up to 5 % early.
    constexpr int DELAY_MS = 400;
    VirtualModuleProcess module;
    ViewerFixture f(DELAY_MS);
    for (int run = 0; run < 4; ++run) {
        f.viewer->refresh_serial_ports();
        f.port_combo()->setCurrentIndex(f.port_combo()->findText(module.device()));
        QElapsedTimer clock;
        qint64 shown = -1;
        f.dialogs.on_box = [&](const BoxCall&) { shown = clock.elapsed(); };
        const size_t boxes = f.dialogs.calls.size();
        clock.start();
        f.viewer->toggle_serial();
        QTRY_VERIFY(f.viewer->is_serial_open());
        QTRY_VERIFY_WITH_TIMEOUT(f.dialogs.calls.size() > boxes, 3000);
        QVERIFY2(shown >= DELAY_MS, qPrintable(QString::number(shown)));
        f.viewer->toggle_serial();
    }
    f.dialogs.on_box = {};
}

void TestWindow::module_gone_while_connecting_is_no_success() {
    // The hold tip comes 6 s after the open, as the connect flow says.
    QCOMPARE(ViewerOptions{}.tip_delay_ms, 6000);
    VirtualModuleProcess module({u"--serial"_s, u"KST-GONE"_s});
    ViewerFixture f(1500, [](ViewerOptions& o) {
        o.enumerate_ports = list_virtual_module_ports;
        o.watch_paths = {virtual_registry_dir()};
    });
    f.viewer->refresh_serial_ports();
    f.port_combo()->setCurrentIndex(f.port_combo()->findText(module.device()));
    f.viewer->toggle_serial();
    QTRY_VERIFY(f.viewer->is_serial_open());
    module.command("restart 5"); // unplugged while the Connecting dialog shows
    QTRY_VERIFY_WITH_TIMEOUT(!f.dialogs.calls.empty(), 4000);
    const BoxCall& box = f.dialogs.calls.back();
    QCOMPARE(box.kind, u"warning"_s);
    QCOMPARE(box.title, u"模块已离开"_s);
    QVERIFY2(box.text.contains(module.device()), qPrintable(box.text));
    QVERIFY(f.log_texts().filter(u"连接成功"_s).isEmpty());
    QVERIFY(!f.log_texts().filter(u"连接过程中模块离开了"_s).isEmpty());
}

void TestWindow::module_values_outside_the_editors_range_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("put back as it is") << true;
    QTest::newRow("not sent") << false;
}

void TestWindow::module_values_outside_the_editors_range() {
    // A channel of 40 the module reported is the module's: Upload asks, and
    // sends it back as it is only when told to.
    QFETCH(bool, answer);
    QString p1 = report_line(1, 1, 0, 1);
    p1.replace(u"P1=1,1,"_s, u"P1=1,40,"_s);
    QTemporaryFile presets;
    QVERIFY(presets.open());
    presets.write((p1 + u'\n' + report_line(2, 1, 0, 1) + u'\n' + report_line(3, 1, 0, 1) + u'\n' +
                   report_line(4, 1, 0, 1) + u'\n')
                      .toUtf8());
    presets.close();
    VirtualModuleProcess module({u"--presets"_s, presets.fileName()});
    ViewerFixture f;
    QVERIFY(connect_to(f, module));
    module.command("hold");
    QVERIFY(wait_rows(f, 32));
    f.dialogs.calls.clear();
    f.dialogs.answers = {answer};
    f.upload();
    QCOMPARE(f.dialogs.calls.at(0).kind, u"question, default no"_s);
    QCOMPARE(
        f.dialogs.calls.at(0).text,
        u"P1 CV1 MIDI通道 为 40，超出 1-16：这是模块报告过、模块可以保存的值。\n按原样上传回模块吗？"_s);
    if (!answer) {
        QTest::qWait(300);
        QCOMPARE(module.frame_log(), QStringList{});
        return;
    }
    QVERIFY(module.wait_for_frames(4));
    QVERIFY2(module.frame_log()[0].startsWith(u"took P1#0128"_s),
             qPrintable(module.frame_log()[0]));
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

void TestWindow::port_details_and_ports_that_come_and_go() {
    VirtualModuleProcess module;
    auto ports = std::make_shared<QList<PortInfo>>(
        QList<PortInfo>{{u"/dev/ttyUSB0"_s,
                         u"CP2102 USB to UART"_s,
                         u"Silicon Labs"_s,
                         u"0001"_s,
                         0x10c4,
                         0xea60,
                         {}},
                        {module.device(), {}, {}, {}, -1, -1, {}}});
    ViewerFixture f(30, [&](ViewerOptions& o) {
        o.enumerate_ports = [ports] { return *ports; };
        o.port_poll_ms = 20;
    });
    QComboBox* combo = f.port_combo();
    QCOMPARE(combo->itemText(0), u"/dev/ttyUSB0"_s);
    QCOMPARE(combo->itemData(0, Qt::ToolTipRole).toString(),
             u"设备：/dev/ttyUSB0\n描述：CP2102 USB to UART\n制造商：Silicon Labs\n序列号：0001\n"
             "USB VID:PID：10c4:ea60"_s);
    QCOMPARE(combo->currentText(), module.device()); // the last, as specified
    QCOMPARE(combo->toolTip(),
             u"设备：%1\n描述：未知\n制造商：未知\n序列号：未知\nUSB VID:PID：未知"_s.arg(
                 module.device()));
    QVERIFY(connect_to(f, module));
    const int before = f.log_lines().size();

    // A port comes: one line, the selection stays.
    ports->prepend({u"/dev/ttyACM0"_s, {}, {}, {}, -1, -1, {}});
    QTRY_COMPARE(combo->count(), 3);
    QCOMPARE(combo->currentText(), module.device());
    QTest::qWait(100); // more polls, no change, no more lines
    QCOMPARE(f.log_texts().mid(before),
             QStringList{u"[Helper] [..] 端口列表已变化：新增 /dev/ttyACM0；移除 无"_s});
    // The connected port goes from the list: the connection is not touched,
    // and the port stays chosen, marked as gone; no other port takes its
    // place, and the tool says it waits for the module.
    const PortInfo gone = ports->takeLast();
    const QString removed = u"[Helper] [..] 端口列表已变化：新增 无；移除 "_s + module.device();
    QTRY_VERIFY(f.log_texts().contains(removed));
    QCOMPARE(f.log_texts().last(), u"[Helper] [..] 模块的端口"_s + module.device() +
                                       u"已不在：等待模块回来（“关闭端口”即停止等待）"_s);
    QCOMPARE(combo->currentText(), module.device());
    QCOMPARE(combo->toolTip(),
             module.device() + u"：模块已不在，正在等待它回来（“关闭端口”即停止等待）"_s);
    QVERIFY(f.viewer->is_serial_open());
    QCOMPARE(f.viewer->ser()->port_name(), module.device());
    // The tooltips follow the language.
    f.viewer->switch_language(1);
    QCOMPARE(combo->toolTip(), module.device() + u": the module is gone; waiting for it to come "
                                                 u"back (Close Serial stops waiting)"_s);
    // It comes back: chosen as it was, with its details, and reopened.
    QCOMPARE(combo->count(), 3); // the gone port is still an entry
    ports->append(gone);
    QTRY_VERIFY(combo->toolTip().startsWith(u"Device: "_s + module.device()));
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->currentText(), module.device());
    QTRY_COMPARE(f.log_texts().last(),
                 u"[Helper] [..] The module is back: port "_s + module.device() + u" reopened"_s);
    QString error;
    QVERIFY2(f.viewer->ser()->write("P1#00;", &error), qPrintable(error));
    // Another port goes while it is not chosen: nothing is marked.
    ports->removeFirst();
    QTRY_COMPARE(combo->count(), 2);
    QCOMPARE(combo->currentText(), module.device());
    QVERIFY(combo->itemData(0, Qt::ToolTipRole).toString().startsWith(u"Device: /dev/ttyUSB0"_s));
}

void TestWindow::port_list_follows_a_watched_folder() {
    QTemporaryDir dev;
    auto ports = std::make_shared<QList<PortInfo>>(ports_named({u"/dev/ttyUSB0"_s}));
    ViewerFixture f(30, [&](ViewerOptions& o) {
        o.enumerate_ports = [ports] { return *ports; };
        o.watch_paths = {dev.path()};
    });
    ports->append(ports_named({u"/dev/ttyUSB1"_s}));
    QTest::qWait(500);
    QCOMPARE(f.port_combo()->count(), 1); // nothing looked again without a change
    QFile node(dev.filePath(u"ttyUSB1"_s));
    QVERIFY(node.open(QIODevice::WriteOnly)); // a device node appears
    node.close();
    QTRY_COMPARE(f.port_combo()->count(), 2);
    QCOMPARE(f.log_texts().last(), u"[Helper] [..] 端口列表已变化：新增 /dev/ttyUSB1；移除 无"_s);
}

void TestWindow::port_list_follows_a_folder_made_later() {
    // The virtual modules' registry does not exist before the first module;
    // once made, it is followed like any other.
    QTemporaryDir parent;
    const QString registry = parent.filePath(u"registry"_s);
    auto ports = std::make_shared<QList<PortInfo>>();
    ViewerFixture f(30, [&](ViewerOptions& o) {
        o.enumerate_ports = [ports] { return *ports; };
        o.watch_paths = {registry, parent.path()};
    });
    QVERIFY(QDir().mkdir(registry));
    QTest::qWait(500);
    for (int i = 1; i <= 2; ++i) {
        ports->append(ports_named({u"/dev/pts/%1"_s.arg(40 + i)}));
        QFile entry(registry + u"/%1"_s.arg(i));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.close();
        QTRY_COMPARE(f.port_combo()->count(), i);
    }
}

void TestWindow::upload_confirmations_data() {
    QTest::addColumn<QByteArray>("command"); // to the module before the upload
    QTest::addColumn<QStringList>("lines");  // the confirmation's log lines
    QTest::addColumn<QString>("warning");    // the box after the success box; empty: none
    QTest::addColumn<QStringList>("marked"); // presets whose edit stays marked
    const QString advice = u"\n模块可能没有保存它们。请检查模块的连接，然后重新上传。"_s;
    QTest::newRow("all confirmed")
        << QByteArray() << QStringList{u"[Helper] [..] 模块确认了4/4个预设"_s} << QString()
        << QStringList{};
    QTest::newRow("first frame refused")
        << QByteArray("refuse 1")
        << QStringList{u"[Helper] [..] 模块确认了3/4个预设"_s,
                       u"[Helper] [ERROR] P1被模块拒绝：Recv Error"_s}
        << u"模块没有确认以下预设：P1（被拒绝：Recv Error）"_s + advice +
               u"\n模块已确认P2、P3、P4。"_s
        << QStringList{u"P1"_s};
    QTest::newRow("module stopped")
        << QByteArray("stop")
        << QStringList{u"[Helper] [..] 模块确认了0/4个预设"_s,
                       u"[Helper] [ERROR] P1未得到模块确认"_s,
                       u"[Helper] [ERROR] P2未得到模块确认"_s,
                       u"[Helper] [ERROR] P3未得到模块确认"_s,
                       u"[Helper] [ERROR] P4未得到模块确认"_s}
        << u"模块没有确认以下预设：P1（未应答）、P2（未应答）、P3（未应答）、P4（未应答）"_s +
               advice + u"\n模块尚未确认任何预设。"_s
        << QStringList{u"P1"_s, u"P2"_s};
}

void TestWindow::upload_confirmations() {
    QFETCH(QByteArray, command);
    QFETCH(QStringList, lines);
    QFETCH(QString, warning);
    QFETCH(QStringList, marked);
    VirtualModuleProcess module({u"--any-spacing"_s}); // stopped: reads a pile at once
    ViewerFixture f;
    QVERIFY(connect_to(f, module));
    module.command("hold");
    QVERIFY(wait_rows(f, 32));
    // An edit in P1 and one in P2: not on the module until it confirms them.
    MappingModel* m = f.model();
    const QModelIndex p1 = m->index(f.column(0).indexOf(u"preset1-CV1"_s), 3);
    const QModelIndex p2 = m->index(f.column(0).indexOf(u"preset2-CV1"_s), 3);
    QVERIFY(m->setData(p1, 99));
    QVERIFY(m->setData(p2, 98));
    const auto is_marked = [&](const QModelIndex& i) {
        return i.data(MappingModel::UnsentRole).toBool();
    };
    const pid_t pid = pid_t(module.process().processId());
    if (command == "stop")
        ::kill(pid, SIGSTOP);
    else if (!command.isEmpty())
        module.command(command);
    QTest::qWait(100);
    const int before = f.log_lines().size();
    f.upload();
    // Written is not confirmed: the marks stay until the module answers.
    QVERIFY(is_marked(p1) || command.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(f.log_texts().mid(before).contains(lines.first()), 4000);
    QStringList got;
    for (const QString& l : f.log_texts().mid(before))
        if ((l.contains(u"确认"_s) || l.contains(u"拒绝"_s)) && !l.contains(u"模块历史"_s))
            got << l; // the history's line names its source, and is tested with it
    QCOMPARE(got, lines);
    // The specified success box comes first; a warning names what the module
    // did not take.
    const int success = int(f.dialogs.kinds().lastIndexOf(u"information"_s));
    QCOMPARE(f.dialogs.calls[size_t(success)].title, u"成功"_s);
    if (warning.isEmpty()) {
        QCOMPARE(f.dialogs.calls.size(), size_t(success + 1));
    } else {
        QCOMPARE(f.dialogs.kinds().mid(success), (QStringList{u"information"_s, u"warning"_s}));
        QCOMPARE(f.dialogs.calls.back().title, u"上传未获确认"_s);
        QCOMPARE(f.dialogs.calls.back().text, warning);
    }
    QCOMPARE(is_marked(p1), marked.contains(u"P1"_s));
    QCOMPARE(is_marked(p2), marked.contains(u"P2"_s));
    if (command == "stop") {
        // The module wakes up and answers late: its answers still count.
        ::kill(pid, SIGCONT);
        QTRY_VERIFY_WITH_TIMEOUT(!is_marked(p1) && !is_marked(p2), 4000);
        QTRY_VERIFY(
            f.log_texts().contains(u"[Helper] [..] 模块迟到地确认了P4：其值现已在模块上"_s));
        QVERIFY(f.log_texts().contains(u"[Helper] [..] 模块迟到地确认了P1：其值现已在模块上"_s));
    }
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
            f.log_text()->document()->findBlockByNumber(f.log_text()->document()->blockCount() - 2);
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
