#include "x11_destroyed.h"

#include "xcb_calls.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

namespace tavrin {
namespace {

// Qt asks for the structure events of its windows, so the server tells it
// when one is destroyed, by whoever destroyed it.
class DestroyWatch final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit DestroyWatch(QWidget& window)
        : QObject(&window),
          window_(&window),
          id_(static_cast<xcb_window_t>(window.winId()))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~DestroyWatch() override
    {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }
    DestroyWatch(const DestroyWatch&) = delete;
    DestroyWatch& operator=(const DestroyWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override
    {
        if (eventType != "xcb_generic_event_t" || !window_)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7fU) != XCB_DESTROY_NOTIFY)
            return false;
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        // The window Qt made, still its own: Qt destroying it itself makes
        // a new one first, or ends with it.
        if (destroyed->window != id_ || static_cast<xcb_window_t>(window_->internalWinId()) != id_)
            return false;
        QCoreApplication::exit(0);
        return false;
    }

private:
    QPointer<QWidget> window_;
    xcb_window_t id_;
};

} // namespace

void endWhenDestroyedByOthers(QWidget& window)
{
    if (xcb::connection())
        new DestroyWatch(window);
}

} // namespace tavrin
