#include "window_system.h"

namespace tavrin {

// A build without the X11 window system: Qt's behaviour everywhere.
WindowSystem& WindowSystem::current()
{
    static WindowSystem qtAlone;
    return qtAlone;
}

} // namespace tavrin
