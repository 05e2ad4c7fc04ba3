#include "workarounds.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>

namespace tavrin::x11 {
namespace {

Q_LOGGING_CATEGORY(minimiseLog, "tavrin.x11.minimise", QtWarningMsg)

// ICCCM's WM_STATE values of a window the window manager shows, and of one
// it has iconified.
constexpr std::uint32_t NormalState = 1;
constexpr std::uint32_t IconicState = 3;

// Watches the window manager's state properties of one window, and maps the
// window again whenever they say it is iconic: ICCCM's way back to the
// normal state, which a window manager also honours for a window it
// minimised itself. Once it shows again, the window asks for the keyboard.
//
// The X events are watched, not the toolkit's window-state changes: Qt tells
// the window only of a state other than the last one it reported, and a
// request to restore does not count as one. After a burst of minimise
// requests, a window manager can take the window's restore and the next
// minimise in one step, leaving the window iconic with no new state to
// report, so the window would stay minimised. Every change of the properties
// is looked at here, and the state read from the server each time.
class MinimiseWatch final : public EventWatch {
public:
    MinimiseWatch(const Display& display, QWidget& window) : EventWatch(&window), display_(display), window_(&window) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override
    {
        if (xEventType(eventType, message) != XCB_PROPERTY_NOTIFY || !window_)
            return false;
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        if (change->window != windowOf(*window_) ||
            (change->atom != display_.atoms.wmState && change->atom != display_.atoms.netWmState))
            return false;
        lookSoon();
        return false;
    }

private:
    void look() override
    {
        const xcb_window_t id = window_ ? windowOf(*window_) : xcb_window_t{XCB_WINDOW_NONE};
        if (id == XCB_WINDOW_NONE || !window_->isVisible())
            return;
        const auto reply = x11::property(display_, id, display_.atoms.wmState, display_.atoms.wmState);
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
            return;
        const std::uint32_t state = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        if (state == IconicState) {
            qCDebug(minimiseLog) << "the window manager iconified the window: mapped again";
            xcb_map_window(display_.connection, id);
            xcb_flush(display_.connection);
            returning_ = true;
        } else if (state == NormalState && returning_) {
            // Asked for only once the window manager shows the window again:
            // asked for earlier, while the window is still being hidden, the
            // keyboard can go elsewhere (xfwm4 gives it to none).
            qCDebug(minimiseLog) << "the window shows again: asking for the keyboard";
            returning_ = false;
            window_->activateWindow();
        }
    }

    const Display& display_;
    QPointer<QWidget> window_;
    bool returning_ = false; // mapped again, not yet shown
};

} // namespace

// Some window managers draw a minimise button whatever the hints say. The
// watch lasts as long as the window.
void keepFromStayingMinimised(const Display& display, QWidget& window)
{
    new MinimiseWatch(display, window);
}

} // namespace tavrin::x11
