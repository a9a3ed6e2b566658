// The serial link on real pseudo-terminals, with the virtual module at the
// far end: the receiver's filter and line cutting, hang-ups, disconnects,
// writes, open failures, the port registry, and a whole read-edit-upload round.
#include "config_store.h"
#include "data_queue.h"
#include "line_cutter.h"
#include "port_list.h"
#include "port_worker.h"
#include "private_runtime_dir.h"
#include "protocol.h"
#include "serial_link.h"
#include "texts.h"
#include "upload_sequence.h"
#include "virtual_module_process.h"
#include "virtual_module_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kestavo;
using namespace Qt::StringLiterals;

namespace {

const QString SENTINEL = u"Recv END"_s;

// Takes entries until one satisfies done, or the time is up.
std::vector<InboundEntry>
collect(DataQueue& q, const std::function<bool(const InboundEntry&)>& done, int timeout_ms = 5000) {
    std::vector<InboundEntry> got;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeout_ms) {
        while (auto e = q.take()) {
            got.push_back(*e);
            if (done(*e))
                return got;
        }
        QThread::msleep(5);
    }
    return got;
}

std::vector<InboundEntry> until_sentinel(DataQueue& q, VirtualModuleProcess& m) {
    m.command("send " + SENTINEL.toUtf8());
    auto got = collect(q, [](const InboundEntry& e) { return e.text == SENTINEL; });
    if (!got.empty() && got.back().text == SENTINEL)
        got.pop_back();
    else
        got.push_back({InboundEntry::Line, u"<sentinel missing>"_s, {}});
    return got;
}

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

QStringList texts(const std::vector<InboundEntry>& entries) {
    QStringList out;
    for (const auto& e : entries)
        out << e.text;
    return out;
}

// A virtual module with a link open to it.
struct Linked {
    explicit Linked(const QStringList& args = {}) : module(args) {
        link = SerialLink::open(module.device(), q, &error);
    }
    VirtualModuleProcess module;
    DataQueue q;
    QString error;
    std::unique_ptr<SerialLink> link;
};

} // namespace

class TestSerialLink : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void filter_data();
    void filter();
    void pause_cuts_a_line_in_two();
    void garbage_is_discarded();
    void over_long_lines_data();
    void over_long_lines();
    void hangup_posts_one_error_and_goes_idle();
    void disconnect_is_silent_and_releases_the_port();
    void frame_arrives_byte_for_byte_while_reading();
    void failed_write_never_reaches_the_module();
    void full_queue_counts_what_it_drops();
    void open_failures_data();
    void open_failures();
    void opens_on_its_own_thread();
    void permission_denied_is_told_apart();
    void probe_open_as_another_user();
    void registry_lists_running_modules_only();
    void read_upload_read_round();
    void upload_keeps_the_module_pause_data();
    void upload_keeps_the_module_pause();
    void module_checks_spacing_when_asked();
    void module_idles_with_its_input_closed_data();
    void module_idles_with_its_input_closed();
    void module_checks_frames_strictly_data();
    void module_checks_frames_strictly();
    void module_holds_after_the_port_opens_data();
    void module_holds_after_the_port_opens();

private:
    QTemporaryDir runtime_dir_;
};

void TestSerialLink::initTestCase() {
    QVERIFY(use_private_runtime_dir(runtime_dir_));
    QVERIFY(install_texts(u"en"_s, this)); // the link's reasons, in English
}

