#pragma once

#include <QObject>

class QWidget;

namespace tavrin {

// The window's background to the last device column and row of its client
// area at every scale, where Qt 6.4 leaves them out in two ways:
// - It asks X11 window managers for sizes in steps of the scale factor
//   rounded (2 from 1.5 up) from a base of minus one step, and a window
//   manager that keeps to the steps makes the window a device pixel larger
//   than Qt paints wherever the size scaled is odd. From the window's own
//   size as the base, the steps start at that size.
// - It sizes the native window and its backing store by the exact scale
//   factor, but clips a widget's painting by its paint device's ratio, kept
//   in 1/65536ths: at 1.1 the ratio is 1.0999908, and where the width times
//   the factor ends in one half (145 x 1.1 = 159.5, 160 device columns), the
//   clip covers one column less. That column would show whatever the
//   backing store held, black on a fresh one; the background is painted into
//   it, in the backing store itself.
class WholeClientArea final : public QObject {
public:
    explicit WholeClientArea(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sizeStepsFromTheWindowsSize();
    void paintWhatTheClipLeavesOut();

    QWidget* window_;
};

} // namespace tavrin
