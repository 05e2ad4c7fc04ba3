#include "screen_check.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QScreen>
#include <QWidget>

namespace tavrin {

std::optional<std::string> undrawableScreen(QWidget& window)
{
    // Elsewhere the backing store makes its buffer only when painting
    // begins, and draws on every depth it offers.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return std::nullopt;
    // A top-level widget gets its backing store with its native window.
    (void)window.winId();
    QBackingStore* store = window.backingStore();
    if (store == nullptr)
        return std::nullopt;
    store->resize(window.size());
    QPaintDevice* device = store->paintDevice();
    if (device != nullptr && device->paintEngine() != nullptr)
        return std::nullopt;
    const QScreen* screen = window.screen();
    const int depth = screen != nullptr ? screen->depth() : 0;
    return "cannot draw on this display's " + std::to_string(depth) +
           " bits of colour a pixel; start it (or the remote desktop) with 15, 16 or 24";
}

} // namespace tavrin
