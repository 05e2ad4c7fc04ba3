#include "battle_window.h"
#include "command_line.h"
#include "platform_choice.h"
#include "screen_check.h"
#include "screen_reader.h"

#include <QApplication>

#include <iostream>

int main(int argc, char* argv[])
{
    // --help and --version are answered at once, with no display needed.
    if (const auto status = tavrin::answerCommandLine(argc, argv, TAVRIN_VERSION, std::cout, std::cerr))
        return *status;

    if (const auto problem = tavrin::prepareDisplay()) {
        std::cerr << "tavrin: " << *problem << '\n';
        return 1;
    }

    tavrin::reachScreenReadersStartedLater();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrin"));
    QApplication::setDesktopFileName(QStringLiteral("org.tavrin.Tavrin"));
    if (const auto problem = tavrin::undrawableScreen()) {
        std::cerr << "tavrin: " << *problem << '\n';
        return 1;
    }

    tavrin::BattleWindow window;
    window.show();
    // Window managers do not always focus a new tool window by themselves.
    window.activateWindow();
    return QApplication::exec();
}
