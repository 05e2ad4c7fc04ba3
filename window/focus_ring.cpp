#include "focus_ring.h"

#include "contrast.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace tavrin {
namespace {

// A pixel of the design wide: a device pixel at a scale of 1, two at 2.
constexpr int RingWidth = 1;

} // namespace

FocusRing::FocusRing(QWidget* window) : QObject(window), window_(window)
{
    connect(qApp, &QApplication::focusChanged, this, [this] { follow(); });
    window->installEventFilter(this);
}

QRect FocusRing::ring() const
{
    return target_ ? target_->geometry().adjusted(-RingWidth, -RingWidth, RingWidth, RingWidth) : QRect();
}

void FocusRing::follow()
{
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = focus && focus->parentWidget() == window_ ? focus : nullptr;
    if (target == target_)
        return;
    window_->update(ring());
    target_ = target;
    window_->update(ring());
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    // Painted before the window's own painting, which draws nothing over its
    // background; the controls are drawn over the ring's inside.
    if (watched == window_ && event->type() == QEvent::Paint && target_ && target_->isVisible()) {
        QPainter painter(window_);
        const QPalette::ColorGroup group = window_->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
        const int depth = painter.device() != nullptr ? painter.device()->depth() : 32;
        const QColor colour = focusColour(window_->palette(), group, depth);
        // Only the ring: a button's style may leave its corners unpainted.
        const QRect r = ring();
        painter.fillRect(r.left(), r.top(), r.width(), RingWidth, colour);
        painter.fillRect(r.left(), r.bottom() + 1 - RingWidth, r.width(), RingWidth, colour);
        painter.fillRect(r.left(), r.top() + RingWidth, RingWidth, r.height() - 2 * RingWidth, colour);
        painter.fillRect(r.right() + 1 - RingWidth, r.top() + RingWidth, RingWidth, r.height() - 2 * RingWidth, colour);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tavrin
