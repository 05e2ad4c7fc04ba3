#pragma once

#include <optional>
#include <string>

namespace tavrin {

// Why the window could not be drawn on the display Qt is connected to, if it
// could not: on an X11 screen of 8 bits a pixel (a colour map), Qt's backing
// store has no image it can paint into, and every window would stay black.
// Asks the backing store of a window that is never shown. Call it once the
// application exists and before the window is shown.
[[nodiscard]] std::optional<std::string> undrawableScreen();

} // namespace tavrin
