#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

namespace tavrin {

// What the window needs of the window system beyond what Qt does for it.
// This class is Qt's own behaviour, which is all a platform without such
// needs gets; the X11 window system (window/x11/) tells and watches window
// managers where Qt does not, each in a file of its own. The window makes
// one call for each.
class WindowSystem {
public:
    // The window system the application runs on: X11's where Qt runs on an
    // X server and the build includes it, Windows' in a build for Windows,
    // else Qt's.
    [[nodiscard]] static WindowSystem& current();

    WindowSystem() = default;
    virtual ~WindowSystem() = default;
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    // Whether a tool window shows and takes the keyboard here; else the
    // window is an ordinary top-level.
    [[nodiscard]] virtual bool knowsToolWindows() const;

    // Before the window is first shown: the frame of a fixed tool window
    // (title, border, move and close only) and no task-bar entry, where Qt
    // cannot ask for them.
    virtual void completeFrameHints(QWidget& window);

    // The window comes straight back whenever it is minimised: with no
    // task-bar button it could not be found again.
    virtual void keepFromStayingMinimised(QWidget& window);

    // Before the window is first shown: a place beside the program's other
    // open windows rather than exactly over them.
    virtual void placeBesideOtherCopies(QWidget& window);

    // Where a box's frame goes, given its frame and its window's frame on
    // the screen: the top-left corner wanted for the box's frame.
    using BoxPlacement = std::function<QPoint(const QRect& boxFrame, const QRect& windowFrame)>;

    // Before a modal box of the window is shown: keeps its frame where
    // `place` says while it is up, as its frame and the window's become
    // known. Qt's own frames are placed once, as the box shows.
    virtual void keepBoxPlaced(QWidget& box, const QWidget& window, BoxPlacement place);

    // Once a modal box of the window has closed: the keyboard back to the
    // window, from wherever the window manager put it.
    virtual void takeKeyboardBack(QWidget& window);

    // The program ends with status 0, as closing the window does, when
    // another client destroys the window; where none can, nothing to do.
    virtual void endWhenDestroyedByOthers(QWidget& window);

    // In a start that hands over to the copy already running: the startup
    // id (freedesktop.org startup notification) to pass on with the request,
    // the one the launcher gave (`launchers`, empty where none did) or, on
    // X11, where none did (a terminal), one made now: its time, the X
    // server's, is what window managers weigh against the user's last
    // action before they hand another program's window the keyboard.
    [[nodiscard]] virtual QString startupIdToPassOn(const QString& launchers);

    // As a later start asks: the window (its modal box, while one is up)
    // to the front with the keyboard in it, from minimised or from another
    // workspace. `startupId` is the later start's startup id, which X11
    // window managers weigh, and ends the launcher's startup notification;
    // `activationToken` its Wayland activation token, without which a
    // compositor may only mark the window as wanting attention. Either may
    // be empty.
    virtual void bringToFront(QWidget& window, const QString& startupId, const QString& activationToken);
};

} // namespace tavrin