void TestSerialLink::filter_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("report") << QByteArray("send P1=1,2") << QStringList{u"P1=1,2"_s};
    QTest::newRow("P4 report without comma still passes the filter")
        << QByteArray("send P4=x") << QStringList{u"P4=x"_s};
    QTest::newRow("ack") << QByteArray("send Recv Success P2") << QStringList{u"Recv Success P2"_s};
    QTest::newRow("other notice") << QByteArray("send Recv Fail") << QStringList{u"Recv Fail"_s};
    QTest::newRow("P5 report") << QByteArray("send P5=1,2") << QStringList{};
    QTest::newRow("noise") << QByteArray("send hello") << QStringList{};
    QTest::newRow("lower-case ack") << QByteArray("send recv success") << QStringList{};
    QTest::newRow("blank lines") << QByteArray("raw 0a0d0a20200a") << QStringList{};
    // Invalid UTF-8 is dropped from a line, but a report that lost bytes
    // keeps a mark in their place: "1\x806" must not become 16.
    QTest::newRow("invalid utf-8 in a report marked")
        << QByteArray("raw 50313dff312cc3322c0d0a") << QStringList{u"P1=\uFFFD1,\uFFFD2,"_s};
    QTest::newRow("invalid utf-8 dropped from an answer")
        << QByteArray("raw 5265637620537563ff636573732050320a")
        << QStringList{u"Recv Success P2"_s};
    QTest::newRow("ideographic spaces trimmed")
        << QByteArray("raw e380805265637620e6889090e380800a") << QStringList{u"Recv \u6210"_s};
    QTest::newRow("only invalid bytes") << QByteArray("raw fffec0800a") << QStringList{};
}

void TestSerialLink::filter() {
    QFETCH(QByteArray, command);
    Linked l;
    QVERIFY2(l.link, qPrintable(l.error));
    auto& [module, q, error, link] = l;
    module.command(command);
    QTEST(texts(until_sentinel(q, module)), "expected");
}

void TestSerialLink::pause_cuts_a_line_in_two() {
    Linked l;
    QVERIFY2(l.link, qPrintable(l.error));
    auto& [module, q, error, link] = l;
    module.command("split");
    const QStringList got = texts(until_sentinel(q, module));
    // The first half is passed on as a line of its own; the second half does
    // not begin with a known prefix and is dropped.
    QCOMPARE(got.size(), 1);
    QVERIFY(got[0].startsWith(u"P1=1,"_s));
    QCOMPARE(check_report(got[0]).outcome, ReportCheck::LengthError);
    // Bytes that keep coming are one line, however they are spread.
    module.command("raw 52656376");
    module.command("raw 2053756363657373");
    module.command("raw 0d0a");
    QCOMPARE(texts(until_sentinel(q, module)), QStringList{u"Recv Success"_s});
}

void TestSerialLink::garbage_is_discarded() {
    Linked l;
    QVERIFY2(l.link, qPrintable(l.error));
    l.module.command("garbage");
    QCOMPARE(texts(until_sentinel(l.q, l.module)), QStringList{});
}

void TestSerialLink::over_long_lines_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QStringList>("lines"); // line entries expected
    QTest::addColumn<QString>("overlong");  // start of the one LineTooLong entry, or none
    const QByteArray at_bound = "Recv " + QByteArray(MAX_LINE_BYTES - 5, 'x');
    QTest::newRow("at the bound, line feed not counted")
        << QByteArray("raw " + (at_bound + "\n").toHex())
        << QStringList{QString::fromLatin1(at_bound)} << QString();
    QTest::newRow("one byte over")
        << QByteArray("raw " + (at_bound + "yy\n").toHex()) << QStringList{}
        << QString::fromLatin1(at_bound.first(LineCutter::PREVIEW_BYTES));
    QTest::newRow("one megabyte, then a line")
        << QByteArray("long") << QStringList{}
        << u"Recv long "_s + QString(LineCutter::PREVIEW_BYTES - 10, u'x');
    QTest::newRow("five megabytes without a line feed")
        << QByteArray("nolf 5000000") << QStringList{}
        << u"Recv nolf "_s + QString(LineCutter::PREVIEW_BYTES - 10, u'x');
}

