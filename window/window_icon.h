// The window's icon: res/icon.ico beside the program wins; without it, the
// icon built into the program is used.
#pragma once

#include <QString>

class QWidget;

namespace kestavo {

// Sets the icon of window from path (empty: the program's own place, as
// above). Yields what failed, or nothing; after a failure of the program's
// own place the built-in icon is set all the same.
QString set_window_icon(QWidget& window, const QString& chosen);

} // namespace kestavo
