#include "command_button.h"

#include <QApplication>
#include <QKeyEvent>

namespace tavrin {

bool isHeldKeyRepeat(const QEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    if (!key.isAutoRepeat())
        return false;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Select:
    case Qt::Key_Escape: return true;
    default: return false;
    }
}

CommandButton::CommandButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    // Every click starts with `pressed`: a mouse press, a key press, click()
    // and accessibility's animated click alike.
    connect(this, &QAbstractButton::pressed, this,
            [this] { pressedUnderABox_ = QApplication::activeModalWidget() != nullptr; });
    connect(this, &QAbstractButton::clicked, this, [this] {
        const bool blocked = pressedUnderABox_ || QApplication::activeModalWidget() != nullptr;
        pressedUnderABox_ = false;
        if (!blocked)
            emit commanded();
    });
}

void CommandButton::keyPressEvent(QKeyEvent* event)
{
    if (isHeldKeyRepeat(*event)) {
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

bool HeldKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (isHeldKeyRepeat(*event))
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace tavrin
