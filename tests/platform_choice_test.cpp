// Which window-system platform the program starts on, from what the
// environment offers, and how the displays on offer are tried. The expected
// choices are the desktop situations worked through by hand; the displays
// tried are fake servers on sockets of the test's own.

#include "platform_choice.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

using tavrin::choosePlatform;
using tavrin::DisplayFacts;
using tavrin::Reach;

namespace {

struct Case {
    const char* name;
    DisplayFacts facts;
    std::string platform; // what QT_QPA_PLATFORM is set to; empty: left alone
    std::string problem;  // empty: the window can open
};

constexpr Reach Yes = Reach::Answers;
constexpr Reach No = Reach::Unreachable;
constexpr Reach Mute = Reach::Silent;

const Case cases[] = {
    {"plain X11 desktop", {"", ":0", Yes, "", No}, "xcb", ""},
    {"Wayland desktop with XWayland", {"", ":0", Yes, "wayland-0", Yes}, "xcb", ""},
    {"Wayland desktop without XWayland", {"", "", No, "wayland-0", Yes}, "wayland", ""},
    {"stale DISPLAY next to a live compositor", {"", ":4711", No, "wayland-0", Yes}, "wayland", ""},
    {"live X server next to a dead Wayland socket", {"", ":0", Yes, "wayland-4711", No}, "xcb", ""},
    {"live X server next to a mute compositor", {"", ":0", Yes, "wayland-0", Mute}, "xcb", ""},
    {"hung X server next to a live compositor", {"", ":1", Mute, "wayland-0", Yes}, "wayland", ""},
    {"only a hung X server", {"", ":1", Mute, "", No}, "", "the X11 display \":1\" does not answer"},
    {"only a mute compositor",
     {"", "", No, "wayland-0", Mute},
     "",
     "the Wayland display \"wayland-0\" does not answer"},
    {"hung X server and dead Wayland socket",
     {"", ":1", Mute, "wayland-4711", No},
     "",
     "the X11 display \":1\" does not answer; cannot reach the Wayland display \"wayland-4711\""},
    {"dead X display and mute compositor",
     {"", ":4711", No, "wayland-0", Mute},
     "",
     "cannot open the X11 display \":4711\"; the Wayland display \"wayland-0\" does not answer"},
    {"nothing set",
     {"", "", No, "", No},
     "",
     "no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set"},
    {"only a dead X display", {"", ":4711", No, "", No}, "", "cannot open the X11 display \":4711\""},
    {"only a dead Wayland socket",
     {"", "", No, "wayland-4711", No},
     "",
     "cannot reach the Wayland display \"wayland-4711\""},
    {"both dead",
     {"", ":4711", No, "wayland-4711", No},
     "",
     "cannot open the X11 display \":4711\" nor reach the Wayland display \"wayland-4711\""},
    {"user chose xcb on a live X server", {"xcb", ":0", Yes, "wayland-0", Yes}, "", ""},
    {"user chose xcb without DISPLAY", {"xcb", "", No, "wayland-0", Yes}, "", "no X11 display: DISPLAY is not set"},
    {"user chose wayland on a live compositor", {"wayland", ":0", Yes, "wayland-0", Yes}, "", ""},
    {"user chose wayland, compositor gone",
     {"wayland", ":0", Yes, "wayland-4711", No},
     "",
     "cannot reach the Wayland display \"wayland-4711\""},
    {"user chose xcb, X server hung",
     {"xcb", ":1", Mute, "wayland-0", Yes},
     "",
     "the X11 display \":1\" does not answer"},
    {"user chose wayland, compositor mute",
     {"wayland", ":0", Yes, "wayland-0", Mute},
     "",
     "the Wayland display \"wayland-0\" does not answer"},
    // A list is tried in its order, as Qt tries it; the first display that
    // answers is the one chosen, and the problems of all are given.
    {"list, X dead, Wayland live", {"xcb;wayland", ":4711", No, "wayland-0", Yes}, "wayland", ""},
    {"list, Wayland dead, X live", {"wayland;xcb", ":0", Yes, "wayland-4711", No}, "xcb", ""},
    {"list, X hung, Wayland live", {"xcb;wayland", ":1", Mute, "wayland-0", Yes}, "wayland", ""},
    {"list, both live, first taken", {"wayland;xcb", ":0", Yes, "wayland-0", Yes}, "wayland", ""},
    {"list with options and capitals", {"XCB:nograb;wayland", ":0", Yes, "wayland-0", Yes}, "XCB:nograb", ""},
    {"list, both dead",
     {"xcb;wayland", ":4711", No, "wayland-4711", No},
     "",
     "cannot open the X11 display \":4711\"; cannot reach the Wayland display \"wayland-4711\""},
    {"list naming one display twice",
     {"wayland;xcb;wayland", ":1", Mute, "", No},
     "",
     "no Wayland display: WAYLAND_DISPLAY is not set; the X11 display \":1\" does not answer"},
    {"list of empty entries only", {";;", ":0", Yes, "", No}, "xcb", ""},
};

// Platforms the program does not run on are refused with status 2, alone or
// anywhere in a list, whatever the displays offer.
struct Refused {
    const char* variable;
    const char* named;
};

const Refused refusedPlatforms[] = {
    {"offscreen", "offscreen"},
    {"minimal", "minimal"},
    {"vnc", "vnc"},
    {"bogus", "bogus"},
    {"xcb;offscreen", "offscreen"},
    {"eglfs:foo;xcb", "eglfs:foo"},
    {"wayland-egl", "wayland-egl"},
    {"xcbx", "xcbx"},
};

TEST(PlatformChoiceRefuses, APlatformTheProgramDoesNotRunOn)
{
    for (const Refused& refused : refusedPlatforms) {
        const tavrin::PlatformChoice choice = choosePlatform({refused.variable, ":0", Yes, "wayland-0", Yes});
        EXPECT_EQ(choice.platform, "") << refused.variable;
        EXPECT_EQ(choice.problem.value_or(""), std::string("QT_QPA_PLATFORM names the platform \"") + refused.named +
                                                   "\", which this program does not run on (it runs on xcb and "
                                                   "wayland)")
            << refused.variable;
        EXPECT_EQ(choice.status, 2) << refused.variable;
    }
}

// The command line's -platform is refused in its own name.
TEST(PlatformChoiceRefuses, ThePlatformOfTheCommandLineInItsName)
{
    const tavrin::PlatformChoice choice = choosePlatform({"xcb;offscreen", ":0", Yes, "wayland-0", Yes, "-platform"});
    EXPECT_EQ(choice.problem.value_or(""), "-platform names the platform \"offscreen\", which this program does not "
                                           "run on (it runs on xcb and wayland)");
    EXPECT_EQ(choice.status, 2);
}

TEST(PlatformChoiceRefuses, NoDisplayEndsWithStatusOne)
{
    EXPECT_EQ(choosePlatform({"", ":4711", No, "", No}).status, 1);
    EXPECT_EQ(choosePlatform({"xcb;wayland", ":4711", No, "wayland-4711", No}).status, 1);
}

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

// A display server played by the test on a socket of its own. Silent takes
// connections (the kernel completes them) and never reads or writes, as a
// stopped server does; HangsUp closes each connection it accepts; Answers
// reads one Wayland wl_display.sync and answers it as a compositor does.
class FakeServer {
public:
    enum class Manner { Silent, HangsUp, Answers };

