#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavrin {

// Qt's scaling settings as the environment holds them; unset ones are empty.
struct ScaleSettings {
    std::optional<std::string> scaleFactor;        // QT_SCALE_FACTOR
    std::optional<std::string> screenScaleFactors; // QT_SCREEN_SCALE_FACTORS
    std::optional<std::string> fontDpi;            // QT_FONT_DPI
};

struct ScaleVerdict {
    std::vector<std::string> ignored;   // one line for each value Qt passes over
    std::optional<std::string> refusal; // one line: a value the window cannot be drawn with
};

// The factors the window can be drawn at: from a quarter, which undoes the
// scaling of a screen four times as dense, to 16, at which the window is
// about 2,300 by 4,000 pixels and still fits the largest screens sold (8K,
// 7680 x 4320). Outside it Qt crashes (a negative factor), never shows the
// window (0 or near it) or builds one too large to draw.
inline constexpr double SmallestScale = 0.25;
inline constexpr double LargestScale = 16.0;

// Checks the settings before Qt reads them. Qt passes over text that is no
// number (and, in the list of screen factors, a factor that is not above
// zero); such a value is named in `ignored`. A number Qt would take but the
// window cannot be drawn with is refused. The product of the factors set is
// held to the same range, as Qt multiplies them.
[[nodiscard]] ScaleVerdict checkScaleSettings(const ScaleSettings& settings);

// Reads the settings from the environment.
[[nodiscard]] ScaleSettings scaleSettingsFromEnvironment();

// Qt's own command-line options that decide where the window opens, found as
// Qt 6 finds them: QGuiApplication first takes out its -plugin, -session and
// -style options with their values, then -platform and the other options of
// the platform and the first window with theirs (-geometry, -title and -icon
// too where X11 comes first), and the X11 platform then reads -display and
// -visual from what is left. Each may begin with two dashes; the value is
// the next argument, whatever it holds, and where an option is given twice
// the last counts. "-platform=xcb" is none of them: Qt ignores it.
struct QtOptions {
    std::optional<std::string> platform; // -platform NAME, as QT_QPA_PLATFORM and over it
    std::optional<std::string> display;  // -display NAME, the X display
    std::optional<std::string> visual;   // -visual ID, the X visual
    // The arguments left for Qt: all but the -platform options and their
    // names, which the program reads in Qt's place.
    std::vector<std::string> rest;
};

// Reads `arguments` (the program's name first). `x11First`: whether Qt takes
// X11 for its first platform (QT_QPA_PLATFORM begins with xcb, or is unset
// with DISPLAY set); a -platform option read on the way changes it.
[[nodiscard]] QtOptions readQtOptions(const std::vector<std::string>& arguments, bool x11First);

// The X visual is Qt's to choose: one that is not a colour visual of the
// screen crashes it. A -visual option gives this line, and status 2.
[[nodiscard]] std::string visualRefusal(const std::string& visual);

} // namespace tavrin
