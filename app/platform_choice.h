#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tavrin {

// What came of trying a display.
enum class Reach {
    Answers,     // the display server let the program in
    Unreachable, // nobody listens there, or the server refused
    Silent,      // the server took the connection and never answered
};

// What the environment says about the displays the window could open on.
struct DisplayFacts {
    std::string chosenPlatform;         // QT_QPA_PLATFORM or -platform, as the user set it
    std::string x11Display;             // DISPLAY
    Reach x11 = Reach::Unreachable;     // what an X server on it did
    std::string waylandDisplay;         // WAYLAND_DISPLAY
    Reach wayland = Reach::Unreachable; // what a compositor on its socket did
    // Where chosenPlatform comes from, to name it: QT_QPA_PLATFORM or -platform.
    std::string platformSetting = "QT_QPA_PLATFORM";
};

// The exit status that goes with a problem.
inline constexpr int NoDisplayStatus = 1;  // no display to open the window on
inline constexpr int BadSettingStatus = 2; // a setting the program does not start with

struct PlatformChoice {
    std::string platform;               // for QT_QPA_PLATFORM; empty leaves the user's choice
    std::optional<std::string> problem; // one line: why no window can open
    int status = NoDisplayStatus;       // the exit status, with a problem
};

// One entry of QT_QPA_PLATFORM, which Qt reads as a list of platforms to try
// in order ("xcb;wayland"), each a name and its options ("xcb:option").
struct PlatformEntry {
    std::string text; // as the user wrote it
    std::string name; // the platform, in lower case as Qt looks it up
};

// The entries of QT_QPA_PLATFORM, as Qt splits them: empty ones left out.
[[nodiscard]] std::vector<PlatformEntry> platformEntries(const std::string& variable);

// Whether the program runs on the platform `name`: X11 (xcb) and Wayland.
[[nodiscard]] bool supportedPlatform(const std::string& name);

// X11 comes first wherever an X server answers, XWayland included: there the
// window gets its tool-window frame (close box only, full caption), which
// Qt's own Wayland decoration does not draw. A Wayland compositor is used
// when no X server answers, so a stale DISPLAY or a hung X server does not
// keep the program off a live Wayland desktop. A platform the user chose is
// left alone; a list of them is narrowed to the first whose display
// answers, as Qt would take the first that starts, but without letting Qt
// wait on a display that never answers. A platform the program does not run
// on is refused, in a list too.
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

// Reads the facts from the environment, trying only the displays the choice
// can fall on, in its order, and sets QT_QPA_PLATFORM to the choice before
// the toolkit starts. A platform from the command line (-platform, which Qt
// takes over QT_QPA_PLATFORM) stands in for the variable's. The problem, if
// any, comes with its exit status.
[[nodiscard]] PlatformChoice prepareDisplay(const std::optional<std::string>& commandLinePlatform = std::nullopt);

} // namespace tavrin
