// Uploads from the real window offscreen to the virtual module on a
// pseudo-terminal: the four frames, the questions before them, refusals,
// the module's answers, reports and closes while an upload is under way.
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

class TestUpload : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void upload_sends_four_frames();
    void upload_asks_for_empty_presets_data();
    void upload_asks_for_empty_presets();
    void upload_refusals_data();
    void upload_refusals();
    void upload_after_hangup_fails_at_first_write();
    void stalled_module_never_holds_the_window();
    void reports_during_the_questions_go_into_the_table();
    void close_during_an_upload_finishes_it();
    void module_values_outside_the_editors_range();
    void disconnect_ends_the_wait_for_answers();
    void upload_confirmations_data();
    void upload_confirmations();

private:
    QTemporaryDir runtime_dir_;
};

void TestUpload::initTestCase() {
    QVERIFY(use_private_runtime_dir(runtime_dir_));
}

void TestUpload::upload_sends_four_frames() {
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

void TestUpload::upload_asks_for_empty_presets_data() {
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QStringList>("filled_after");
    QTest::newRow("yes to all") << QList<bool>{true, true, true}
                                << QStringList{u"P1"_s, u"P3"_s, u"P4"_s} << 4
                                << QStringList{u"P1"_s, u"P2"_s, u"P3"_s, u"P4"_s};
    QTest::newRow("no for P3 after yes for P1")
        << QList<bool>{true, false} << QStringList{u"P1"_s, u"P3"_s} << 0
        << QStringList{u"P1"_s, u"P2"_s}; // filled before a later no stays filled
    QTest::newRow("no at once") << QList<bool>{false} << QStringList{u"P1"_s} << 0
                                << QStringList{u"P2"_s};
}

void TestUpload::upload_asks_for_empty_presets() {
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, asked);
    QFETCH(int, frames);
    VirtualModuleProcess module;
    ViewerFixture f;
    QVERIFY(connect_to(f, module));
    module.command("send " + EXAMPLE.toUtf8());
    QVERIFY(wait_rows(f, 8));
    f.dialogs.calls.clear();
    // Only P2 was read: no copy of the rest exists, which the log says; the
    // questions are the empty presets' alone, the first one first.
    f.dialogs.answers.assign(answers.begin(), answers.end());
    f.upload();
    QCOMPARE(f.dialogs.calls.at(0).kind, u"question"_s);
    QVERIFY(f.log_text()->toPlainText().contains(u"此模块尚未读取"_s));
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
        // the next upload asks again, from the preset that had the no: one
        // filled before it stays filled
        f.dialogs.calls.clear();
        f.dialogs.answers = {false};
        f.upload();
        QCOMPARE(f.dialogs.calls.size(), size_t(1));
        QCOMPARE(f.dialogs.calls[0].text.first(2), asked.last());
    }
}

