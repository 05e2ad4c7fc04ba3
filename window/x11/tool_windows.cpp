#include "workarounds.h"

#include <QLoggingCategory>

#include <algorithm>

namespace tavrin::x11 {
namespace {

Q_LOGGING_CATEGORY(windowTypeLog, "tavrin.x11.windowtype", QtWarningMsg)

} // namespace

// Weston's XWayland window manager does not list the utility type: it never
// shows a window of that type, and never activates one that Qt::Tool makes
// transient for Qt's unmapped leader window.
bool windowManagerKnowsToolWindows(const Display& display)
{
    const xcb_atom_t utility = display.atoms.netWmWindowTypeUtility;
    const auto reply = property(display, display.root, display.atoms.netSupported, XCB_ATOM_ATOM);
    if (utility == XCB_ATOM_NONE || !reply || reply->format != 32) {
        qCDebug(windowTypeLog) << "the window manager lists no supported types: an ordinary top-level";
        return false;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / static_cast<int>(sizeof(xcb_atom_t));
    const bool known = std::find(atoms, atoms + count, utility) != atoms + count;
    qCDebug(windowTypeLog) << "the window manager" << (known ? "lists" : "does not list") << "the utility type among"
                           << count << "supported: " << (known ? "a tool window" : "an ordinary top-level");
    return known;
}

} // namespace tavrin::x11
