#include "window_placement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace kestavo {

QMargins frame_margins(const QWidget& window) {
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

QPoint centred_on(const QRect& main_frame, QSize inner, const QMargins& frame) {
    const QSize outer = inner.grownBy(frame);
    return {main_frame.width() / 2 + main_frame.x() - outer.width() / 2,
            main_frame.height() / 2 + main_frame.y() - outer.height() / 2};
}

void place_on_screen(QWidget& window, int width, int height) {
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame a window manager adds: known once the window is framed;
    // before that, a title bar's height is assumed.
    QMargins frame(0, 32, 0, 0);
    if (window.isVisible() && window.frameGeometry() != window.geometry())
        frame = frame_margins(window);
    const QSize room = area.size().shrunkBy(frame);
    const QSize size(std::min(width, room.width()), std::min(height, room.height()));
    window.resize(size.expandedTo(window.minimumSize()));
    const QSize outer = window.size().grownBy(frame);
    // Centred; where even the least size is larger, the title bar stays on
    // the screen (top left).
    const QPoint at(area.left() + std::max(0, (area.width() - outer.width()) / 2),
                    area.top() + std::max(0, (area.height() - outer.height()) / 2));
    window.move(at); // a top-level window's position is its frame's
}

} // namespace kestavo
