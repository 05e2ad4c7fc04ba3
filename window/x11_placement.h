#pragma once

class QWidget;

namespace tavrin {

// On X11, before `window` is first shown: where another window of the same
// program (the same WM_CLASS) already stands where window managers put a new
// one, asks for a place a title bar's height down and to the right of it, and
// past every copy already there, so that a later copy shows beside the
// earlier ones instead of hiding them exactly. With no other copy open the
// window manager places the window as it likes. Does nothing off X11.
void placeBesideOtherCopies(QWidget& window);

} // namespace tavrin
