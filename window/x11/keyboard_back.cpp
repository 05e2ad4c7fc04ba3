#include "workarounds.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstring>

namespace tavrin::x11 {
namespace {

Q_LOGGING_CATEGORY(focusLog, "tavrin.x11.focus", QtWarningMsg)

// How long after a box closes the window still asks for the keyboard, and
// how often at most.
constexpr int WatchMs = 2000;
constexpr int MostRequests = 11;

constexpr auto WatchName = "tavrin-keyboard-back";

// When the X server gives the window the keyboard focus while a modal box
// of its is still up, Qt passes that focus on to the box and is not told
// again once the box is gone: the window holds the focus and Qt believes no
// window of the program does, so keys go nowhere. Tells Qt what the server
// says, as the server itself would: a FocusIn sent to a window with no event
// mask goes to the client that made it, and Qt handles it as the one it
// missed.
void tellQtOfTheFocus(const Display& display, xcb_window_t window)
{
    xcb_focus_in_event_t event{};
    event.response_type = XCB_FOCUS_IN;
    event.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    event.event = window;
    event.mode = XCB_NOTIFY_MODE_NORMAL;
    std::array<char, 32> wire{}; // every event is 32 bytes on the wire
    static_assert(sizeof event <= wire.size());
    std::memcpy(wire.data(), &event, sizeof event);
    xcb_send_event(display.connection, 0, window, XCB_EVENT_MASK_NO_EVENT, wire.data());
    xcb_flush(display.connection);
}

// The root window's focus changes (to the pointer root or to none) are
// selected beside what Qt selects there.
void watchRootFocus(const Display& display)
{
    const Owned<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(display.connection, xcb_get_window_attributes(display.connection, display.root),
                                        nullptr),
        &std::free);
    if (!attributes)
        return;
    const std::uint32_t wanted = XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_PROPERTY_CHANGE;
    if ((attributes->your_event_mask & wanted) == wanted)
        return;
    const std::uint32_t mask = attributes->your_event_mask | wanted;
    xcb_change_window_attributes(display.connection, display.root, XCB_CW_EVENT_MASK, &mask);
}

// When a modal box closes, some window managers hand the keyboard to another
// program's window rather than to the box's parent, and some only after a
// while. Openbox, once it has handed the keyboard elsewhere, may refuse a
// request made right after the user's closing key and grant the same request
// a moment later. So the window judges by the server's focus, not by what Qt
// believes: it asks once as the box closes and, for two seconds, again each
// time the X events say the focus moved (the window lost it, the root got
// it, or the window manager named another window active) and the focus is
// neither the window's nor a newer box's. A window the user picks later
// keeps the keyboard. Weston hands the keyboard back to the window itself
// once the box has faded out, and undoes any focus change a client asks for;
// the requests change nothing there. The watch ends at the first event after
// the two seconds, or with the next box's watch.
class KeyboardBack final : public EventWatch {
public:
    KeyboardBack(const Display& display, QWidget& window)
        : EventWatch(&window),
          display_(display),
          window_(&window),
          deadline_(WatchMs)
    {
        setObjectName(QString::fromLatin1(WatchName));
        watchRootFocus(display);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override
    {
        if (!window_)
            return false;
        const xcb_window_t own = windowOf(*window_);
        switch (xEventType(eventType, message)) {
        case XCB_FOCUS_OUT: {
            const xcb_window_t from = static_cast<const xcb_focus_out_event_t*>(message)->event;
            if (from == own || from == display_.root)
                lookAgain(from == own ? "the window lost the focus" : "the root lost the focus");
            break;
        }
        case XCB_FOCUS_IN:
            if (static_cast<const xcb_focus_in_event_t*>(message)->event == display_.root)
                lookAgain("the root got the focus");
            break;
        case XCB_PROPERTY_NOTIFY: {
            const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
            if (change->window == display_.root && change->atom == display_.atoms.netActiveWindow)
                lookAgain("the window manager named a window active");
            break;
        }
        default: break;
        }
        return false;
    }

    // What the server says of the focus now, and the request it calls for.
    void look() override
    {
        if (!window_)
            return;
        if (deadline_.hasExpired()) {
            qCDebug(focusLog) << "watch over after" << requests_ << "requests";
            deleteLater();
            return;
        }
        if (QApplication::activeModalWidget()) {
            qCDebug(focusLog) << "a newer box is up: not asking";
            return;
        }
        const xcb_window_t own = windowOf(*window_);
        const xcb_window_t focus = inputFocus(display_);
        if (focus == own) {
            if (window_->isActiveWindow()) {
                qCDebug(focusLog) << "the window holds the focus";
            } else {
                qCDebug(focusLog) << "the server gave the window the focus, Qt missed it: told";
                tellQtOfTheFocus(display_, own);
            }
            return;
        }
        if (requests_ >= MostRequests) {
            qCDebug(focusLog).nospace() << "the focus is on 0x" << Qt::hex << focus << Qt::dec << " after " << requests_
                                        << " requests: not asking again";
            return;
        }
        ++requests_;
        qCDebug(focusLog).nospace() << "the focus is on 0x" << Qt::hex << focus << ", not the window's 0x" << own
                                    << Qt::dec << ": asking for it (request " << requests_ << ")";
        window_->activateWindow();
    }

private:
    void lookAgain(const char* why)
    {
        qCDebug(focusLog) << why;
        lookSoon();
    }

    const Display& display_;
    QPointer<QWidget> window_;
    QDeadlineTimer deadline_;
    int requests_ = 0;
};

} // namespace

void takeKeyboardBack(const Display& display, QWidget& window)
{
    delete window.findChild<QObject*>(QString::fromLatin1(WatchName), Qt::FindDirectChildrenOnly);
    (new KeyboardBack(display, window))->look();
}

} // namespace tavrin::x11
