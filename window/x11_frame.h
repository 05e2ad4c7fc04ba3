#pragma once

class QWidget;

namespace tavrin {

// On X11, completes what Qt tells the window manager about a fixed tool
// window: the utility type where the window manager knows it, a title and a
// border only, move and close only (no system menu), and no task-bar entry.
// Does nothing on other platforms. Call it before the window is first shown.
void applyToolFrameHints(QWidget& window);

} // namespace tavrin
