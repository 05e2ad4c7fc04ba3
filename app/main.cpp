#include "battle_window.h"
#include "bus_check.h"
#include "command_line.h"
#include "platform_choice.h"
#include "qt_settings.h"
#include "screen_check.h"
#include "screen_reader.h"

#include <QApplication>
#include <QFontDatabase>

#include <iostream>
#include <optional>
#include <thread>

namespace {

// Qt's settings and the display, checked before Qt meets them. Returns the
// exit status when the window cannot open, having said why in one line.
std::optional<int> checkBeforeQt()
{
    const tavrin::ScaleVerdict scale = tavrin::checkScaleSettings(tavrin::scaleSettingsFromEnvironment());
    for (const std::string& line : scale.ignored)
        std::cerr << "tavrin: " << line << '\n';
    if (scale.refusal) {
        std::cerr << "tavrin: " << *scale.refusal << '\n';
        return tavrin::BadSettingStatus;
    }
    const tavrin::PlatformChoice display = tavrin::prepareDisplay();
    if (display.problem) {
        std::cerr << "tavrin: " << *display.problem << '\n';
        return display.status;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[])
{
    // --help and --version are answered at once, with no display needed.
    if (const auto status = tavrin::answerCommandLine(argc, argv, TAVRIN_VERSION, std::cout, std::cerr))
        return *status;

    if (const auto status = checkBeforeQt())
        return *status;

    tavrin::reachScreenReadersStartedLater();
    tavrin::BusCheck buses;
    buses.settleSession();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrin"));
    QApplication::setDesktopFileName(QStringLiteral("org.tavrin.Tavrin"));
    // Qt reads the font configuration and lists the fonts the first time a
    // widget lays out text; on a thread of its own (QFontDatabase is
    // thread-safe) that overlaps with the icon theme lookup the window
    // makes first. A widget that gets there sooner waits for the list.
    const std::jthread fonts([] { (void)QFontDatabase::families(); });
    // The first widget starts the screen-reader bridge.
    buses.settle();

    tavrin::BattleWindow window;
    if (const auto problem = tavrin::undrawableScreen(window)) {
        std::cerr << "tavrin: " << *problem << '\n';
        return 1;
    }
    window.show();
    // Window managers do not always focus a new tool window by themselves.
    window.activateWindow();
    return QApplication::exec();
}
