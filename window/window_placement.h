// Where the window opens: at the size it is given (960 by 720) where that
// fits the screen's available area (without its panels), else as large as
// the area allows; centred, its title bar on the screen.
#pragma once

class QWidget;

namespace kestavo {

// Sizes and places a top-level window on its screen. Called before it is
// shown (the frame's size then guessed) and again once the window manager has
// framed it, when the frame is known.
void place_on_screen(QWidget& window, int width = 960, int height = 720);

} // namespace kestavo
