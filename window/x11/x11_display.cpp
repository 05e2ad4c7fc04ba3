#include "x11_display.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <array>
#include <cstring>
#include <utility>

namespace tavrin::x11 {

xcb_connection_t* qtConnection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

Display::Display(xcb_connection_t* qt) : connection(qt), root(xcb_setup_roots_iterator(xcb_get_setup(qt)).data->root)
{
    const std::array<std::pair<xcb_atom_t*, const char*>, 9> names = {{
        {&atoms.wmState, "WM_STATE"},
        {&atoms.motifWmHints, "_MOTIF_WM_HINTS"},
        {&atoms.netSupported, "_NET_SUPPORTED"},
        {&atoms.netClientList, "_NET_CLIENT_LIST"},
        {&atoms.netActiveWindow, "_NET_ACTIVE_WINDOW"},
        {&atoms.netFrameExtents, "_NET_FRAME_EXTENTS"},
        {&atoms.netWmState, "_NET_WM_STATE"},
        {&atoms.netWmStateSkipTaskbar, "_NET_WM_STATE_SKIP_TASKBAR"},
        {&atoms.netWmWindowTypeUtility, "_NET_WM_WINDOW_TYPE_UTILITY"},
    }};
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i)
        cookies[i] =
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(names[i].second)), names[i].second);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr), &std::free);
        *names[i].first = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
}

xcb_window_t windowOf(const QWidget& widget)
{
    return static_cast<xcb_window_t>(widget.internalWinId());
}

Owned<xcb_get_property_reply_t> property(const Display& display, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    if (window == XCB_WINDOW_NONE || name == XCB_ATOM_NONE)
        return {nullptr, &std::free};
    const auto cookie = xcb_get_property(display.connection, 0, window, name, type, 0, 4096);
    return {xcb_get_property_reply(display.connection, cookie, nullptr), &std::free};
}

std::optional<QMargins> frameExtents(const Display& display, xcb_window_t window)
{
    const auto extents = property(display, window, display.atoms.netFrameExtents, XCB_ATOM_CARDINAL);
    if (!extents || extents->format != 32 || xcb_get_property_value_length(extents.get()) < 16)
        return std::nullopt;
    // left, right, top, bottom
    const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(extents.get()));
    return QMargins(static_cast<int>(value[0]), static_cast<int>(value[2]), static_cast<int>(value[1]),
                    static_cast<int>(value[3]));
}

xcb_window_t inputFocus(const Display& display)
{
    const Owned<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(display.connection, xcb_get_input_focus(display.connection), nullptr), &std::free);
    return focus ? focus->focus : xcb_window_t{XCB_WINDOW_NONE};
}

std::uint8_t xEventType(const QByteArray& eventType, const void* message)
{
    if (eventType != "xcb_generic_event_t")
        return 0;
    return static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7fU;
}

EventWatch::EventWatch(QObject* owner) : QObject(owner)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

void EventWatch::lookSoon()
{
    if (lookPending_)
        return;
    lookPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            lookPending_ = false;
            look();
        },
        Qt::QueuedConnection);
}

EventWatch::~EventWatch()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

} // namespace tavrin::x11
