#include "x11_frame.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tavrin {
namespace {

// Motif window-manager hints, as window managers read them.
constexpr std::uint32_t MwmHintsFunctions = 1U << 0;
constexpr std::uint32_t MwmHintsDecorations = 1U << 1;
constexpr std::uint32_t MwmFuncMove = 1U << 2;
constexpr std::uint32_t MwmFuncClose = 1U << 5;
constexpr std::uint32_t MwmDecorBorder = 1U << 1;
constexpr std::uint32_t MwmDecorTitle = 1U << 3;

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace

void applyToolFrameHints(QWidget& window)
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());

    const xcb_atom_t motifHints = internAtom(connection, "_MOTIF_WM_HINTS");
    const xcb_atom_t wmState = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (motifHints == XCB_ATOM_NONE || wmState == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE)
        return;

    // flags, functions, decorations, input mode, status
    const std::array<std::uint32_t, 5> hints = {MwmHintsFunctions | MwmHintsDecorations, MwmFuncMove | MwmFuncClose,
                                                MwmDecorBorder | MwmDecorTitle, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, motifHints, motifHints, 32,
                        static_cast<std::uint32_t>(hints.size()), hints.data());

    // On an unmapped window the state is ours to set; Qt merges its own into
    // it when it maps the window.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, wmState, XCB_ATOM_ATOM, 32, 1, &skipTaskbar);
    xcb_flush(connection);
}

} // namespace tavrin
