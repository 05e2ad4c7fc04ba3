#include "qt_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace tavrin {
namespace {

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view Blanks = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

// A number as Qt reads one from the environment (QString::toDouble or
// toInt, in the C locale): blanks around it allowed, a leading plus sign
// too, nothing else.
std::optional<double> number(std::string_view text, bool integer)
{
    text = trimmed(text);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    double value = 0;
    const char* end = text.data() + text.size();
    std::from_chars_result read{};
    if (integer) {
        long long whole = 0;
        read = std::from_chars(text.data(), end, whole);
        value = static_cast<double>(whole);
    } else {
        read = std::from_chars(text.data(), end, value);
    }
    if (text.empty() || read.ec != std::errc() || read.ptr != end)
        return std::nullopt;
    return value;
}

// Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) of
// "\"" + std::string(text).
std::string quoted(std::string_view text)
{
    std::string result;
    result.reserve(text.size() + 2);
    result += '"';
    result += text;
    result += '"';
    return result;
}

bool drawable(double factor)
{
    return std::isfinite(factor) && factor >= SmallestScale && factor <= LargestScale;
}

std::string range()
{
    std::ostringstream text;
    text << SmallestScale << " to " << std::llround(LargestScale);
    return text.str();
}

std::optional<std::string> environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

} // namespace

ScaleVerdict checkScaleSettings(const ScaleSettings& settings)
{
    ScaleVerdict verdict;
    const auto refuse = [&verdict](std::string line) {
        if (!verdict.refusal)
            verdict.refusal = std::move(line);
    };
    // The factors set, multiplied as Qt does: with the smallest and with the
    // largest of the screens' own.
    double product = 1;
    double smallestScreen = 1;
    double largestScreen = 1;

    // Set but empty is as unset, to Qt as here.
    const auto given = [](const std::optional<std::string>& value) { return value && !trimmed(*value).empty(); };

    if (given(settings.scaleFactor)) {
        const std::string& text = *settings.scaleFactor;
        if (const auto factor = number(text, false)) {
            if (drawable(*factor))
                product *= *factor;
            else
                refuse("QT_SCALE_FACTOR " + quoted(text) + " is out of range: the window can be drawn at " + range() +
                       " times its size");
        } else {
            verdict.ignored.push_back("QT_SCALE_FACTOR " + quoted(text) + " is not a number: ignored");
        }
    }

    // "1.5;2" for the screens in order, or "name=1.5;other=2".
    if (given(settings.screenScaleFactors)) {
        bool any = false;
        std::string_view rest = *settings.screenScaleFactors;
        while (true) {
            const auto end = rest.find(';');
            const std::string_view entry = rest.substr(0, end);
            const auto equals = entry.rfind('=');
            const std::string_view text = equals == std::string_view::npos ? entry : entry.substr(equals + 1);
            const auto factor = number(text, false);
            if (!factor || !(*factor > 0)) {
                if (!trimmed(entry).empty())
                    verdict.ignored.push_back("QT_SCREEN_SCALE_FACTORS entry " + quoted(entry) +
                                              " is not a positive number: ignored");
            } else if (!drawable(*factor)) {
                refuse("QT_SCREEN_SCALE_FACTORS entry " + quoted(entry) +
                       " is out of range: the window can be drawn at " + range() + " times its size");
            } else {
                smallestScreen = any ? std::min(smallestScreen, *factor) : *factor;
                largestScreen = any ? std::max(largestScreen, *factor) : *factor;
                any = true;
            }
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 1);
        }
    }

    // Qt takes the dots per inch of its fonts, and scales the window by
    // them over 96, from a whole number above zero.
    if (given(settings.fontDpi)) {
        const std::string& text = *settings.fontDpi;
        const auto dpi = number(text, true);
        if (!dpi || *dpi <= 0) {
            verdict.ignored.push_back("QT_FONT_DPI " + quoted(text) + " is not a whole number above 0: ignored");
        } else if (!drawable(*dpi / 96)) {
            refuse("QT_FONT_DPI " + quoted(text) + " is out of range: it is taken from " +
                   std::to_string(std::llround(SmallestScale * 96)) + " to " +
                   std::to_string(std::llround(LargestScale * 96)));
        } else {
            product *= *dpi / 96;
        }
    }

    if (!verdict.refusal && (!drawable(product * smallestScreen) || !drawable(product * largestScreen)))
        refuse("QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS and QT_FONT_DPI together scale the window out of range: "
               "it can be drawn at " +
               range() + " times its size");
    return verdict;
}

ScaleSettings scaleSettingsFromEnvironment()
{
    return {environment("QT_SCALE_FACTOR"), environment("QT_SCREEN_SCALE_FACTORS"), environment("QT_FONT_DPI")};
}

} // namespace tavrin
