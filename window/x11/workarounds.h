#pragma once

// What X11 window managers are told and watched for beyond what Qt does, one
// workaround a file, each with a logging category of its own that says what
// it saw and did (tavrin.x11.*, off unless QT_LOGGING_RULES turns it on).

#include "window_system.h"
#include "x11_display.h"

#include <QString>

class QWidget;

namespace tavrin::x11 {

// tool_windows.cpp: whether the window manager lists the utility type.
[[nodiscard]] bool windowManagerKnowsToolWindows(const Display& display);

// frame_hints.cpp: Motif hints and skip-taskbar on the unmapped window.
void applyToolFrameHints(const Display& display, QWidget& window);

// minimise_watch.cpp: maps the window again whenever it turns iconic.
void keepFromStayingMinimised(const Display& display, QWidget& window);

// copy_placement.cpp: a later copy placed past the earlier ones.
void placeBesideOtherCopies(const Display& display, QWidget& window);

// box_placement.cpp: the box placed by the frames the window manager states.
void keepBoxPlaced(const Display& display, QWidget& box, const QWidget& window, WindowSystem::BoxPlacement place);

// keyboard_back.cpp: the keyboard back by the X server's focus.
void takeKeyboardBack(const Display& display, QWidget& window);

// destroy_watch.cpp: the program ends when another client destroys the window.
void endWhenDestroyedByOthers(const Display& display, QWidget& window);

// bring_to_front.cpp: a startup id stamped with the server's time, and the
// window activated with its time.
[[nodiscard]] QString startupIdToPassOn(const QString& launchers);
void bringToFront(const Display& display, QWidget& window, const QString& startupId);

} // namespace tavrin::x11
