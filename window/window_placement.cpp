#include "window_placement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace kestavo {

void place_on_screen(QWidget& window, int width, int height) {
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame a window manager adds: known once the window is framed;
    // before that, a title bar's height is assumed.
    QMargins frame(0, 32, 0, 0);
    if (window.isVisible() && window.frameGeometry() != window.geometry())
        frame = QMargins(window.geometry().left() - window.frameGeometry().left(),
                         window.geometry().top() - window.frameGeometry().top(),
                         window.frameGeometry().right() - window.geometry().right(),
                         window.frameGeometry().bottom() - window.geometry().bottom());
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
