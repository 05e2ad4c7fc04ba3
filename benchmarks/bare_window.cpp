// What the window's start-up is measured against: a plain Qt Widgets window
// with the battle window's 36 controls (three buttons, three headings, ten
// rows of name, agility and marker) at the same places, in Qt's own widgets,
// fonts and frame, joining the accessibility bus as the program does. No
// display probe, no X11 hints, no fonts or drawing of its own.
//
// With --with-icon it also shows the program's icon, looked up as the
// program looks it up: the icon theme's, else the drawing the program
// carries. (Qt takes --icon for itself.)

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace {

constexpr int TwipsPerInch = 1440;

} // namespace

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication app(argc, argv);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Tavrin"));
    if (QApplication::arguments().contains(QStringLiteral("--with-icon"))) {
        const QIcon themed = QIcon::fromTheme(QStringLiteral("org.tavrin.Tavrin"));
        window.setWindowIcon(
            !themed.isNull() && !themed.availableSizes().isEmpty() ? themed : QIcon(QStringLiteral(PROGRAM_ICON)));
    }
    const auto pixels = [&window](int twips) {
        return qRound(twips * window.logicalDpiX() / static_cast<double>(TwipsPerInch));
    };
    const auto place = [&pixels](QWidget* widget, int left, int top, int width, int height) {
        widget->setGeometry(pixels(left), pixels(top), pixels(width), pixels(height));
    };
    window.setFixedSize(pixels(2175), pixels(3735));

    place(new QPushButton(QStringLiteral("Restart"), &window), 120, 120, 735, 255);
    place(new QPushButton(QStringLiteral("Start Battle"), &window), 960, 120, 1095, 255);
    auto* next = new QPushButton(QStringLiteral("Next"), &window);
    next->setEnabled(false);
    place(next, 120, 480, 1935, 375);
    place(new QLabel(QStringLiteral("Name"), &window), 120, 960, 1095, 255);
    place(new QLabel(QStringLiteral("Ag"), &window), 1320, 960, 255, 255);
    place(new QLabel(QStringLiteral("Turn"), &window), 1680, 960, 375, 255);
    for (int row = 0; row < 10; ++row) {
        const int top = 1320 + 240 * row;
        place(new QLineEdit(&window), 120, top, 1095, 195);
        place(new QLineEdit(QStringLiteral("0"), &window), 1320, top, 255, 195);
        place(new QLabel(&window), 1680, top, 375, 195);
    }

    window.show();
    window.activateWindow();
    return QApplication::exec();
}
