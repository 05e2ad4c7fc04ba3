#pragma once

// Qt's connection to the X server, and what the workarounds share of it:
// the atoms, interned once, and the few requests they make beside Qt.

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

class QWidget;

namespace tavrin::x11 {

// A reply of xcb's, freed with the C allocator as xcb asks.
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// Qt's connection to the X server; null off X11.
[[nodiscard]] xcb_connection_t* qtConnection();

struct Atoms {
    xcb_atom_t wmState = XCB_ATOM_NONE;
    xcb_atom_t motifWmHints = XCB_ATOM_NONE;
    xcb_atom_t netSupported = XCB_ATOM_NONE;
    xcb_atom_t netClientList = XCB_ATOM_NONE;
    xcb_atom_t netActiveWindow = XCB_ATOM_NONE;
    xcb_atom_t netFrameExtents = XCB_ATOM_NONE;
    xcb_atom_t netWmState = XCB_ATOM_NONE;
    xcb_atom_t netWmStateSkipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t netWmWindowTypeUtility = XCB_ATOM_NONE;
};

struct Display {
    // Interns every atom in one round trip.
    explicit Display(xcb_connection_t* connection);

    xcb_connection_t* connection;
    xcb_window_t root;
    Atoms atoms;
};

// The X window of a top-level widget; none before Qt has made it.
[[nodiscard]] xcb_window_t windowOf(const QWidget& widget);

[[nodiscard]] Owned<xcb_get_property_reply_t> property(const Display& display, xcb_window_t window, xcb_atom_t name,
                                                       xcb_atom_t type);

// The window manager's _NET_FRAME_EXTENTS of `window`, if it states them.
// Qt reads them only along with a configure event of the window and is not
// told of a frame the window manager makes later.
[[nodiscard]] std::optional<QMargins> frameExtents(const Display& display, xcb_window_t window);

// The window that holds the X server's keyboard focus now, whatever Qt
// believes (none when the server cannot say).
[[nodiscard]] xcb_window_t inputFocus(const Display& display);

// The type of an event as xcb delivers it to Qt's native event filters;
// zero for what is no X event.
[[nodiscard]] std::uint8_t xEventType(const QByteArray& eventType, const void* message);

// A watch of the X events Qt receives, for as long as `owner` lives: it
// filters them from its making to its end.
class EventWatch : public QObject, public QAbstractNativeEventFilter {
public:
    explicit EventWatch(QObject* owner);
    ~EventWatch() override;
    EventWatch(const EventWatch&) = delete;
    EventWatch& operator=(const EventWatch&) = delete;

protected:
    // One look, however many events asked for it, once the toolkit has
    // handled the events that came together (and so holds their outcome);
    // the toolkit goes on to handle each of them as usual.
    void lookSoon();

private:
    // What the watch does when it looks.
    virtual void look() {}

    bool lookPending_ = false;
};

} // namespace tavrin::x11