void TestSerialLink::over_long_lines() {
    QFETCH(QByteArray, command);
    QFETCH(QStringList, lines);
    QFETCH(QString, overlong);
    Linked l;
    QVERIFY2(l.link, qPrintable(l.error));
    l.module.command(command);
    std::vector<InboundEntry> got;
    if (!overlong.isEmpty()) {
        // The rest of the line is dropped up to its line feed or, without one,
        // up to the next pause; a line sent while the stream still runs goes
        // with it, and the next one comes through whole.
        got =
            collect(l.q, [](const InboundEntry& e) { return e.kind == InboundEntry::LineTooLong; });
        bool through = false;
        for (int i = 0; i < 40 && !through; ++i) {
            l.module.command("send " + SENTINEL.toUtf8());
            auto more = collect(
                l.q, [](const InboundEntry& e) { return e.text == SENTINEL; }, 300);
            const bool arrived = !more.empty() && more.back().text == SENTINEL;
            if (arrived)
                more.pop_back();
            got.insert(got.end(), more.begin(), more.end());
            through = arrived;
        }
        QVERIFY(through);
    } else {
        for (const InboundEntry& e : until_sentinel(l.q, l.module))
            got.push_back(e);
    }
    QStringList line_texts;
    QStringList overlong_texts;
    for (const InboundEntry& e : got)
        (e.kind == InboundEntry::LineTooLong ? overlong_texts : line_texts) << e.text;
    QCOMPARE(line_texts, lines);
    QCOMPARE(overlong_texts, overlong.isEmpty() ? QStringList{} : QStringList{overlong});
}

void TestSerialLink::hangup_posts_one_error_and_goes_idle() {
    Linked l;
    QVERIFY2(l.link, qPrintable(l.error));
    auto& [module, q, error, link] = l;
    module.command("hangup");
    QVERIFY(module.wait_finished());
    auto got =
        collect(q, [](const InboundEntry& e) { return e.kind == InboundEntry::ReceiveFailure; });
    QCOMPARE(got.size(), size_t(1));
    QCOMPARE(got[0].kind, InboundEntry::ReceiveFailure);
    QCOMPARE(got[0].source, u"Helper"_s);
    QVERIFY(got[0].text.startsWith(u"Serial receive error: "_s));
    QVERIFY2(!got[0].text.contains(u"ioctl"_s), qPrintable(got[0].text)); // no stale text

    const double before = cpu_seconds();
    QThread::msleep(1000);
    const double used = cpu_seconds() - before;
    QVERIFY2(used < 0.1, qPrintable(u"%1 s of CPU in 1 s after the hang-up"_s.arg(used)));
    QVERIFY(q.empty());
    QVERIFY(!link->receiver_reading());

    // Still connected from the user's view; a write fails at once, with a reason.
    QVERIFY(link->is_open());
    QElapsedTimer t;
    t.start();
    QVERIFY(!link->write("P1#00;", &error));
    QVERIFY(t.elapsed() < 2000);
    QVERIFY2(error.contains(u"stopped working"_s), qPrintable(error));
    link->close();
    QVERIFY(q.empty());
}

void TestSerialLink::disconnect_is_silent_and_releases_the_port() {
    VirtualModuleProcess module;
    DataQueue q;
    QString error;
    for (int round = 0; round < 3; ++round) {
        auto link = SerialLink::open(module.device(), q, &error);
        QVERIFY2(link, qPrintable(error));
        QVERIFY(link->receiver_reading());
        module.command("send Recv Success " + QByteArray::number(round));
        QCOMPARE(collect(q, [](const InboundEntry&) { return true; }).size(), size_t(1));
        link->close();
        QVERIFY(!link->is_open());
        QVERIFY(!link->receiver_reading());
        QVERIFY(link->receive_thread()->isFinished()); // the receiver ends with its connection
        QString write_error;
        QVERIFY(!link->write("x", &write_error));
    }
    QThread::msleep(200);
    QVERIFY(q.empty());
}

