#include "platform_choice.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace tavrin {
namespace {

std::string_view environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

std::optional<std::string> x11Problem()
{
    const std::string_view display = environment("DISPLAY");
    if (display.empty())
        return "no X11 display: DISPLAY is not set";
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error != 0)
        return "cannot open the X11 display \"" + std::string(display) + "\"";
    return std::nullopt;
}

} // namespace

std::optional<std::string> prepareDisplay()
{
    const std::string_view chosen = environment("QT_QPA_PLATFORM");
    if (!chosen.empty())
        return chosen.substr(0, 3) == "xcb" ? x11Problem() : std::nullopt;

    const bool x11 = !environment("DISPLAY").empty();
    const bool wayland = !environment("WAYLAND_DISPLAY").empty();
    if (x11) {
        if (wayland)
            ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        return x11Problem();
    }
    if (wayland)
        return std::nullopt;
    return "no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set";
}

} // namespace tavrin
