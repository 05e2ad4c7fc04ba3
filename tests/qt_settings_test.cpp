// Qt's scaling settings, read before Qt meets them: which values the window
// is drawn with, which Qt passes over (named, and the program goes on) and
// which are refused. The bounds are those the window can be drawn at, a
// quarter to 16 times its size; the cases are worked by hand.

#include "qt_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using tavrin::checkScaleSettings;
using tavrin::ScaleSettings;

namespace {

// One row of the table below. The settings are given in the order QT_SCALE_FACTOR,
// QT_SCREEN_SCALE_FACTORS, QT_FONT_DPI, and both outcomes are checked for each row, so a refused
// row also states how many values were passed over on the way.
struct Case {
    ScaleSettings settings;
    // Counted per entry of a list, not per variable: "0;-1;abc" gives 3, while the empty entry in
    // "1;;2" is skipped without a line.
    int ignored;         // lines for values Qt passes over
    std::string refusal; // empty: the window is drawn
};

// A variable missing from the environment, as distinct from one set to the empty string. The row
// with "" for QT_SCALE_FACTOR expects the same outcome as the row with nothing set.
const std::optional<std::string> Unset;

// Both bounds are inclusive: 0.25 and 16 are drawn, 0.24 and 16.01 refused. Zero and negative
// numbers are refused in QT_SCALE_FACTOR but only passed over in the other two variables. "inf"
// and "nan" count as numbers, so they are refused for their range instead of being ignored as
// text. The product of all three is held to the same bounds: 0.5 x 0.5 x (48 / 96) = 0.125 is
// refused, and 4 x 2 x (192 / 96) = 16 is still drawn.
const Case cases[] = {
    {{Unset, Unset, Unset}, 0, ""},
    {{"1", Unset, Unset}, 0, ""},
    {{"2", Unset, Unset}, 0, ""},
    {{" 1.5 ", Unset, Unset}, 0, ""},
    {{"+2", Unset, Unset}, 0, ""},
    {{"0.25", Unset, Unset}, 0, ""},
    {{"16", Unset, Unset}, 0, ""},
    {{"", Unset, Unset}, 0, ""},
    {{"abc", Unset, Unset}, 1, ""},
    {{"1,5", Unset, Unset}, 1, ""},
    {{"2x", Unset, Unset}, 1, ""},
    {{"-1", Unset, Unset},
     0,
     "QT_SCALE_FACTOR \"-1\" is out of range: the window can be drawn at 0.25 to 16 times its size"},
    {{"0", Unset, Unset},
     0,
     "QT_SCALE_FACTOR \"0\" is out of range: the window can be drawn at 0.25 to 16 times its size"},
    {{"1e-9", Unset, Unset},
     0,
     "QT_SCALE_FACTOR \"1e-9\" is out of range: the window can be drawn at 0.25 to 16 times its size"},
    {{"0.24", Unset, Unset},
     0,
     "QT_SCALE_FACTOR \"0.24\" is out of range: the window can be drawn at 0.25 to 16 times its size"},
    {{"16.01", Unset, Unset},
     0,
     "QT_SCALE_FACTOR \"16.01\" is out of range: the window can be drawn at 0.25 to 16 times its size"},
    {{"1000", Unset, Unset},
     0,
     "QT_SCALE_FACTOR \"1000\" is out of range: the window can be drawn at 0.25 to 16 times its size"},
    {{"inf", Unset, Unset},
     0,
     "QT_SCALE_FACTOR \"inf\" is out of range: the window can be drawn at 0.25 to 16 times its size"},
    {{"nan", Unset, Unset},
     0,
     "QT_SCALE_FACTOR \"nan\" is out of range: the window can be drawn at 0.25 to 16 times its size"},
    // Screen factors: Qt drops a factor that is no number or not above 0.
    {{Unset, "1.5;2", Unset}, 0, ""},
    {{Unset, "DP-1=1.5;HDMI-1=2", Unset}, 0, ""},
    {{Unset, "0;-1;abc", Unset}, 3, ""},
    {{Unset, "1;;2", Unset}, 0, ""},
    {{Unset, "1;1000", Unset},
     0,
     "QT_SCREEN_SCALE_FACTORS entry \"1000\" is out of range: the window can be drawn at 0.25 to 16 times its size"},
    {{Unset, "a=0.001", Unset},
     0,
     "QT_SCREEN_SCALE_FACTORS entry \"a=0.001\" is out of range: the window can be drawn at 0.25 to 16 times its "
     "size"},
    // The fonts' dots per inch scale the window over 96: 24 to 1536.
    {{Unset, Unset, "96"}, 0, ""},
    {{Unset, Unset, "24"}, 0, ""},
    {{Unset, Unset, "1536"}, 0, ""},
    {{Unset, Unset, "0"}, 1, ""},
    {{Unset, Unset, "-1"}, 1, ""},
    {{Unset, Unset, "96.5"}, 1, ""},
    {{Unset, Unset, "1"}, 0, "QT_FONT_DPI \"1\" is out of range: it is taken from 24 to 1536"},
    {{Unset, Unset, "10000"}, 0, "QT_FONT_DPI \"10000\" is out of range: it is taken from 24 to 1536"},
    // Each in range, together not: 8 x 2 x (480 / 96) = 80; 0.5 x 0.5 x 0.5.
    {{"8", "2", "480"},
     0,
     "QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS and QT_FONT_DPI together scale the window out of range: it can be "
     "drawn at 0.25 to 16 times its size"},
    {{"0.5", "0.5", "48"},
     0,
     "QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS and QT_FONT_DPI together scale the window out of range: it can be "
     "drawn at 0.25 to 16 times its size"},
    {{"4", "2", "192"}, 0, ""},
};

// Holds no state; it only carries the parameter. Its instantiated tests are registered under the
// prefix "Values/", which keeps them in a suite apart from the plain TEST of the same name below.
class ScaleSettingsCheck : public testing::TestWithParam<Case> {};

TEST_P(ScaleSettingsCheck, DrawsIgnoresOrRefuses)
{
    const Case& c = GetParam();
    const tavrin::ScaleVerdict verdict = checkScaleSettings(c.settings);
    EXPECT_EQ(static_cast<int>(verdict.ignored.size()), c.ignored);
    // No refusal and an empty one compare equal here, which lets the table write "" for a window
    // that is drawn. Otherwise the whole message must match, so a change of wording has to be made
    // in the table too.
    EXPECT_EQ(verdict.refusal.value_or(""), c.refusal);
}

// Without a name generator the tests are numbered from 0 in table order: the "abc" row is
// DrawsIgnoresOrRefuses/8. A row inserted higher up shifts the numbers after it.
INSTANTIATE_TEST_SUITE_P(Values, ScaleSettingsCheck, testing::ValuesIn(cases));

// The table only counts the ignored values; this checks their wording and order. Each variable has
// its own reason: "abc" is no number at all, 0 is a number but not positive, and 96.5 is positive
// but not whole.
TEST(ScaleSettingsCheck, AnIgnoredValueIsNamed)
{
    const tavrin::ScaleVerdict verdict = checkScaleSettings({"abc", "x=0", "96.5"});
    // Fatal, because the lines below index the vector and would read past its end if there were
    // fewer entries.
    ASSERT_EQ(verdict.ignored.size(), 3U);
    EXPECT_EQ(verdict.ignored[0], "QT_SCALE_FACTOR \"abc\" is not a number: ignored");
    EXPECT_EQ(verdict.ignored[1], "QT_SCREEN_SCALE_FACTORS entry \"x=0\" is not a positive number: ignored");
    EXPECT_EQ(verdict.ignored[2], "QT_FONT_DPI \"96.5\" is not a whole number above 0: ignored");
    // Ignored values take no part in the range check, so three bad ones together still leave a
    // window to draw.
    EXPECT_FALSE(verdict.refusal);
}

} // namespace

