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

namespace {

// What one of Qt's passes over the arguments makes of an option.
struct OptionRule {
    bool isOption = false;   // the pass takes it out
    bool takesValue = false; // with the argument after it
    bool needsValue = false; // and leaves it in when no argument follows
};

// One of Qt's passes over the arguments left by the one before (their
// indexes in `left`): the options `rule` knows are taken out, with their
// values, and `seen` hears of each, with the indexes of the option and of
// its value (or none). The indexes of what is left come back. Qt reads an
// option's leading two dashes as one.
template <typename Rule, typename Seen>
std::vector<std::size_t> qtPass(const std::vector<std::string>& arguments, const std::vector<std::size_t>& left,
                                Rule rule, Seen seen)
{
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < left.size(); ++i) {
        const std::string& argument = arguments[left[i]];
        if (i == 0 || argument.empty() || argument.front() != '-') {
            kept.push_back(left[i]);
            continue;
        }
        const std::string option = argument.size() > 1 && argument[1] == '-' ? argument.substr(1) : argument;
        const OptionRule r = rule(option);
        const bool follows = i + 1 < left.size();
        if (!r.isOption || (r.needsValue && !follows)) {
            kept.push_back(left[i]);
            continue;
        }
        std::optional<std::size_t> value;
        if (r.takesValue && follows)
            value = left[++i];
        seen(option, left[i - (value ? 1 : 0)], value);
    }
    return kept;
}

} // namespace

QtOptions readQtOptions(const std::vector<std::string>& arguments, bool x11First)
{
    QtOptions options;
    std::vector<std::size_t> left;
    for (std::size_t i = 0; i < arguments.size(); ++i)
        left.push_back(i);
    const auto nothing = [](const std::string&, std::size_t, std::optional<std::size_t>) {};

    // QGuiApplication's own options.
    left = qtPass(
        arguments, left,
        [](const std::string& option) -> OptionRule {
            if (option == "-plugin")
                return {true, true, false};
            if (option == "-session" || option == "-style")
                return {true, true, true};
            if (option == "-reverse" || option == "-testability" || option.rfind("-style=", 0) == 0)
                return {true, false, false};
            return {};
        },
        nothing);

    // The platform's and the first window's options; whether X11 comes
    // first follows each -platform on the way.
    std::vector<bool> platformArgument(arguments.size(), false);
    bool x11 = x11First;
    left = qtPass(
        arguments, left,
        [&x11](const std::string& option) -> OptionRule {
            const bool known = option == "-platformpluginpath" || option == "-platform" || option == "-platformtheme" ||
                               option == "-qwindowgeometry" || option == "-qwindowtitle" || option == "-qwindowicon" ||
                               (x11 && (option == "-geometry" || option == "-title" || option == "-icon"));
            return {known, known, false};
        },
        [&](const std::string& option, std::size_t at, std::optional<std::size_t> value) {
            if (option != "-platform")
                return;
            platformArgument[at] = true;
            if (value) {
                platformArgument[*value] = true;
                options.platform = arguments[*value];
                x11 = options.platform->rfind("xcb", 0) == 0;
            }
        });

    // What the X11 platform reads from what is left for it.
    (void)qtPass(
        arguments, left,
        [](const std::string& option) -> OptionRule {
            if (option == "-display" || option == "-name" || option == "-visual")
                return {true, true, true};
            if (option == "-nograb" || option == "-dograb")
                return {true, false, false};
            return {};
        },
        [&](const std::string& option, std::size_t, std::optional<std::size_t> value) {
            if (option == "-display")
                options.display = arguments[*value];
            else if (option == "-visual")
                options.visual = arguments[*value];
        });

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (!platformArgument[i])
            options.rest.push_back(arguments[i]);
    }
    return options;
}

std::string visualRefusal(const std::string& visual)
{
    return "-visual " + quoted(visual) + " is not taken: the window opens on the X screen's own visual";
}

ScaleSettings scaleSettingsFromEnvironment()
{
    return {environment("QT_SCALE_FACTOR"), environment("QT_SCREEN_SCALE_FACTORS"), environment("QT_FONT_DPI")};
}

} // namespace tavrin
