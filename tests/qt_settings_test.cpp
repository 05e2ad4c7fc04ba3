// Qt's scaling settings, read before Qt meets them: which values the window
// is drawn with, which Qt passes over (named, and the program goes on) and
// which are refused. The bounds are those the window can be drawn at, a
// quarter to 16 times its size; the cases are worked by hand.

#include "qt_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using tavrin::checkScaleSettings;
using tavrin::ScaleSettings;

namespace {

struct Case {
    ScaleSettings settings;
    int ignored;         // lines for values Qt passes over
    std::string refusal; // empty: the window is drawn
};

const std::optional<std::string> Unset;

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

class ScaleSettingsCheck : public testing::TestWithParam<Case> {};

TEST_P(ScaleSettingsCheck, DrawsIgnoresOrRefuses)
{
    const Case& c = GetParam();
    const tavrin::ScaleVerdict verdict = checkScaleSettings(c.settings);
    EXPECT_EQ(static_cast<int>(verdict.ignored.size()), c.ignored);
    EXPECT_EQ(verdict.refusal.value_or(""), c.refusal);
}

INSTANTIATE_TEST_SUITE_P(Values, ScaleSettingsCheck, testing::ValuesIn(cases));

TEST(ScaleSettingsCheck, AnIgnoredValueIsNamed)
{
    const tavrin::ScaleVerdict verdict = checkScaleSettings({"abc", "x=0", "96.5"});
    ASSERT_EQ(verdict.ignored.size(), 3U);
    EXPECT_EQ(verdict.ignored[0], "QT_SCALE_FACTOR \"abc\" is not a number: ignored");
    EXPECT_EQ(verdict.ignored[1], "QT_SCREEN_SCALE_FACTORS entry \"x=0\" is not a positive number: ignored");
    EXPECT_EQ(verdict.ignored[2], "QT_FONT_DPI \"96.5\" is not a whole number above 0: ignored");
    EXPECT_FALSE(verdict.refusal);
}

} // namespace
