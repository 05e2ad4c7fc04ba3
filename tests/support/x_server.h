#pragma once

// The X server as another client sees it, on a connection of its own apart
// from Qt's, through the requests the window's own X11 code makes
// (x11_display.h): the window's properties, the keyboard focus, and what
// the window manager does to a window.

#include "x11_display.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

namespace tavrin {

class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    [[nodiscard]] const x11::Display& display() const { return display_; }

    // The whole value of a property of 32-bit values, however long (a
    // window's icons take far more than x11::property reads).
    std::vector<std::uint32_t> cardinals(xcb_window_t window, const char* name);

    // The window that has the keyboard focus, as the server has it.
    xcb_window_t focus();

    // The window the window manager states is active, none while it states
    // none.
    xcb_window_t activeWindow();

private:
    xcb_connection_t* connection_;
    x11::Display display_;
};

// The window as the X server sees it: what the window manager does to it,
// and requests to the window manager as other programs send them.
class XWindowWatch {
public:
    explicit XWindowWatch(xcb_window_t window);

    // Asks the window manager to minimise the window as a minimise button or
    // a desktop's "minimise" does (ICCCM's WM_CHANGE_STATE to Iconic, as
    // xdotool's windowminimize sends it), `count` times, `gapMs` apart; with
    // no gap, all together. The program's event loop runs in the gaps.
    void askToMinimise(int count, int gapMs);

    // How often the window has been unmapped so far: what a window manager
    // does to a window it minimises.
    int unmaps();

    // ICCCM's WM_STATE as the window manager has set it.
    std::uint32_t wmState();

    bool viewable();

    static constexpr std::uint32_t NormalState = 1;
    static constexpr std::uint32_t IconicState = 3;

private:
    XServer server_;
    xcb_window_t window_;
    xcb_atom_t changeState_ = XCB_ATOM_NONE;
    int unmaps_ = 0;
};

// Requests to activate a window that clients send the window manager
// (EWMH's _NET_ACTIVE_WINDOW at the root window), as another client that
// listens at the root sees them, from the watch's making on.
class ActivationRequests {
public:
    explicit ActivationRequests(xcb_window_t window);

    struct Request {
        // 1 an application's own request, 2 one on the user's direct action.
        std::uint32_t source;
        // The X server time it carries; 0 for none.
        std::uint32_t time;
    };
    // Those made for the window so far.
    std::vector<Request> made();

private:
    XServer server_;
    xcb_window_t window_;
    xcb_atom_t activeWindow_ = XCB_ATOM_NONE;
    std::vector<Request> made_;
};

} // namespace tavrin
