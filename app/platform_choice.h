#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace tavrin {

// What came of trying a display.
enum class Reach {
    Answers,     // the display server let the program in
    Unreachable, // nobody listens there, or the server refused
    Silent,      // the server took the connection and never answered
};

// What the environment says about the displays the window could open on.
struct DisplayFacts {
    std::string chosenPlatform;         // QT_QPA_PLATFORM, as the user set it
    std::string x11Display;             // DISPLAY
    Reach x11 = Reach::Unreachable;     // what an X server on it did
    std::string waylandDisplay;         // WAYLAND_DISPLAY
    Reach wayland = Reach::Unreachable; // what a compositor on its socket did
};

struct PlatformChoice {
    std::string platform;               // for QT_QPA_PLATFORM; empty leaves the user's choice
    std::optional<std::string> problem; // one line: why no window can open
};

// X11 comes first wherever an X server answers, XWayland included: there the
// window gets its tool-window frame (close box only, full caption), which
// Qt's own Wayland decoration does not draw. A Wayland compositor is used
// when no X server answers, so a stale DISPLAY or a hung X server does not
// keep the program off a live Wayland desktop. A platform the user chose is
// left alone.
[[nodiscard]] PlatformChoice choosePlatform(const DisplayFacts& facts);

// How long a display server may take to answer before it counts as silent.
// A live one answers in milliseconds, a remote one within a round trip.
inline constexpr std::chrono::milliseconds AnswerTimeout{5000};

// Tries the X11 display `display` as the toolkit will open it, waiting at
// most `timeout` for the server's answer.
[[nodiscard]] Reach reachX11(const std::string& display, std::chrono::milliseconds timeout);

// Tries the Wayland compositor listening on the socket `path`: one round
// trip (a wl_display.sync), waiting at most `timeout` for its answer.
[[nodiscard]] Reach reachWayland(const std::string& path, std::chrono::milliseconds timeout);

// Reads the facts from the environment, and sets QT_QPA_PLATFORM to the
// choice before the toolkit starts. Returns the problem, if any.
[[nodiscard]] std::optional<std::string> prepareDisplay();

} // namespace tavrin
