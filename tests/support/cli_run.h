// kestavo-cli run as a program by the command line's suites, and the files
// they write and read.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;

struct Run {
    int status = -1;
    QString out;
    QString err;
};

// Runs kestavo-cli with English messages, the event loop turning meanwhile
// (the virtual module is read by this process too).
inline Run cli(QStringList args, int timeout_ms = 20000) {
    QProcess p;
    args.prepend(u"--lang=en"_s);
    p.start(QStringLiteral(KESTAVO_CLI), args);
    Run r;
    if (!p.waitForStarted(5000))
        return r;
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < timeout_ms)
        QTest::qWait(10);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The report lines of a file, without comments.
inline QList<QByteArray> reports_of(const QByteArray& text) {
    QList<QByteArray> out;
    for (const QByteArray& l : text.split('\n'))
        if (l.startsWith('P'))
            out << l.trimmed();
    return out;
}