void TestSerialLink::frame_arrives_byte_for_byte_while_reading() {
    Linked l;
    QVERIFY2(l.link, qPrintable(l.error));
    auto& [module, q, error, link] = l;
    module.command("long"); // keeps the receiver busy while the frame goes out
    const QByteArray frame = "P2#0201004a01004702013c0202640303000a00071000010100ff;";
    QVERIFY2(link->write(frame, &error), qPrintable(error));
    QVERIFY(module.wait_for_frames(1));
    QCOMPARE(module.frame_log(), QStringList{u"took "_s + QString::fromLatin1(frame)});
    const QStringList got = texts(until_sentinel(q, module));
    QVERIFY(got.contains(u"Recv Success P2"_s));
}

void TestSerialLink::failed_write_never_reaches_the_module() {
    Linked l;
    QVERIFY2(l.link, qPrintable(l.error));
    auto& [module, q, error, link] = l;
    const auto frame = [](int i) {
        FrameValues v{};
        v.fill(1);
        v[1] = i / 256;
        v[3] = i % 256;
        return encode_frame(v).frame;
    };
    // A stopped module reads nothing: the line's buffers fill until a write
    // cannot complete and fails.
    ::kill(pid_t(module.process().processId()), SIGSTOP);
    int failed = -1;
    for (int i = 0; i < 4000 && failed < 0; ++i)
        if (!link->write(frame(i), &error))
            failed = i;
    ::kill(pid_t(module.process().processId()), SIGCONT);
    QTest::qWait(2 * UploadSequence::FRAME_PAUSE_MS); // the module's pause after the pile
    QVERIFY(failed > 0);
    QVERIFY2(error.contains(u"did not complete"_s), qPrintable(error));
    // The next write starts clean and arrives whole. (What the line held of
    // earlier writes may be lost with the failed one: a pseudo-terminal
    // flushes its whole queue.)
    QVERIFY2(link->write(frame(failed + 1), &error), qPrintable(error));
    const QString next = u"took "_s + QString::fromLatin1(frame(failed + 1));
    QVERIFY(QTest::qWaitFor([&l, &next] { return l.module.frame_log().contains(next); }, 10000));
    QVERIFY(!module.frame_log().contains(u"took "_s + QString::fromLatin1(frame(failed))));
}

void TestSerialLink::full_queue_counts_what_it_drops() {
    DataQueue q(10);
    const auto line = [](const QString& t) {
        return InboundEntry{InboundEntry::Line, t, u"Module"_s};
    };
    q.put(line(u"Recv 1"_s));
    q.put(line(u"Recv 2"_s)); // 12 characters: over the bound
    q.put(line(u"Recv 3"_s));
    QCOMPARE(q.take()->text, u"Recv 1"_s);
    q.put(line(u"Recv 4"_s)); // room again, after the count
    const auto dropped = q.take();
    QCOMPARE(dropped->kind, InboundEntry::LinesDropped);
    QCOMPARE(dropped->count, 2);
    QCOMPARE(q.take()->text, u"Recv 4"_s);
    QVERIFY(q.empty());
}

void TestSerialLink::open_failures_data() {
    QTest::addColumn<QString>("holder"); // link, program, lock or none
    QTest::addColumn<QString>("must_mention");
    QTest::newRow("held by another link") << u"link"_s << u"busy"_s;
    QTest::newRow("held by another program without a lock")
        << u"program"_s << u"is busy: it is held by sleep (pid %1)"_s;
    QTest::newRow("locked by another program")
        << u"lock"_s << u"is busy: it is held by sleep (pid %1, lock file /run/lock/LCK..%2)"_s;
    QTest::newRow("missing device") << u"none"_s << u"does not exist"_s;
}

