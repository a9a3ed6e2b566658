// Fonts of the window, with fallbacks where the named fonts are missing.
#pragma once

#include <QFont>

namespace kestavo {

// "Consolas" 10 pt, else another monospace font (CJK glyphs come from the
// system's fallback fonts).
QFont log_font();
// "SimHei" 12 pt, else a font that has Chinese characters.
QFont cjk_heading_font();

} // namespace kestavo
