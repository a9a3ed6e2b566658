// Benchmarks of the link and the module: a report's latency to its rows, an
// upload's wall time, the module's restart, CPU while idle, and a soak of
// connections and hang-ups.
#include "bench_support.h"

// Runs a viewer against a module process and times what shows up in the table, the log or the
// dialogs. Most benchmarks here start a Connected, give the module text commands, and let
// run_until turn the event loop until the effect appears; a failed start, or a checked wait that
// runs out, returns 1 before any figure is printed. Uploads need a filled table, so "hold" and its
// 32 rows come first. The soak builds its own viewer and modules, since it connects and hangs up
// many times and compares descriptor and thread counts between the phases.
int bench_report_latency(int reports) {
    Connected c;
    if (!c.start())
        return 1;
    MappingModel* model = c.viewer->mapping();
    // Shared with the lambda, so the count outlives this scope: it is destroyed before the link,
    // which may still insert rows while it closes.
    const auto inserted_rows = std::make_shared<int>(0);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
                     [inserted_rows](const QModelIndex&, int first, int last) {
                         *inserted_rows += last - first + 1;
                     });
    int& inserted = *inserted_rows;
    // The fixed seed gives each run of the benchmark the same sequence of waits.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> phase(0, 100);
    std::vector<double> ms;
    for (int i = 0; i < reports; ++i) {
        run_for(phase(rng)); // spread the reports over the poll's phase
        // Cleared after the wait and just before the send, so rows that came in meanwhile are not
        // taken for this report's.
        inserted = 0;
        QString line = u"P1=1"_s;
        // Eight triples make eight rows, the number waited for below. The last value changes with
        // each report and stays within a byte: report 300 sends 44.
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
        // Each upload must end in exactly one dialog; none, or a second one, fails the benchmark.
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
    // Seconds for four frames of 54 bytes, 10 bits a byte, each with a 0.1 s pause: 540 / 31250 =
    // 0.01728, plus 0.1, times 4 = 0.469 s. The goal ratio of 1.05 thus allows about 493 ms.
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
        // A new link for each run: log_has searches the whole log, so a message left from an
        // earlier restart would end a wait at once.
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
        // The module's next output line marks its new device; the clock starts when that line can
        // be read.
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
    // max_element is dereferenced, so there must be at least one run; main turns a count of 0 into
    // 5.
    row("module restart: back on the line to reopened (median)", percentile(back, 50), "ms",
        u"goal <= 1000 ms; worst %1 ms"_s.arg(*std::max_element(back.begin(), back.end()), 0, 'f',
                                              0));
    row("module restart: hold to read-back line (median)", percentile(read_back, 50), "ms",
        u"the four reports on the line and the 100 ms poll included; worst %1 ms"_s.arg(
            *std::max_element(read_back.begin(), read_back.end()), 0, 'f', 0));
    return 0;
}

// The length divides the CPU time, so it must not be 0: 0.05 CPU seconds over 10 s give 0.5 %.
int bench_idle(int seconds) {
    Connected c;
    if (!c.start())
        return 1;
    double before = cpu_seconds();
    run_for(seconds * 1000);
    const double connected = (cpu_seconds() - before) / seconds * 100;
    c.command("hangup");
    c.module.waitForFinished(3000);
    // Lets the viewer deal with the hang-up first, so that work is not counted as idle time.
    run_for(500);
    before = cpu_seconds();
    run_for(seconds * 1000);
    const double hung_up = (cpu_seconds() - before) / seconds * 100;
    row("CPU while connected and idle", connected, "% core",
        u"over %1 s, poll included (goal < 1%)"_s.arg(seconds));
    row("CPU after a hang-up", hung_up, "% core", u"over %1 s (goal < 1%)"_s.arg(seconds));
    return 0;
}

// System is needed for /proc/self/fd: pipes and sockets appear there as links without a target
// file, which QDir otherwise leaves out.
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
    // The module's first output line is its device path; a module that does not start or stays
    // silent gives an empty string.
    auto start_module = [](QProcess& m) {
        m.setProgram(g_module_path);
        m.start();
        return m.waitForStarted(5000) && m.waitForReadyRead(5000)
                   ? QString::fromLocal8Bit(m.readLine()).trimmed()
                   : QString();
    };
    // Call only while disconnected, as toggle_serial would otherwise close the port. The dialogs
    // are counted before the toggle, so one raised during it is seen too.
    auto connect_to = [&](const QString& device) {
        viewer.findChild<QComboBox*>(u"port_combo"_s)->setEditText(device);
        const int boxes = dialogs.boxes;
        viewer.toggle_serial();
        return run_until([&] { return viewer.is_serial_open(); }, 3000) &&
               run_until([&] { return dialogs.boxes > boxes; }, 3000);
    };
    // Counts over the whole log, so callers compare the number before and after an event.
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
    // Taken with the module running: its pipes are in this baseline and in the count after the
    // cycles alike.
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
    // Includes the 100 ms of settling, which adds 0.5 ms to each of 200 cycles.
    const double cycle_ms = double(t.elapsed()) / cycles;
    quit(module);
    run_for(100);
    // A second baseline, without the first module's pipes, for the count after the hang-ups, when
    // no module runs either.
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
        // Adds 1 for a hang-up with no error line as well as for one with two or more.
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
    // Each descriptor count is held against the baseline of its own phase. The peak of threads is
    // only printed and does not decide the result.
    const bool ok = fds1 == fds0 && fds2 == fds_no_module && threads1 == threads0 &&
                    threads2 == threads0 && wrong == 0;
    std::printf("soak: %s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
