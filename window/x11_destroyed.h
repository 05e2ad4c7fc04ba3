#pragma once

class QWidget;

namespace tavrin {

// On X11, ends the program with status 0, as closing the window does, when
// another client destroys the window (XDestroyWindow): Qt is not told, and
// would run on with no window to show. Does nothing on other platforms,
// where no other client can take the window away. Call it once the window
// has been shown; the watch lasts as long as the window.
void endWhenDestroyedByOthers(QWidget& window);

} // namespace tavrin
