// Which window-system platform the program starts on, from what the
// environment offers. The expected choices are the desktop situations worked
// through by hand.

#include "platform_choice.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using tavrin::choosePlatform;
using tavrin::DisplayFacts;

namespace {

struct Case {
    const char* name;
    DisplayFacts facts;
    std::string platform; // what QT_QPA_PLATFORM is set to; empty: left alone
    std::string problem;  // empty: the window can open
};

const Case cases[] = {
    {"plain X11 desktop", {"", ":0", true, "", false}, "xcb", ""},
    {"Wayland desktop with XWayland", {"", ":0", true, "wayland-0", true}, "xcb", ""},
    {"Wayland desktop without XWayland", {"", "", false, "wayland-0", true}, "wayland", ""},
    {"stale DISPLAY next to a live compositor", {"", ":4711", false, "wayland-0", true}, "wayland", ""},
    {"live X server next to a dead Wayland socket", {"", ":0", true, "wayland-4711", false}, "xcb", ""},
    {"nothing set",
     {"", "", false, "", false},
     "",
     "no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set"},
    {"only a dead X display", {"", ":4711", false, "", false}, "", "cannot open the X11 display \":4711\""},
    {"only a dead Wayland socket",
     {"", "", false, "wayland-4711", false},
     "",
     "cannot reach the Wayland display \"wayland-4711\""},
    {"both dead",
     {"", ":4711", false, "wayland-4711", false},
     "",
     "cannot open the X11 display \":4711\" nor reach the Wayland display \"wayland-4711\""},
    {"user chose xcb on a live X server", {"xcb", ":0", true, "wayland-0", true}, "", ""},
    {"user chose xcb without DISPLAY", {"xcb", "", false, "wayland-0", true}, "", "no X11 display: DISPLAY is not set"},
    {"user chose wayland on a live compositor", {"wayland", ":0", true, "wayland-0", true}, "", ""},
    {"user chose wayland, compositor gone",
     {"wayland", ":0", true, "wayland-4711", false},
     "",
     "cannot reach the Wayland display \"wayland-4711\""},
    {"user chose offscreen with no display", {"offscreen", "", false, "", false}, "", ""},
};

class PlatformChoice : public testing::TestWithParam<Case> {};

TEST_P(PlatformChoice, FollowsWhatTheDesktopOffers)
{
    const Case& c = GetParam();
    const tavrin::PlatformChoice choice = choosePlatform(c.facts);
    EXPECT_EQ(choice.platform, c.platform);
    EXPECT_EQ(choice.problem.value_or(""), c.problem);
}

std::string caseName(const testing::TestParamInfo<Case>& param)
{
    std::string name;
    for (const char ch : std::string(param.param.name))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Desktops, PlatformChoice, testing::ValuesIn(cases), caseName);

} // namespace
