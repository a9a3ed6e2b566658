// What the benchmarks share: a dialogs seam that answers nothing, waiting on
// the event loop, percentiles, the process's CPU time and memory, a printed
// row of figures, a window connected to a virtual module, and a meter of the
// window thread's longest stall.
#pragma once

#include "config_store.h"
#include "data_queue.h"
#include "editable_serial_viewer.h"
#include "mapping_diff.h"
#include "mapping_document.h"
#include "mapping_file.h"
#include "mapping_model.h"
#include "mapping_sheet.h"
#include "mapping_table_view.h"
#include "message_log.h"
#include "protocol.h"
#include "virtual_module_registry.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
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
#include <random>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include <functional>
#include <memory>

using namespace kestavo;
using namespace Qt::StringLiterals;

// The virtual module, beside the benchmark in the build tree.
inline QString g_module_path;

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

inline void run_for(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline bool run_until(const std::function<bool()>& done, int timeout_ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeout_ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

inline double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(std::lround(p / 100.0 * double(v.size() - 1))));
    return v[i];
}

inline double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A "Vm...:" figure of /proc/self/status, in KiB.
inline long status_kib(const QByteArray& field) {
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(field + ':'))
            return l.mid(field.size() + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

inline long peak_rss_kib() {
    return status_kib("VmHWM");
}

// Starts the peak over from what is resident now (Linux: clear_refs 5).
inline bool reset_peak_rss() {
    QFile f(u"/proc/self/clear_refs"_s);
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// A mapping file of 1 MiB and every kind of line: the four presets, name
// lines of every place again and again (the last wins), comments, blank
// lines, CR LF ends.
inline QByteArray mixed_mapping_file() {
    QByteArray text;
    int i = 0;
    for (int p = 1; p <= 4; ++p) {
        for (int k = 0; text.size() < (MappingFile::MAX_BYTES - 4096) * p / 4; ++k, ++i) {
            const int preset = 1 + i % 4;
            switch (k % 4) {
            case 0:
                text += "#@name P" + QByteArray::number(preset) + " CV" +
                        QByteArray::number(1 + i % 8) + " = Name " + QByteArray::number(i) + "\r\n";
                break;
            case 1:
                text += "# comment " + QByteArray::number(i) + " " + QByteArray(40, 'c') + "\r\n";
                break;
            case 2:
                text += "\r\n";
                break;
            default:
                text += "#@name P" + QByteArray::number(preset) + " = Set " +
                        QByteArray::number(i) + "\r\n";
            }
        }
        text += "P" + QByteArray::number(p) + "=" + QByteArray::number(p) +
                QByteArray(",1,0,1").repeated(8) + "\r\n";
    }
    return text;
}

inline void row(const char* name, double value, const char* unit, const QString& against = {}) {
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
        return run_until([&] { return viewer->is_serial_open(); }, 3000) &&
               run_until([&] { return dialogs.boxes > 0; }, 3000);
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

// The window thread's longest stall: a 10 ms timer that notes how late it fires.
struct StallMeter {
    StallMeter() {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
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

inline long rss_kib() {
    return status_kib("VmRSS");
}

// The benchmarks of the link and the module (bench_link.cpp) and of a
// hostile module (bench_hostile.cpp).
int bench_report_latency(int reports);
int bench_upload(int runs);
int bench_restart(int runs);
int bench_idle(int seconds);
int bench_soak(int cycles, int hangups);
int hostile_child(const QString& name);
int bench_hostile(const QString& self, const QStringList& only);
int bench_history(int runs);
int bench_history_view();
