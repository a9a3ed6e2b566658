// What the module sends, as the real window offscreen takes it from the
// inbound queue: reports into rows in arrival order, rejected reports and
// other lines logged after their receipt, as plain one-line text, shortened
// when long; one poll drains what is queued, in order; presets past the
// bound refused once.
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

// Checks the path from a received line to the table and the log. Two tests run a virtual module
// process, so their lines cross a real connection and the checks have to wait. The others hand
// text to the fixture or put entries straight into its queue, and read the result at once. Each
// test builds a window of its own, so no rows or log lines carry over. What they share is the
// runtime directory, which is set up before the first of them.
class TestInboundDispatch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void reports_load_in_arrival_order();
    void presets_past_the_bound_are_refused_once();
    void rejected_reports_are_logged_after_receipt_data();
    void rejected_reports_are_logged_after_receipt();
    void log_shows_module_text_literally();
    void one_poll_drains_everything_in_order();
    void received_text_stays_one_line_data();
    void received_text_stays_one_line();
    void long_lines_are_shortened_in_the_log();

private:
    // A member, not a local of initTestCase: the directory is deleted with its object and has to
    // last through every test.
    QTemporaryDir runtime_dir_;
};

void TestInboundDispatch::initTestCase() {
    // A failure here makes Qt Test skip the tests, so none runs outside the private directory.
    QVERIFY(use_private_runtime_dir(runtime_dir_));
}

void TestInboundDispatch::reports_load_in_arrival_order() {
    VirtualModuleProcess module;
    ViewerFixture f;
    QVERIFY(connect_to(f, module));
    // Both reports carry the prefix P1=, yet the rows come out as preset 3 and preset 1: the
    // preset is taken from the numbers, not from the prefix.
    module.command("send " + report_line(3, 5, 1, 9, u"P1="_s).toUtf8());
    module.command("send " + report_line(1, 2, 0, 4, u"P1="_s).toUtf8());
    // Two reports of 8 channels make 16 rows: P3 arrived first and holds rows 0 to 7, P1 holds
    // rows 8 to 15.
    QVERIFY(wait_rows(f, 16));
    QCOMPARE(f.cell(0, 0), u"preset3-CV1"_s);
    QCOMPARE(f.cell(8, 0), u"preset1-CV1"_s);
    QCOMPARE(f.cell(0, 2), u"NOTE_NUMBER"_s);
    QVERIFY(f.log_texts().contains(u"[Module] [..] 助手接收："_s + report_line(3, 5, 1, 9)));
    QVERIFY(f.log_texts().contains(u"[Helper] [..] 已加载P3配置（8个CV通道）"_s));
    QVERIFY(f.upload_btn()->isEnabled());

    // A second P3 report replaces its rows, which move to the end.
    module.command("send " + report_line(3, 7, 2, 11).toUtf8());
    // Waits for a cell, not a row count: the replacement leaves 16 rows, so a wait for 16 would be
    // met before the report arrived.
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
    // A type number without a name still loads, and its row shows the number.
    QCOMPARE(f.cell(23, 2), u"Unknown(7)"_s);
    // The acknowledgement is sent after the report, so it may still be on its way when the 24 rows
    // are there.
    QTRY_COMPARE(f.log_texts().last(), u"[Module] [..] 模块接收：Recv Success P9"_s);
}

void TestInboundDispatch::presets_past_the_bound_are_refused_once() {
    VirtualModuleProcess module;
    ViewerFixture f;
    QVERIFY(connect_to(f, module));
    module.command("distinct 400"); // presets 10 to 409
    const int bound = int(MappingDocument::MAX_PRESETS);
    // P1 to P4 are the store's from the start; 252 more fit.
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Refused reports get their receipt line too, so 400 receipts mean that every report
            // was taken. Both languages' wordings are counted.
            return f.log_texts().filter(u"Helper received"_s).size() +
                       f.log_texts().filter(u"助手接收"_s).size() >=
                   400;
        },
        20000));
    // Gives a surplus row or a second refusal line time to appear before the exact counts.
    QTest::qWait(300);
    QCOMPARE(f.rows(), (bound - 4) * 8);
    // With a bound of 256, presets 10 to 261 fit: 252 presets, 2016 rows, the last one preset 10 +
    // 256 - 5 = 261. The other 148 are refused with one line between them.
    QCOMPARE(f.cell(f.rows() - 1, 0), u"preset%1-CV8"_s.arg(10 + bound - 5));
    QCOMPARE(f.log_texts().filter(u"最多容纳%1个预设"_s.arg(bound)).size(), 1);
    // A preset the table holds still takes its reports.
    module.command("send " + report_line(12, 3, 1, 5).toUtf8());
    QVERIFY(QTest::qWaitFor([&] { return f.cell(f.rows() - 1, 0) == u"preset12-CV8"_s; }, 5000));
    QCOMPARE(f.rows(), (bound - 4) * 8);
}

void TestInboundDispatch::rejected_reports_are_logged_after_receipt_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("error");
    // Cutting the last four characters leaves 24 of the 25 numbers.
    QTest::newRow("24 fields") << EXAMPLE.chopped(4)
                               << u"[Helper] [ERROR] 数据长度错误：应为25个数字，实际24个 → "_s +
                                      EXAMPLE.chopped(4);
    QTest::newRow("letters") << QString(EXAMPLE).replace(u",74,"_s, u",7a,"_s)
                             << u"[Helper] [ERROR] 数据格式错误：包含非数字 → "_s +
                                    QString(EXAMPLE).replace(u",74,"_s, u",7a,"_s);
    QTest::newRow("no comma: receipt only") << u"P1=1;2;3"_s << QString();
    // Twenty nines are all digits, so the format check lets them through; they exceed
    // 9223372036854775807, the largest signed 64-bit value, and fail as out of range.
    const QString huge = QString(EXAMPLE).replace(u",74,"_s, u",99999999999999999999,"_s);
    QTest::newRow("a number beyond 64 bits")
        << huge
        << u"[Helper] [ERROR] 数据范围错误：第4个数字99999999999999999999超出64位整数范围 → "_s +
               huge;
}