void TestSerialLink::opens_on_its_own_thread() {
    VirtualModuleProcess module;
    DataQueue q;
    // The caller goes on at once; the answer comes on its own thread.
    std::unique_ptr<SerialLink> link = SerialLink::open_async(module.device(), q);
    QSignalSpy opened(link.get(), &SerialLink::opened);
    QSignalSpy failed(link.get(), &SerialLink::open_failed);
    QVERIFY(!link->is_open());
    QVERIFY(opened.wait(5000));
    QVERIFY(link->is_open());
    QCOMPARE(failed.size(), 0);
    module.command("hold");
    QVERIFY(QTest::qWaitFor([&] { return !q.empty(); }, 5000));
    link->close();
    // A port that is not there: the failure, with the platform's reason.
    std::unique_ptr<SerialLink> none = SerialLink::open_async(u"/dev/kestavo-none"_s, q);
    QSignalSpy refused(none.get(), &SerialLink::open_failed);
    QVERIFY(refused.wait(5000));
    QVERIFY(!refused[0][0].toString().isEmpty());
    QVERIFY(!none->is_open());
    // A link gone before its answer: the answer is dropped with it.
    for (int i = 0; i < 20; ++i)
        SerialLink::open_async(module.device(), q).reset();
    QTest::qWait(100);
}

void TestSerialLink::open_failures() {
    QFETCH(QString, holder);
    QFETCH(QString, must_mention);
    VirtualModuleProcess module;
    DataQueue q;
    QString error;
    std::unique_ptr<SerialLink> first;
    QProcess other;
    QString lock_file;
    if (holder == u"link"_s) {
        first = SerialLink::open(module.device(), q, &error);
        QVERIFY2(first, qPrintable(error));
    } else if (holder == u"program"_s) {
        // A plain open(), as a terminal program does, with no lock file.
        other.start(u"sh"_s, {u"-c"_s, u"exec 3<>\"$0\"; exec sleep 30"_s, module.device()});
        QVERIFY(other.waitForStarted());
        QTest::qWait(200);
        must_mention = must_mention.arg(other.processId());
    } else if (holder == u"lock"_s) {
        lock_file = u"/run/lock/LCK.."_s + QFileInfo(module.device()).fileName();
        QFile lock(lock_file);
        if (!lock.open(QIODevice::WriteOnly))
            QSKIP("/run/lock cannot be written here");
        other.start(u"sleep"_s, {u"30"_s});
        QVERIFY(other.waitForStarted());
        QTest::qWait(100);
        lock.write(QByteArray::number(other.processId()).rightJustified(10, ' ') + "\n");
        lock.close();
        must_mention =
            must_mention.arg(other.processId()).arg(QFileInfo(module.device()).fileName());
    }
    const QString name = holder == u"none"_s ? u"/dev/kestavo-no-such-port"_s : module.device();
    error.clear();
    QVERIFY(!SerialLink::open(name, q, &error));
    if (!lock_file.isEmpty())
        QFile::remove(lock_file);
    other.kill();
    other.waitForFinished();
    QVERIFY2(error.contains(must_mention), qPrintable(error));
    QVERIFY(q.empty());
    // Once the other program has let go, the port opens.
    if (holder == u"program"_s || holder == u"lock"_s) {
        auto link = SerialLink::open(name, q, &error);
        QVERIFY2(link, qPrintable(error));
    }
}

void TestSerialLink::permission_denied_is_told_apart() {
    // The system refuses this user the device: the first-day problem of a
    // serial tool on Linux, told apart from a busy port. Root may open any
    // device, so as root the open runs as "nobody".
    VirtualModuleProcess module;
    const QByteArray device = QFile::encodeName(module.device());
    QVERIFY(::chmod(device.constData(), ::geteuid() == 0 ? 0600 : 0) == 0);
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"KESTAVO_PROBE_DEVICE"_s, module.device());
    // The probe only answers what the open says; a thread checker's findings
    // inside Qt's uninstrumented libraries belong to the main run.
    // (The suppressions file may lie where the probe's user cannot read it.)
    if (env.contains(u"TSAN_OPTIONS"_s))
        env.insert(u"TSAN_OPTIONS"_s, u"report_bugs=0:die_after_fork=0"_s);
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    const QString self = QCoreApplication::applicationFilePath();
    if (::geteuid() == 0)
        probe.start(u"setpriv"_s, {u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s,
                                   self, u"probe_open_as_another_user"_s});
    else
        probe.start(self, {u"probe_open_as_another_user"_s});
    QVERIFY(probe.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(probe.readAll());
    QVERIFY2(probe.exitCode() == 0 && out.contains(u"PASS   : TestSerialLink::probe_open"_s),
             qPrintable(out));
}

