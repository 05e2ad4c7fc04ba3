#include "workarounds.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>

namespace tavrin::x11 {
namespace {

Q_LOGGING_CATEGORY(placementLog, "tavrin.x11.placement", QtWarningMsg)

// A window manager that keeps moving the box back is left to it after this
// many moves.
constexpr int MostMoves = 16;

// A top-level window's frame on the screen: its client area widened by the
// frame's extents as the window manager states them, else as Qt has them.
QRect framed(const QWidget& window, const std::optional<QMargins>& extents)
{
    return extents ? window.geometry().marginsAdded(*extents) : window.frameGeometry();
}

// Some window managers put a box at the screen's edge, far from the window
// it belongs to, or centre it on the window partly off the screen; window
// managers follow a move of a window they already manage. The frames are
// those the window manager states, as it states them: mutter 48 frames a
// new window some time after mapping it and sends no configure that would
// tell Qt, so Qt's frame of the box can stay short of the title bar. The box
// is placed again in answer to each X event that can change where it
// should go or where it stands: its map, its reparenting and configures,
// and a new _NET_FRAME_EXTENTS of it or of the window. The watch ends with
// the box.
class BoxPlacer final : public EventWatch {
public:
    BoxPlacer(const Display& display, QWidget& box, const QWidget& window, WindowSystem::BoxPlacement place)
        : EventWatch(&box),
          display_(display),
          box_(&box),
          window_(&window),
          place_(std::move(place)),
          windowExtents_(frameExtents(display, windowOf(window)))
    {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override
    {
        if (!box_ || !window_)
            return false;
        const xcb_window_t box = windowOf(*box_);
        if (box == XCB_WINDOW_NONE)
            return false;
        switch (xEventType(eventType, message)) {
        case XCB_MAP_NOTIFY:
            if (static_cast<const xcb_map_notify_event_t*>(message)->window == box)
                lookAgain("mapped");
            break;
        case XCB_REPARENT_NOTIFY:
            if (static_cast<const xcb_reparent_notify_event_t*>(message)->window == box)
                lookAgain("reparented");
            break;
        case XCB_CONFIGURE_NOTIFY:
            if (static_cast<const xcb_configure_notify_event_t*>(message)->window == box)
                lookAgain("configured");
            break;
        case XCB_PROPERTY_NOTIFY: {
            const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
            if (change->atom != display_.atoms.netFrameExtents)
                break;
            if (change->window == box) {
                boxExtentsRead_ = false;
                lookAgain("its frame stated anew");
            } else if (change->window == windowOf(*window_)) {
                windowExtentsRead_ = false;
                lookAgain("the window's frame stated anew");
            }
            break;
        }
        default: break;
        }
        return false;
    }

private:
    // Once the box's geometry is Qt's latest.
    void lookAgain(const char* why)
    {
        qCDebug(placementLog) << "box:" << why;
        lookSoon();
    }

    void look() override
    {
        if (!box_ || !window_ || !box_->isVisible())
            return;
        if (!boxExtentsRead_) {
            boxExtents_ = frameExtents(display_, windowOf(*box_));
            boxExtentsRead_ = true;
        }
        if (!windowExtentsRead_) {
            windowExtents_ = frameExtents(display_, windowOf(*window_));
            windowExtentsRead_ = true;
        }
        const QRect frame = framed(*box_, boxExtents_);
        const QRect windowFrame = framed(*window_, windowExtents_);
        const QPoint offset = place_(frame, windowFrame) - frame.topLeft();
        if (offset.manhattanLength() <= 1) {
            qCDebug(placementLog) << "box frame" << frame << (boxExtents_ ? "as stated" : "as Qt has it")
                                  << "stands where it should, over" << windowFrame;
            return;
        }
        if (moves_ >= MostMoves) {
            qCDebug(placementLog) << "box frame" << frame << "still" << offset << "off after" << moves_
                                  << "moves: left where the window manager keeps it";
            return;
        }
        ++moves_;
        qCDebug(placementLog) << "box frame" << frame << (boxExtents_ ? "as stated" : "as Qt has it") << "moved by"
                              << offset << "to stand over" << windowFrame;
        box_->move(box_->pos() + offset);
    }

    const Display& display_;
    QPointer<QWidget> box_;
    QPointer<const QWidget> window_;
    WindowSystem::BoxPlacement place_;
    std::optional<QMargins> boxExtents_;
    std::optional<QMargins> windowExtents_;
    bool boxExtentsRead_ = false;
    bool windowExtentsRead_ = true;
    int moves_ = 0;
};

} // namespace

void keepBoxPlaced(const Display& display, QWidget& box, const QWidget& window, WindowSystem::BoxPlacement place)
{
    new BoxPlacer(display, box, window, std::move(place));
}

} // namespace tavrin::x11
