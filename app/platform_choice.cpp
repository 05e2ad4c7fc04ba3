#include "platform_choice.h"

#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace tavrin {
namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

bool x11Answers()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    return error == 0;
}

// A compositor listens on a Unix socket: WAYLAND_DISPLAY itself when it is a
// path, otherwise that name in XDG_RUNTIME_DIR.
bool waylandAnswers(const std::string& display)
{
    std::string path = display;
    if (!startsWith(display, "/")) {
        const std::string runtime = environment("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return false;
        path = runtime + "/" + display;
    }
    sockaddr_un address{};
    if (path.size() >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

std::optional<std::string> x11Problem(const DisplayFacts& facts)
{
    if (facts.x11Display.empty())
        return "no X11 display: DISPLAY is not set";
    if (!facts.x11Reachable)
        return "cannot open the X11 display " + quoted(facts.x11Display);
    return std::nullopt;
}

std::optional<std::string> waylandProblem(const DisplayFacts& facts)
{
    if (facts.waylandDisplay.empty())
        return "no Wayland display: WAYLAND_DISPLAY is not set";
    if (!facts.waylandReachable)
        return "cannot reach the Wayland display " + quoted(facts.waylandDisplay);
    return std::nullopt;
}

} // namespace

PlatformChoice choosePlatform(const DisplayFacts& facts)
{
    if (!facts.chosenPlatform.empty()) {
        if (startsWith(facts.chosenPlatform, "xcb"))
            return {{}, x11Problem(facts)};
        if (startsWith(facts.chosenPlatform, "wayland"))
            return {{}, waylandProblem(facts)};
        return {};
    }

    const bool x11 = !facts.x11Display.empty();
    const bool wayland = !facts.waylandDisplay.empty();
    if (x11 && facts.x11Reachable)
        return {"xcb", std::nullopt};
    if (wayland && facts.waylandReachable)
        return {"wayland", std::nullopt};

    if (x11 && wayland)
        return {{},
                "cannot open the X11 display " + quoted(facts.x11Display) + " nor reach the Wayland display " +
                    quoted(facts.waylandDisplay)};
    if (x11)
        return {{}, x11Problem(facts)};
    if (wayland)
        return {{}, waylandProblem(facts)};
    return {{}, "no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set"};
}

std::optional<std::string> prepareDisplay()
{
    DisplayFacts facts;
    facts.chosenPlatform = environment("QT_QPA_PLATFORM");
    facts.x11Display = environment("DISPLAY");
    facts.waylandDisplay = environment("WAYLAND_DISPLAY");
    facts.x11Reachable = !facts.x11Display.empty() && x11Answers();
    facts.waylandReachable = !facts.waylandDisplay.empty() && waylandAnswers(facts.waylandDisplay);

    const PlatformChoice choice = choosePlatform(facts);
    if (!choice.problem && !choice.platform.empty())
        ::setenv("QT_QPA_PLATFORM", choice.platform.c_str(), 1);
    return choice.problem;
}

} // namespace tavrin
