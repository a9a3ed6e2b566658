// The connection from the real window offscreen: the port list and its
// refresh, connecting (the link's thread opens the port) and its failures,
// the hold tip, the module followed through its restart, disconnecting.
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
#include "window_placement.h"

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

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void refresh_lists_ports_data();
    void refresh_lists_ports();
    void refresh_keeps_a_vanished_name();
    void connect_without_a_port_warns();
    void connect_failures_data();
    void connect_failures();
    void connect_success_and_disconnect();
    void module_followed_through_its_restart_data();
    void module_followed_through_its_restart();
    void another_module_under_the_same_name_is_not_awaited_one();
    void close_while_connected_releases_the_port();
    void tip_never_comes_early();
    void module_gone_while_connecting_is_no_success();
    void port_details_and_ports_that_come_and_go();
    void dialog_centred_with_frames_data();
    void dialog_centred_with_frames();
    void close_while_waiting_says_only_what_changed();
    void port_list_follows_a_watched_folder();
    void port_list_follows_a_folder_made_later();

private:
    QTemporaryDir runtime_dir_;
};

void TestConnection::initTestCase() {
    QVERIFY(use_private_runtime_dir(runtime_dir_));
}

void TestConnection::refresh_lists_ports_data() {
    QTest::addColumn<int>("modules");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("three") << 3;
}

