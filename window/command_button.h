#pragma once

#include <QObject>
#include <QPushButton>

class QEvent;
class QKeyEvent;
class QMouseEvent;

namespace tavrin {

// Tells a key held down from a key pressed again. Qt marks a press the
// keyboard repeats as such only when it finds, in its queue, the press that
// the X server sends along with each repeat's release; on a busy machine the
// press may not be there yet, and the repeat comes as a release and a fresh
// press. Both carry the same server time, which two strokes of a finger
// never do, so a press at the very time of its key's last release is taken
// for a repeat as well. Return, Enter, Space and Select press a button,
// Escape dismisses a box; other keys are none of its business.
class HeldKeys {
public:
    // Whether the press `event` only repeats a key held down.
    [[nodiscard]] bool isRepeat(const QKeyEvent& event) const;
    // Notes a release.
    void released(const QKeyEvent& event);

private:
    int key_ = 0;
    quint64 releasedAt_ = 0;
};

// A push button that runs its command once for each press, and not at all
// while a modal box is up. Qt presses an auto-default button again at every
// repeat of a held Return or Enter, and a click that comes by accessibility
// ("Press", which clicks a tenth of a second later) or by any other way in
// passes a modal box that only keeps out the mouse and the keyboard. The
// command goes to `commanded`, not `clicked`: a click whose press came while a
// box was up, or that comes while one is up, runs nothing.
//
// A button whose focus policy leaves out Qt::ClickFocus takes the focus from
// a mouse click once its command has made its changes (at the latest when
// the click ends), not at the press. A screen reader then learns of the
// focus after those changes and before what the command announces: Orca
// handles a new focus by dropping most of the events queued behind it when
// they are many, and a command that changes much of the window would lose its
// announcement there.
class CommandButton final : public QPushButton {
    Q_OBJECT

public:
    CommandButton(const QString& caption, QWidget* parent);

    // Takes the focus for the mouse click in progress, where it is this
    // button's to take and not yet taken.
    void takeFocusOfItsClick();

signals:
    void commanded();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    HeldKeys heldKeys_;
    bool pressedUnderABox_ = false;
    bool clicking_ = false;
};

// Keeps a held key from answering the box it is installed on (and on the
// box's buttons): a box opened by a held Return is not closed by the repeats
// of the same Return, nor a new box by a held Escape.
class HeldKeyFilter final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HeldKeys heldKeys_;
};

} // namespace tavrin
