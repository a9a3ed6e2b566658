// libFuzzer target: text from others as the tool shows it. Whatever the
// bytes, the shown text holds no hidden character (no control, reordering
// mark, zero-width or tag character, no half of a pair), showing it again
// changes nothing, its lines stay its lines, and it grows at most tenfold.
#include "texts.h"

#include <cstdint>

using namespace kestavo;

namespace {

bool holds_hidden(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (hidden_character(c))
            return true;
    }
    return false;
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
        if (holds_hidden(shown) || visible_controls(shown) != shown ||
            shown.size() > 10 * text.size())
            __builtin_trap();
        const QString lines = visible_lines(text);
        if (lines.count(u'\n') != text.count(u'\n') || holds_hidden(QString(lines).remove(u'\n')) ||
            visible_lines(lines) != lines)
            __builtin_trap();
    }
    return 0;
}
