// A module's report of one preset whose eight entries are all alike, as the
// suites make them: "P1=<preset>,ch,type,param,..." (another prefix may be
// given; the first field names the preset).
#pragma once

#include <QString>
#include <QStringList>

// A module's report of P2 with eight different entries.
inline const QString EXAMPLE =
    QStringLiteral("P2=2,1,0,74,1,0,71,2,1,60,2,2,100,3,3,0,10,0,7,16,0,1,1,0,255");

inline QString report_line(int preset, qint64 ch, qint64 type, qint64 param,
                           const QString& prefix = QStringLiteral("P1=")) {
    QString s = prefix + QString::number(preset);
    for (int i = 0; i < 8; ++i)
        s += QStringLiteral(",%1,%2,%3").arg(ch).arg(type).arg(param);
    return s;
}

// The reports of four presets whose parameters rise with the input: P1
// channel 1 type 0 parameter 10 + cv, P2 channel 2 ... 20 + cv, in order.
inline QStringList four_rising_reports() {
    QStringList out;
    for (int p = 1; p <= 4; ++p) {
        QString line = QStringLiteral("P1=%1").arg(p);
        for (int cv = 0; cv < 8; ++cv)
            line += QStringLiteral(",%1,%2,%3").arg(p).arg(0).arg(10 * p + cv);
        out << line;
    }
    return out;
}
