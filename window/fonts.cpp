#include "fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace kestavo {

QFont log_font() {
    // Looking up one family is cheap; a list of missing families is not, so
    // the system's fixed-pitch font stands in when "Consolas" is missing.
    QFont f = QFontDatabase::hasFamily(QStringLiteral("Consolas"))
                  ? QFont(QStringLiteral("Consolas"))
                  : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(10);
    return f;
}

QFont cjk_heading_font() {
    QFont f;
    f.setFamilies({QStringLiteral("SimHei"), QStringLiteral("Microsoft YaHei"),
                   QStringLiteral("PingFang SC"), QStringLiteral("WenQuanYi Micro Hei"),
                   QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC")});
    f.setPointSize(12);
    return f;
}

} // namespace kestavo
