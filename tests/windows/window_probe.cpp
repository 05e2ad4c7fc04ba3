// What Windows itself (here Wine's user32) knows of Tavrin's windows, for the
// window test under Wine: no part of the program is linked in, so nothing of
// the code under test speaks for it.
//   window_probe list   one line for each visible top-level window titled
//                       "Tavrin": its handle, process, styles, client area
//                       size and origin on the screen, whether it is in the
//                       foreground with the keyboard, its owner and its icon
//   window_probe dpi    the dots per inch the session is set to
//   window_probe uia    what UI Automation (uiautomationcore) gives of the
//                       window's name, as a screen reader would ask it
//   window_probe high-contrast on|off
//                       turns the session's high-contrast setting on or off
//                       and says what the system reports afterwards
//   window_probe icon FILE
//                       the icons the shell finds in FILE, as Explorer, the
//                       Start menu and the installer show them: how many, and
//                       how many pixels of the small one are opaque

#include <windows.h>

#include <oleauto.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <initializer_list>

namespace {

bool has(LONG_PTR bits, LONG_PTR bit)
{
    return (bits & bit) == bit;
}

bool hasIcon(HWND window)
{
    for (const WPARAM kind : {WPARAM(ICON_SMALL), WPARAM(ICON_BIG), WPARAM(ICON_SMALL2)}) {
        DWORD_PTR icon = 0;
        if (SendMessageTimeoutW(window, WM_GETICON, kind, 0, SMTO_ABORTIFHUNG, 2000, &icon) != 0 && icon != 0)
            return true;
    }
    return GetClassLongPtrW(window, GCLP_HICONSM) != 0 || GetClassLongPtrW(window, GCLP_HICON) != 0;
}

BOOL CALLBACK describe(HWND window, LPARAM)
{
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    if (!IsWindowVisible(window) || std::wcscmp(title, L"Tavrin") != 0)
        return TRUE;
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(window, &process);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    RECT frame{};
    GetWindowRect(window, &frame);
    GUITHREADINFO input{};
    input.cbSize = sizeof input;
    const bool keyboard = GetGUIThreadInfo(thread, &input) != 0 && input.hwndFocus == window;
    std::printf("window=%p pid=%lu tool=%d appwindow=%d sysmenu=%d minbox=%d maxbox=%d sizable=%d caption=%d "
                "client=%ldx%ld origin=%ld,%ld frame=%ld,%ld,%ld,%ld foreground=%d keyboard=%d owner=%p icon=%d\n",
                static_cast<void*>(window), process, has(exStyle, WS_EX_TOOLWINDOW), has(exStyle, WS_EX_APPWINDOW),
                has(style, WS_SYSMENU), has(style, WS_MINIMIZEBOX), has(style, WS_MAXIMIZEBOX),
                has(style, WS_THICKFRAME), has(style, WS_CAPTION), client.right - client.left,
                client.bottom - client.top, origin.x, origin.y, frame.left, frame.top, frame.right, frame.bottom,
                GetForegroundWindow() == window, keyboard, static_cast<void*>(GetWindow(window, GW_OWNER)),
                hasIcon(window));
    return TRUE;
}

// Draws the icon onto a transparent 32-bit image and counts what it covers.
int opaquePixels(HICON icon, int size)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP image = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    int opaque = 0;
    if (image != nullptr && bits != nullptr) {
        const HGDIOBJ before = SelectObject(dc, image);
        DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
        GdiFlush();
        const auto* pixel = static_cast<const unsigned char*>(bits);
        for (int i = 0; i < size * size; ++i)
            opaque += pixel[4 * i + 3] != 0 || pixel[4 * i] != 0 || pixel[4 * i + 1] != 0 || pixel[4 * i + 2] != 0;
        SelectObject(dc, before);
        DeleteObject(image);
    }
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return opaque;
}

int describeIcons(const char* file)
{
    wchar_t path[MAX_PATH] = {};
    MultiByteToWideChar(CP_UTF8, 0, file, -1, path, MAX_PATH);
    const UINT count = ExtractIconExW(path, -1, nullptr, nullptr, 0);
    HICON small = nullptr;
    if (count > 0)
        ExtractIconExW(path, 0, nullptr, &small, 1);
    std::printf("icons=%u small-opaque=%d\n", count, small != nullptr ? opaquePixels(small, 16) : 0);
    if (small != nullptr)
        DestroyIcon(small);
    return 0;
}