void TestSerialLink::probe_open_as_another_user() {
    const QString device = qEnvironmentVariable("KESTAVO_PROBE_DEVICE");
    if (device.isEmpty())
        QSKIP("run by permission_denied_is_told_apart");
    DataQueue q;
    QString error;
    SerialLink::OpenFailure failure = SerialLink::OpenFailure::Other;
    QVERIFY(!SerialLink::open(device, q, &error, &failure));
    QVERIFY2(failure == SerialLink::OpenFailure::PermissionDenied, qPrintable(error));
}

void TestSerialLink::registry_lists_running_modules_only() {
    const QString dir = virtual_registry_dir();
    QVERIFY(dir.startsWith(runtime_dir_.path()));
    QString device;
    {
        VirtualModuleProcess module;
        device = module.device();
        QVERIFY(!port_names(enumerate_ports()).contains(device)); // the platform's list alone
        QVERIFY(list_virtual_modules().contains(device));
        // A stale entry (a process that is gone) and one that does not point
        // at a terminal are skipped.
        QFile stale(dir + u"/999999999"_s);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("/dev/pts/0\n");
        stale.close();
        QFile not_tty(dir + u'/' + QString::number(QCoreApplication::applicationPid()));
        QVERIFY(not_tty.open(QIODevice::WriteOnly));
        not_tty.write("/etc/passwd\n");
        not_tty.close();
        QCOMPARE(list_virtual_modules(), QStringList{device});
        not_tty.remove();
        stale.remove();
    }
    QVERIFY(!list_virtual_modules().contains(device));
    QVERIFY(QDir(dir).entryList(QDir::Files).isEmpty());
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(dir).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0700u);
}

void TestSerialLink::upload_keeps_the_module_pause_data() {
    // The module needs 0.1 s between frames to store a preset; an upload
    // that pauses less loses presets. The pause is measured where the tool
    // writes (a module process that runs late cannot judge it): from the
    // moment the system took a frame's last byte to the moment the next is
    // handed to the port. The 10 ms row shows that the measure catches a
    // short pause.
    QTest::addColumn<int>("pause_ms");
    QTest::addColumn<bool>("kept");
    QTest::newRow("the upload's own pause") << int(UploadSequence::FRAME_PAUSE_MS) << true;
    QTest::newRow("10 ms") << 10 << false;
}

