#include "screen_check.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QScreen>
#include <QWindow>

namespace tavrin {

std::optional<std::string> undrawableScreen()
{
    // Elsewhere the backing store makes its buffer only when painting
    // begins, and draws on every depth it offers.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return std::nullopt;
    QWindow probe;
    probe.resize(1, 1);
    probe.create();
    QBackingStore store(&probe);
    store.resize(QSize(1, 1));
    QPaintDevice* device = store.paintDevice();
    if (device != nullptr && device->paintEngine() != nullptr)
        return std::nullopt;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int depth = screen != nullptr ? screen->depth() : 0;
    return "cannot draw on this display's " + std::to_string(depth) +
           " bits of colour a pixel; start it (or the remote desktop) with 15, 16 or 24";
}

} // namespace tavrin
