#include "texts.h"

#include <QCoreApplication>
#include <QTranslator>

namespace kestavo {

using namespace Qt::StringLiterals;

QString fill_placeholders(const QString& pattern, const Placeholders& values) {
    // One pass over the pattern: a value that itself holds "{name}" (a line
    // received from the module, say) is copied as it is, never expanded.
    QString out;
    out.reserve(pattern.size() + 64);
    qsizetype i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == u'{') {
            const qsizetype close = pattern.indexOf(u'}', i + 1);
            if (close > i) {
                auto it = values.constFind(pattern.sliced(i + 1, close - i - 1));
                if (it != values.constEnd()) {
                    out += *it;
                    i = close + 1;
                    continue;
                }
            }
        }
        out += pattern[i];
        ++i;
    }
    return out;
}

QTranslator* install_texts(const QString& locale, QObject* parent) {
    auto* texts = new QTranslator(parent);
    if (!texts->load(u"kestavo_"_s + locale, u":/i18n"_s) ||
        !QCoreApplication::installTranslator(texts)) {
        delete texts;
        return nullptr;
    }
    return texts;
}

QString visible_controls(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            out += QStringLiteral("\\x%1").arg(unsigned(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace kestavo
