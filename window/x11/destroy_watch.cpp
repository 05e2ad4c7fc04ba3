#include "workarounds.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tavrin::x11 {
namespace {

Q_LOGGING_CATEGORY(destroyLog, "tavrin.x11.destroyed", QtWarningMsg)

// Qt asks for the structure events of its windows, so the server tells it
// when one is destroyed, by whoever destroyed it; Qt itself is not told of
// another client's doing, and would run on with no window to show.
class DestroyWatch final : public EventWatch {
public:
    explicit DestroyWatch(QWidget& window) : EventWatch(&window), window_(&window) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override
    {
        if (xEventType(eventType, message) != XCB_DESTROY_NOTIFY || !window_)
            return false;
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        // Still the window Qt holds: Qt destroying it itself lets go of it
        // first.
        const auto own = static_cast<xcb_window_t>(window_->internalWinId());
        if (own == XCB_WINDOW_NONE || destroyed->window != own)
            return false;
        qCInfo(destroyLog) << "window" << Qt::hex << own << "destroyed by another client: ending";
        QCoreApplication::exit(0);
        return false;
    }

private:
    QPointer<QWidget> window_;
};

} // namespace

void endWhenDestroyedByOthers(const Display& /*display*/, QWidget& window)
{
    new DestroyWatch(window);
}

} // namespace tavrin::x11
