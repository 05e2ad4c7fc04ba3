#include "battle_window.h"
#ifndef _WIN32
#include "bus_check.h"
#endif
#include "command_line.h"
#include "platform_choice.h"
#include "qt_settings.h"
#include "screen_check.h"
#include "screen_reader.h"
#include "single_instance.h"

#include <QApplication>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Qt's settings and the display, checked before Qt meets them, those on the
// command line too. Returns the exit status when the window cannot open,
// having said why in one line.
std::optional<int> checkBeforeQt(const tavrin::QtOptions& options)
{
    const tavrin::ScaleVerdict scale = tavrin::checkScaleSettings(tavrin::scaleSettingsFromEnvironment());
    for (const std::string& line : scale.ignored)
        std::cerr << "tavrin: " << line << '\n';
    if (scale.refusal) {
        std::cerr << "tavrin: " << *scale.refusal << '\n';
        return tavrin::BadSettingStatus;
    }
    if (options.visual) {
        std::cerr << "tavrin: " << tavrin::visualRefusal(*options.visual) << '\n';
        return tavrin::BadSettingStatus;
    }
#ifndef _WIN32
    // Qt's X11 platform opens the display named on the command line over
    // DISPLAY: that one is tried.
    if (options.display && !options.display->empty())
        ::setenv("DISPLAY", options.display->c_str(), 1);
    const tavrin::PlatformChoice display = tavrin::prepareDisplay(options.platform);
    if (display.problem) {
        std::cerr << "tavrin: " << *display.problem << '\n';
        return display.status;
    }
#endif
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[])
{
    // --help and --version are answered at once, with no display needed.
    if (const auto status = tavrin::answerCommandLine(argc, argv, TAVRIN_VERSION, std::cout, std::cerr))
        return *status;

    // Whether Qt reads X11's options (-geometry and the like) depends on its
    // platform: X11 wherever the choice falls on it, as where DISPLAY is set.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool x11First =
        platform && *platform ? std::string(platform).rfind("xcb", 0) == 0 : std::getenv("DISPLAY") != nullptr;
    const tavrin::QtOptions options = tavrin::readQtOptions({argv, argv + argc}, x11First);
    if (const auto status = checkBeforeQt(options))
        return *status;
    // Qt gets its arguments but the platform, which it now finds in
    // QT_QPA_PLATFORM. They live as long as the application.
    std::vector<std::string> qtArgumentText = options.rest;
    std::vector<char*> qtArguments;
    for (std::string& argument : qtArgumentText)
        qtArguments.push_back(argument.data());
    qtArguments.push_back(nullptr);
    int qtArgumentCount = static_cast<int>(qtArguments.size()) - 1;

    tavrin::reachScreenReadersStartedLater();
#ifndef _WIN32
    // The bridge takes a bus named here at once, and never the launcher's.
    const bool busNamed = std::getenv("AT_SPI_BUS_ADDRESS") != nullptr;
    tavrin::BusCheck buses;
    buses.settleSession();
#endif
    QApplication app(qtArgumentCount, qtArguments.data());
    QApplication::setApplicationName(QStringLiteral("Tavrin"));
    QApplication::setDesktopFileName(QStringLiteral("org.tavrin.Tavrin"));
    // Qt reads the font configuration and lists the fonts the first time a
    // widget lays out text; on a thread of its own (QFontDatabase is
    // thread-safe) that, and what the table's faces need of fontconfig,
    // overlap with the icon theme lookup the window makes first. A widget
    // that gets there sooner waits for them.
    const std::jthread fonts([] { tavrin::prepareFonts(); });
#ifndef _WIN32
    // The first widget starts the screen-reader bridge.
    buses.settle();
#endif
    // A copy already running in this session comes to the front instead;
    // whether one does is found out while the window is made, which is
    // shown only if none does.
    tavrin::lookForRunningCopy();
    tavrin::BattleWindow window;
    if (tavrin::bringRunningToFront())
        return 0;
#ifndef _WIN32
    if (!busNamed)
        tavrin::reportAccessibilityBusRestarts();
#endif

    if (const auto problem = tavrin::undrawableScreen(window)) {
        std::cerr << "tavrin: " << *problem << '\n';
        return 1;
    }
    window.show();
    // Window managers do not always focus a new tool window by themselves.
    window.activateWindow();
    tavrin::answerLaterStarts(window);
    return QApplication::exec();
}
