// kestavo-bench: measures the editor and prints figures. Each figure is
// measured beside its reference in the same run.
//   kestavo-bench core                  reports parsed and frames encoded per second
//   kestavo-bench startup [N]           start-up time and peak memory vs a bare Qt window
//   kestavo-bench report-latency [N]    time from a report leaving the module to its rows
//   kestavo-bench upload [N]            wall time of an upload vs the wire-and-pause limit
//   kestavo-bench idle [SECONDS]        CPU used while connected and idle, and after a hang-up
//   kestavo-bench history [N]           module history listed (10,000 entries) and one kept
//   kestavo-bench history-view          the history view's longest stall over 30,000 entries
//   kestavo-bench soak [CYCLES] [HANGUPS] connect/disconnect cycles and hang-ups; checks that
//                                       descriptors and threads return to their baseline
#include "bench_support.h"

#include <QClipboard>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QUndoStack>
#include <QWindow>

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

// A 1 MiB file of every kind of line: read and checked, composed again with
// its kept lines and names, and written (the median of runs each).
int bench_file(int runs) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"mixed.kmap"_s);
    const QByteArray text = mixed_mapping_file();
    QString error;
    if (!MappingFile::write(path, text, &error))
        return 1;
    std::vector<double> read_ms, compose_ms, write_ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const MappingFile::Contents c = MappingFile::read(path);
        read_ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (c.problem.kind != MappingFile::Problem::None)
            return 1;
        t.restart();
        const QByteArray again =
            MappingFile::compose(c.reports, u"bench"_s, u"2026-01-01"_s, c.kept, c.names);
        compose_ms.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        if (!MappingFile::write(dir.filePath(u"again.kmap"_s), again, &error))
            return 1;
        write_ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const QString size = u"%1 KiB, goal <= 200 ms"_s.arg(text.size() / 1024);
    row("1 MiB mixed file read and checked (median)", percentile(read_ms, 50), "ms", size);
    row("the same composed for a save (median)", percentile(compose_ms, 50), "ms", size);
    row("the same written, atomically (median)", percentile(write_ms, 50), "ms", size);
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
        viewer.mapping()->document().undo();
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
        QString path = dir.filePath(name);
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
    if (what == u"file"_s)
        return bench_file(n ? n : 11);
    if (what == u"history"_s)
        return bench_history(n ? n : 21);
    if (what == u"history-view"_s)
        return bench_history_view();
    if (what == u"sheet"_s)
        return bench_sheet(n ? n : 21);
    if (what == u"soak"_s)
        return bench_soak(n ? n : 200, argc > 3 ? QByteArray(argv[3]).toInt() : 100);
    std::fprintf(stderr, "unknown benchmark %s\n", argv[1]);
    return 2;
}
