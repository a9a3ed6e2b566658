// Runs kestavo-virtual-module for a test: the far end of a real
// pseudo-terminal, driven by commands on its standard input.
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTest>

class VirtualModuleProcess {
public:
    explicit VirtualModuleProcess(const QStringList& args = {}) {
        process_.setProgram(QStringLiteral(KESTAVO_VIRTUAL_MODULE));
        process_.setArguments(args);
        process_.start();
        if (process_.waitForStarted(5000) && process_.waitForReadyRead(5000))
            device_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    }
    ~VirtualModuleProcess() {
        if (process_.state() != QProcess::NotRunning) {
            command("quit");
            if (!process_.waitForFinished(3000))
                process_.kill();
            process_.waitForFinished(3000);
        }
    }
    const QString& device() const { return device_; }
    void command(const QByteArray& line) {
        process_.write(line + "\n");
        process_.waitForBytesWritten(1000);
    }
    // The module's report of frames it took or refused, one line per frame.
    QStringList frame_log() {
        stderr_ += process_.readAllStandardError();
        QStringList lines;
        for (const QByteArray& l : stderr_.split('\n'))
            if (l.startsWith("took ") || l.startsWith("refused "))
                lines << QString::fromUtf8(l);
        return lines;
    }
    // Waits, with the event loop running, until the module has logged n frames.
    bool wait_for_frames(int n, int timeout_ms = 5000) {
        QElapsedTimer t;
        t.start();
        while (frame_log().size() < n && t.elapsed() < timeout_ms) {
            process_.waitForReadyRead(10);
            QTest::qWait(10);
        }
        return frame_log().size() >= n;
    }
    bool wait_finished(int timeout_ms = 5000) { return process_.waitForFinished(timeout_ms); }
    QProcess& process() { return process_; }

private:
    QProcess process_;
    QString device_;
    QByteArray stderr_;
};
