#include "workarounds.h"

#include <QApplication>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QWidget>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace tavrin::x11 {
namespace {

Q_LOGGING_CATEGORY(frontLog, "tavrin.x11.front", QtWarningMsg)

// How long the X server may take to tell its time.
constexpr int ServerTimeMs = 2000;

xcb_atom_t intern(xcb_connection_t* connection, const char* name)
{
    const Owned<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The X server's time now, as the server stamps a property change: on a
// connection of its own, whose events Qt does not read. Zero where it does
// not tell in time.
xcb_timestamp_t serverTimeNow()
{
    xcb_connection_t* const own = xcb_connect(nullptr, nullptr);
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    if (xcb_connection_has_error(own) == 0) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(own)).data;
        const xcb_window_t stamp = xcb_generate_id(own);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(own, XCB_COPY_FROM_PARENT, stamp, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        xcb_change_property(own, XCB_PROP_MODE_APPEND, stamp, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(own);
        const QDeadlineTimer deadline(ServerTimeMs);
        while (time == XCB_CURRENT_TIME && !deadline.hasExpired()) {
            xcb_generic_event_t* event = xcb_poll_for_event(own);
            if (!event) {
                if (xcb_connection_has_error(own) != 0)
                    break;
                pollfd readable{xcb_get_file_descriptor(own), POLLIN, 0};
                ::poll(&readable, 1, static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)));
                continue;
            }
            if ((event->response_type & 0x7fU) == XCB_PROPERTY_NOTIFY)
                time = reinterpret_cast<const xcb_property_notify_event_t*>(event)->time;
            std::free(event);
        }
    }
    xcb_disconnect(own);
    return time;
}

// The time in a startup id, which launchers end with "_TIME" and the X
// server time of the user's action; none (zero) where it has none.
xcb_timestamp_t timeOf(const QString& startupId)
{
    static const QRegularExpression stamped(QStringLiteral("_TIME([0-9]+)$"));
    const QRegularExpressionMatch match = stamped.match(startupId);
    bool ok = false;
    const auto time = match.hasMatch() ? match.captured(1).toULongLong(&ok) : 0;
    return ok && time <= 0xffffffffULL ? static_cast<xcb_timestamp_t>(time) : xcb_timestamp_t{XCB_CURRENT_TIME};
}

// Ends the launcher's startup notification of the id (its busy pointer or
// spinning icon): the later start shows no window that would end it.
void endStartupNotification(const Display& display, const QString& startupId)
{
    const xcb_atom_t begin = intern(display.connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = intern(display.connection, "_NET_STARTUP_INFO");
    if (begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE)
        return;
    // Quotes and backslashes in a value are escaped with a backslash.
    QByteArray id = startupId.toUtf8();
    id.replace('\\', "\\\\").replace('"', "\\\"");
    const QByteArray message = "remove: ID=\"" + id + '"';
    // In pieces of 20 bytes, the message's closing zero included.
    const std::string_view whole(message.constData(), static_cast<std::size_t>(message.size()) + 1);
    for (std::size_t at = 0; at < whole.size(); at += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = display.root;
        event.type = at == 0 ? begin : more;
        const std::string_view piece = whole.substr(at, 20);
        std::memcpy(event.data.data8, piece.data(), piece.size());
        xcb_send_event(display.connection, 0, display.root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
    }
}

// Whether the window manager takes requests to activate a window.
bool activatesOnRequest(const Display& display)
{
    const auto supported = property(display, display.root, display.atoms.netSupported, XCB_ATOM_ATOM);
    if (!supported || supported->format != 32 || display.atoms.netActiveWindow == XCB_ATOM_NONE)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
    const int count = xcb_get_property_value_length(supported.get()) / static_cast<int>(sizeof(xcb_atom_t));
    return std::find(atoms, atoms + count, display.atoms.netActiveWindow) != atoms + count;
}

// The window to the workspace the user is on, where it is on another:
// metacity and mutter activate a window on another workspace for no
// program, only mark it; xfwm4 and openbox would move the window or switch
// workspaces themselves.
void toCurrentWorkspace(const Display& display, xcb_window_t window)
{
    const xcb_atom_t current = intern(display.connection, "_NET_CURRENT_DESKTOP");
    const xcb_atom_t desktop = intern(display.connection, "_NET_WM_DESKTOP");
    const auto now = property(display, display.root, current, XCB_ATOM_CARDINAL);
    const auto on = property(display, window, desktop, XCB_ATOM_CARDINAL);
    if (!now || !on || now->format != 32 || on->format != 32 || xcb_get_property_value_length(now.get()) < 4 ||
        xcb_get_property_value_length(on.get()) < 4)
        return;
    const std::uint32_t workspace = *static_cast<const std::uint32_t*>(xcb_get_property_value(now.get()));
    const std::uint32_t windows = *static_cast<const std::uint32_t*>(xcb_get_property_value(on.get()));
    constexpr std::uint32_t EveryWorkspace = 0xffffffffU;
    if (windows == workspace || windows == EveryWorkspace)
        return;
    qCDebug(frontLog) << "the window is on workspace" << windows << "and the user on" << workspace << ": moved";
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = desktop;
    request.data.data32[0] = workspace;
    request.data.data32[1] = 1; // an application's own request
    xcb_send_event(display.connection, 0, display.root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
}

} // namespace

QString startupIdToPassOn(const QString& launchers)
{
    if (!launchers.isEmpty())
        return launchers;
    const xcb_timestamp_t now = serverTimeNow();
    if (now == XCB_CURRENT_TIME)
        return {};
    return QStringLiteral("tavrin-%1_TIME%2").arg(::getpid()).arg(now);
}

// Qt asks the window manager to activate a window as an application's own
// request, with the time of the last X event the program received, which is
// older than the user's action that started the later copy: window managers
// that prevent focus stealing (metacity, mutter, openbox) then only mark the
// window. The request made here is the one EWMH gives clients that act on
// the user's direct action, as the later start does, and carries the
// startup id's time. (GNOME Shell, starting the copy from its overview,
// now and then refused an application's request with that time.) The window comes to the workspace the user
// is on, where it was on another.
void bringToFront(const Display& display, QWidget& window, const QString& startupId)
{
    if (window.windowState() & Qt::WindowMinimized)
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    QWidget* const box = QApplication::activeModalWidget();
    QWidget& target = box ? *box : window;
    target.raise();
    const xcb_window_t id = windowOf(target);
    if (id != XCB_WINDOW_NONE)
        toCurrentWorkspace(display, windowOf(window));
    const xcb_timestamp_t time = timeOf(startupId);
    qCDebug(frontLog).nospace() << "asked to the front with the startup id \"" << startupId << "\": activating 0x"
                                << Qt::hex << id << Qt::dec << " at time " << time;
    if (id == XCB_WINDOW_NONE || time == XCB_CURRENT_TIME || !activatesOnRequest(display)) {
        target.activateWindow();
    } else {
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = id;
        request.type = display.atoms.netActiveWindow;
        request.data.data32[0] = 2; // on the user's direct action
        request.data.data32[1] = time;
        request.data.data32[2] = XCB_WINDOW_NONE;
        xcb_send_event(display.connection, 0, display.root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&request));
    }
    if (!startupId.isEmpty())
        endStartupNotification(display, startupId);
    xcb_flush(display.connection);
}

} // namespace tavrin::x11
