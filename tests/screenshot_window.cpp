// The program's window with its random source seeded from a constant, for
// tools/screenshot: the same keys and clicks then give the same battle, so
// the same commit makes the same screenshots.

#include "battle_window.h"
#include "random_source.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrin"));
    QApplication::setDesktopFileName(QStringLiteral("org.tavrin.Tavrin"));

    tavrin::BattleWindow window(std::make_unique<tavrin::SystemRandomSource>(20240601u));
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
