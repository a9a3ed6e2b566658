#include "texts.h"

#include <QCoreApplication>
#include <QStringList>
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

bool hidden_character(char32_t c) {
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
        return true;
    if (c < 0xa0)
        return false;
    if (QChar::isSurrogate(c) || QChar::isNonCharacter(c))
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Format: // the reordering marks, zero-width ones, tags, U+FEFF
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        break;
    }
    // Unicode's default-ignorable code points (DerivedCoreProperties.txt),
    // the ones not yet assigned among them included: a system draws them as
    // nothing. The variation selectors among them are variation_selector's.
    return c == 0x034f || c == 0x115f || c == 0x1160 || c == 0x17b4 || c == 0x17b5 ||
           (c >= 0x180b && c <= 0x180f) || (c >= 0x2060 && c <= 0x206f) || c == 0x3164 ||
           c == 0xffa0 || (c >= 0xfff0 && c <= 0xfff8) || (c >= 0x1bca0 && c <= 0x1bca3) ||
           (c >= 0x1d173 && c <= 0x1d17a) ||
           (c >= 0xe0000 && c <= 0xe0fff && !variation_selector(c));
}

bool variation_selector(char32_t c) {
    return (c >= 0xfe00 && c <= 0xfe0f) || (c >= 0xe0100 && c <= 0xe01ef);
}

QString visible_controls(QStringView text) {
    QString out;
    out.reserve(text.size());
    bool base_before = false; // the character before was shown, and selects no variation
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        qsizetype length = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            length = 2;
        }
        // One variation selector chooses how the character before it looks
        // (an emoji's colour form); any other draws nothing.
        const bool shown = variation_selector(c) ? base_before : !hidden_character(c);
        base_before = shown && !variation_selector(c);
        if (shown)
            out += text.sliced(i, length);
        else if (c < 0xa0)
            out += u"\\x%1"_s.arg(uint(c), 2, 16, QLatin1Char('0'));
        else if (c <= 0xffff)
            out += u"\\u%1"_s.arg(uint(c), 4, 16, QLatin1Char('0'));
        else
            out += u"\\U%1"_s.arg(uint(c), 8, 16, QLatin1Char('0'));
        i += length - 1;
    }
    return out;
}

QString visible_lines(QStringView text) {
    QStringList lines;
    for (const QStringView line : text.split(u'\n'))
        lines << visible_controls(line);
    return lines.join(u'\n');
}

} // namespace kestavo
