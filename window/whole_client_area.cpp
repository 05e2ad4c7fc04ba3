#include "whole_client_area.h"

#include <QEvent>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <QWidget>
#include <QWindow>

namespace tavrin {

WholeClientArea::WholeClientArea(QWidget* window) : QObject(window), window_(window)
{
    window->installEventFilter(this);
}

bool WholeClientArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        if (event->type() == QEvent::WinIdChange)
            sizeStepsFromTheWindowsSize();
        else if (event->type() == QEvent::Paint)
            paintWhatTheClipLeavesOut();
    }
    return QObject::eventFilter(watched, event);
}

void WholeClientArea::sizeStepsFromTheWindowsSize()
{
    window_->setBaseSize(window_->size());
    // Qt gives a native window made later the widget's minimum and maximum
    // sizes, not its base size.
    if (QWindow* native = window_->windowHandle())
        native->setBaseSize(window_->baseSize());
}

void WholeClientArea::paintWhatTheClipLeavesOut()
{
    // Where the window's painting goes: its backing store, or the picture
    // QWidget::grab or render paints it into. The backing store is not
    // asked itself: outside its own painting it may have no buffer at all.
    QPainter onTheWindow(window_);
    QPaintDevice* target = onTheWindow.paintEngine() != nullptr ? onTheWindow.paintEngine()->paintDevice() : nullptr;
    if (target == nullptr || target->devType() != QInternal::Image ||
        onTheWindow.deviceTransform().map(QPointF()) != QPointF())
        return;
    onTheWindow.end();
    auto* image = static_cast<QImage*>(target);
    // The picture's own ratio, exact, sizes the window's device pixels as
    // Qt sizes the native window; the paint device's, in 1/65536ths, scales
    // the clip, rounded as Qt rounds it.
    const qreal exact = image->devicePixelRatio();
    const qreal clipped = target->devicePixelRatio();
    const QRegion covered = QRect(QPoint(), window_->size() * exact) & image->rect();
    const QRegion left = covered - QTransform::fromScale(clipped, clipped).map(QRegion(window_->rect()));
    if (left.isEmpty())
        return;
    // A painter of its own on the same pixels, clipped by nothing but their
    // bounds; the brush lies as under the window's own painting.
    QImage pixels(image->bits(), image->width(), image->height(), image->bytesPerLine(), image->format());
    QPainter painter(&pixels);
    QBrush background = window_->palette().brush(window_->backgroundRole());
    background.setTransform(background.transform() * QTransform::fromScale(clipped, clipped));
    for (const QRect& r : left)
        painter.fillRect(r, background);
}

} // namespace tavrin
