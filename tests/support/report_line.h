// A module's report of one preset whose eight entries are all alike, as the
// suites make them: "P1=<preset>,ch,type,param,..." (another prefix may be
// given; the first field names the preset).
#pragma once

#include <QString>

inline QString report_line(int preset, qint64 ch, qint64 type, qint64 param,
                           const QString& prefix = QStringLiteral("P1=")) {
    QString s = prefix + QString::number(preset);
    for (int i = 0; i < 8; ++i)
        s += QStringLiteral(",%1,%2,%3").arg(ch).arg(type).arg(param);
    return s;
}