void TestSerialLink::upload_keeps_the_module_pause() {
    QFETCH(int, pause_ms);
    QFETCH(bool, kept);
    QVERIFY(UploadSequence::FRAME_PAUSE_MS >= 100);
    Linked l;
    QVERIFY2(l.link, qPrintable(l.error));
    struct Write {
        QByteArray bytes;
        qint64 started_ns, finished_ns;
    };
    QList<Write> writes;
    connect(l.link.get(), &SerialLink::written_out,
            [&writes](const QByteArray& bytes, qint64 started, qint64 finished) {
                writes.append({bytes, started, finished});
            });
    UploadSequence upload;
    upload.set_timing(pause_ms, UploadSequence::CONFIRM_WAIT_MS);
    FrameValues v{};
    v.fill(1);
    upload.start(l.link.get(), [&v](const QString& tag) -> std::optional<QByteArray> {
        v[0] = std::uint8_t(QStringView(tag).sliced(1).toInt());
        return encode_frame(v).frame;
    });
    QTRY_VERIFY(!upload.running());
    QTRY_COMPARE(writes.size(), 4);
    qint64 shortest_ns = std::numeric_limits<qint64>::max();
    for (qsizetype i = 1; i < writes.size(); ++i) {
        QVERIFY(writes[i].bytes.startsWith('P' + QByteArray::number(i + 1)));
        shortest_ns = std::min(shortest_ns, writes[i].started_ns - writes[i - 1].finished_ns);
    }
    const qint64 needed_ns = qint64(UploadSequence::FRAME_PAUSE_MS) * 1'000'000;
    if (!kept && shortest_ns >= needed_ns)
        QSKIP("the machine ran every 10 ms pause past 0.1 s: a short pause cannot be shown");
    QVERIFY2((shortest_ns >= needed_ns) == kept,
             qPrintable(u"shortest pause %1 ms"_s.arg(double(shortest_ns) / 1e6)));
    // The module takes them all: it does not judge the spacing itself.
    QVERIFY(l.module.wait_for_frames(4));
    QCOMPARE(l.module.frame_log().filter(u"took "_s).size(), 4);
}

void TestSerialLink::module_checks_spacing_when_asked() {
    // With --check-spacing the module refuses a frame read sooner than 0.1 s
    // after the one before (for trying a tool by hand).
    Linked l({u"--check-spacing"_s});
    QVERIFY2(l.link, qPrintable(l.error));
    FrameValues v{};
    v.fill(1);
    QVERIFY(l.link->write(encode_frame(v).frame, &l.error));
    QVERIFY(l.link->write(encode_frame(v).frame, &l.error));
    QVERIFY(l.module.wait_for_frames(2));
    QVERIFY(l.module.frame_log().value(0).startsWith(u"took "_s));
    QVERIFY(l.module.frame_log().value(1).contains(u"sooner than 0.1 s"_s));
}

void TestSerialLink::module_idles_with_its_input_closed_data() {
    QTest::addColumn<bool>("port_open");
    QTest::newRow("nobody holds its port") << false;
    QTest::newRow("its port open") << true;
}

