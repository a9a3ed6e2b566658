// The hostile-module benchmark: each case in a process of its own.
#include "bench_support.h"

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
        // Made-up preset numbers without end: the table stops at its bound.
        {"distinct-100000", "distinct 100000", 20000,
         int(MappingDocument::MAX_PRESETS - 4) * 8 + 32},
        {"wire-flood-60s", "flood 48 60", 61000, 0},
        {"flood-10k-10s", "flood 10000 10", 12000, 0},
        // A 1 MiB file (four presets; name lines of every place, comments,
        // blank lines, CR LF ends) opened over a full table; "took" is the
        // open's time.
        {"open-1mib", "distinct 300", 20000, int(MappingDocument::MAX_PRESETS - 4) * 8 + 32},
        // 20 MB of blank tab-separated cells pasted into the table.
        {"paste-20mb", "", 0, 0},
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
    if (name == u"paste-20mb"_s) {
        QGuiApplication::clipboard()->setText(u"\t\t\t\n"_s.repeated(5 << 20));
        run_for(200);
        // The clipboard's own 20 MB are not the paste's: the peak is
        // counted from here.
        reset_peak_rss();
    }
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
        const QByteArray text = mixed_mapping_file();
        file.write(text);
        file.close();
        QElapsedTimer open_clock;
        open_clock.start();
        const bool opened = link.viewer->open_file(path);
        took = double(open_clock.nsecsElapsed()) / 1e9;
        if (!opened || link.viewer->mapping()->rowCount() != 32)
            return 1;
    } else if (name == u"paste-20mb"_s) {
        auto* table = link.viewer->findChild<MappingTableView*>();
        QElapsedTimer paste_clock;
        paste_clock.start();
        table->setCurrentIndex(table->model()->index(0, 1));
        table->paste();
        took = double(paste_clock.nsecsElapsed()) / 1e9;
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
        {"distinct-100000", "100,000 distinct presets (bound 256)"},
        {"wire-flood-60s", "48 reports/s for 60 s (goal <= 100 ms)"},
        {"flood-10k-10s", "10,000 reports/s for 10 s"},
        {"open-1mib", "1 MiB mixed file over 256 presets (goal <= 200 ms)"},
        {"paste-20mb", "20 MB paste of blank cells (goal <= 200 ms)"},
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
