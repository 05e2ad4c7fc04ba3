/*
 * Filters key repeats out of button presses and turns each remaining click into at most one
 * command. Releases are noted as they pass, so that the next press can be compared with the last
 * one. The press, click and mouse release steps share two flags, which must be set before the
 * click is handled.
 */
#include "command_button.h"

#include <QApplication>
#include <QKeyEvent>

namespace tavrin {
namespace {

bool pressesOrDismisses(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Select:
    case Qt::Key_Escape: return true;
    default: return false;
    }
}

} // namespace

// With Return released at time 5000, a Return press stamped 5000 is a repeat, while one stamped
// 5080 is a new stroke.
bool HeldKeys::isRepeat(const QKeyEvent& event) const
{
    if (!pressesOrDismisses(event))
        return false;
    // Events made up inside the program carry no time at all.
    return event.isAutoRepeat() || (event.timestamp() != 0 && event.key() == key_ && event.timestamp() == releasedAt_);
}

void HeldKeys::released(const QKeyEvent& event)
{
    key_ = event.key();
    releasedAt_ = event.timestamp();
}

CommandButton::CommandButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    // Every click starts with `pressed`: a mouse press, a key press, click()
    // and accessibility's animated click alike.
    connect(this, &QAbstractButton::pressed, this,
            [this] { pressedUnderABox_ = QApplication::activeModalWidget() != nullptr; });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The flag covers a box that closed between press and click, the second test one that
        // opened in between.
        const bool blocked = pressedUnderABox_ || QApplication::activeModalWidget() != nullptr;
        pressedUnderABox_ = false;
        if (!blocked)
            emit commanded();
        takeFocusOfItsClick();
    });
}

void CommandButton::takeFocusOfItsClick()
{
    if (!clicking_)
        return;
    // Cleared before the checks, so a second call during the same click does nothing.
    clicking_ = false;
    if ((focusPolicy() & Qt::ClickFocus) || !(focusPolicy() & Qt::TabFocus) || hasFocus() || !isEnabled() ||
        !isVisible() || QApplication::activeModalWidget() != nullptr)
        return;
    setFocus(Qt::MouseFocusReason);
}

void CommandButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A release on the button clicks it, from within the base class.
    clicking_ = true;
    QPushButton::mouseReleaseEvent(event);
    // A release outside the button emits no click, so the flag must not outlast this call.
    clicking_ = false;
}

void CommandButton::keyPressEvent(QKeyEvent* event)
{
    if (heldKeys_.isRepeat(*event)) {
        // Accepted, so the repeat does not travel on to the parent widget.
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void CommandButton::keyReleaseEvent(QKeyEvent* event)
{
    heldKeys_.released(*event);
    QPushButton::keyReleaseEvent(event);
}

bool HeldKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && heldKeys_.isRepeat(*static_cast<QKeyEvent*>(event)))
        return true;
    // Releases are noted but still delivered; only repeated presses are swallowed.
    if (event->type() == QEvent::KeyRelease)
        heldKeys_.released(*static_cast<QKeyEvent*>(event));
    return QObject::eventFilter(watched, event);
}

} // namespace tavrin
