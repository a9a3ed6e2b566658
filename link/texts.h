// The program's texts: each is a text id looked up with qtTrId() in the
// translations compiled into the program (res/translations/*.ts), with
// "{name}" placeholders filled here.
#pragma once

#include <QHash>
#include <QString>

class QObject;
class QTranslator;

namespace kestavo {

using Placeholders = QHash<QString, QString>;

// Replaces each {name} whose name is in values; everything else is kept.
QString fill_placeholders(const QString& pattern, const Placeholders& values);

// Whether c is a character that acts on the text rather than showing itself:
// a control (C0, DEL, C1), a mark that reorders text or any other invisible
// format character (zero-width ones, tags, the byte order mark), a line or
// paragraph separator, a noncharacter, half of a surrogate pair, or a
// letter or mark that draws nothing (the Hangul fillers, the grapheme joiner)
// or any other of Unicode's default-ignorable code points, assigned or not.
// A variation selector is not one by itself: see variation_selector.
bool hidden_character(char32_t c);

// Whether c selects a variation of the character before it (U+FE0F makes an
// emoji's colour form). visible_controls shows one after a shown character,
// and escapes any other: a run of them spells text that draws nothing.
bool variation_selector(char32_t c);

// Whether c is one of the marks that reorder text (the bidirectional
// controls): "abc<RLO>exe.txt" shows as "abctxt.exe".
constexpr bool reorders_text(char32_t c) {
    return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) ||
           (c >= 0x2066 && c <= 0x2069);
}

// Text from others (a file's or folder's name, a process name, a device's
// description, a comment, a name, a line from the module) as a title, box,
// menu, tooltip, log line or terminal shows it: each hidden character as an
// escape, \xNN below U+00A0, \uXXXX or \UXXXXXXXX above, so that none acts
// on the screen or disguises the text ("gig<RLO>gpj.kmap" would read as
// "gigpamk.jpg"); a backslash stays as it is, so showing a shown text again
// changes nothing.
QString visible_controls(QStringView text);
// The same, line by line: the line breaks of a text of several lines (a
// box's, a tooltip's) are kept.
QString visible_lines(QStringView text);

// Installs the program's texts for a locale ("zh_CN", "en"); the translator
// belongs to parent. Null when the program holds no such texts.
QTranslator* install_texts(const QString& locale, QObject* parent);

} // namespace kestavo