// The first visible top-level window titled "Tavrin" that is a tool window.
HWND mainWindow()
{
    HWND found = nullptr;
    EnumWindows(
        [](HWND window, LPARAM result) -> BOOL {
            wchar_t title[64] = {};
            GetWindowTextW(window, title, 64);
            if (IsWindowVisible(window) && std::wcscmp(title, L"Tavrin") == 0 &&
                has(GetWindowLongPtrW(window, GWL_EXSTYLE), WS_EX_TOOLWINDOW)) {
                *reinterpret_cast<HWND*>(result) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// UI Automation's client calls, as uiautomationcore.dll exports them
// (MinGW-w64 declares only the provider's side).
int describeAutomation()
{
    const HWND window = mainWindow();
    if (window == nullptr) {
        std::printf("uia: no window\n");
        return 1;
    }
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
    using NodeFromHandle = HRESULT(WINAPI*)(HWND, void**);
    using GetPropertyValue = HRESULT(WINAPI*)(void*, int, VARIANT*);
    const auto nodeFromHandle =
        core ? reinterpret_cast<NodeFromHandle>(reinterpret_cast<void*>(GetProcAddress(core, "UiaNodeFromHandle")))
             : nullptr;
    const auto getPropertyValue =
        core ? reinterpret_cast<GetPropertyValue>(reinterpret_cast<void*>(GetProcAddress(core, "UiaGetPropertyValue")))
             : nullptr;
    if (nodeFromHandle == nullptr || getPropertyValue == nullptr) {
        std::printf("uia: uiautomationcore has no client calls\n");
        return 1;
    }
    void* node = nullptr;
    const HRESULT found = nodeFromHandle(window, &node);
    std::printf("uia: UiaNodeFromHandle 0x%08lx\n", static_cast<unsigned long>(found));
    if (FAILED(found) || node == nullptr)
        return 1;
    constexpr int NameProperty = 30005, ControlTypeProperty = 30003, FrameworkProperty = 30024;
    for (const int property : {NameProperty, ControlTypeProperty, FrameworkProperty}) {
        VARIANT value;
        VariantInit(&value);
        const HRESULT got = getPropertyValue(node, property, &value);
        if (SUCCEEDED(got) && value.vt == VT_BSTR)
            std::printf("uia: property %d = \"%ls\"\n", property, value.bstrVal);
        else if (SUCCEEDED(got) && value.vt == VT_I4)
            std::printf("uia: property %d = %ld\n", property, static_cast<long>(value.lVal));
        else
            std::printf("uia: property %d: 0x%08lx, type %d\n", property, static_cast<unsigned long>(got), value.vt);
        VariantClear(&value);
    }
    return 0;
}

int setHighContrast(bool on)
{
    HIGHCONTRASTW wanted{};
    wanted.cbSize = sizeof wanted;
    wanted.dwFlags = on ? HCF_HIGHCONTRASTON : 0;
    const BOOL set = SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof wanted, &wanted, SPIF_SENDCHANGE);
    HIGHCONTRASTW now{};
    now.cbSize = sizeof now;
    const BOOL got = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof now, &now, 0);
    std::printf("high-contrast: set %d, read %d, on %d\n", set, got, (now.dwFlags & HCF_HIGHCONTRASTON) != 0);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Sizes and places in the screen's own pixels, as the program (aware of
    // the scale) has them: to a process that does not say it is aware too,
    // Windows, and Wine 10 as Debian 13 has it, give those of other processes'
    // windows scaled back to 96 dpi.
    SetProcessDPIAware();
    if (argc == 2 && std::strcmp(argv[1], "list") == 0) {
        EnumWindows(describe, 0);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "dpi") == 0) {
        const HDC screen = GetDC(nullptr);
        std::printf("%d\n", GetDeviceCaps(screen, LOGPIXELSX));
        ReleaseDC(nullptr, screen);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "uia") == 0)
        return describeAutomation();
    if (argc == 3 && std::strcmp(argv[1], "high-contrast") == 0)
        return setHighContrast(std::strcmp(argv[2], "on") == 0);
    if (argc == 3 && std::strcmp(argv[1], "icon") == 0)
        return describeIcons(argv[2]);
    std::fprintf(stderr, "usage: window_probe list | dpi | uia | high-contrast on|off | icon FILE\n");
    return 2;
}
