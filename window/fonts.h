// Fonts of the window, with fallbacks where the named fonts are missing.
#pragma once

#include <QFont>

namespace kestavo {

// "Consolas" 10 pt, else the system's monospace font, whose Chinese glyphs
// come from the window's Chinese font.
QFont log_font();
// "SimHei" 12 pt, else the first installed font of a list of common fonts with
// Chinese characters.
QFont cjk_heading_font();

} // namespace kestavo
