#include <windows.h>

#include "window_system.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace tavrin {
namespace {

// The icon in the executable's resources (app/tavrin.rc.in), read by
// Windows itself at the sizes a window's caption, Alt+Tab and the task
// manager ask for; Qt's own readers need image plugins the program does not
// carry. Empty where the executable has none.
QIcon executableIcon()
{
    QIcon icon;
    const HINSTANCE executable = GetModuleHandleW(nullptr);
    for (const int size : {16, 20, 24, 32, 40, 48, 64, 256}) {
        const auto handle = static_cast<HICON>(LoadImageW(executable, L"IDI_ICON1", IMAGE_ICON, size, size, 0));
        if (handle == nullptr)
            continue;
        icon.addPixmap(QPixmap::fromImage(QImage::fromHICON(handle)));
        DestroyIcon(handle);
    }
    return icon;
}

// Windows knows tool windows as Qt asks for them: a small caption, no
// task-bar button and no place in Alt+Tab, activated as any other window.
// Closing, boxes and the keyboard's way back follow Qt's behaviour.
class WindowsWindowSystem final : public WindowSystem {
public:
    [[nodiscard]] bool knowsToolWindows() const override { return true; }

    // Windows draws a close box only on a window with a system menu, which
    // on a tool window is that box alone; and the thin frame of a fixed
    // dialog, which has no edge to size the window by.
    void completeFrameHints(QWidget& window) override
    {
        window.setWindowFlags(window.windowFlags() | Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint);
        // A tool window is not counted as a last window: closing this one
        // still ends the program.
        window.setAttribute(Qt::WA_QuitOnClose, true);
        if (const QIcon icon = executableIcon(); !icon.isNull())
            window.setWindowIcon(icon);
    }
};

} // namespace

WindowSystem& WindowSystem::current()
{
    static WindowsWindowSystem windows;
    return windows;
}

} // namespace tavrin
