#pragma once

#include <optional>
#include <string>

namespace tavrin {

// What the environment says about the displays the window could open on.
struct DisplayFacts {
    std::string chosenPlatform;    // QT_QPA_PLATFORM, as the user set it
    std::string x11Display;        // DISPLAY
    bool x11Reachable = false;     // an X server answers on it
    std::string waylandDisplay;    // WAYLAND_DISPLAY
    bool waylandReachable = false; // a compositor listens on its socket
};

struct PlatformChoice {
    std::string platform;               // for QT_QPA_PLATFORM; empty leaves the user's choice
    std::optional<std::string> problem; // one line: why no window can open
};

// X11 comes first wherever an X server answers, XWayland included: there the
// window gets its tool-window frame (close box only, full caption), which
// Qt's own Wayland decoration does not draw. A Wayland compositor is used
// when no X server answers, so a stale DISPLAY does not keep the program off
// a live Wayland desktop. A platform the user chose is left alone.
[[nodiscard]] PlatformChoice choosePlatform(const DisplayFacts& facts);

// Reads the facts from the environment, and sets QT_QPA_PLATFORM to the
// choice before the toolkit starts. Returns the problem, if any.
[[nodiscard]] std::optional<std::string> prepareDisplay();

} // namespace tavrin
