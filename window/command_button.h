#pragma once

#include <QObject>
#include <QPushButton>

class QEvent;
class QKeyEvent;

namespace tavrin {

// Whether `event` is a key press the keyboard repeats while the key is held:
// Return, Enter, Space or Select (which press a button) or Escape (which
// dismisses a box). A held key is one press.
[[nodiscard]] bool isHeldKeyRepeat(const QEvent& event);

// A push button that runs its command once for each press, and not at all
// while a modal box is up. Qt presses an auto-default button again at every
// repeat of a held Return or Enter, and a click that comes by accessibility
// ("Press", which clicks a tenth of a second later) or by any other way in
// passes a modal box that only keeps out the mouse and the keyboard. The
// command goes to `commanded`, not `clicked`: a click whose press came while a
// box was up, or that comes while one is up, runs nothing.
class CommandButton final : public QPushButton {
    Q_OBJECT

public:
    CommandButton(const QString& caption, QWidget* parent);

signals:
    void commanded();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool pressedUnderABox_ = false;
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
};

} // namespace tavrin
