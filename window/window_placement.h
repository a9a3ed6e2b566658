// Where the window opens: at the size it is given (960 by 720) where that
// fits the screen's available area (without its panels), else as large as
// the area allows; centred, its title bar on the screen.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace kestavo {

// The frame a window manager has put around a shown window (none offscreen).
QMargins frame_margins(const QWidget& window);

// Where a window of inner size inner, framed by frame, goes (its frame's top
// left, as move() takes it) so that its frame's centre meets the centre of
// main_frame: x = W div 2 + X - w div 2 over the frames, as they are seen.
QPoint centred_on(const QRect& main_frame, QSize inner, const QMargins& frame);

// Sizes and places a top-level window on its screen. Called before it is
// shown (the frame's size then guessed) and again once the window manager has
// framed it, when the frame is known.
void place_on_screen(QWidget& window, int width = 960, int height = 720);

} // namespace kestavo