void TestUpload::upload_refusals_data() {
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

void TestUpload::upload_refusals() {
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
    const qsizetype lines_before = f.log_lines().size();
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

void TestUpload::upload_after_hangup_fails_at_first_write() {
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

void TestUpload::stalled_module_never_holds_the_window() {
    // The module stops reading and the line's buffer fills: a write cannot
    // complete. The window goes on while it waits; the frame is named as
    // failed and never reaches the module later.
    VirtualModuleProcess module;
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
    const qsizetype before = f.log_lines().size();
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

void TestUpload::reports_during_the_questions_go_into_the_table() {
    // A report that comes while a question is open goes into the table at
    // once; a yes fills only a preset still empty, and the frames carry the
    // table as it is after the last question.
    VirtualModuleProcess module;
    ViewerFixture f;
    QVERIFY(connect_to(f, module));
    f.receive(EXAMPLE); // P2 only
    const int p2_row = int(f.column(0).indexOf(u"preset2-CV1"_s));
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
    QStringList asked;
    for (const BoxCall& c : f.dialogs.calls)
        if (c.kind == u"question"_s)
            asked << c.text.first(2);
    QCOMPARE(asked, (QStringList{u"P1"_s, u"P3"_s, u"P4"_s}));
    // The module's own presets are never overwritten by defaults.
    QCOMPARE(f.viewer->config_data().entries(u"P1"_s)[0], (CvEntry{3, 1, 60}));
    QCOMPARE(f.viewer->config_data().entries(u"P2"_s)[0], (CvEntry{1, 0, 7}));
    QVERIFY(module.wait_for_frames(4));
    QVERIFY2(module.frame_log()[0].startsWith(u"took P1#01"_s + u"03013c"_s),
             qPrintable(module.frame_log()[0]));
    QVERIFY2(module.frame_log()[1].startsWith(u"took P2#02"_s + u"010007"_s),
             qPrintable(module.frame_log()[1]));
    QVERIFY2(module.frame_log()[2].startsWith(u"took P3#03"_s + u"010001"_s),
             qPrintable(module.frame_log()[2]));
    // P2's edit was not on the module: the report replacing it is one step.
    QTRY_VERIFY(!f.viewer->uploading());
    int undo = 0;
    while (f.viewer->config_data().entries(u"P2"_s)[0].midi_ch != 9 && undo++ < 4)
        f.model()->document().undo();
    QCOMPARE(f.viewer->config_data().entries(u"P2"_s)[0].midi_ch, 9);
}

void TestUpload::close_during_an_upload_finishes_it() {
    VirtualModuleProcess module;
    const QString device = module.device();
    {
        ViewerFixture f;
        QVERIFY(connect_to(f, module));
        module.command("hold");
        QVERIFY(wait_rows(f, 32));
        // An unsaved edit and a name (which no module holds): the question
        // comes once the frames are out, and no box of the upload comes over it.
        QVERIFY(f.model()->setData(f.model()->index(0, 3), 5));
        QVERIFY(f.model()->document().commit_name(NameKey{1, 0}, u"Lead"_s));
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

void TestUpload::module_values_outside_the_editors_range() {
    // A channel of 40 the module reported is the module's: it goes back as
    // it is, without a question, and the log says so.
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
    f.upload();
    QVERIFY(module.wait_for_frames(4));
    QVERIFY2(module.frame_log()[0].startsWith(u"took P1#0128"_s),
             qPrintable(module.frame_log()[0]));
    QVERIFY(!f.dialogs.kinds().contains(u"question, default no"_s));
    QVERIFY(f.log_texts().contains(
        u"[Helper] [..] P1 CV1 MIDI通道 为 40，超出 1-16：这是模块上报的值，按原样发回"_s));
}

void TestUpload::disconnect_ends_the_wait_for_answers() {
    // The owner closes the port during the wait: no box blames the module.
    VirtualModuleProcess module;
    ViewerFixture f;
    QVERIFY(connect_to(f, module));
    module.command("hold");
    QVERIFY(wait_rows(f, 32));
    const pid_t pid = pid_t(module.process().processId());
    ::kill(pid, SIGSTOP);
    const qsizetype before = f.log_lines().size();
    f.upload();
    f.viewer->toggle_serial();
    QTest::qWait(UploadSequence::CONFIRM_WAIT_MS + 300);
    ::kill(pid, SIGCONT);
    QCOMPARE(f.dialogs.kinds().last(), u"information"_s);
    QVERIFY(f.log_texts().mid(before).filter(u"未得到模块确认"_s).isEmpty());
    // The log still says what the module confirmed when the port closed.
    QVERIFY(f.log_texts().mid(before).contains(u"[Helper] [..] 模块确认了0/4个预设"_s));
}

void TestUpload::upload_confirmations_data() {
    QTest::addColumn<QByteArray>("command"); // to the module before the upload
    QTest::addColumn<QStringList>("lines");  // the confirmation's log lines
    QTest::addColumn<QString>("warning");    // the box after the success box; empty: none
    QTest::addColumn<QStringList>("marked"); // presets whose edit stays marked
    const QString advice = u"\n模块可能没有保存它们。请检查模块的连接，然后重新上传。"_s;
    // The log's next step says what the box says.
    const QString again =
        u"[Helper] [..] 接下来：检查模块的连接，然后重新上传；模块已确认的预设已在模块上"_s;
    QTest::newRow("all confirmed")
        << QByteArray() << QStringList{u"[Helper] [..] 模块确认了4/4个预设"_s} << QString()
        << QStringList{};
    QTest::newRow("first frame refused")
        << QByteArray("refuse 1")
        << QStringList{u"[Helper] [..] 模块确认了3/4个预设"_s,
                       u"[Helper] [ERROR] P1被模块拒绝：Recv Error"_s, again}
        << u"模块没有确认以下预设：P1（被拒绝：Recv Error）"_s + advice +
               u"\n模块已确认P2、P3、P4。"_s
        << QStringList{u"P1"_s};
    // A module that names no preset: each answer is its frame's, the only
    // one awaiting an answer.
    QTest::newRow("answers naming no preset")
        << QByteArray("unnamed 4") << QStringList{u"[Helper] [..] 模块确认了4/4个预设"_s}
        << QString() << QStringList{};
    // "Recv Success", then "Recv Error P1": the answer that names P1 holds.
    QTest::newRow("an acceptance overruled by a named refusal")
        << QByteArray("contradict 1")
        << QStringList{u"[Helper] [..] 模块确认了3/4个预设"_s,
                       u"[Helper] [ERROR] P1被模块拒绝：Recv Error P1"_s, again}
        << u"模块没有确认以下预设：P1（被拒绝：Recv Error P1）"_s + advice +
               u"\n模块已确认P2、P3、P4。"_s
        << QStringList{u"P1"_s};
    QTest::newRow("module stopped")
        << QByteArray("stop") << QStringList{u"[Helper] [..] 模块确认了0/4个预设"_s,
                                             u"[Helper] [ERROR] P1未得到模块确认"_s,
                                             u"[Helper] [ERROR] P2未得到模块确认"_s,
                                             u"[Helper] [ERROR] P3未得到模块确认"_s,
                                             u"[Helper] [ERROR] P4未得到模块确认"_s,
                                             again}
        << u"模块没有确认以下预设：P1（未应答）、P2（未应答）、P3（未应答）、P4（未应答）"_s +
               advice + u"\n模块尚未确认任何预设。"_s
        << QStringList{u"P1"_s, u"P2"_s};
}

void TestUpload::upload_confirmations() {
    QFETCH(QByteArray, command);
    QFETCH(QStringList, lines);
    QFETCH(QString, warning);
    QFETCH(QStringList, marked);
    VirtualModuleProcess module;
    ViewerFixture f;
    QVERIFY(connect_to(f, module));
    module.command("hold");
    QVERIFY(wait_rows(f, 32));
    // An edit in P1 and one in P2: not on the module until it confirms them.
    MappingModel* m = f.model();
    const QModelIndex p1 = m->index(int(f.column(0).indexOf(u"preset1-CV1"_s)), 3);
    const QModelIndex p2 = m->index(int(f.column(0).indexOf(u"preset2-CV1"_s)), 3);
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
    const qsizetype before = f.log_lines().size();
    f.upload();
    // Written is not confirmed: the marks stay until the module answers.
    QVERIFY(is_marked(p1) || command.isEmpty() || command.startsWith("unnamed"));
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

QTEST_MAIN(TestUpload)
#include "test_upload.moc"
