// kestavo-bench: measures the editor and prints figures. Each figure is
// measured beside its reference in the same run.
//   kestavo-bench core                  reports parsed and frames encoded per second
//   kestavo-bench startup [N]           start-up time and peak memory vs a bare Qt window
//   kestavo-bench report-latency [N]    time from a report leaving the module to its rows
//   kestavo-bench upload [N]            wall time of an upload vs the wire-and-pause limit
//   kestavo-bench idle [SECONDS]        CPU used while connected and idle, and after a hang-up
//   kestavo-bench soak [CYCLES] [HANGUPS] connect/disconnect cycles and hang-ups; checks that
//                                       descriptors and threads return to their baseline
#include "config_store.h"
#include "data_queue.h"
#include "editable_serial_viewer.h"
#include "mapping_diff.h"
#include "mapping_file.h"
#include "mapping_model.h"
#include "mapping_sheet.h"
#include "mapping_table_view.h"
#include "message_log.h"
#include "protocol.h"
#include "virtual_module_registry.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace kestavo;
using namespace Qt::StringLiterals;

namespace {

QString g_module_path;

struct NoDialogs : Dialogs {
    void information(QWidget*, const QString&, const QString&) override { ++boxes; }
    void warning(QWidget*, const QString&, const QString& t) override {
        std::fprintf(stderr, "warning: %s\n", qPrintable(t));
    }
    void error(QWidget*, const QString&, const QString& t) override {
        std::fprintf(stderr, "error: %s\n", qPrintable(t));
    }
    bool question(QWidget*, const QString&, const QString&, bool) override { return true; }
    int boxes = 0;
};

void run_for(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool run_until(const std::function<bool()>& done, int timeout_ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeout_ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p / 100.0 * double(v.size() - 1) + 0.5));
    return v[i];
}

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A "Vm...:" figure of /proc/self/status, in KiB.
long status_kib(const QByteArray& field) {
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(field + ':'))
            return l.mid(field.size() + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

long peak_rss_kib() {
    return status_kib("VmHWM");
}

void row(const char* name, double value, const char* unit, const QString& against = {}) {
    std::printf("| %-44s | %12.3f %-6s | %s\n", name, value, unit, qPrintable(against));
    std::fflush(stdout);
}

// A virtual module to talk to, and the editor connected to it.
struct Connected {
    bool registry = false; // ports from the virtual modules' registry
    QProcess module;
    QString device;
    NoDialogs dialogs;
    std::unique_ptr<EditableSerialViewer> viewer;

    bool start(const QStringList& args = {}) {
        module.setProgram(g_module_path);
        module.setArguments(args);
        module.start();
        if (!module.waitForStarted(5000) || !module.waitForReadyRead(5000))
            return false;
        device = QString::fromLocal8Bit(module.readLine()).trimmed();
        ViewerOptions o;
        o.dialogs = &dialogs;
        o.tip_delay_ms = 10;
        o.watch_paths = {u"/dev"_s}; // as the program follows its ports
        if (registry) {
            // The virtual modules' registry, as the program lists them.
            o.enumerate_ports = list_virtual_module_ports;
            o.watch_paths << virtual_registry_dir();
        }
        viewer = std::make_unique<EditableSerialViewer>(o);
        viewer->show();
        viewer->findChild<QComboBox*>(u"port_combo"_s)->setEditText(device);
        viewer->toggle_serial();
        return viewer->is_serial_open() && run_until([&] { return dialogs.boxes > 0; }, 3000);
    }
    void command(const QByteArray& c) {
        module.write(c + "\n");
        module.waitForBytesWritten(1000);
    }
    ~Connected() {
        if (viewer)
            viewer->close();
        if (module.state() != QProcess::NotRunning) {
            command("quit");
            if (!module.waitForFinished(2000))
                module.kill();
        }
    }
};

int bench_core() {
    const QString report = u"P2=2,1,0,74,1,0,71,2,1,60,2,2,100,3,3,0,10,0,7,16,0,1,1,0,255"_s;
    const LabelPrefixes en{u"Preset"_s, u"CV"_s};
    ConfigStore store;
    constexpr int N = 200000;
    QElapsedTimer t;
    t.start();
    int ok = 0;
    for (int i = 0; i < N; ++i)
        ok += store.parse_data(report, en).outcome == ReportCheck::Report;
    const double parse_s = double(t.nsecsElapsed()) / 1e9;
    const QByteArray raw = report.toUtf8() + "\r\n";
    t.restart();
    for (int i = 0; i < N; ++i)
        ok += is_forwarded_line(decode_line(raw));
    const double decode_s = double(t.nsecsElapsed()) / 1e9;
    const FrameValues v = *store.frame_values(u"P2"_s);
    t.restart();
    qsizetype bytes = 0;
    for (int i = 0; i < N; ++i)
        bytes += encode_frame(v).frame.size();
    const double encode_s = double(t.nsecsElapsed()) / 1e9;
    if (ok != 2 * N || bytes != qsizetype(N) * 54)
        return 1;
    row("reports parsed into the store (parse_data)", N / parse_s, "/s", u"8 rows each"_s);
    row("received lines decoded and filtered", N / decode_s, "/s");
    row("frames encoded", N / encode_s, "/s", u"the wire carries ~58 frames/s"_s);
    return 0;
}

// The child of the start-up benchmark: builds its window, waits until it is
// shown, and prints the time since the process started and its peak memory.
int startup_child(const QString& kind, qint64 spawn_ms) {
    std::unique_ptr<QWidget> w;
    NoDialogs dialogs;
    DataQueue queue;
    if (kind == u"editor"_s) {
        ViewerOptions o;
        o.dialogs = &dialogs;
        o.queue = &queue;
        w = std::make_unique<EditableSerialViewer>(o); // its first poll runs in here
    } else {
        // "bare": the reference; "bare-zh": the same with one Chinese label,
        // which adds the cost of loading a CJK font that any Chinese window pays.
        auto* bare =
            new QLabel(kind == u"bare-zh"_s ? u"Kestavo 映射编辑与上传工具 v1.0"_s : u"bare"_s);
        w.reset(bare);
        w->resize(960, 720);
    }
    w->show();
    run_until([&] { return w->windowHandle() && w->windowHandle()->isExposed(); }, 10000);
    QCoreApplication::processEvents();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    std::printf("ready %lld %ld\n", static_cast<long long>(now - spawn_ms), peak_rss_kib());
    std::fflush(stdout);
    return 0;
}

int bench_startup(const QString& self, int runs) {
    const QString platforms[] = {u"offscreen"_s, u"xcb"_s};
    for (const QString& platform : platforms) {
        if (platform == u"xcb"_s && qEnvironmentVariableIsEmpty("DISPLAY")) {
            std::printf("| %-44s | %19s | no DISPLAY (run under xvfb-run)\n", "start-up under X",
                        "skipped");
            continue;
        }
        std::vector<double> t[3], m[3];
        const QString kinds[3] = {u"editor"_s, u"bare"_s, u"bare-zh"_s};
        for (int i = 0; i < runs; ++i) {
            for (int k = 0; k < 3; ++k) {
                QProcess p;
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(u"QT_QPA_PLATFORM"_s, platform);
                p.setProcessEnvironment(env);
                const qint64 spawn = QDateTime::currentMSecsSinceEpoch();
                p.start(self, {u"--startup-child"_s, kinds[k], QString::number(spawn)});
                p.waitForFinished(30000);
                const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
                if (parts.size() != 3 || parts[0] != "ready")
                    return 1;
                t[k].push_back(parts[1].toDouble());
                m[k].push_back(parts[2].toDouble() / 1024.0);
            }
        }
        const double te = percentile(t[0], 50), tb = percentile(t[1], 50);
        const double me = percentile(m[0], 50), mb = percentile(m[1], 50);
        const QByteArray n1 = ("start-up to shown, " + platform + " (median)").toUtf8();
        const QByteArray n2 = ("peak resident memory, " + platform + " (median)").toUtf8();
        const double tz = percentile(t[2], 50), mz = percentile(m[2], 50);
        row(n1.constData(), te, "ms",
            u"bare Qt window %1 ms, ratio %2 (goal <= 1.2); bare window with a Chinese label %3 ms, ratio %4"_s
                .arg(tb)
                .arg(te / tb, 0, 'f', 2)
                .arg(tz)
                .arg(te / tz, 0, 'f', 2));
        row(n2.constData(), me, "MiB",
            u"bare Qt window %1 MiB, ratio %2 (goal <= 1.2); bare window with a Chinese label %3 MiB, ratio %4"_s
                .arg(mb, 0, 'f', 1)
                .arg(me / mb, 0, 'f', 2)
                .arg(mz, 0, 'f', 1)
                .arg(me / mz, 0, 'f', 2));
    }
    return 0;
}

int bench_report_latency(int reports) {
    Connected c;
    if (!c.start())
        return 1;
    MappingModel* model = c.viewer->mapping();
    int inserted = 0;
    QObject::connect(
        model, &QAbstractItemModel::rowsInserted, model,
        [&](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> phase(0, 100);
    std::vector<double> ms;
    for (int i = 0; i < reports; ++i) {
        run_for(phase(rng)); // spread the reports over the poll's phase
        inserted = 0;
        QString line = u"P1=1"_s;
        for (int cv = 0; cv < 8; ++cv)
            line += u",1,0,%1"_s.arg(i % 256);
        QElapsedTimer t;
        t.start();
        c.command("send " + line.toUtf8());
        if (!run_until([&] { return inserted >= 8; }, 5000))
            return 1;
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    row("report to table, p50", percentile(ms, 50), "ms",
        u"%1 reports; bound set by the 100 ms poll"_s.arg(reports));
    row("report to table, p99", percentile(ms, 99), "ms", u"goal <= 110 ms"_s);
    return 0;
}

int bench_upload(int runs) {
    Connected c;
    if (!c.start())
        return 1;
    c.command("hold");
    if (!run_until([&] { return c.viewer->mapping()->rowCount() == 32; }, 5000))
        return 1;
    std::vector<double> s;
    for (int i = 0; i < runs; ++i) {
        const int boxes = c.dialogs.boxes;
        QElapsedTimer t;
        t.start();
        c.viewer->upload_config();
        if (!run_until([&] { return !c.viewer->uploading(); }, 5000))
            return 1;
        s.push_back(double(t.nsecsElapsed()) / 1e9);
        if (c.dialogs.boxes != boxes + 1)
            return 1;
        run_for(200); // let the acknowledgements be logged
    }
    const double limit = 4 * (54 * 10 / 31250.0 + 0.1);
    const double med = percentile(s, 50);
    row("upload of four presets (median)", med * 1000, "ms",
        u"limit of the wire and pauses %1 ms, ratio %2 (goal <= 1.05)"_s
            .arg(limit * 1000, 0, 'f', 1)
            .arg(med / limit, 0, 'f', 3));
    return 0;
}

// The module restarts after an upload: from its new device's appearance to
// the port reopened, and from the button's hold to the read-back line (the
// module's four reports on the line included).
int bench_restart(int runs) {
    std::vector<double> back, read_back;
    for (int i = 0; i < runs; ++i) {
        Connected c;
        c.registry = true;
        if (!c.start({u"--serial"_s, u"KST-BENCH"_s}))
            return 1;
        const auto log_has = [&](const QString& text) {
            return c.viewer->findChild<QPlainTextEdit*>(u"log_text"_s)
                ->toPlainText()
                .contains(text);
        };
        c.command("hold");
        if (!run_until([&] { return c.viewer->mapping()->rowCount() == 32; }, 5000))
            return 1;
        c.viewer->upload_config();
        run_until([&] { return !c.viewer->uploading(); }, 5000);
        run_for(300);
        c.command("restart 1");
        if (!run_until([&] { return c.module.canReadLine(); }, 5000))
            return 1;
        QElapsedTimer t;
        t.start();
        if (!run_until([&] { return log_has(u"已重新打开端口"_s); }, 5000))
            return 1;
        back.push_back(double(t.nsecsElapsed()) / 1e6);
        run_for(200);
        t.restart();
        c.command("hold");
        if (!run_until([&] { return log_has(u"读回："_s); }, 5000))
            return 1;
        read_back.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    row("module restart: back on the line to reopened (median)", percentile(back, 50), "ms",
        u"goal <= 1000 ms; worst %1 ms"_s.arg(*std::max_element(back.begin(), back.end()), 0, 'f',
                                              0));
    row("module restart: hold to read-back line (median)", percentile(read_back, 50), "ms",
        u"the four reports on the line and the 100 ms poll included; worst %1 ms"_s.arg(
            *std::max_element(read_back.begin(), read_back.end()), 0, 'f', 0));
    return 0;
}

int bench_idle(int seconds) {
    Connected c;
    if (!c.start())
        return 1;
    double before = cpu_seconds();
    run_for(seconds * 1000);
    const double connected = (cpu_seconds() - before) / seconds * 100;
    c.command("hangup");
    c.module.waitForFinished(3000);
    run_for(500);
    before = cpu_seconds();
    run_for(seconds * 1000);
    const double hung_up = (cpu_seconds() - before) / seconds * 100;
    row("CPU while connected and idle", connected, "% core",
        u"over %1 s, poll included (goal < 1%)"_s.arg(seconds));
    row("CPU after a hang-up", hung_up, "% core", u"over %1 s (goal < 1%)"_s.arg(seconds));
    return 0;
}

int count_entries(const QString& dir) {
    return int(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

int bench_soak(int cycles, int hangups) {
    NoDialogs dialogs;
    ViewerOptions o;
    o.dialogs = &dialogs;
    o.tip_delay_ms = 1;
    EditableSerialViewer viewer(o);
    viewer.show();
    auto start_module = [](QProcess& m) {
        m.setProgram(g_module_path);
        m.start();
        return m.waitForStarted(5000) && m.waitForReadyRead(5000)
                   ? QString::fromLocal8Bit(m.readLine()).trimmed()
                   : QString();
    };
    auto connect_to = [&](const QString& device) {
        viewer.findChild<QComboBox*>(u"port_combo"_s)->setEditText(device);
        const int boxes = dialogs.boxes;
        viewer.toggle_serial();
        return viewer.is_serial_open() && run_until([&] { return dialogs.boxes > boxes; }, 3000);
    };
    auto error_lines = [&] {
        return int(viewer.findChild<MessageLog*>(u"log_text"_s)
                       ->toPlainText()
                       .count(u"Serial receive error"_s));
    };
    auto quit = [](QProcess& m) {
        m.write("quit\n");
        if (!m.waitForFinished(3000))
            m.kill();
    };

    QProcess module;
    const QString device = start_module(module);
    // warm-up: Qt creates some things once
    if (!connect_to(device))
        return 1;
    viewer.toggle_serial();
    run_for(100);
    const int fds0 = count_entries(u"/proc/self/fd"_s);
    const int threads0 = count_entries(u"/proc/self/task"_s);
    int max_threads = threads0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < cycles; ++i) {
        if (!connect_to(device))
            return 1;
        max_threads = std::max(max_threads, count_entries(u"/proc/self/task"_s));
        viewer.toggle_serial();
    }
    run_for(100);
    const int fds1 = count_entries(u"/proc/self/fd"_s);
    const int threads1 = count_entries(u"/proc/self/task"_s);
    const double cycle_ms = double(t.elapsed()) / cycles;
    quit(module);
    run_for(100);
    const int fds_no_module = count_entries(u"/proc/self/fd"_s);

    int wrong = 0;
    for (int i = 0; i < hangups; ++i) {
        QProcess m;
        const QString d = start_module(m);
        if (!connect_to(d))
            return 1;
        const int before = error_lines();
        m.write("hangup\n");
        m.waitForFinished(3000);
        run_until([&] { return error_lines() > before; }, 3000);
        run_for(150); // a second error line would show up here
        wrong += error_lines() - before != 1;
        viewer.toggle_serial(); // the user disconnects; the next pass reconnects
    }
    run_for(100);
    const int fds2 = count_entries(u"/proc/self/fd"_s);
    const int threads2 = count_entries(u"/proc/self/task"_s);
    viewer.close();

    row("connect/disconnect cycles", cycles, "", u"%1 ms per cycle"_s.arg(cycle_ms, 0, 'f', 1));
    row("open descriptors: baseline / after cycles", fds0, "",
        u"after cycles %1; without the module %2, after hang-ups %3"_s.arg(fds1)
            .arg(fds_no_module)
            .arg(fds2));
    row("threads: baseline / peak while connected", threads0, "",
        u"peak %1, after cycles %2, after hang-ups %3"_s.arg(max_threads)
            .arg(threads1)
            .arg(threads2));
    row("hang-ups without exactly one error line", wrong, "", u"of %1 hang-ups"_s.arg(hangups));
    const bool ok = fds1 == fds0 && fds2 == fds_no_module && threads1 == threads0 &&
                    threads2 == threads0 && wrong == 0;
    std::printf("soak: %s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}

// The window thread's longest stall: a 10 ms timer that notes how late it fires.
struct StallMeter {
    StallMeter() {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            worst = std::max(worst, ms - 10);
            clock.restart();
        });
        clock.start();
        timer.start();
    }
    QTimer timer;
    QElapsedTimer clock;
    double worst = 0;
};

long rss_kib() {
    return status_kib("VmRSS");
}

// One case of the hostile-module benchmark, in a process of its own so that
// its peak memory is its own: connects, sends the module a command, and
// prints the longest stall of the window thread and the growth of the peak.
int hostile_child(const QString& name) {
    struct Case {
        const char* name;
        QByteArray command;
        int run_ms;
        int rows; // wait for this many rows, if not 0
    };
    const Case cases[] = {
        {"line-1mb", "long", 3000, 0},
        {"nolf-5mb", "nolf 5000000", 3000, 0},
        {"distinct-3000", "distinct 3000", 120000, 3000 * 8 + 32},
        {"wire-flood-60s", "flood 48 60", 61000, 0},
        {"flood-10k-10s", "flood 10000 10", 12000, 0},
        // A 1 MiB file (four presets, the rest comments) opened over a table
        // loaded with 3,000 presets; "took" is the open's time.
        {"open-1mib", "distinct 3000", 120000, 3000 * 8 + 32},
        // The module stops reading and its line buffer is full; an upload
        // waits for its first write (5 s) while the stall is measured.
        {"stalled-upload", "", 7000, 0},
    };
    const Case* c = nullptr;
    for (const Case& k : cases)
        if (name == QLatin1String(k.name))
            c = &k;
    if (!c)
        return 2;
    Connected link;
    if (!link.start())
        return 1;
    link.command("hold");
    run_until([&] { return link.viewer->mapping()->rowCount() == 32; }, 5000);
    run_for(500);
    const long peak0 = peak_rss_kib();
    StallMeter meter;
    QElapsedTimer t;
    t.start();
    if (name == u"stalled-upload"_s) {
        ::kill(pid_t(link.module.processId()), SIGSTOP);
        const int fd =
            ::open(QFile::encodeName(link.device).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
        const QByteArray junk(1024, '\n');
        while (fd >= 0 && ::write(fd, junk.constData(), size_t(junk.size())) > 0) {
        }
        if (fd >= 0)
            ::close(fd);
        link.viewer->upload_config();
    } else {
        link.command(c->command);
    }
    if (c->rows) {
        while (link.viewer->mapping()->rowCount() < c->rows && t.elapsed() < c->run_ms)
            run_for(50);
    } else {
        run_for(c->run_ms);
    }
    double took = double(t.elapsed()) / 1000.0;
    if (name == u"open-1mib"_s) {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"big.kmap"_s);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        QByteArray text;
        for (int p = 1; p <= 4; ++p) {
            text += "P" + QByteArray::number(p) + "=" + QByteArray::number(p);
            text += QByteArray(",1,0,1").repeated(8) + "\n";
        }
        const QByteArray comment = "# " + QByteArray(76, 'x') + "\n";
        while (text.size() + comment.size() <= MappingFile::MAX_BYTES)
            text += comment;
        file.write(text);
        file.close();
        QElapsedTimer open_clock;
        open_clock.start();
        const bool opened = link.viewer->open_file(path);
        took = double(open_clock.nsecsElapsed()) / 1e9;
        if (!opened || link.viewer->mapping()->rowCount() != 32)
            return 1;
    }
    run_for(500); // what is left of the work after the stream
    std::printf("result %.1f %ld %ld %.3f %d\n", meter.worst, peak_rss_kib() - peak0, rss_kib(),
                took, link.viewer->mapping()->rowCount());
    std::fflush(stdout);
    return 0;
}

int bench_hostile(const QString& self, const QStringList& only) {
    const char* const names[][2] = {
        {"line-1mb", "one 1 MB line (goal: stall <= 200 ms)"},
        {"nolf-5mb", "5 MB without a line feed (goal <= 200 ms)"},
        {"distinct-3000", "3,000 distinct presets"},
        {"wire-flood-60s", "48 reports/s for 60 s (goal <= 100 ms)"},
        {"flood-10k-10s", "10,000 reports/s for 10 s"},
        {"open-1mib", "1 MiB file over 3,000 presets (goal open <= 1 s)"},
        {"stalled-upload", "upload to a stopped module, buffer full (goal <= 100 ms)"},
    };
    for (const auto& [name, label] : names) {
        if (!only.isEmpty() && !only.contains(QLatin1String(name)))
            continue;
        QProcess p;
        p.start(self, {u"--hostile-child"_s, QLatin1String(name)});
        p.waitForFinished(200000);
        const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
        if (parts.size() != 6 || parts[0] != "result") {
            std::printf("| %-44s | %19s |\n", label, "failed");
            continue;
        }
        const QByteArray n = QByteArray("stall: ") + label;
        row(n.constData(), parts[1].toDouble(), "ms",
            u"peak memory +%1 MiB (goal <= 20), resident %2 MiB after; %3 s, %4 rows"_s
                .arg(parts[2].toDouble() / 1024.0, 0, 'f', 1)
                .arg(parts[3].toDouble() / 1024.0, 0, 'f', 1)
                .arg(QString::fromLatin1(parts[4]), QString::fromLatin1(parts[5])));
    }
    return 0;
}

} // namespace

// Editing many cells on the window thread, through the table as the owner
// does it: a 32 x 3 block pasted at the first value cell, the paste undone,
// and a fill down over 32 cells; each the median of `runs`, the log line and
// the table's repaint included.
int bench_batch(int runs) {
    NoDialogs dialogs;
    DataQueue queue;
    ViewerOptions o;
    o.dialogs = &dialogs;
    o.queue = &queue;
    o.port_poll_ms = 0;
    EditableSerialViewer viewer(o);
    viewer.show();
    run_for(100);
    for (int p = 1; p <= 4; ++p) {
        QByteArray line = "P1=" + QByteArray::number(p);
        for (int cv = 0; cv < 8; ++cv)
            line += ",1,0," + QByteArray::number(cv);
        queue.put({InboundEntry::Line, QString::fromLatin1(line), u"Module"_s});
    }
    viewer.check_data_queue();
    auto* table = viewer.findChild<MappingTableView*>(u"table"_s);
    MappingModel* model = viewer.mapping();
    if (!table || model->rowCount() != 32)
        return 1;
    std::vector<double> paste, undo, fill;
    const auto ms = [](const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; };
    for (int i = 0; i < runs; ++i) {
        QString block;
        for (int r = 0; r < 32; ++r)
            block += u"%1\tNOTE_ON_OFF\t%2\n"_s.arg(1 + (r + i) % 16).arg((r * 7 + i) % 128);
        QGuiApplication::clipboard()->setText(block);
        table->setCurrentIndex(model->index(0, 1));
        QElapsedTimer t;
        t.start();
        table->paste();
        table->viewport()->repaint(); // the frame that shows it, in the figure
        paste.push_back(ms(t));
        run_for(20);
        t.restart();
        viewer.undo_stack()->undo();
        table->viewport()->repaint();
        undo.push_back(ms(t));
        run_for(20);
        table->setCurrentIndex(model->index(0, 3));
        table->selectionModel()->select(QItemSelection(model->index(0, 3), model->index(31, 3)),
                                        QItemSelectionModel::ClearAndSelect);
        model->setData(model->index(0, 3), qlonglong(100 + i));
        t.restart();
        table->fill_down();
        table->viewport()->repaint();
        fill.push_back(ms(t));
        run_for(20);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    row("paste of a 32 x 3 block (median)", median(paste), "ms", u"goal <= 16 ms"_s);
    row("undo of that paste (median)", median(undo), "ms", u"goal <= 16 ms"_s);
    row("fill down over 32 cells (median)", median(fill), "ms", {});
    viewer.close();
    return 0;
}

// The mapping sheet and the comparison: a PDF export of a named mapping,
// and a compare of two files read from disk (the reading included).
int bench_sheet(int runs) {
    QTemporaryDir dir;
    const auto mapping_file = [&dir](const QString& name, int offset) {
        QByteArray text;
        for (int p = 1; p <= 4; ++p) {
            text += "#@name P" + QByteArray::number(p) + " = Set " + QByteArray::number(p) + "\n";
            for (int cv = 1; cv <= 8; ++cv)
                text += "#@name P" + QByteArray::number(p) + " CV" + QByteArray::number(cv) +
                        " = 输入 " + QByteArray::number(cv) + "\n";
            QByteArray line = "P" + QByteArray::number(p) + "=" + QByteArray::number(p);
            for (int cv = 0; cv < 8; ++cv)
                line += "," + QByteArray::number(1 + cv) + "," + QByteArray::number(cv % 4) + "," +
                        QByteArray::number((cv * 9 + offset) % 128);
            text += line + "\n";
        }
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    };
    const QString a = mapping_file(u"a.kmap"_s, 0);
    const QString b = mapping_file(u"b.kmap"_s, 1);
    const auto ms = [](const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; };
    std::vector<double> pdf, compare;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const auto ma = MappingFile::mapping_of(MappingFile::read(a));
        const auto mb = MappingFile::mapping_of(MappingFile::read(b));
        const auto differences = MappingDiff::compare(ma, mb);
        compare.push_back(ms(t));
        if (differences.size() != 32)
            return 1;
        QString error;
        t.restart();
        if (!MappingSheet(ma, u"a.kmap"_s).write(dir.filePath(u"sheet.pdf"_s), &error))
            return 1;
        pdf.push_back(ms(t));
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    row("compare of two files, read included (median)", median(compare), "ms", u"goal <= 50 ms"_s);
    row("PDF export of a named mapping (median)", median(pdf), "ms", u"goal <= 300 ms"_s);
    row("PDF export, first run (fonts loaded)", pdf.front(), "ms", {});
    return 0;
}

// The command line: check over 1,000 files, and a whole write to the
// virtual module (four frames 0.1 s apart, then the answers), as programs.
int bench_cli(int runs) {
    const QString cli = QCoreApplication::applicationDirPath() + u"/../kestavo-cli"_s;
    QTemporaryDir dir;
    QFile sample(QStringLiteral(KESTAVO_SAMPLE));
    if (!sample.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray text = sample.readAll();
    QStringList files{u"check"_s};
    for (int i = 0; i < 1000; ++i) {
        const QString path = dir.filePath(u"f%1.kmap"_s.arg(i));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        files << path;
    }
    const auto timed = [&cli](const QStringList& args, int* status) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(cli, args);
        p.waitForFinished(60000);
        *status = p.exitCode();
        return double(t.nsecsElapsed()) / 1e6;
    };
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::vector<double> check, write;
    int status = 0;
    for (int i = 0; i < runs; ++i) {
        check.push_back(timed(files, &status));
        if (status != 0)
            return 1;
    }
    QProcess module;
    module.setProgram(g_module_path);
    module.start();
    if (!module.waitForStarted(5000) || !module.waitForReadyRead(5000))
        return 1;
    const QString device = QString::fromLocal8Bit(module.readLine()).trimmed();
    for (int i = 0; i < runs; ++i) {
        write.push_back(timed({u"write"_s, device, QStringLiteral(KESTAVO_SAMPLE)}, &status));
        if (status != 0)
            return 1;
    }
    module.write("quit\n");
    module.waitForFinished(2000);
    // The wire's own limit: four pauses of 0.1 s and four frames of 53 bytes
    // at 115200 baud (10 bits a byte).
    const double wire_ms = 4 * 100 + 4 * 53 * 10 * 1000.0 / 115200;
    row("kestavo-cli check over 1,000 files (median)", median(check), "ms", u"goal <= 1000 ms"_s);
    row("kestavo-cli write, confirmed (median)", median(write), "ms",
        u"goal <= %1 ms (wire x 1.05 + 2 s)"_s.arg(wire_ms * 1.05 + 2000, 0, 'f', 0));
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 4 && qstrcmp(argv[1], "--startup-child") == 0) {
        QApplication app(argc, argv);
        return startup_child(QString::fromLatin1(argv[2]), QByteArray(argv[3]).toLongLong());
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_module_path = QCoreApplication::applicationDirPath() + u"/../tools/kestavo-virtual-module"_s;
    if (argc >= 3 && qstrcmp(argv[1], "--hostile-child") == 0)
        return hostile_child(QString::fromLatin1(argv[2]));
    g_module_path = QCoreApplication::applicationDirPath() + u"/../tools/kestavo-virtual-module"_s;
    const QString what = argc > 1 ? QString::fromLatin1(argv[1]) : u"core"_s;
    const int n = argc > 2 ? QByteArray(argv[2]).toInt() : 0;
    if (what == u"core"_s)
        return bench_core();
    if (what == u"startup"_s)
        return bench_startup(QCoreApplication::applicationFilePath(), n ? n : 11);
    if (what == u"report-latency"_s)
        return bench_report_latency(n ? n : 200);
    if (what == u"upload"_s)
        return bench_upload(n ? n : 10);
    if (what == u"idle"_s)
        return bench_idle(n ? n : 10);
    if (what == u"hostile"_s) {
        QStringList only;
        for (int i = 2; i < argc; ++i)
            only << QString::fromLatin1(argv[i]);
        return bench_hostile(QCoreApplication::applicationFilePath(), only);
    }
    if (what == u"restart"_s)
        return bench_restart(n ? n : 5);
    if (what == u"batch"_s)
        return bench_batch(n ? n : 21);
    if (what == u"cli"_s)
        return bench_cli(n ? n : 5);
    if (what == u"sheet"_s)
        return bench_sheet(n ? n : 21);
    if (what == u"soak"_s)
        return bench_soak(n ? n : 200, argc > 3 ? QByteArray(argv[3]).toInt() : 100);
    std::fprintf(stderr, "unknown benchmark %s\n", argv[1]);
    return 2;
}