void TestSerialLink::module_idles_with_its_input_closed() {
    // A module started with its input closed (a script's </dev/null, a demo
    // whose input ended) waits without spinning, whoever holds its port.
    QFETCH(bool, port_open);
    VirtualModuleProcess module;
    QVERIFY(!module.device().isEmpty());
    module.process().closeWriteChannel();
    DataQueue q;
    QString error;
    std::unique_ptr<SerialLink> link;
    if (port_open) {
        link = SerialLink::open(module.device(), q, &error);
        QVERIFY2(link, qPrintable(error));
    }
    const auto cpu_s = [&module] {
        QFile stat(u"/proc/%1/stat"_s.arg(module.process().processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return -1.0;
        // utime and stime are the 14th and 15th fields, counted after the
        // command's closing parenthesis.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return double(f.value(11).toLongLong() + f.value(12).toLongLong()) /
               double(::sysconf(_SC_CLK_TCK));
    };
    QTest::qWait(300); // it has seen its input close
    const double before = cpu_s();
    QVERIFY(before >= 0);
    QTest::qWait(3000);
    const double used = cpu_s() - before;
    // Spinning would take most of the three seconds; waking a hundred times
    // a second takes a few hundredths.
    QVERIFY2(used < 0.5, qPrintable(u"%1 s of CPU in 3 s"_s.arg(used)));
    QCOMPARE(module.process().state(), QProcess::Running);
}

void TestSerialLink::read_upload_read_round() {
    Linked l;
    QVERIFY2(l.link, qPrintable(l.error));
    auto& [module, q, error, link] = l;
    ConfigStore store;
    const LabelPrefixes en{u"Preset"_s, u"CV"_s};
    module.command("hold");
    auto reports = collect(q, [](const InboundEntry& e) { return e.text.startsWith(u"P4="_s); });
    QCOMPARE(reports.size(), size_t(4));
    for (const auto& e : reports)
        QCOMPARE(store.parse_data(e.text, en).outcome, ReportCheck::Report);

    store.update_config_data(u"Preset3-CV2"_s, 3, 74);
    store.update_config_data(u"Preset3-CV2"_s, 2, 3);
    for (const QString& tag : {u"P1"_s, u"P2"_s, u"P3"_s, u"P4"_s}) {
        const FrameEncoding f = encode_frame(*store.frame_values(tag));
        QVERIFY(f.ok);
        QVERIFY2(link->write(f.frame, &error), qPrintable(error));
        QTest::qWait(UploadSequence::FRAME_PAUSE_MS); // the module needs it
    }
    auto acks = collect(q, [](const InboundEntry& e) { return e.text == u"Recv Success P4"_s; });
    QCOMPARE(texts(acks), (QStringList{u"Recv Success P1"_s, u"Recv Success P2"_s,
                                       u"Recv Success P3"_s, u"Recv Success P4"_s}));
    module.command("hold");
    reports = collect(q, [](const InboundEntry& e) { return e.text.startsWith(u"P4="_s); });
    QCOMPARE(reports.size(), size_t(4));
    QCOMPARE(reports[2].text, u"P3=3,1,0,1,1,3,74,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1"_s);
}

void TestSerialLink::module_checks_frames_strictly_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("taken");
    const QByteArray good = "P1#01010001010001010001010001010001010001010001010001;";
    QTest::newRow("good") << good << true;
    QTest::newRow("upper-case hex") << QByteArray(good).replace("P1#01", "P1#0A") << false;
    QTest::newRow("preset 5") << QByteArray(good).replace("P1#01", "P5#05") << false;
    QTest::newRow("first byte differs") << QByteArray(good).replace("P1#01", "P1#02") << false;
    QTest::newRow("short") << QByteArray("P1#0101;") << false;
    QTest::newRow("not hex") << QByteArray(good).replace("P1#0101", "P1#01zz") << false;
}

void TestSerialLink::module_checks_frames_strictly() {
    QFETCH(QByteArray, frame);
    QFETCH(bool, taken);
    Linked l;
    QVERIFY2(l.link, qPrintable(l.error));
    QVERIFY(l.link->write(frame, &l.error));
    QVERIFY(l.module.wait_for_frames(1));
    QCOMPARE(l.module.frame_log().value(0).startsWith(u"took "_s), taken);
    QVERIFY(l.module.frame_log().value(0).contains(QString::fromLatin1(frame)));
    const auto got = collect(l.q, [](const InboundEntry&) { return true; });
    QCOMPARE(got.size(), size_t(1));
    QCOMPARE(got[0].text.startsWith(u"Recv Success"_s), taken);
}

void TestSerialLink::module_holds_after_the_port_opens_data() {
    QTest::addColumn<QStringList>("module");
    QTest::newRow("after a pause") << QStringList{u"--hold-after"_s, u"0.2"_s};
    // The reports start as the port opens, while the link still checks who
    // else holds it (made slow here): only what came before the open is
    // thrown away.
    QTest::newRow("as it opens") << QStringList{u"--hold-on-open"_s};
}

void TestSerialLink::module_holds_after_the_port_opens() {
    QFETCH(QStringList, module);
    PortWorker::set_after_open_seam([] { QThread::msleep(150); });
    const auto unset = qScopeGuard([] { PortWorker::set_after_open_seam({}); });
    Linked l(module);
    QVERIFY2(l.link, qPrintable(l.error));
    const auto reports =
        collect(l.q, [](const InboundEntry& e) { return e.text.startsWith(u"P4="_s); });
    QCOMPARE(reports.size(), size_t(4));
    QCOMPARE(reports[0].text, u"P1=1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1"_s);
}

QTEST_GUILESS_MAIN(TestSerialLink)
#include "test_serial_link.moc"