void TestConnection::refresh_lists_ports() {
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

void TestConnection::refresh_keeps_a_vanished_name() {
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

void TestConnection::connect_without_a_port_warns() {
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

void TestConnection::connect_failures_data() {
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

void TestConnection::connect_failures() {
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

void TestConnection::connect_success_and_disconnect() {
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
        (f.viewer->connecting_dialog()->geometry().center() - centre).manhattanLength() <= 2,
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

void TestConnection::module_followed_through_its_restart_data() {
    QTest::addColumn<QByteArray>("before"); // a command to the module before the upload
    QTest::addColumn<QString>("read_back"); // the read-back's line
    QTest::addColumn<QString>("next");      // the next step, as the box says it
    QTest::newRow("the module keeps the upload")
        << QByteArray() << u"[Helper] [..] 读回：模块保存的与上传的一致（4/4个预设）"_s
        << u"[Helper] [..] 接下来：模块重启后，工具会自动重新打开它的端口；"
           u"再长按模块按钮，即可读回模块保存的预设"_s;
    QTest::newRow("the module refused P1")
        << QByteArray("refuse 1")
        << u"[Helper] [ERROR] 读回：P1 CV1 参数上传的是99，模块保存的是1"_s
        << u"[Helper] [..] 接下来：检查模块的连接，然后重新上传；模块已确认的预设已在模块上"_s;
}

void TestConnection::module_followed_through_its_restart() {
    // Upload, the module restarts on another device under the same serial
    // number, the tool reopens it by itself, the owner holds the button and
    // the tool compares what comes back with what was uploaded. Another
    // module that turns up meanwhile is not taken for it.
    QFETCH(QByteArray, before);
    QFETCH(QString, read_back);
    QFETCH(QString, next);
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
    QTRY_VERIFY(f.log_texts().contains(next));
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
    // The verdict follows the last report's own line.
    QCOMPARE(f.log_texts().at(f.log_texts().lastIndexOf(read_back) - 1),
             u"[Helper] [..] 已加载P4配置（8个CV通道）"_s);
    const bool differs = read_back.contains(u"ERROR"_s);
    const QModelIndex p1 = f.model()->index(int(f.column(0).indexOf(u"preset1-CV1"_s)), 3);
    QCOMPARE(p1.data(MappingModel::ReadBackRole).toBool(), differs);
    if (differs)
        QVERIFY(p1.data(Qt::ToolTipRole).toString().contains(u"上传的是99，模块读回的却是此值"_s));
}

void TestConnection::another_module_under_the_same_name_is_not_awaited_one() {
    // Unplug module A, plug in module B: B gets A's device name. The tool
    // goes on waiting for A, and shows so; A under any name is reopened. A
    // stray unnamed answer never outweighs the module's named one, and a
    // disconnect ends the read-back.
    VirtualModuleProcess module;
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
    const qsizetype before = f.log_lines().size();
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

void TestConnection::close_while_connected_releases_the_port() {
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

void TestConnection::tip_never_comes_early() {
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

void TestConnection::module_gone_while_connecting_is_no_success() {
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

void TestConnection::dialog_centred_with_frames_data() {
    QTest::addColumn<QRect>("main");     // the main window's frame
    QTest::addColumn<QMargins>("frame"); // what the window manager adds
    QTest::addColumn<QSize>("dialog");
    QTest::newRow("no frames (offscreen)")
        << QRect(0, 0, 960, 720) << QMargins() << QSize(300, 100);
    QTest::newRow("a title bar") << QRect(203, 24, 962, 745) << QMargins(1, 24, 1, 1)
                                 << QSize(300, 100);
    QTest::newRow("thick borders, odd sizes")
        << QRect(-7, 13, 1367, 769) << QMargins(5, 31, 5, 5) << QSize(301, 101);
    QTest::newRow("a larger dialog (CJK font)")
        << QRect(0, 0, 1366, 768) << QMargins(4, 20, 4, 4) << QSize(317, 109);
}

void TestConnection::dialog_centred_with_frames() {
    // The centres as the owner sees them, frames and all, within a pixel.
    QFETCH(QRect, main);
    QFETCH(QMargins, frame);
    QFETCH(QSize, dialog);
    const QRect seen(centred_on(main, dialog, frame), dialog.grownBy(frame));
    const QPoint off = seen.center() - main.center();
    QVERIFY2(std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1,
             qPrintable(u"off by %1,%2"_s.arg(off.x()).arg(off.y())));
}

void TestConnection::close_while_waiting_says_only_what_changed() {
    // Close Serial while the module is awaited drops its gone entry: the
    // ports themselves did not change, and the log says nothing of them.
    VirtualModuleProcess module;
    auto ports = std::make_shared<QList<PortInfo>>(
        QList<PortInfo>{{module.device(), {}, {}, u"A"_s, -1, -1, {}}});
    ViewerFixture f(30, [&](ViewerOptions& o) {
        o.enumerate_ports = [ports] { return *ports; };
        o.port_poll_ms = 20;
    });
    QVERIFY(connect_to(f, module));
    ports->clear();
    QTRY_VERIFY(!f.log_texts().filter(u"已不在：等待模块回来"_s).isEmpty());
    const qsizetype before = f.log_lines().size();
    f.viewer->toggle_serial();
    QTRY_VERIFY(!f.viewer->is_serial_open());
    QTest::qWait(100);
    QVERIFY2(f.log_texts().mid(before).filter(u"端口列表已变化"_s).isEmpty(),
             qPrintable(f.log_texts().mid(before).join(u'\n')));
    QCOMPARE(f.port_combo()->count(), 0);
}

void TestConnection::port_details_and_ports_that_come_and_go() {
    VirtualModuleProcess module;
    auto ports = std::make_shared<QList<PortInfo>>(
        QList<PortInfo>{{u"/dev/ttyUSB0"_s,
                         u"CP2102 USB to UART"_s,
                         u"Silicon\u202eLabs"_s, // a device's own text: shown as text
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
    QCOMPARE(
        combo->itemData(0, Qt::ToolTipRole).toString(),
        u"设备：/dev/ttyUSB0\n描述：CP2102 USB to UART\n制造商：Silicon\\u202eLabs\n序列号：0001\n"
        "USB VID:PID：10c4:ea60"_s);
    QCOMPARE(combo->currentText(), module.device()); // the last, as specified
    QCOMPARE(combo->toolTip(),
             u"设备：%1\n描述：未知\n制造商：未知\n序列号：未知\nUSB VID:PID：未知"_s.arg(
                 module.device()));
    QVERIFY(connect_to(f, module));
    const qsizetype before = f.log_lines().size();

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

void TestConnection::port_list_follows_a_watched_folder() {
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

void TestConnection::port_list_follows_a_folder_made_later() {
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

QTEST_MAIN(TestConnection)
#include "test_connection.moc"