    // Listening on 127.0.0.1, for an X11 display "127.0.0.1:N" (port 6000 + N).
    static FakeServer tcp(Manner manner)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), length), 0);
        EXPECT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
        return FakeServer(fd, manner, "127.0.0.1:" + std::to_string(ntohs(address.sin_port) - 6000));
    }

    // Listening on the Unix socket `path`.
    static FakeServer unixSocket(Manner manner, const std::string& path)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0) << path;
        return FakeServer(fd, manner, path);
    }

    FakeServer(FakeServer&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)),
          address_(std::move(other.address_)),
          serving_(std::move(other.serving_))
    {}
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;
    FakeServer& operator=(FakeServer&&) = delete;
    ~FakeServer()
    {
        if (fd_ < 0)
            return;
        // Wakes an accept still waiting.
        ::shutdown(fd_, SHUT_RDWR);
        if (serving_.joinable())
            serving_.join();
        ::close(fd_);
    }

    // The display name or socket path to try.
    [[nodiscard]] const std::string& address() const { return address_; }

private:
    FakeServer(int fd, Manner manner, std::string address) : fd_(fd), address_(std::move(address))
    {
        EXPECT_EQ(::listen(fd_, 8), 0);
        if (manner != Manner::Silent)
            serving_ = std::thread([fd, manner] { serve(fd, manner); });
    }

    // Each connection in the same manner, until the server is ended (a
    // caller may try more than once).
    static void serve(int fd, Manner manner)
    {
        while (serveOne(fd, manner)) {
        }
    }

    static bool serveOne(int fd, Manner manner)
    {
        const int client = ::accept(fd, nullptr, nullptr);
        if (client < 0)
            return false;
        if (manner == Manner::Answers) {
            // wl_display.sync: object 1, request 0 of 12 bytes, callback id 2;
            // answered with wl_callback.done: object 2, event 0 of 12 bytes,
            // a serial.
            std::array<std::uint32_t, 3> request{};
            if (::recv(client, request.data(), sizeof(request), MSG_WAITALL) == sizeof(request) &&
                request == std::array<std::uint32_t, 3>{1, 12U << 16U, 2}) {
                const std::array<std::uint32_t, 3> done = {2, 12U << 16U, 1};
                EXPECT_EQ(::send(client, done.data(), sizeof(done), MSG_NOSIGNAL), sizeof(done));
            }
        }
        ::close(client);
        return true;
    }

    int fd_;
    std::string address_;
    std::thread serving_;
};

