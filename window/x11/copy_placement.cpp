#include "workarounds.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPoint>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace tavrin::x11 {
namespace {

Q_LOGGING_CATEGORY(copiesLog, "tavrin.x11.copies", QtWarningMsg)

// Steps between copies: about a title bar's height, so each earlier copy's
// title stays in sight.
constexpr int CascadeStep = 28;

std::string wmClass(const Owned<xcb_get_property_reply_t>& reply)
{
    if (!reply || reply->format != 8)
        return {};
    const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return {text, text + xcb_get_property_value_length(reply.get())};
}

// The top-left corner of the window manager's frame round `window`, on the
// root window.
std::optional<QPoint> frameCorner(const Display& display, xcb_window_t window)
{
    const auto cookie = xcb_translate_coordinates(display.connection, window, display.root, 0, 0);
    const Owned<xcb_translate_coordinates_reply_t> at(
        xcb_translate_coordinates_reply(display.connection, cookie, nullptr), &std::free);
    if (!at)
        return std::nullopt;
    QPoint corner(at->dst_x, at->dst_y);
    if (const auto extents = frameExtents(display, window))
        corner -= QPoint(extents->left(), extents->top());
    return corner;
}

} // namespace

// Where another window of the same program (the same WM_CLASS) already
// stands where window managers put a new one, asks for a place a title bar's
// height down and to the right of it, and past every copy already there, so
// that a later copy shows beside the earlier ones instead of hiding them
// exactly. With no other copy open the window manager places the window as
// it likes.
void placeBesideOtherCopies(const Display& display, QWidget& window)
{
    const auto self = static_cast<xcb_window_t>(window.winId());
    const std::string ownClass = wmClass(property(display, self, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING));
    const auto clients = property(display, display.root, display.atoms.netClientList, XCB_ATOM_WINDOW);
    if (ownClass.empty() || !clients || clients->format != 32) {
        qCDebug(copiesLog) << "no class or no client list: the window manager places the window";
        return;
    }
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(clients.get()));
    const int count = xcb_get_property_value_length(clients.get()) / static_cast<int>(sizeof(xcb_window_t));
    // Every client's class asked at once: one wait for the server, not one
    // for each window on the desktop.
    std::vector<xcb_get_property_cookie_t> classes;
    classes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        classes.push_back(xcb_get_property(display.connection, 0, ids[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 4096));
    std::vector<QPoint> copies;
    for (int i = 0; i < count; ++i) {
        const Owned<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(display.connection, classes[static_cast<std::size_t>(i)], nullptr), &std::free);
        if (ids[i] == self || wmClass(reply) != ownClass)
            continue;
        if (const auto corner = frameCorner(display, ids[i]))
            copies.push_back(*corner);
    }
    if (copies.empty()) {
        qCDebug(copiesLog) << "no other copy among" << count << "clients: the window manager places the window";
        return;
    }

    // The earliest copy stands where the window manager puts a new window;
    // the new one goes past every copy on the diagonal from there.
    // A window manager may keep a title bar from leaving the screen's top, so
    // a step is known by its left edge alone.
    const auto taken = [&copies](QPoint at) {
        return std::any_of(copies.begin(), copies.end(),
                           [at](QPoint copy) { return std::abs(copy.x() - at.x()) < CascadeStep / 2; });
    };
    QPoint at = copies.front() + QPoint(CascadeStep, CascadeStep);
    while (taken(at))
        at += QPoint(CascadeStep, CascadeStep);
    // Back to the top left of the free area rather than off the screen.
    if (const QScreen* on = QGuiApplication::screenAt(copies.front())) {
        const QRect area = on->availableGeometry();
        if (!area.contains(at + QPoint(window.width(), window.height())))
            at = area.topLeft() + QPoint(CascadeStep, CascadeStep);
    }
    qCDebug(copiesLog) << copies.size() << "other copies open, the first at" << copies.front() << ": placed at" << at;
    window.move(at);
}

} // namespace tavrin::x11
