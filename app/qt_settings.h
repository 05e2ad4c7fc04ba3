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

} // namespace tavrin
