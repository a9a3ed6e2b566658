// libFuzzer target: text from others as the tool shows it. Whatever the
// bytes, the shown text holds nothing that acts on the screen or draws
// nothing, judged here by Unicode's categories rather than by the function's
// own rule; it adds nothing but ASCII escapes to what it keeps; showing it
// again changes nothing; its lines stay its lines; it grows at most tenfold.
#include "texts.h"

#include <cstdint>

using namespace kestavo;

namespace {

QList<char32_t> code_points(const QString& text) {
    QList<char32_t> out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        out << c;
    }
    return out;
}

bool selector(char32_t c) {
    return (c >= 0xfe00 && c <= 0xfe0f) || (c >= 0xe0100 && c <= 0xe01ef);
}

bool acts_or_hides(const QList<char32_t>& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            break;
        }
        if (QChar::isNonCharacter(c) || (c >= 0xe0000 && c <= 0xe0fff && !selector(c)) ||
            (c >= 0x2060 && c <= 0x206f) || c == 0x3164 || c == 0x115f || c == 0x1160)
            return true;
        // A variation selector only right after a character it can vary.
        if (selector(c) && (i == 0 || selector(text[i - 1]) || text[i - 1] < 0x20))
            return true;
    }
    return false;
}

// Whether what shown holds beyond ASCII is what text held, in order.
bool adds_only_ascii(const QList<char32_t>& text, const QList<char32_t>& shown) {
    qsizetype at = 0;
    for (const char32_t c : shown) {
        if (c < 0x80)
            continue;
        while (at < text.size() && text[at] != c)
            ++at;
        if (at++ == text.size())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As UTF-8 (a file's or device's text) and as raw UTF-16 (a name that
    // came through the clipboard, halves of pairs included).
    const QString texts[] = {
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)),
        QString(reinterpret_cast<const QChar*>(data), qsizetype(size / 2))};
    for (const QString& text : texts) {
        const QString shown = visible_controls(text);
        const QList<char32_t> kept = code_points(shown);
        if (acts_or_hides(kept) || !adds_only_ascii(code_points(text), kept) ||
            visible_controls(shown) != shown || shown.size() > 10 * text.size())
            __builtin_trap();
        const QString lines = visible_lines(text);
        if (lines.count(u'\n') != text.count(u'\n') || visible_lines(lines) != lines)
            __builtin_trap();
        for (const QString& line : lines.split(u'\n'))
            if (acts_or_hides(code_points(line)))
                __builtin_trap();
    }
    return 0;
}
