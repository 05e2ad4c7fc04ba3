#pragma once

#include <optional>
#include <string>

namespace tavrin {

// Chooses the window-system platform before the toolkit starts, and finds out
// whether it can start at all. On a Wayland desktop with XWayland, X11 is
// preferred, because the tool-window frame is only expressed there; a
// platform the user chose with QT_QPA_PLATFORM is left alone. Returns a
// one-line reason when there is no display to open the window on.
[[nodiscard]] std::optional<std::string> prepareDisplay();

} // namespace tavrin