namespace {

// Qt's command-line options as Qt 6.4 reads them (QGuiApplication, then its
// platform options, then the X11 platform's), worked by hand from its
// argument loops.
struct OptionsCase {
    const char* name;
    std::vector<std::string> arguments; // after the program's name
    // Decides whether "-title" takes the next argument as its value from the start. For "-title
    // -platform x", true makes "-platform" the title and no platform is read; false reads the
    // platform "x". An earlier "-platform xcb" has the effect of true even where this is false.
    bool x11First;
    // Expected as typed: a platform list such as "xcb;offscreen" is not split.
    std::optional<std::string> platform, display, visual;
    // "-platform" is taken out together with its value, and also when it stands last without one.
    // "-display" and "-visual" are read but stay in, value included.
    std::vector<std::string> rest; // after the program's name
};

// The option was not given, or stood where it does not count, such as last with no value after it
// or as the value of another option.
const std::optional<std::string> None;

// Most rows turn on which argument consumes the next one. In "-display -visual 1" the display is
// named "-visual", so no visual is read and "1" is an ordinary argument. When "-platform" is
// repeated, the last value wins and both pairs leave the rest.
const OptionsCase optionsCases[] = {
    {"nothing", {}, true, None, None, None, {}},
    {"platform", {"-platform", "offscreen"}, true, "offscreen", None, None, {}},
    {"two dashes", {"--platform", "bogus"}, true, "bogus", None, None, {}},
    {"the last platform counts", {"-platform", "vnc", "-platform", "xcb"}, true, "xcb", None, None, {}},
    {"a list", {"-platform", "xcb;offscreen"}, true, "xcb;offscreen", None, None, {}},
    {"with an equals sign Qt ignores it", {"-platform=bogus"}, true, None, None, None, {"-platform=bogus"}},
    {"no name after it", {"-platform"}, true, None, None, None, {}},
    {"other arguments stay, in order",
     {"--verbose", "-platform", "xcb", "-qwindowtitle", "T", "file"},
     true,
     "xcb",
     None,
     None,
     {"--verbose", "-qwindowtitle", "T", "file"}},
    {"the name of a title",
     {"-qwindowtitle", "-platform", "offscreen"},
     true,
     None,
     None,
     None,
     {"-qwindowtitle", "-platform", "offscreen"}},
    {"X11's -title where X11 comes first",
     {"-title", "-platform", "x"},
     true,
     None,
     None,
     None,
     {"-title", "-platform", "x"}},
    {"no -title elsewhere", {"-title", "-platform", "x"}, false, "x", None, None, {"-title"}},
    {"a -platform makes X11 first",
     {"-platform", "xcb", "-title", "-platform", "x"},
     false,
     "xcb",
     None,
     None,
     {"-title", "-platform", "x"}},
    {"the name of a style",
     {"-style", "-platform", "offscreen"},
     true,
     None,
     None,
     None,
     {"-style", "-platform", "offscreen"}},
    {"a style last is not one", {"-platform", "xcb", "-style"}, true, "xcb", None, None, {"-style"}},
    {"display", {"-display", ":5"}, true, None, ":5", None, {"-display", ":5"}},
    {"display with two dashes", {"--display", ":5"}, true, None, ":5", None, {"--display", ":5"}},
    {"display last is not one", {"-display"}, true, None, None, None, {"-display"}},
    {"display as a window's title",
     {"-qwindowtitle", "-display", ":5"},
     true,
     None,
     None,
     None,
     {"-qwindowtitle", "-display", ":5"}},
    {"visual", {"-visual", "12345"}, true, None, None, "12345", {"-visual", "12345"}},
    {"visual as the name of a display",
     {"-display", "-visual", "1"},
     true,
     None,
     "-visual",
     None,
     {"-display", "-visual", "1"}},
};

} // namespace

TEST(QtOptions, ReadAsQtReadsThem)
{
    for (const OptionsCase& c : optionsCases) {
        // The program's name goes in front of both the input and the expected rest, since the
        // table leaves it out of both; it must come back as the first element.
        std::vector<std::string> arguments{"tavrin"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        std::vector<std::string> rest{"tavrin"};
        rest.insert(rest.end(), c.rest.begin(), c.rest.end());
        const tavrin::QtOptions options = tavrin::readQtOptions(arguments, c.x11First);
        // These checks are not fatal, so one failing row does not hide the later ones; the row's
        // name tells them apart in the output.
        EXPECT_EQ(options.platform, c.platform) << c.name;
        EXPECT_EQ(options.display, c.display) << c.name;
        EXPECT_EQ(options.visual, c.visual) << c.name;
        EXPECT_EQ(options.rest, rest) << c.name;
    }
}
