#pragma once

#include <optional>
#include <string>

class QWidget;

namespace tavrin {

// Why `window` could not be drawn on the display Qt is connected to, if it
// could not: on an X11 screen of 8 bits a pixel (a colour map), Qt's backing
// store has no image it can paint into, and every window would stay black.
// Asks the backing store of the window itself, made at the window's size
// as its first paint would make it. Call it before the window is shown.
[[nodiscard]] std::optional<std::string> undrawableScreen(QWidget& window);

} // namespace tavrin
