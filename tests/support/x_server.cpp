/*
 * Asks the X server about windows over xcb and collects the events it reports. Each watch owns an
 * XServer, and so a connection and event queue apart from any other watch's. The watch
 * constructors select the events, so what happened before them is not counted; later calls drain
 * the queue into a running total or list. Waiting for a reply also makes sure that the requests
 * sent earlier on that connection have been handled.
 */
#include "x_server.h"

#include <QTest>

#include <cstdlib>
#include <cstring>

namespace tavrin {

namespace {

// The 0 lets the server create a name it does not know yet, so XCB_ATOM_NONE comes back only when
// there is no reply.
xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const x11::Owned<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace

XServer::XServer() : connection_(xcb_connect(nullptr, nullptr)), display_(connection_) {}

XServer::~XServer()
{
    xcb_disconnect(connection_);
}

std::vector<std::uint32_t> XServer::cardinals(xcb_window_t window, const char* name)
{
    const xcb_atom_t property = atom(connection_, name);
    if (property == XCB_ATOM_NONE)
        return {};
    // The length is counted in 4-byte units: 1 << 22 of them allow a value of 16 MiB.
    const auto cookie = xcb_get_property(connection_, 0, window, property, XCB_ATOM_ANY, 0, 1U << 22);
    const x11::Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The value's length is in bytes: 12 bytes make 3 values.
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

xcb_window_t XServer::focus()
{
    return x11::inputFocus(display_);
}

xcb_window_t XServer::activeWindow()
{
    const auto active = x11::property(display_, display_.root, display_.atoms.netActiveWindow, XCB_ATOM_ANY);
    if (!active || active->format != 32 || xcb_get_property_value_length(active.get()) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(active.get()));
}

XWindowWatch::XWindowWatch(xcb_window_t window) : window_(window)
{
    xcb_connection_t* const connection = server_.display().connection;
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Event masks are kept per client, so this selection leaves the one Qt made on the same window
    // alone.
    xcb_change_window_attributes(connection, window_, XCB_CW_EVENT_MASK, &mask);
    // Waiting for the atom's reply also gets the mask above to the server before the constructor
    // returns.
    changeState_ = atom(connection, "WM_CHANGE_STATE");
}

void XWindowWatch::askToMinimise(int count, int gapMs)
{
    xcb_connection_t* const connection = server_.display().connection;
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window_;
    request.type = changeState_;
    request.data.data32[0] = IconicState;
    for (int i = 0; i < count; ++i) {
        // The message names the window but goes to the root, where the window manager listens.
        xcb_send_event(connection, 0, server_.display().root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&request));
        xcb_flush(connection);
        // The wait follows the last request too: 3 requests with a gap of 100 ms take at least 300
        // ms.
        if (gapMs > 0)
            QTest::qWait(gapMs);
    }
    // Once this has its answer, the server has passed every request on.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

int XWindowWatch::unmaps()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(server_.display().connection)) {
        // The top bit only tells that a client sent the event, so it is masked off before
        // comparing types.
        if ((event->response_type & 0x7fU) == XCB_UNMAP_NOTIFY)
            ++unmaps_;
        std::free(event);
    }
    return unmaps_;
}

std::uint32_t XWindowWatch::wmState()
{
    const x11::Display& display = server_.display();
    // ICCCM gives WM_STATE a type of the same name, hence the atom twice.
    const auto state = x11::property(display, window_, display.atoms.wmState, display.atoms.wmState);
    if (!state || state->format != 32 || xcb_get_property_value_length(state.get()) < 4)
        return 0;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(state.get()));
}

bool XWindowWatch::viewable()
{
    xcb_connection_t* const connection = server_.display().connection;
    const x11::Owned<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window_), nullptr),
        &std::free);
    // A mapped window with an unmapped ancestor is not viewable.
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

ActivationRequests::ActivationRequests(xcb_window_t window) : window_(window)
{
    const x11::Display& display = server_.display();
    activeWindow_ = display.atoms.netActiveWindow;
    // Every client that selects either of the masks the request is sent with
    // gets it; only the window manager may select the redirection.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(display.connection, display.root, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(display.connection, xcb_get_input_focus(display.connection), nullptr));
}

std::vector<ActivationRequests::Request> ActivationRequests::made()
{
    xcb_connection_t* const connection = server_.display().connection;
    // Once this has its answer, every request sent before has reached the
    // watch.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        if ((event->response_type & 0x7fU) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (message->type == activeWindow_ && message->window == window_ && message->format == 32)
                made_.push_back({message->data.data32[0], message->data.data32[1]});
        }
        std::free(event);
    }
    // The list is kept between calls, so a second call returns the earlier requests again, with
    // new ones after them.
    return made_;
}

} // namespace tavrin
