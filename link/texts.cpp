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
    // Ignorable letters and marks that take no room: a name of them alone
    // would look empty.
    return c == 0x034f || c == 0x115f || c == 0x1160 || c == 0x17b4 || c == 0x17b5 ||
           (c >= 0x180b && c <= 0x180f) || c == 0x3164 || c == 0xffa0;
}

QString visible_controls(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        qsizetype length = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            length = 2;
        }
        if (!hidden_character(c))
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
