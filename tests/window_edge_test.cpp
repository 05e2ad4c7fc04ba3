// The program's window as the X server shows it at every scale from 1 to 2:
// the window started at each scale in turn on the run's display
// (QT_SCALE_FACTOR), and its client area read back from the server. At a
// fractional scale Qt's painting and the native window are sized apart, and
// a device column or row of the client area that nothing paints shows
// whatever the server held there: black on a fresh one.

#include "desktop_seat.h"
#include "qt_printers.h"
#include "x_window_tools.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace tavrin;

namespace {

// The program's window, started with `scale` as the Qt scale factor that
// `setting` names, and ended when this goes.
class ScaledWindow {
public:
    ScaledWindow(const QString& setting, const QString& scale)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(setting, scale);
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(QStringLiteral(TAVRIN_SCREENSHOT_WINDOW), {});
        EXPECT_TRUE(process_.waitForStarted(PatientMs)) << TAVRIN_SCREENSHOT_WINDOW;
    }
    ~ScaledWindow()
    {
        process_.kill();
        process_.waitForFinished(PatientMs);
    }
    ScaledWindow(const ScaledWindow&) = delete;
    ScaledWindow& operator=(const ScaledWindow&) = delete;

    // Its window, once it shows; none when it shows none in time.
    WId window()
    {
        QString id;
        (void)QTest::qWaitFor(
            [&] {
                QProcess search;
                search.start(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--pid",
                                                         QString::number(process_.processId()), "--name", "^Tavrin$"});
                search.waitForFinished(PatientMs);
                id = QString::fromLatin1(search.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
                return !id.isEmpty();
            },
            PatientMs);
        return id.toULong();
    }

private:
    QProcess process_;
};

// The client area's pixels as the X server holds them.
QImage clientArea(WId window)
{
    return QImage::fromData(atSeat(QStringLiteral("import"), {"-window", QString::number(window), "png:-"}), "PNG")
        .convertToFormat(QImage::Format_RGB32);
}

// How far apart two colours are, in their farthest channel.
int distance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The pixels of a line of the picture, from `from` in steps of `step`, that
// are not `background`: how many, and the first one's colour.
struct Off {
    int count = 0;
    QRgb first = 0;
};

Off offAlong(const QImage& image, QPoint from, QPoint step, int length, QRgb background)
{
    Off off;
    for (QPoint at = from; length-- > 0; at += step) {
        const QRgb pixel = image.pixel(at) & 0xffffffU;
        if (pixel != background && off.count++ == 0)
            off.first = pixel;
    }
    return off;
}

std::string hex(QRgb colour)
{
    return QColor(colour).name().toStdString();
}

class ScaledProgramWindowText : public testing::Test {};

// Every pixel of the client area's last column and last row is the window's
// background, and the client area is the design's 145 x 249 pixels at the
// scale, rounded half up (145 x 1.1 = 159.5 gives 160 columns), at every
// scale from 1 to 2 in steps of 0.05, and at the screen's scales that showed
// a black edge. The background is the colour the server shows at the client
// area's top left corner, a margin of the design away from any control, and
// that is the palette's window colour within what the display's depth keeps
// of it.
TEST_F(ScaledProgramWindowText, TheWholeClientAreaIsPaintedAtEveryScale)
{
    // The factor for the whole program, and for its screen as a desktop
    // sets it.
    const char* const program = "QT_SCALE_FACTOR";
    const char* const screen = "QT_SCREEN_SCALE_FACTORS";
    struct Row {
        const char* setting;
        const char* scale;
        int width, height;
    };
    const Row rows[] = {
        {program, "1", 145, 249},    {program, "1.05", 152, 261}, {program, "1.1", 160, 274},
        {program, "1.15", 167, 286}, {program, "1.2", 174, 299},  {program, "1.25", 181, 311},
        {program, "1.3", 189, 324},  {program, "1.35", 196, 336}, {program, "1.4", 203, 349},
        {program, "1.45", 210, 361}, {program, "1.5", 218, 374},  {program, "1.55", 225, 386},
        {program, "1.6", 232, 398},  {program, "1.65", 239, 411}, {program, "1.7", 247, 423},
        {program, "1.75", 254, 436}, {program, "1.8", 261, 448},  {program, "1.85", 268, 461},
        {program, "1.9", 276, 473},  {program, "1.95", 283, 486}, {program, "2", 290, 498},
        {screen, "1.1", 160, 274},   {screen, "1.3", 189, 324},   {screen, "1.9", 276, 473},
    };
    const QRgb window = QApplication::palette().color(QPalette::Active, QPalette::Window).rgb() & 0xffffffU;
    const int depth = QApplication::primaryScreen()->depth();
    const int tolerance = depth >= 24 ? 0 : 255 / ((1 << (depth / 3)) - 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.setting) + "=" + row.scale);
        ScaledWindow started(QString::fromLatin1(row.setting), QString::fromLatin1(row.scale));
        const WId id = started.window();
        ASSERT_NE(id, 0U) << "no window";
        // Drawn once two pictures running are the same and the corner shows
        // the window's colour: the window has been painted and shown.
        QImage shown, before;
        const bool drawn = QTest::qWaitFor(
            [&] {
                before = shown;
                shown = clientArea(id);
                return !shown.isNull() && shown == before && distance(shown.pixel(0, 0), window) <= tolerance;
            },
            PatientMs);
        ASSERT_TRUE(drawn) << "the window never shows its colour at its top left corner, "
                           << (shown.isNull() ? std::string("no picture") : hex(shown.pixel(0, 0)));
        EXPECT_EQ(xwininfo(id).size, QSize(row.width, row.height));
        EXPECT_EQ(shown.size(), xwininfo(id).size) << "the picture is not the client area";
        const QRgb background = shown.pixel(0, 0) & 0xffffffU;
        const int right = shown.width() - 1, bottom = shown.height() - 1;
        const Off column = offAlong(shown, QPoint(right, 0), QPoint(0, 1), shown.height(), background);
        const Off line = offAlong(shown, QPoint(0, bottom), QPoint(1, 0), shown.width(), background);
        EXPECT_EQ(column.count, 0) << column.count << " of the " << shown.height() << " pixels of the last column ("
                                   << right << ") are not the background " << hex(background) << ", the first "
                                   << hex(column.first);
        EXPECT_EQ(line.count, 0) << line.count << " of the " << shown.width() << " pixels of the last row (" << bottom
                                 << ") are not the background " << hex(background) << ", the first " << hex(line.first);
    }
}

} // namespace
