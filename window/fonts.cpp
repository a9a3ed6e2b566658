#include "fonts.h"

#include <QStringList>

namespace kestavo {

QFont log_font() {
    QFont f;
    f.setFamilies({QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"),
                   QStringLiteral("Menlo"), QStringLiteral("Liberation Mono"),
                   QStringLiteral("Courier New"), QStringLiteral("WenQuanYi Micro Hei Mono")});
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
