// Files the window suites write and read: four presets as a file holds them,
// a mapping file's body, and plain reads and writes.
#pragma once

#include "report_line.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

// P1..P4, preset p with channel p, type p - 1 and parameter 10 p.
inline QByteArray four_presets(const QByteArray& eol = "\n") {
    QByteArray out;
    for (int p = 1; p <= 4; ++p)
        out +=
            report_line(p, p, p - 1, qint64(10) * p, QStringLiteral("P%1=").arg(p)).toUtf8() + eol;
    return out;
}

inline void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

inline QByteArray read_file(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A mapping file's body: P1..P4 with distinct values, lines put in between.
inline QByteArray mapping_text(const QByteArray& before_p1, const QByteArray& before_p2 = {}) {
    return before_p1 + report_line(1, 1, 0, 74, QStringLiteral("P1=")).toUtf8() + "\n" + before_p2 +
           report_line(2, 2, 1, 60, QStringLiteral("P2=")).toUtf8() + "\n" +
           report_line(3, 3, 2, 10, QStringLiteral("P3=")).toUtf8() + "\n" +
           report_line(4, 4, 3, 20, QStringLiteral("P4=")).toUtf8() + "\n";
}

// A file's text without the header line a save writes anew.
inline QByteArray body(const QByteArray& text) {
    return text.startsWith("# Kestavo mapping, saved by") ? text.sliced(text.indexOf('\n') + 1)
                                                          : text;
}
