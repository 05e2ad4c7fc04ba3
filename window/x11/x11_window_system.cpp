#include "window_system.h"
#include "workarounds.h"
#include "x11_display.h"

#include <memory>

namespace tavrin {
namespace {

class X11WindowSystem final : public WindowSystem {
public:
    explicit X11WindowSystem(xcb_connection_t* connection) : display_(connection) {}

    [[nodiscard]] xcb_connection_t* connection() const { return display_.connection; }

    [[nodiscard]] bool knowsToolWindows() const override { return x11::windowManagerKnowsToolWindows(display_); }
    void completeFrameHints(QWidget& window) override { x11::applyToolFrameHints(display_, window); }
    void keepFromStayingMinimised(QWidget& window) override { x11::keepFromStayingMinimised(display_, window); }
    void placeBesideOtherCopies(QWidget& window) override { x11::placeBesideOtherCopies(display_, window); }
    void keepBoxPlaced(QWidget& box, const QWidget& window, BoxPlacement place) override
    {
        x11::keepBoxPlaced(display_, box, window, std::move(place));
    }
    void takeKeyboardBack(QWidget& window) override { x11::takeKeyboardBack(display_, window); }

private:
    x11::Display display_;
};

} // namespace

WindowSystem& WindowSystem::current()
{
    static WindowSystem qtAlone;
    static std::unique_ptr<X11WindowSystem> x11;
    xcb_connection_t* connection = x11::qtConnection();
    if (!connection)
        return qtAlone;
    if (!x11 || x11->connection() != connection)
        x11 = std::make_unique<X11WindowSystem>(connection);
    return *x11;
}

} // namespace tavrin
