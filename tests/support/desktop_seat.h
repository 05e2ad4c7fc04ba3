#pragma once

// The seat of the desktop a desktop test runs on: the screen a user sees and
// the keys and pointer a user works. Keys and clicks go in as a user's do:
// xdotool on TAVRIN_SEAT_DISPLAY (Weston's Xvfb) or, without it, on DISPLAY.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QWidget;

namespace tavrin {

// Generous: a busy machine may take seconds where an idle one takes
// milliseconds. Waits end as soon as their condition holds.
constexpr int PatientMs = 15000;

// The X display of the seat's keys, pointer and screen.
[[nodiscard]] QString seatDisplay();

// Runs a program on the seat's X display and returns what it printed.
QByteArray atSeat(const QString& program, const QStringList& arguments);

// Runs a program on the window's own X display.
QString onDisplay(const QString& program, const QStringList& arguments);

[[nodiscard]] bool onX11();

// The seat's whole screen as the user sees it.
[[nodiscard]] QImage seatScreen();

// Where a patch of image shows in a screenshot of the seat's whole screen:
// nowhere, in one place, or (two places found) in more than one.
[[nodiscard]] std::vector<QPoint> wherePatchShows(const QImage& patch);

// The battle window's headings "Name", "Ag", "Turn": drawn the same
// whatever has the focus.
constexpr QRect HeadingsPatch(8, 62, 129, 20);

[[nodiscard]] QImage patchOf(QWidget& window, QRect area);

// A top-level window's place on the screen as the seat sees it: where a
// patch of it that is drawn the same whatever has the focus shows up, once
// it shows in one place only. This needs nothing from the window system
// (native Wayland tells a window nothing of its position).
[[nodiscard]] std::optional<QPoint> findOnScreen(QWidget& window, QRect patchArea = HeadingsPatch);

} // namespace tavrin
