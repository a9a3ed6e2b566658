#include "fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace kestavo {

using namespace Qt::StringLiterals;

namespace {

// The first installed family that has Chinese characters, looked up once:
// each family of a list that is missing costs a font match when text is laid
// out, so the fonts below name one family that is known to be present.
const QString& chinese_family() {
    static const QString family = [] {
        for (const QString& f :
             {u"SimHei"_s, u"Microsoft YaHei"_s, u"PingFang SC"_s, u"WenQuanYi Micro Hei"_s,
              u"Noto Sans CJK SC"_s, u"Source Han Sans SC"_s})
            if (QFontDatabase::hasFamily(f))
                return f;
        return QString();
    }();
    return family;
}

} // namespace

QFont log_font() {
    const bool consolas = QFontDatabase::hasFamily(u"Consolas"_s);
    QFont f = consolas ? QFont(u"Consolas"_s) : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(10);
    // Chinese text in the log takes its glyphs from the same face as the rest
    // of the window. Left to the system, a monospace font falls back to
    // another face (a "Mono" variant of the CJK font), which doubles the CJK
    // font's memory for the few Chinese words of the log. A list of families
    // holds real families only ("monospace" is an alias), so the fixed font
    // is named by the family it resolves to at the log's size.
    if (!consolas && !chinese_family().isEmpty()) {
        // The name fontconfig resolves to is not always a family Qt lists
        // (a "Noto Sans Mono" file listed as "Noto Mono"): the first listed
        // fixed-pitch family is taken instead, so Latin text stays monospace.
        QString mono;
        for (const QString& family :
             {QFontInfo(f).family(), u"DejaVu Sans Mono"_s, u"Liberation Mono"_s, u"Noto Mono"_s,
              u"Menlo"_s, u"Courier New"_s})
            if (QFontDatabase::hasFamily(family) && QFontDatabase::isFixedPitch(family)) {
                mono = family;
                break;
            }
        f.setFamilies({mono.isEmpty() ? QFontInfo(f).family() : mono, chinese_family()});
    }
    return f;
}

QFont log_line_font() {
    QFont f = log_font();
    if (!chinese_family().isEmpty())
        f.setFamilies({chinese_family()});
    return f;
}

QFont cjk_heading_font() {
    QFont f;
    if (!chinese_family().isEmpty())
        f.setFamily(chinese_family());
    f.setPointSize(12);
    return f;
}

} // namespace kestavo
