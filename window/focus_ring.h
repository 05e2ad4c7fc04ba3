#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

namespace tavrin {

// A steady ring just outside the control that has the keyboard, painted on
// the window between the controls: black or white, whichever stands out the
// more from the window and a box's edge (at least 4.5:1 against the window in
// every palette). A style's focus frame can all but vanish (1.1:1 in some
// colour schemes), and a box shows nothing but its blinking caret.
class FocusRing final : public QObject {
public:
    explicit FocusRing(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    [[nodiscard]] QRect ring() const;

    QWidget* window_;
    QPointer<QWidget> target_;
};

} // namespace tavrin
