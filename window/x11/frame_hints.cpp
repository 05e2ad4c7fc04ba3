#include "workarounds.h"

#include <QLoggingCategory>
#include <QWidget>

#include <array>
#include <cstdint>

namespace tavrin::x11 {
namespace {

Q_LOGGING_CATEGORY(hintsLog, "tavrin.x11.hints", QtWarningMsg)

// Motif window-manager hints, as window managers read them.
constexpr std::uint32_t MwmHintsFunctions = 1U << 0;
constexpr std::uint32_t MwmHintsDecorations = 1U << 1;
constexpr std::uint32_t MwmFuncMove = 1U << 2;
constexpr std::uint32_t MwmFuncClose = 1U << 5;
constexpr std::uint32_t MwmDecorBorder = 1U << 1;
constexpr std::uint32_t MwmDecorTitle = 1U << 3;

} // namespace

// Qt asks the window manager for a system-menu icon on a fixed tool window
// and never says it should have no task-bar entry.
void applyToolFrameHints(const Display& display, QWidget& window)
{
    const auto id = static_cast<xcb_window_t>(window.winId());
    const Atoms& atoms = display.atoms;
    if (atoms.motifWmHints == XCB_ATOM_NONE || atoms.netWmState == XCB_ATOM_NONE ||
        atoms.netWmStateSkipTaskbar == XCB_ATOM_NONE) {
        qCDebug(hintsLog) << "no atoms for the hints; the window keeps Qt's";
        return;
    }

    // flags, functions, decorations, input mode, status
    const std::array<std::uint32_t, 5> hints = {MwmHintsFunctions | MwmHintsDecorations, MwmFuncMove | MwmFuncClose,
                                                MwmDecorBorder | MwmDecorTitle, 0, 0};
    xcb_change_property(display.connection, XCB_PROP_MODE_REPLACE, id, atoms.motifWmHints, atoms.motifWmHints, 32,
                        static_cast<std::uint32_t>(hints.size()), hints.data());

    // On an unmapped window the state is ours to set; Qt merges its own into
    // it when it maps the window.
    xcb_change_property(display.connection, XCB_PROP_MODE_APPEND, id, atoms.netWmState, XCB_ATOM_ATOM, 32, 1,
                        &atoms.netWmStateSkipTaskbar);
    xcb_flush(display.connection);
    qCDebug(hintsLog).nospace() << "window 0x" << Qt::hex << id
                                << ": title and border, move and close only, no task-bar entry";
}

} // namespace tavrin::x11
