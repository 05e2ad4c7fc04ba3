#pragma once

// A window as X's own command-line tools tell it, apart from Qt and from the
// window's X11 code: each tool run once for each look, its output read in one
// place.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <qwindowdefs.h>

#include <optional>

namespace tavrin {

// What xwininfo says of a window: where its client area starts on the
// screen, and its size.
struct XWindowInfo {
    QPoint origin;
    QSize size;
};
[[nodiscard]] XWindowInfo xwininfo(WId window);

// The extents of the frame round a window that the window manager states
// in _NET_FRAME_EXTENTS, as xprop reads them; none while it states none
// (mutter 48 frames a new window some time after mapping it).
[[nodiscard]] std::optional<QMargins> statedFrameExtents(WId window);

// The window manager's frame round a window, title bar included: the client
// area as the X server has it, widened by the frame's extents as the window
// manager states them, and whether it states them at all.
struct XFrame {
    QRect rect;
    bool stated = false;
};
[[nodiscard]] XFrame frameOf(WId window);

} // namespace tavrin
