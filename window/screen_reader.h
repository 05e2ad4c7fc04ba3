#pragma once

#include <QLabel>
#include <QString>

namespace tavrin {

// Lets a screen reader started after the program still find it. Qt asks the
// desktop at start-up whether a screen reader runs and, if none does, never
// looks again; told to, it joins the accessibility bus at once. Call before
// the QApplication is made. A value the user set is left alone.
void reachScreenReadersStartedLater();

// Says a short text through the screen reader, as a notification: what a
// command did, or whose turn it is now. A zero-sized label that takes no
// focus and shows no pixels; it lies outside the window's designed controls.
// Orca speaks an object of the notification role each time it becomes
// showing, and nothing else reaches it reliably (it ignores a label's renaming,
// and the renaming of the focused button arrives in a form it cannot speak).
class ScreenReaderNotice final : public QLabel {
    Q_OBJECT

public:
    explicit ScreenReaderNotice(QWidget* window);

    // Spoken every time, the same text twice in a row too.
    void announce(const QString& text);
};

} // namespace tavrin
