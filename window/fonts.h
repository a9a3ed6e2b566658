// Fonts of the window, with fallbacks where the named fonts are missing.
#pragma once

#include <QFont>

namespace kestavo {

// "Consolas" 10 pt, else the system's monospace font, whose Chinese glyphs
// come from the window's Chinese font.
QFont log_font();
// The log's font with the Chinese face first: a space of it in a line of
// Latin letters makes the line as tall as one the Chinese face draws in.
QFont log_line_font();
// "SimHei" 12 pt, else the first installed font of a list of common fonts with
// Chinese characters.
QFont cjk_heading_font();

} // namespace kestavo
