#pragma once

// Other programs' windows beside the window, open for as long as they live:
// the windows a window manager or compositor may hand the keyboard to
// instead.

#include <QPoint>
#include <QProcess>
#include <QString>

namespace tavrin {

// Another client's window on the window's X display. It opens at `at` on
// the screen.
class OtherClient {
public:
    explicit OtherClient(QPoint at = QPoint(500, 350));
    ~OtherClient();
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    // Its window's X id, as xdotool and wmctrl take it; empty where it does
    // not show.
    [[nodiscard]] const QString& window() const { return window_; }

private:
    QProcess process_;
    QString window_;
};

// Another Wayland client's window: one of Weston's demonstration clients,
// small.
class OtherWaylandClient {
public:
    OtherWaylandClient();
    ~OtherWaylandClient();
    OtherWaylandClient(const OtherWaylandClient&) = delete;
    OtherWaylandClient& operator=(const OtherWaylandClient&) = delete;

private:
    QProcess process_;
};

} // namespace tavrin
