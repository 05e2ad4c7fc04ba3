#include "window_system.h"
#include "workarounds.h"
#include "x11_display.h"

#include <algorithm>
#include <memory>
#include <vector>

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
    void endWhenDestroyedByOthers(QWidget& window) override { x11::endWhenDestroyedByOthers(display_, window); }
    [[nodiscard]] QString startupIdToPassOn(const QString& launchers) override
    {
        return x11::startupIdToPassOn(launchers);
    }
    void bringToFront(QWidget& window, const QString& startupId, const QString& /*activationToken*/) override
    {
        x11::bringToFront(display_, window, startupId);
    }

private:
    x11::Display display_;
};

} // namespace

WindowSystem& WindowSystem::current()
{
    static WindowSystem qtAlone;
    // One for each connection Qt has had: the watches of a window keep a
    // reference to theirs.
    static std::vector<std::unique_ptr<X11WindowSystem>> connected;
    xcb_connection_t* connection = x11::qtConnection();
    if (!connection)
        return qtAlone;
    const auto known = std::find_if(connected.begin(), connected.end(),
                                    [connection](const auto& system) { return system->connection() == connection; });
    if (known != connected.end())
        return **known;
    return *connected.emplace_back(std::make_unique<X11WindowSystem>(connection));
}

} // namespace tavrin
