/*
 * Finds a window on the seat's screen by comparing pixels, and runs the outside programs that a
 * desktop test needs. findOnScreen has Qt render a patch of the window, takes a screenshot with
 * import through atSeat, and searches it for that patch. The caller blocks while a program runs; a
 * timeout or a nonzero exit code fails a gtest expectation without ending the function, so
 * whatever was printed is still returned.
 */
#include "desktop_seat.h"

#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QWidget>

#include <gtest/gtest.h>

namespace tavrin {

QString seatDisplay()
{
    const QString seat = qEnvironmentVariable("TAVRIN_SEAT_DISPLAY");
    return seat.isEmpty() ? qEnvironmentVariable("DISPLAY") : seat;
}

QByteArray atSeat(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set for the child alone: this process, and the programs onDisplay starts, keep the DISPLAY
    // they have.
    environment.insert(QStringLiteral("DISPLAY"), seatDisplay());
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(PatientMs)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

QString onDisplay(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(PatientMs)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

bool onX11()
{
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

QImage seatScreen()
{
    return QImage::fromData(atSeat(QStringLiteral("import"), {"-window", "root", "png:-"}), "PNG")
        .convertToFormat(QImage::Format_RGB32);
}

std::vector<QPoint> wherePatchShows(const QImage& patch)
{
    std::vector<QPoint> found;
    const QImage screen = seatScreen();
    // The search stops at the second match, since two already show that the patch is ambiguous. A
    // failed capture gives an image of no size, in which a patch with any area is found nowhere.
    for (int y = 0; y + patch.height() <= screen.height() && found.size() < 2; ++y) {
        for (int x = 0; x + patch.width() <= screen.width() && found.size() < 2; ++x) {
            bool same = true;
            for (int py = 0; same && py < patch.height(); ++py) {
                const auto* want = reinterpret_cast<const QRgb*>(patch.constScanLine(py));
                const auto* have = reinterpret_cast<const QRgb*>(screen.constScanLine(y + py)) + x;
                // In RGB32 the top byte carries no colour, so only the lower 24 bits are compared.
                for (int px = 0; same && px < patch.width(); ++px)
                    same = (want[px] & 0xffffffU) == (have[px] & 0xffffffU);
            }
            if (same)
                found.emplace_back(x, y);
        }
    }
    return found;
}

QImage patchOf(QWidget& window, QRect area)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(area);
}

std::optional<QPoint> findOnScreen(QWidget& window, QRect patchArea)
{
    const std::vector<QPoint> found = wherePatchShows(patchOf(window, patchArea));
    if (found.size() != 1)
        return std::nullopt;
    // A patch cut at (8, 62) and found at (108, 162) puts the window's corner at (100, 100).
    return found.front() - patchArea.topLeft();
}

} // namespace tavrin