using Manner = FakeServer::Manner;

// Short: the fakes that answer do so at once, and a silent one must be given up on.
constexpr std::chrono::milliseconds QuickTimeout{300};

std::string scratchPath(const char* name)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/tavrin-platform-test-" + std::to_string(::getpid()) + "-" + name;
}

TEST(ReachX11, AServerThatTakesTheConnectionAndNeverAnswersIsSilent)
{
    const FakeServer server = FakeServer::tcp(Manner::Silent);
    EXPECT_EQ(tavrin::reachX11(server.address(), QuickTimeout), Reach::Silent);
}

TEST(ReachX11, AServerThatHangsUpOrNobodyListeningIsUnreachable)
{
    {
        const FakeServer server = FakeServer::tcp(Manner::HangsUp);
        EXPECT_EQ(tavrin::reachX11(server.address(), QuickTimeout), Reach::Unreachable) << "hangs up";
    }
    // A port bound but not listening refuses the connection.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), length), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string display = "127.0.0.1:" + std::to_string(ntohs(address.sin_port) - 6000);
    EXPECT_EQ(tavrin::reachX11(display, QuickTimeout), Reach::Unreachable) << "nobody listens";
    ::close(fd);
}

TEST(ReachWayland, OnlyACompositorThatAnswersTheRoundTripAnswers)
{
    struct Compositor {
        const char* name;
        Manner manner;
        Reach expected;
    };
    for (const Compositor c : {Compositor{"answers", Manner::Answers, Reach::Answers},
                               Compositor{"takes the connection, never answers", Manner::Silent, Reach::Silent},
                               Compositor{"hangs up", Manner::HangsUp, Reach::Unreachable}}) {
        const std::string path = scratchPath("wayland");
        {
            const FakeServer server = FakeServer::unixSocket(c.manner, path);
            EXPECT_EQ(tavrin::reachWayland(server.address(), QuickTimeout), c.expected) << c.name;
        }
        ::unlink(path.c_str());
    }
    EXPECT_EQ(tavrin::reachWayland(scratchPath("nobody"), QuickTimeout), Reach::Unreachable) << "no socket";
}

} // namespace
