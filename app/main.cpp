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

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

namespace {

// Lines for the user go out through C's streams. <iostream>'s are made as
// the program loads, whether it prints or not, and touch half a megabyte of
// the C++ library's pages.
void say(const std::string& line)
{
    std::fputs(("tavrin: " + line + "\n").c_str(), stderr);
}

// The C++ stream --help and --version are written to, for the one start
// that prints them.
class CFileBuffer final : public std::streambuf {
public:
    explicit CFileBuffer(std::FILE* file) : file_(file) {}

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        return std::fputc(traits_type::to_char_type(c), file_) == EOF ? traits_type::eof() : c;
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        return static_cast<std::streamsize>(std::fwrite(text, 1, static_cast<std::size_t>(count), file_));
    }
    int sync() override { return std::fflush(file_) == 0 ? 0 : -1; }

private:
    std::FILE* file_;
};

// Qt's settings and the display, checked before Qt meets them, those on the
// command line too. Returns the exit status when the window cannot open,
// having said why in one line.
std::optional<int> checkBeforeQt(const tavrin::QtOptions& options)
{
    const tavrin::ScaleVerdict scale = tavrin::checkScaleSettings(tavrin::scaleSettingsFromEnvironment());
    for (const std::string& line : scale.ignored)
        say(line);
    if (scale.refusal) {
        say(*scale.refusal);
        return tavrin::BadSettingStatus;
    }
    if (options.visual) {
        say(tavrin::visualRefusal(*options.visual));
        return tavrin::BadSettingStatus;
    }
#ifndef _WIN32
    // Qt's X11 platform opens the display named on the command line over
    // DISPLAY: that one is tried.
    if (options.display && !options.display->empty())
        ::setenv("DISPLAY", options.display->c_str(), 1);
    const tavrin::PlatformChoice display = tavrin::prepareDisplay(options.platform);
    if (display.problem) {
        say(*display.problem);
        return display.status;
    }
#endif
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[])
{
    // --help and --version are answered at once, with no display needed.
    if (tavrin::readRequest(argc, argv) != tavrin::Request::OpenWindow) {
        CFileBuffer outBuffer(stdout);
        CFileBuffer errBuffer(stderr);
        std::ostream out(&outBuffer);
        std::ostream err(&errBuffer);
        if (const auto status = tavrin::answerCommandLine(argc, argv, TAVRIN_VERSION, out, err))
            return *status;
    }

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
    // A copy already running in this session comes to the front instead.
    // Whether one does is found out on a thread while the icon theme the
    // window's icon comes from is read, the window's largest single step.
    tavrin::lookForRunningCopy();
    tavrin::readIconTheme();
    if (tavrin::bringRunningToFront())
        return 0;
#ifndef _WIN32
    if (!busNamed)
        tavrin::reportAccessibilityBusRestarts();
#endif

    tavrin::BattleWindow window;
    if (const auto problem = tavrin::undrawableScreen(window)) {
        say(*problem);
        return 1;
    }
    window.show();
    // Window managers do not always focus a new tool window by themselves.
    window.activateWindow();
    tavrin::answerLaterStarts(window);
    return QApplication::exec();
}