void TestInboundDispatch::rejected_reports_are_logged_after_receipt() {
    QFETCH(QString, line);
    QFETCH(QString, error);
    ViewerFixture f;
    // A good report first, so that the checks at the end can show that the rejected line left its
    // 8 rows and the 74 untouched.
    f.receive(EXAMPLE);
    const qsizetype before = f.log_lines().size();
    f.receive(line);
    const QStringList texts = f.log_texts().mid(before);
    QCOMPARE(texts.value(0), u"[Module] [..] 助手接收："_s + line);
    // Compared before texts[1] is read: a failed comparison returns, so the second line is there
    // when it is indexed.
    QCOMPARE(texts.size(), error.isEmpty() ? 1 : 2);
    if (!error.isEmpty())
        QCOMPARE(texts[1], error);
    QCOMPARE(f.rows(), 8);
    QCOMPARE(f.cell(0, 3), u"74"_s);
}

void TestInboundDispatch::log_shows_module_text_literally() {
    ViewerFixture f;
    const QString markup = u"Recv Success <b>bold</b> &amp; <a href='x'>link</a> {data}"_s;
    f.receive(markup);
    // Taken as HTML, the line would lose its tags and show &amp; as a bare ampersand.
    QCOMPARE(f.log_texts().last(), u"[Module] [..] 模块接收："_s + markup);
    QVERIFY(!f.log_text()->document()->toHtml().contains(u"<b>bold</b>"_s));
}

void TestInboundDispatch::one_poll_drains_everything_in_order() {
    ViewerFixture f;
    const qsizetype before = f.log_lines().size();
    f.queue.put({InboundEntry::Line, u"Recv Success A"_s, u"Module"_s});
    f.queue.put({InboundEntry::Line, u"Recv other"_s, u"Module"_s}); // ignored
    f.queue.put({InboundEntry::ReceiveFailure, u"Serial receive error: gone"_s, u"Helper"_s});
    f.queue.put({InboundEntry::Line, u"Recv Success B"_s, u"Module"_s});
    f.queue.put({InboundEntry::LineTooLong, u"Recv xxx"_s, u"Helper"_s});
    f.queue.put({InboundEntry::LinesDropped, {}, u"Helper"_s, 12});
    f.viewer->check_data_queue();
    QVERIFY(f.queue.empty());
    // Compares the whole tail of the log, so a line for the ignored entry or a change of order
    // fails as well.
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

void TestInboundDispatch::received_text_stays_one_line_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Left raw, the separator would break the line, and the rest would look like a log line of the
    // Helper's own.
    QTest::newRow("line separator")
        << u"a\u2028[Helper] [12:00:00] fake"_s << u"a\\u2028[Helper] [12:00:00] fake"_s;
    QTest::newRow("paragraph separator") << u"a\u2029b"_s << u"a\\u2029b"_s;
    QTest::newRow("carriage return and NEL") << u"a\rb\u0085c"_s << u"a\\x0db\\x85c"_s;
    QTest::newRow("bidi override") << u"a\u202Eb"_s << u"a\\u202eb"_s;
    QTest::newRow("Chinese and full-width digits stay") << u"模块１２"_s << u"模块１２"_s;
}

void TestInboundDispatch::received_text_stays_one_line() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    ViewerFixture f;
    const int blocks = f.log_text()->document()->blockCount();
    f.receive(u"Recv Success "_s + text);
    // One received line adds exactly one text block, whatever separators it contains.
    QCOMPARE(f.log_text()->document()->blockCount(), blocks + 1);
    QCOMPARE(f.log_texts().last(), u"[Module] [..] 模块接收：Recv Success "_s + shown);
}

void TestInboundDispatch::long_lines_are_shortened_in_the_log() {
    ViewerFixture f;
    const QString line = u"Recv Success "_s + QString(3000, u'x');
    f.receive(line);
    const QString shown = f.log_texts().last();
    const QString content = u"模块接收："_s + line;
    // The total counts the label as well as the line: 5 + 13 + 3000 = 3018 characters.
    QVERIFY(shown.endsWith(u"…（已截断，共%1个字符）"_s.arg(content.size())));
    // The 60 leaves room for the tags in front and the note at the end.
    QVERIFY(shown.size() < MessageLog::MAX_SHOWN_CHARS + 60);

    // The log keeps the newest lines and says once that older ones went.
    MessageLog* log = f.log_text();
    // Enough lines to pass the slack, so at least one trim takes place.
    const int total = MessageLog::KEEP_LINES + MessageLog::TRIM_SLACK + 500;
    for (int i = 0; i < total; ++i)
        log->log(u"line %1"_s.arg(i));
    QVERIFY(log->line_count() >= MessageLog::KEEP_LINES);
    QVERIFY(log->line_count() <= MessageLog::KEEP_LINES + MessageLog::TRIM_SLACK);
    const QStringList lines = f.log_texts();
    QCOMPARE(lines.first(), u"[Helper] [..] 较早的日志行已删除，只保留最新的10000行"_s);
    // The notice about removed lines stands in the text but is not part of line_count.
    QCOMPARE(lines.size(), log->line_count() + 1);
    QCOMPARE(lines.last(), u"[Helper] [..] line %1"_s.arg(total - 1));
    QCOMPARE(lines.count(lines.first()), 1);
}

QTEST_MAIN(TestInboundDispatch)
#include "test_inbound_dispatch.moc"
