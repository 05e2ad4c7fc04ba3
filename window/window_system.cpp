#include "window_system.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace tavrin {
namespace {

// How long after a box closes the window takes the keyboard back once more.
constexpr int WatchMs = 2000;
constexpr auto WatchName = "tavrin-keyboard-back";

// Places a box once, as it shows, by the frames Qt has.
class PlaceOnShow final : public QObject {
public:
    PlaceOnShow(QWidget& box, const QWidget& window, WindowSystem::BoxPlacement place)
        : QObject(&box),
          box_(&box),
          window_(&window),
          place_(std::move(place))
    {
        box.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == box_ && event->type() == QEvent::Show)
            QMetaObject::invokeMethod(
                this, [this] { place(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void place()
    {
        if (!box_ || !window_ || !box_->isVisible())
            return;
        const QRect frame = box_->frameGeometry();
        const QPoint offset = place_(frame, window_->frameGeometry()) - frame.topLeft();
        if (offset.manhattanLength() > 1)
            box_->move(box_->pos() + offset);
    }

    QPointer<QWidget> box_;
    QPointer<const QWidget> window_;
    WindowSystem::BoxPlacement place_;
};

} // namespace

bool WindowSystem::knowsToolWindows() const
{
    return false;
}

void WindowSystem::completeFrameHints(QWidget& /*window*/) {}

void WindowSystem::keepFromStayingMinimised(QWidget& /*window*/) {}

void WindowSystem::endWhenDestroyedByOthers(QWidget& /*window*/) {}

void WindowSystem::placeBesideOtherCopies(QWidget& /*window*/) {}

QString WindowSystem::startupIdToPassOn(const QString& launchers)
{
    return launchers;
}

// Qt's Wayland platform activates a window with the token in
// XDG_ACTIVATION_TOKEN (and then clears it); GNOME Shell's tokens are its
// startup ids, which is all an older launcher passes on.
void WindowSystem::bringToFront(QWidget& window, const QString& startupId, const QString& activationToken)
{
    QWidget* const box = QApplication::activeModalWidget();
    QWidget& target = box ? *box : window;
    if (window.windowState() & Qt::WindowMinimized)
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    target.raise();
    const QString token = activationToken.isEmpty() ? startupId : activationToken;
    if (!token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    target.activateWindow();
}

void WindowSystem::keepBoxPlaced(QWidget& box, const QWidget& window, BoxPlacement place)
{
    new PlaceOnShow(box, window, std::move(place));
}

// The window asks at once, and once more should the focus leave the program
// within the next two seconds.
void WindowSystem::takeKeyboardBack(QWidget& window)
{
    delete window.findChild<QObject*>(QString::fromLatin1(WatchName), Qt::FindDirectChildrenOnly);
    if (!window.isActiveWindow())
        window.activateWindow();
    auto* watch = new QObject(&window);
    watch->setObjectName(QString::fromLatin1(WatchName));
    QObject::connect(
        qApp, &QGuiApplication::focusWindowChanged, watch,
        [window = QPointer<QWidget>(&window), watch, deadline = QDeadlineTimer(WatchMs)](QWindow* focused) {
            if (focused && !deadline.hasExpired())
                return;
            watch->deleteLater();
            if (window && !deadline.hasExpired())
                window->activateWindow();
        });
}

} // namespace tavrin
