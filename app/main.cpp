#include "battle_window.h"
#include "command_line.h"
#include "platform_choice.h"
#include "qt_settings.h"
#ifndef _WIN32
#include "bus_check.h"
#endif
#include "screen_check.h"
#include "screen_reader.h"
#ifdef TAVRIN_SINGLE_INSTANCE
#include "single_instance.h"
#endif

#include <QApplication>

#include <iostream>
#include <optional>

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
#ifndef _WIN32
    const tavrin::PlatformChoice display = tavrin::prepareDisplay();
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

    if (const auto status = checkBeforeQt())
        return *status;
#ifdef TAVRIN_SINGLE_INSTANCE
    // One battle a session: a later start brings the running window forward.
    if (tavrin::bringRunningToFront())
        return 0;
#endif

    tavrin::reachScreenReadersStartedLater();
#ifndef _WIN32
    tavrin::BusCheck buses;
    buses.settleSession();
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrin"));
    QApplication::setDesktopFileName(QStringLiteral("org.tavrin.Tavrin"));
#ifndef _WIN32
    // The first widget starts the screen-reader bridge.
    buses.settle();
#endif
    if (const auto problem = tavrin::undrawableScreen()) {
        std::cerr << "tavrin: " << *problem << '\n';
        return 1;
    }

    tavrin::BattleWindow window;
    window.show();
    // Window managers do not always focus a new tool window by themselves.
    window.activateWindow();
#ifdef TAVRIN_SINGLE_INSTANCE
    tavrin::answerLaterStarts(window);
#endif
    return QApplication::exec();
}
