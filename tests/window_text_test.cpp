// What the window's text looks like on screen, read from the pixels Qt draws
// (QWidget::grab, in device pixels) on a private X server at 96 dpi: whether
// a typed agility shows whole and legible, whether button captions fit their
// frames with the desktop's font, what a locked name shows, and in which
// colour. CTest runs this at several scales and under desktop font setups
// (see tests/CMakeLists.txt); the cases are the same in every run.

#include "battle_window.h"
#include "form_design.h"
#include "scripted_random.h"
#include "selected_tests.h"
#include "wcag.h"
#include "window_fixture.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace tavrin;

namespace {

double luminance(QRgb colour)
{
    return 0.299 * qRed(colour) + 0.587 * qGreen(colour) + 0.114 * qBlue(colour);
}

// Ink is what differs from the background: the bounding box of every pixel
// at least a tenth of the way from the background to the text colour, and
// the ink's mass, the sum of how far each pixel is along that way.
struct Ink {
    QRect box;
    double mass = 0;
    double peak = 0;
};

Ink inkOf(const QImage& image, QRgb background, QRgb text, const QImage* unlessAlsoIn = nullptr)
{
    const double contrast = std::abs(luminance(text) - luminance(background));
    Ink ink;
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (unlessAlsoIn && unlessAlsoIn->pixel(x, y) == pixel)
                continue;
            const double along = std::min(1.0, std::abs(luminance(pixel) - luminance(background)) / contrast);
            if (along < 0.1)
                continue;
            ink.mass += along;
            ink.peak = std::max(ink.peak, along);
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right >= 0)
        ink.box = QRect(QPoint(left, top), QPoint(right, bottom));
    return ink;
}

// The colours a widget is drawn in right now.
QPalette::ColorGroup drawnGroup(const QWidget* widget)
{
    if (!widget->isEnabled())
        return QPalette::Disabled;
    return widget->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
}

QImage snapshot(QWidget* widget)
{
    QApplication::processEvents();
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The box drawn as at `ratio` device pixels to the pixel, whatever the
// screen's: what a scale factor of `ratio` shows.
QImage renderedAt(QWidget* widget, qreal ratio)
{
    QApplication::processEvents();
    QImage image(QSize(static_cast<int>(std::lround(widget->width() * ratio)),
                       static_cast<int>(std::lround(widget->height() * ratio))),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    widget->render(&image);
    return image;
}

// Every box has a one-pixel edge; inside it lies the text on the base colour.
// At a fractional scale a box covers the device pixels whose centres it
// covers, which may be one fewer than the picture of it holds.
QImage insideTheEdge(const QImage& image)
{
    const qreal ratio = image.devicePixelRatio();
    const auto cover = [ratio](int pixels) {
        return static_cast<int>(std::ceil(std::round(pixels / ratio) * ratio - 0.5));
    };
    QImage inside = image.copy(1, 1, cover(image.width()) - 2, cover(image.height()) - 2);
    inside.setDevicePixelRatio(ratio);
    return inside;
}

// The same image with its edge painted over in `colour`.
QImage edgePaintedOver(QImage image, QRgb colour)
{
    for (int x = 0; x < image.width(); ++x) {
        image.setPixel(x, 0, colour);
        image.setPixel(x, image.height() - 1, colour);
    }
    for (int y = 0; y < image.height(); ++y) {
        image.setPixel(0, y, colour);
        image.setPixel(image.width() - 1, y, colour);
    }
    return image;
}

using wcag::contrast;

// The runs of columns that hold ink, left to right: one run a character
// where the characters stand apart.
std::vector<std::pair<int, int>> inkedColumnRuns(const QImage& image, QRgb background, QRgb text)
{
    const double full = std::abs(luminance(text) - luminance(background));
    std::vector<std::pair<int, int>> runs;
    bool inRun = false;
    for (int x = 0; x < image.width(); ++x) {
        bool inked = false;
        for (int y = 0; y < image.height() && !inked; ++y)
            inked = std::abs(luminance(image.pixel(x, y)) - luminance(background)) >= 0.1 * full;
        if (inked && !inRun)
            runs.emplace_back(x, x);
        if (inked)
            runs.back().second = x;
        inRun = inked;
    }
    return runs;
}

// The text drawn by QPainter alone, with room all round: nothing of it can be
// clipped or scrolled away. Same font, colours and device pixel ratio as the
// widget's.
QImage unclipped(const QString& text, const QFont& font, QRgb background, QRgb colour, qreal ratio)
{
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(text) + 4 * metrics.height(), 3 * metrics.height());
    QImage image((size * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(background);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(colour));
    painter.drawText(QPointF(2 * metrics.height(), metrics.height() + metrics.ascent()), text);
    painter.end();
    return image;
}

// Each character of a box's text shown in the box alone, as `draw` draws
// it: the sum of their ink, and of their ink's widths with a column between
// each. Drawn together, the characters must show as much, and as wide.
struct Alone {
    double mass = 0;
    int widths = -1;
};

template <typename Draw>
Alone charactersAlone(QLineEdit* box, QRgb background, QRgb colour, Draw draw)
{
    const QString text = box->text();
    Alone alone;
    for (const QChar c : text) {
        box->setText(c);
        const Ink ink = inkOf(insideTheEdge(draw(box)), background, colour);
        // A character that inks nothing reads as no character at all: "-7.5"
        // would show as "7.5".
        EXPECT_FALSE(ink.box.isEmpty()) << "nothing shows of '" << QString(c).toStdString() << "'";
        alone.mass += ink.mass;
        alone.widths += ink.box.width() + 1;
    }
    box->setText(text);
    return alone;
}

// What the desktop was set up to give as its font, when CTest runs these
// tests under a desktop's font setup ("Cantarell 11"); empty otherwise.
QString desktopFont()
{
    return qEnvironmentVariable("TAVRIN_TEST_DESKTOP_FONT");
}

class WindowText : public WindowFixture {
protected:
    WindowText()
    {
        window->show();
        // Nothing here needs the keyboard focus, which the window manager
        // does not always hand to the newest of the windows that come and go
        // on the display: only the drawing matters.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    ~WindowText() override
    {
        window.reset();
        QApplication::setPalette(QPalette());
    }

    QLineEdit* box(Box kind, int row) const { return find<QLineEdit>(boxName(kind, RowIndex{row})); }
    QPushButton* button(Button which) const { return find<QPushButton>(buttonName(which)); }

    // Typed as a user types: the cursor, and with it the view, ends up at
    // the end of the text. Then the focus moves on, as with Tab.
    void type(QLineEdit* into, const QString& text)
    {
        into->setFocus();
        into->selectAll();
        QTest::keyClicks(into, text);
        button(Button::Restart)->setFocus();
    }

    // Row 1 must hold a number for the battle to start; every other row
    // holds whatever the test typed, so its texts must be numbers too.
    void startBattle()
    {
        random->pushRolls({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        QTest::mouseClick(button(Button::Start), Qt::LeftButton);
        ASSERT_TRUE(button(Button::Next)->isEnabled()) << "the battle did not start";
    }
};

// Every run, at each scale and under each desktop's font, runs WindowText;
// the runs without a desktop font run NoDesktopFontWindowText too.
class NoDesktopFontWindowText : public WindowText {};
// The tables that go through the scales themselves run once for each setup
// of fonts, not at each scale.
class TableWindowText : public WindowText {};

// The texts a user types into the 17-pixel agility box, at their widest.
const char* const AgilityTexts[] = {"12.5", "100", "0.25", "-7.5", "10", "8888", "-100", "+9.5", "1E10", "1e-5"};

// Anything wider than the narrow stand-in does not keep four characters
// apart inside the agility box. Names, markers and headings are words, read
// in the desktop's face ("Turn" in the narrow face reads "Tum"), and follow
// it when it changes while the program runs.
TEST_F(WindowText, AgilitiesKeepTheNarrowFaceAndWordsTakeTheDesktops)
{
    const auto family = [this](std::string_view name) { return QFontInfo(find(name)->font()).family(); };
    const auto expectFaces = [&](const QString& words) {
        for (const RowIndex row : {RowIndex{1}, RowIndex{10}}) {
            EXPECT_EQ(family(boxName(Box::Agility, row)), QStringLiteral("Yanone Kaffeesatz"));
            EXPECT_EQ(family(boxName(Box::Name, row)), words);
            EXPECT_EQ(family(markerName(row)), words);
        }
        for (const Heading h : Headings)
            EXPECT_EQ(family(headingName(h)), words) << headingName(h);
    };
    expectFaces(QFontInfo(QApplication::font()).family());
    if (!desktopFont().isEmpty())
        return; // the font change below is the desktop's to make
    const QFont before = QApplication::font();
    for (const char* face : {"Cantarell", "DejaVu Sans Mono"}) {
        SCOPED_TRACE(face);
        QApplication::setFont(QFont(QString::fromLatin1(face), 9));
        QApplication::processEvents();
        expectFaces(QString::fromLatin1(face));
    }
    QApplication::setFont(before);
}

TEST_F(WindowText, EveryAgilityTextShowsWholeInsideItsBoxLockedOrNot)
{
    ASSERT_EQ(window->logicalDpiX(), 96);
    const int count = static_cast<int>(std::size(AgilityTexts));
    ASSERT_LE(count, RowCount);
    for (int row = 1; row <= count; ++row)
        type(box(Box::Agility, row), QString::fromLatin1(AgilityTexts[row - 1]));

    for (const bool locked : {false, true}) {
        if (locked)
            startBattle();
        for (int row = 1; row <= count; ++row) {
            const QString text = QString::fromLatin1(AgilityTexts[row - 1]);
            QLineEdit* agility = box(Box::Agility, row);
            SCOPED_TRACE(text.toStdString() + (locked ? ", locked" : ", being typed"));
            ASSERT_EQ(agility->text(), text);
            ASSERT_EQ(agility->isEnabled(), !locked);

            const QPalette::ColorGroup group = drawnGroup(agility);
            const QRgb base = agility->palette().color(group, QPalette::Base).rgb();
            const QRgb colour = agility->palette().color(group, QPalette::Text).rgb();
            const QImage shown = insideTheEdge(snapshot(agility));
            const Ink ink = inkOf(shown, base, colour);
            const Alone alone = charactersAlone(agility, base, colour, snapshot);

            // Nothing scrolled away or cut off: all of the text's ink is
            // there, as wide as the characters with a column between each.
            EXPECT_NEAR(ink.mass, alone.mass, 0.03 * alone.mass);
            EXPECT_GE(ink.box.width(), alone.widths);
            // And a clear row between it and the edge above and below.
            EXPECT_GE(ink.box.top(), 1);
            EXPECT_LE(ink.box.bottom(), shown.height() - 2);
        }
    }
}

// A decimal point drawn faint next to its digits turns "12.5" into "125".
TEST_F(WindowText, ADecimalPointIsAsDarkAsADigit)
{
    struct Case {
        const char* before;
        const char* with;
    };
    const Case cases[] = {{"12", "12."}, {"0", "0."}, {"-7", "-7."}, {"9", "9."}, {"1", "1,"}};
    int row = 1;
    for (const Case& c : cases) {
        QLineEdit* agility = box(Box::Agility, row++);
        SCOPED_TRACE(c.with);
        const QPalette palette = agility->palette();
        const QRgb base = palette.color(drawnGroup(agility), QPalette::Base).rgb();
        const QRgb colour = palette.color(drawnGroup(agility), QPalette::Text).rgb();
        type(agility, QString::fromLatin1(c.before));
        const QImage before = insideTheEdge(snapshot(agility));
        type(agility, QString::fromLatin1(c.with));
        // The point is what the second picture has that the first has not.
        const Ink point = inkOf(insideTheEdge(snapshot(agility)), base, colour, &before);
        const Ink digits = inkOf(before, base, colour);
        ASSERT_FALSE(point.box.isEmpty());
        EXPECT_GE(point.peak, 0.7) << "the darkest pixel of the point, as a share of the text colour";
        EXPECT_GE(point.peak, 0.7 * digits.peak);
        // It sits on the line, below the middle of the digits.
        EXPECT_GT(point.box.top(), digits.box.center().y());
    }
}

// Four-character agilities of every kind of character a number holds.
const char* const ApartTexts[] = {"0.25", "3.2", "12.5", "-7.5", "-0.2", "8888", "1e-3", "+1,5", "1E10", "+9.5"};

// The scales from 1 to 2 in steps of 0.05, which take in 1.2, 1.25 and 1.4.
std::vector<qreal> everyScale()
{
    std::vector<qreal> scales;
    for (int step = 0; step <= 20; ++step)
        scales.push_back(1 + step * 0.05);
    return scales;
}

// A scaled font's own spacing lets a decimal point or a minus touch the digit
// beside it: "0.25" reads "025". Each character must stand alone, with at
// least one column of background on either side, at every scale, typed into
// and locked.
TEST_F(WindowText, EveryCharacterOfAnAgilityStandsApartAtEveryScale)
{
    const int count = static_cast<int>(std::size(ApartTexts));
    ASSERT_LE(count, RowCount);
    const auto fill = [&] {
        for (int row = 1; row <= count; ++row)
            box(Box::Agility, row)->setText(QString::fromLatin1(ApartTexts[row - 1]));
    };
    fill();
    for (const bool locked : {false, true}) {
        if (locked) {
            // Start Battle reads every row: the comma, no number in this
            // locale, comes back once the boxes are locked.
            box(Box::Agility, 8)->setText(QStringLiteral("1.5"));
            startBattle();
            fill();
        }
        std::vector<qreal> scales = everyScale();
        scales.push_back(window->devicePixelRatioF()); // the screen's own, drawn there
        for (const qreal scale : scales) {
            for (int row = 1; row <= count; ++row) {
                QLineEdit* agility = box(Box::Agility, row);
                const QString text = agility->text();
                SCOPED_TRACE(text.toStdString() + (locked ? ", locked" : ", being typed") + " at scale " +
                             std::to_string(scale));
                ASSERT_EQ(agility->isEnabled(), !locked);
                const QPalette::ColorGroup group = drawnGroup(agility);
                const QRgb base = agility->palette().color(group, QPalette::Base).rgb();
                const QRgb colour = agility->palette().color(group, QPalette::Text).rgb();
                const auto draw = [&](QWidget* widget) {
                    return scale == window->devicePixelRatioF() ? snapshot(widget) : renderedAt(widget, scale);
                };
                const QImage inside = insideTheEdge(draw(agility));
                const auto runs = inkedColumnRuns(inside, base, colour);
                EXPECT_EQ(runs.size(), static_cast<std::size_t>(text.size())) << "characters standing apart";
                // A clear row inside the edge above and below.
                const Ink ink = inkOf(inside, base, colour);
                EXPECT_GE(ink.box.top(), 1);
                EXPECT_LE(ink.box.bottom(), inside.height() - 2);
                // None cut off at the sides.
                const Alone alone = charactersAlone(agility, base, colour, draw);
                EXPECT_NEAR(ink.mass, alone.mass, 0.03 * alone.mass);
                EXPECT_GE(ink.box.width(), alone.widths);
                // Digits no smaller than the design's 6 points draw them,
                // five pixels at least: shrunk to four, they read as specks.
                if (text == QStringLiteral("8888")) {
                    EXPECT_GE(ink.box.height(), std::lround(5 * scale));
                }
            }
        }
    }
}

// What Qt says while the window is drawn: nothing, whatever fonts there are
// (with none at all, a face shrunk below a pixel once flooded stderr).
std::vector<std::string>& messagesHeard()
{
    static std::vector<std::string> heard;
    return heard;
}

void hear(QtMsgType, const QMessageLogContext&, const QString& message)
{
    messagesHeard().push_back(message.toStdString());
}

TEST_F(WindowText, DrawingTheAgilitiesAtEveryScaleSaysNothing)
{
    messagesHeard().clear();
    const QtMessageHandler before = qInstallMessageHandler(hear);
    for (int row = 1; row <= static_cast<int>(std::size(ApartTexts)); ++row)
        box(Box::Agility, row)->setText(QString::fromLatin1(ApartTexts[row - 1]));
    for (const qreal scale : everyScale()) {
        renderedAt(window.get(), scale);
        type(box(Box::Agility, 1), QStringLiteral("-7.5"));
    }
    snapshot(window.get());
    qInstallMessageHandler(before);
    EXPECT_TRUE(messagesHeard().empty()) << messagesHeard().size()
                                         << " messages, the first: " << messagesHeard().front();
}

// The colours of a scheme that a box and the window around it are drawn in.
struct SchemeColours {
    QRgb window, windowText, base, text;
};
struct Scheme {
    const char* name;
    SchemeColours active, inactive;
};

// The colour schemes qt6ct ships (/usr/share/qt6ct/colors), as their files
// give them: window, window text, base and text. Only airy's windows look
// different when inactive.
const Scheme QtCtSchemes[] = {
    {"airy",
     {qRgb(0xff, 0xff, 0xff), qRgb(0x00, 0x00, 0x00), qRgb(0xc8, 0xc8, 0xc8), qRgb(0x00, 0x00, 0x00)},
     {qRgb(0xc8, 0xc8, 0xc8), qRgb(0x32, 0x32, 0x32), qRgb(0x96, 0x96, 0x96), qRgb(0x32, 0x32, 0x32)}},
    {"darker",
     {qRgb(0x22, 0x20, 0x20), qRgb(0xff, 0xff, 0xff), qRgb(0x3d, 0x3d, 0x3d), qRgb(0xff, 0xff, 0xff)},
     {qRgb(0x22, 0x20, 0x20), qRgb(0xff, 0xff, 0xff), qRgb(0x3d, 0x3d, 0x3d), qRgb(0xff, 0xff, 0xff)}},
    {"dusk",
     {qRgb(0x7f, 0x7f, 0x7f), qRgb(0x00, 0x00, 0x00), qRgb(0x7f, 0x7f, 0x7f), qRgb(0x00, 0x00, 0x00)},
     {qRgb(0x7f, 0x7f, 0x7f), qRgb(0x00, 0x00, 0x00), qRgb(0x7f, 0x7f, 0x7f), qRgb(0x00, 0x00, 0x00)}},
    {"ia_ora",
     {qRgb(0xef, 0xf3, 0xf7), qRgb(0x00, 0x00, 0x00), qRgb(0xef, 0xf3, 0xf7), qRgb(0x00, 0x00, 0x00)},
     {qRgb(0xef, 0xf3, 0xf7), qRgb(0x00, 0x00, 0x00), qRgb(0xef, 0xf3, 0xf7), qRgb(0x00, 0x00, 0x00)}},
    {"sand",
     {qRgb(0xff, 0xff, 0xdc), qRgb(0x00, 0x00, 0x00), qRgb(0xff, 0xff, 0xdc), qRgb(0x00, 0x00, 0x00)},
     {qRgb(0xff, 0xff, 0xdc), qRgb(0x00, 0x00, 0x00), qRgb(0xff, 0xff, 0xdc), qRgb(0x00, 0x00, 0x00)}},
    {"simple",
     {qRgb(0xef, 0xeb, 0xe7), qRgb(0x00, 0x00, 0x00), qRgb(0xff, 0xff, 0xff), qRgb(0x00, 0x00, 0x00)},
     {qRgb(0xef, 0xeb, 0xe7), qRgb(0x00, 0x00, 0x00), qRgb(0xff, 0xff, 0xff), qRgb(0x00, 0x00, 0x00)}},
    {"waves",
     {qRgb(0x01, 0x0b, 0x2c), qRgb(0xb0, 0xb0, 0xb0), qRgb(0x01, 0x0b, 0x2c), qRgb(0xb0, 0xb0, 0xb0)},
     {qRgb(0x01, 0x0b, 0x2c), qRgb(0xb0, 0xb0, 0xb0), qRgb(0x01, 0x0b, 0x2c), qRgb(0xb0, 0xb0, 0xb0)}},
};

// The palette the program starts with when the desktop sets none.
QPalette& startingPalette()
{
    static QPalette palette;
    return palette;
}

QPalette paletteOf(const Scheme& scheme)
{
    QPalette palette = startingPalette();
    const auto set = [&](QPalette::ColorGroup group, const SchemeColours& c) {
        palette.setColor(group, QPalette::Window, QColor(c.window));
        palette.setColor(group, QPalette::WindowText, QColor(c.windowText));
        palette.setColor(group, QPalette::Base, QColor(c.base));
        palette.setColor(group, QPalette::Text, QColor(c.text));
    };
    set(QPalette::Active, scheme.active);
    set(QPalette::Inactive, scheme.inactive);
    set(QPalette::Disabled, scheme.active);
    return palette;
}

// A colour as the screen shows it: on a screen of 16 bits a pixel, with five
// or six bits a channel.
QRgb asTheScreenShows(const QColor& colour)
{
    QPixmap pixel(1, 1);
    pixel.fill(colour);
    return pixel.toImage().pixel(0, 0);
}

// Where the base colour equals the window's, a frameless box would not show
// at all. Every box stands out from the window around it by at least 1.3:1
// all round, and by WCAG's 3:1 for a component's boundary above and below
// and, where the text leaves the room, at the sides.
TEST_F(WindowText, EveryBoxStandsOutFromTheWindowInEveryColourScheme)
{
    std::vector<std::pair<std::string, QPalette>> palettes{{"the starting palette", startingPalette()}};
    for (const Scheme& scheme : QtCtSchemes)
        palettes.emplace_back(scheme.name, paletteOf(scheme));

    // Row 1 must hold a number for the battle to start; name 1 stays empty.
    box(Box::Agility, 1)->setText(QStringLiteral("8888"));
    box(Box::Name, 2)->setText(QStringLiteral("Gwendolyn of the Long Road"));
    const qreal ratio = window->devicePixelRatioF();
    // How wide the agility box's widest four characters ink, as drawn here.
    int widestText = 0;
    for (const char c : std::string_view("0123456789.,+-eE")) {
        QLineEdit* agility = box(Box::Agility, 3);
        agility->setText(QString(4, QLatin1Char(c)));
        const QPalette::ColorGroup group = drawnGroup(agility);
        const Ink ink = inkOf(insideTheEdge(snapshot(agility)), agility->palette().color(group, QPalette::Base).rgb(),
                              agility->palette().color(group, QPalette::Text).rgb());
        widestText = std::max(widestText, ink.box.width());
    }
    box(Box::Agility, 3)->setText(QStringLiteral("0"));

    for (const bool locked : {false, true}) {
        if (locked)
            startBattle();
        for (const auto& [name, palette] : palettes) {
            SCOPED_TRACE(name + (locked ? ", locked" : ", open"));
            QApplication::setPalette(palette);
            QApplication::processEvents();
            const QRgb around = asTheScreenShows(palette.color(drawnGroup(window.get()), QPalette::Window));
            // The window drawn beside the name box is the colour the scheme gives.
            const QImage whole = snapshot(window.get());
            const QPoint beside = box(Box::Name, 1)->geometry().topLeft() - QPoint(3, -3);
            ASSERT_EQ(whole.pixel(beside * ratio), around);

            for (const auto& [kind, row] : {std::pair{Box::Name, 1}, std::pair{Box::Name, 2},
                                            std::pair{Box::Agility, 1}, std::pair{Box::Agility, 3}}) {
                SCOPED_TRACE(boxName(kind, RowIndex{row}));
                // The box in the window as drawn there, at its place: at a
                // fractional scale it covers the device pixels whose centres
                // it covers.
                const QRect at = box(kind, row)->geometry();
                const auto cover = [ratio](int from) { return static_cast<int>(std::ceil(from * ratio - 0.5)); };
                const QImage shown = whole.copy(QRect(QPoint(cover(at.left()), cover(at.top())),
                                                      QPoint(cover(at.right() + 1) - 1, cover(at.bottom() + 1) - 1)));
                const int right = shown.width() - 1, bottom = shown.height() - 1;
                double weakest = 99, weakestAbove = 99, weakestSides = 99;
                for (int x = 0; x <= right; ++x) {
                    weakestAbove = std::min(
                        {weakestAbove, contrast(shown.pixel(x, 0), around), contrast(shown.pixel(x, bottom), around)});
                }
                for (int y = 0; y <= bottom; ++y)
                    weakestSides = std::min(
                        {weakestSides, contrast(shown.pixel(0, y), around), contrast(shown.pixel(right, y), around)});
                weakest = std::min(weakestAbove, weakestSides);
                EXPECT_GE(weakest, 1.3);
                EXPECT_GE(weakestAbove, 3.0);
                // Fainter sides only where four characters with a pixel
                // between them leave no clear column inside a full edge.
                if (kind == Box::Name || widestText + 4 <= shown.width()) {
                    EXPECT_GE(weakestSides, 3.0) << "the widest text inks " << widestText << " of " << shown.width();
                }
            }
        }
    }
}

// The looks every box is measured in: the palette the program starts with
// (Qt's own, which Qt 6.4's GTK theme also gives for GTK's Adwaita and
// HighContrast), every scheme qt6ct ships, and GTK's Adwaita-dark as Qt's GTK
// theme reads it (window #323232, text #f0f0f0 on base #242424).
std::vector<std::pair<std::string, QPalette>> everyLook()
{
    std::vector<std::pair<std::string, QPalette>> looks{{"the starting palette", startingPalette()}};
    for (const Scheme& scheme : QtCtSchemes)
        looks.emplace_back(scheme.name, paletteOf(scheme));
    const SchemeColours adwaitaDark{qRgb(0x32, 0x32, 0x32), qRgb(0xf0, 0xf0, 0xf0), qRgb(0x24, 0x24, 0x24),
                                    qRgb(0xf0, 0xf0, 0xf0)};
    looks.emplace_back("Adwaita-dark", paletteOf({"Adwaita-dark", adwaitaDark, adwaitaDark}));
    return looks;
}

// The scales the contrast and focus tables run at: 1 and 2, GNOME's Large
// Text (1.25), and those that once drew a pixel less or a pixel more.
const qreal TableScales[] = {1, 1.1, 1.25, 1.3, 1.5, 1.75, 1.9, 2};

// The device pixels a widget of `logical` pixels covers in a picture of it
// alone at `ratio`: those whose centres it covers.
int covered(int logical, qreal ratio)
{
    return static_cast<int>(std::ceil(logical * ratio - 0.5));
}

// A point is a dot: as tall as it is wide, on the digits' line. A minus is
// a bar: at least twice as wide as it is tall, nearer the digits' middle
// than their line. "9.99" must not read "9-99", nor "1e-3" read "1e.3", at
// any scale from 1 to 2, typed into or locked.
TEST_F(TableWindowText, APointIsADotAndAMinusABarAtEveryScale)
{
    QLineEdit* agility = box(Box::Agility, 1);
    for (const bool locked : {false, true}) {
        if (locked) {
            agility->setText(QStringLiteral("10"));
            startBattle();
        }
        agility->setText(QStringLiteral("8.-8"));
        const QPalette::ColorGroup group = drawnGroup(agility);
        const QRgb base = agility->palette().color(group, QPalette::Base).rgb();
        const QRgb colour = agility->palette().color(group, QPalette::Text).rgb();
        for (const qreal scale : everyScale()) {
            SCOPED_TRACE(std::string(locked ? "locked" : "open") + " at scale " + std::to_string(scale));
            const QImage inside = insideTheEdge(renderedAt(agility, scale));
            const auto runs = inkedColumnRuns(inside, base, colour);
            ASSERT_EQ(runs.size(), 4u) << "characters standing apart";
            const auto inkIn = [&](std::pair<int, int> run) {
                return inkOf(inside.copy(run.first, 0, run.second - run.first + 1, inside.height()), base, colour).box;
            };
            const QRect digit = inkIn(runs[0]), point = inkIn(runs[1]), minus = inkIn(runs[2]);
            EXPECT_EQ(point.width(), point.height()) << "the point, " << point.width() << " by " << point.height();
            EXPECT_EQ(point.bottom(), digit.bottom()) << "the point on the line";
            EXPECT_GE(minus.width(), 2 * minus.height()) << "the minus, " << minus.width() << " by " << minus.height();
            const double middle = (digit.top() + digit.bottom()) / 2.0;
            const double centre = (minus.top() + minus.bottom()) / 2.0;
            EXPECT_LT(std::abs(centre - middle), std::abs(centre - digit.bottom())) << "the minus across the middle";
        }
    }
}

// Every box's edge, all four sides, at 3:1 against the window; a column of
// background inside each side wherever the text leaves room for one; and
// the text at 4.5:1 against its box, open and locked, in every look and at
// the scales of the table. Measured on the pixels drawn, with WCAG's
// formula.
TEST_F(TableWindowText, EdgesAndTextReachWcagContrastInEveryLook)
{
    struct Shown {
        Box kind;
        int row;
        const char* text;
    };
    const Shown shown[] = {{Box::Name, 1, "\xc3\x85ngstr\xc3\xb6m gjpq"},
                           {Box::Name, 2, ""},
                           {Box::Agility, 1, "8888"},
                           {Box::Agility, 2, "-7.5"},
                           {Box::Agility, 3, "10"}};
    for (const Shown& s : shown)
        box(s.kind, s.row)->setText(QString::fromUtf8(s.text));
    for (const bool locked : {false, true}) {
        if (locked)
            startBattle();
        for (const auto& [name, palette] : everyLook()) {
            QApplication::setPalette(palette);
            QApplication::processEvents();
            // Measured as the screen shows the colours: on a screen of 16
            // bits, the box works its colours out for that screen.
            const QRgb around = asTheScreenShows(palette.color(drawnGroup(window.get()), QPalette::Window));
            const auto shownContrast = [](QRgb a, QRgb b) {
                return contrast(asTheScreenShows(QColor(a)), asTheScreenShows(QColor(b)));
            };
            for (const qreal scale : TableScales) {
                for (const Shown& s : shown) {
                    QLineEdit* b = box(s.kind, s.row);
                    SCOPED_TRACE(name + (locked ? ", locked, " : ", open, ") + boxName(s.kind, RowIndex{s.row}) +
                                 " at scale " + std::to_string(scale));
                    const QPalette::ColorGroup group = drawnGroup(b);
                    const QRgb base = b->palette().color(group, QPalette::Base).rgb();
                    const QRgb text = b->palette().color(group, QPalette::Text).rgb();
                    const QImage drawn = renderedAt(b, scale);
                    const int right = covered(b->width(), scale) - 1, bottom = covered(b->height(), scale) - 1;
                    double weakestEdge = 99;
                    for (int x = 0; x <= right; ++x)
                        weakestEdge = std::min({weakestEdge, shownContrast(drawn.pixel(x, 0), around),
                                                shownContrast(drawn.pixel(x, bottom), around)});
                    for (int y = 0; y <= bottom; ++y)
                        weakestEdge = std::min({weakestEdge, shownContrast(drawn.pixel(0, y), around),
                                                shownContrast(drawn.pixel(right, y), around)});
                    EXPECT_GE(weakestEdge, wcag::Boundary);

                    const QImage inside = drawn.copy(1, 1, right - 1, bottom - 1);
                    const Ink ink = inkOf(inside, base, text);
                    if (ink.box.isEmpty())
                        continue;
                    double strongest = 0;
                    for (int y = 0; y < inside.height(); ++y)
                        for (int x = 0; x < inside.width(); ++x)
                            strongest = std::max(strongest, shownContrast(inside.pixel(x, y), base));
                    EXPECT_GE(strongest, wcag::Text) << "the text's darkest ink against its box";
                    // Room for a clear column on both sides is room used.
                    if (ink.box.width() + 2 <= inside.width()) {
                        EXPECT_GE(ink.box.left(), 1);
                        EXPECT_LE(ink.box.right(), inside.width() - 2);
                    }
                }
            }
        }
    }
}

// The control with the keyboard shows it steadily, not by a blinking caret
// alone: all round it, the pixels just outside it differ from how they look
// while another control has the keyboard by 3:1 or more, and stand 3:1 or
// more against the window. For a name box, an agility box and both buttons
// that take the keyboard as the window opens, in every look, at every scale
// from 1 to 2.
class FocusWindowText : public WindowText {
protected:
    FocusWindowText()
    {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), 10000));
    }
};

TEST_F(FocusWindowText, TheControlWithTheKeyboardIsRingedInEveryLookAtEveryScale)
{
    ASSERT_TRUE(window->isActiveWindow());
    QWidget* elsewhere = box(Box::Agility, 10);
    QWidget* const controls[] = {button(Button::Start), button(Button::Restart), box(Box::Name, 1),
                                 box(Box::Agility, 1)};
    const auto focusOn = [](QWidget* control) {
        control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), control);
    };
    for (const auto& [name, palette] : everyLook()) {
        QApplication::setPalette(palette);
        QApplication::processEvents();
        const QRgb around = palette.color(QPalette::Active, QPalette::Window).rgb();
        for (const qreal scale : everyScale()) {
            focusOn(elsewhere);
            // Only the parts around the controls, in their places in the
            // window's picture.
            QRegion areas;
            for (const QWidget* control : controls)
                areas += control->geometry().adjusted(-3, -3, 3, 3);
            QImage before(QSize(static_cast<int>(std::lround(window->width() * scale)),
                                static_cast<int>(std::lround(window->height() * scale))),
                          QImage::Format_RGB32);
            before.setDevicePixelRatio(scale);
            before.fill(Qt::black);
            QApplication::processEvents();
            window->render(&before, areas.boundingRect().topLeft(), areas);
            for (QWidget* control : controls) {
                SCOPED_TRACE(name + ", " + control->objectName().toStdString() + " at scale " + std::to_string(scale));
                focusOn(control);
                const QRect area = control->geometry().adjusted(-3, -3, 3, 3);
                QImage after(before.size(), QImage::Format_RGB32);
                after.setDevicePixelRatio(scale);
                after.fill(Qt::black);
                window->render(&after, area.topLeft(), QRegion(area));
                // The device pixels just outside those the control covers;
                // where its edge falls on the middle of a pixel, that pixel
                // may be the control's, and the ring's the next one out.
                const QRect at = control->geometry();
                const int left = covered(at.left(), scale) - 1, top = covered(at.top(), scale) - 1;
                const int right = covered(at.right() + 1, scale), bottom = covered(at.bottom() + 1, scale);
                const auto ringed = [&](int x, int y) {
                    return std::min(contrast(after.pixel(x, y), around),
                                    contrast(after.pixel(x, y), before.pixel(x, y)));
                };
                double weakest = 99;
                for (int x = left; x <= right; ++x)
                    weakest = std::min({weakest, std::max(ringed(x, top), ringed(x, top - 1)),
                                        std::max(ringed(x, bottom), ringed(x, bottom + 1))});
                for (int y = top; y <= bottom; ++y)
                    weakest = std::min({weakest, std::max(ringed(left, y), ringed(left - 1, y)),
                                        std::max(ringed(right, y), ringed(right + 1, y))});
                EXPECT_GE(weakest, wcag::Boundary);
            }
        }
    }
}

// Steady: the same a blink of the caret later.
TEST_F(FocusWindowText, TheRingDoesNotBlink)
{
    ASSERT_TRUE(window->isActiveWindow());
    QWidget* name = box(Box::Name, 1);
    name->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QRect ring = name->geometry().adjusted(-1, -1, 1, 1);
    const QImage first = snapshot(window.get()).copy(ring);
    std::vector<QImage> later;
    for (int i = 0; i < 4; ++i) {
        QTest::qWait(std::max(100, QApplication::cursorFlashTime() / 4));
        later.push_back(snapshot(window.get()).copy(ring));
    }
    for (const QImage& image : later)
        for (int x = 0; x < ring.width(); ++x) {
            EXPECT_EQ(image.pixel(x, 0), first.pixel(x, 0));
            EXPECT_EQ(image.pixel(x, ring.height() - 1), first.pixel(x, ring.height() - 1));
        }
}

// An accent on a capital shows in a name box, inside its edge: what "Ã"
// inks above the top of "A" is there at every scale from 1 to 2, and from
// 1.1 up with a clear row between it and the edge. Below, the box's rows
// inside its edge hold no more than the desktop's face at the design's size
// needs from the top of an accent to the foot of a "g" (at 1, 11 rows:
// DejaVu Sans and Cantarell at 8 pixels ink 9 above the line and 2 below),
// and the accent lies against the edge.
TEST_F(TableWindowText, AccentsOfCapitalsShowInsideTheNameBox)
{
    QLineEdit* name = box(Box::Name, 1);
    const QPalette::ColorGroup group = drawnGroup(name);
    const QRgb base = name->palette().color(group, QPalette::Base).rgb();
    const QRgb colour = name->palette().color(group, QPalette::Text).rgb();
    struct Pair {
        const char *plain, *accented;
    };
    const Pair pairs[] = {{"A", "\xc3\x85"}, {"E", "\xc3\x89"}, {"A", "\xc3\x82"}, {"E", "\xc3\x8a"}, {"I", "\xc3\x8e"},
                          {"O", "\xc3\x94"}, {"U", "\xc3\x9b"}, {"U", "\xc3\x9c"}, {"O", "\xc3\x96"}};
    for (const qreal scale : everyScale()) {
        for (const Pair& p : pairs) {
            SCOPED_TRACE(std::string(p.accented) + " at scale " + std::to_string(scale));
            name->setText(QString::fromUtf8(p.plain));
            const QRect letter = inkOf(insideTheEdge(renderedAt(name, scale)), base, colour).box;
            ASSERT_FALSE(letter.isEmpty());
            name->setText(QString::fromUtf8(p.accented));
            const QImage accented = insideTheEdge(renderedAt(name, scale));
            const QRect accent = inkOf(accented.copy(0, 0, accented.width(), letter.top()), base, colour).box;
            EXPECT_FALSE(accent.isEmpty()) << "nothing of the accent shows above the letter";
            if (scale > 1.09) {
                EXPECT_GE(accent.top(), 1) << "the accent against the edge";
            }
        }
    }
}

// The column whose ink profile best matches `shown`'s, as a horizontal shift
// of `reference`: where the reference's first column lands in `shown`.
int bestShift(const QImage& shown, const QImage& reference, QRgb background, QRgb colour)
{
    const auto profile = [&](const QImage& image) {
        const double contrast = std::abs(luminance(colour) - luminance(background));
        std::vector<double> columns(static_cast<std::size_t>(image.width()), 0.0);
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                columns[static_cast<std::size_t>(x)] +=
                    std::abs(luminance(image.pixel(x, y)) - luminance(background)) / contrast;
        return columns;
    };
    const std::vector<double> seen = profile(shown);
    const std::vector<double> whole = profile(reference);
    const int width = static_cast<int>(seen.size());
    const int length = static_cast<int>(whole.size());
    int best = 0;
    double bestError = -1;
    for (int shift = -length; shift <= width; ++shift) {
        double error = 0;
        for (int x = 0; x < width; ++x) {
            const int at = x - shift;
            error += std::abs(seen[static_cast<std::size_t>(x)] -
                              (at >= 0 && at < length ? whole[static_cast<std::size_t>(at)] : 0.0));
        }
        if (bestError < 0 || error < bestError) {
            bestError = error;
            best = shift;
        }
    }
    return best;
}

TEST_F(WindowText, ALockedLongNameShowsItsStart)
{
    const QString names[] = {QStringLiteral("Bartholomew of the Long Road, Knight of the Vale"),
                             QStringLiteral("Wilhelmina Featherstonehaugh-Cholmondeley"),
                             QStringLiteral("Ser Aldric the Younger, Warden of the Marches")};
    type(box(Box::Agility, 1), QStringLiteral("10"));
    for (int row = 1; row <= 3; ++row)
        type(box(Box::Name, row), names[row - 1]);

    const auto textStartsAt = [&](int row) {
        QLineEdit* name = box(Box::Name, row);
        const QPalette::ColorGroup group = drawnGroup(name);
        const QRgb base = name->palette().color(group, QPalette::Base).rgb();
        const QRgb colour = name->palette().color(group, QPalette::Text).rgb();
        const QImage shown = edgePaintedOver(snapshot(name), base);
        const QFontMetricsF metrics(name->font());
        const QImage whole = unclipped(name->text(), name->font(), base, colour, shown.devicePixelRatio());
        // The reference draws the text from 2 line heights in.
        const int origin = static_cast<int>(std::lround(2 * metrics.height() * shown.devicePixelRatio()));
        return (bestShift(shown, whole, base, colour) + origin) / shown.devicePixelRatio();
    };
    const auto width = static_cast<double>(box(Box::Name, 1)->width());
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(names[row - 1].toStdString());
        ASSERT_GT(QFontMetricsF(box(Box::Name, row)->font()).horizontalAdvance(names[row - 1]), width + 20);
        // Typed, the view follows the cursor to the end: the start is off to the left.
        EXPECT_LT(textStartsAt(row), -10);
    }
    startBattle();
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(names[row - 1].toStdString());
        // Locked, the first letter stands a few pixels inside the box's left edge.
        const double start = textStartsAt(row);
        EXPECT_GE(start, 0);
        EXPECT_LE(start, 6);
    }
}

// The locked colour is three quarters of the way from the background to the
// text colour; the expected colours are worked by hand from the palettes.
TEST_F(WindowText, TheLockedTextColourFollowsALiveThemeSwitch)
{
    type(box(Box::Agility, 1), QStringLiteral("8888"));
    type(box(Box::Name, 1), QStringLiteral("Eleanor"));
    startBattle();

    struct Theme {
        const char* name;
        QRgb text, base, window;
        // (6 * text + 2 * base) / 8, each channel, rounded down, where that
        // reaches 7:1 against the base; else (7 * text + base) / 8.
        QRgb locked;
    };
    const Theme themes[] = {
        {"dark", qRgb(255, 255, 255), qRgb(30, 30, 30), qRgb(53, 53, 53), qRgb(198, 198, 198)},
        {"light", qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(239, 239, 239), qRgb(63, 63, 63)},
        // 5.9:1 at three quarters, 8.6:1 at seven eighths.
        {"sepia", qRgb(60, 40, 20), qRgb(250, 240, 220), qRgb(220, 205, 180), qRgb(83, 65, 45)},
    };
    for (const Theme& theme : themes) {
        SCOPED_TRACE(theme.name);
        // As Qt's styles have it, a disabled box takes the window's colour.
        QPalette palette = QApplication::palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Text, QColor(theme.text));
            palette.setColor(group, QPalette::Base, QColor(group == QPalette::Disabled ? theme.window : theme.base));
            palette.setColor(group, QPalette::Window, QColor(theme.window));
        }
        QApplication::setPalette(palette);
        QApplication::processEvents();

        for (const Box kind : Boxes) {
            QLineEdit* locked = box(kind, 1);
            ASSERT_FALSE(locked->isEnabled());
            EXPECT_EQ(locked->palette().color(QPalette::Disabled, QPalette::Text).rgb(), theme.locked);
            EXPECT_EQ(locked->palette().color(QPalette::Disabled, QPalette::Base).rgb(), theme.base);
        }

        // On screen. The agility's digits are drawn without antialiasing:
        // whole pixels in exactly the locked colour.
        const QImage digits = snapshot(box(Box::Agility, 1));
        // Inside its edge, the box is of the base colour.
        EXPECT_EQ(digits.pixel(1, 1), theme.base);
        int exact = 0;
        for (int y = 0; y < digits.height(); ++y)
            for (int x = 0; x < digits.width(); ++x)
                exact += digits.pixel(x, y) == theme.locked ? 1 : 0;
        EXPECT_GE(exact, 20) << "pixels of the agility drawn in the locked colour";
        // The name is antialiased: its darkest ink matches the same name
        // drawn by QPainter alone in the locked colour.
        QLineEdit* name = box(Box::Name, 1);
        const QImage shown = insideTheEdge(snapshot(name));
        const Ink ink = inkOf(shown, theme.base, theme.locked);
        const Ink wanted =
            inkOf(unclipped(name->text(), name->font(), theme.base, theme.locked, shown.devicePixelRatio()), theme.base,
                  theme.locked);
        EXPECT_NEAR(ink.peak, wanted.peak, 0.1);
        EXPECT_NEAR(ink.mass, wanted.mass, 0.1 * wanted.mass);
    }
}

TEST_F(WindowText, ButtonCaptionsFitInsideTheirFramesWithRoom)
{
    if (!desktopFont().isEmpty()) {
        // The desktop's setup has to have reached Qt, or this proves nothing.
        const QStringList wanted = desktopFont().split(QLatin1Char(' '));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QFont font = QApplication::font(button(Button::Start));
            return font.family() == wanted.value(0) && font.pointSizeF() == wanted.value(1).toDouble();
        })) << "the platform font is "
            << QApplication::font(button(Button::Start)).toString().toStdString();
    }
    for (const Button which : Buttons) {
        QPushButton* pushButton = button(which);
        SCOPED_TRACE(std::string(buttonCaption(which)));
        const QFont platform = QApplication::font(pushButton);
        // The platform's family and style, at most at its size.
        EXPECT_EQ(pushButton->font().family(), platform.family());
        EXPECT_EQ(pushButton->font().weight(), platform.weight());
        EXPECT_EQ(pushButton->font().italic(), platform.italic());
        EXPECT_LE(pushButton->font().pointSizeF(), platform.pointSizeF());

        // The caption's ink is what the button loses when its caption goes.
        const QImage with = snapshot(pushButton);
        const QString caption = pushButton->text();
        pushButton->setText(QString());
        const QImage without = snapshot(pushButton);
        pushButton->setText(caption);
        const QPalette::ColorGroup group = drawnGroup(pushButton);
        const QRgb background = pushButton->palette().color(group, QPalette::Button).rgb();
        const QRgb colour = pushButton->palette().color(group, QPalette::ButtonText).rgb();
        const Ink ink = inkOf(with, background, colour, &without);
        ASSERT_FALSE(ink.box.isEmpty());

        // A frame of a pixel or two, then at least a pixel clear, on every side.
        const qreal ratio = with.devicePixelRatio();
        const int side = static_cast<int>(std::floor(3 * ratio));
        const int topBottom = static_cast<int>(std::floor(2 * ratio));
        EXPECT_GE(ink.box.left(), side);
        EXPECT_LE(ink.box.right(), with.width() - 1 - side);
        EXPECT_GE(ink.box.top(), topBottom);
        EXPECT_LE(ink.box.bottom(), with.height() - 1 - topBottom);
        // And as wide as the caption drawn with nothing in its way.
        const Ink whole = inkOf(unclipped(caption, pushButton->font(), background, colour, ratio), background, colour);
        EXPECT_GE(ink.box.width(), whole.box.width() - 1);
    }
}

// Cantarell 11 and 14 are larger than the design's buttons allow: the two
// short buttons shrink. Next, wide as it is, keeps the desktop's size.
TEST_F(NoDesktopFontWindowText, ADesktopFontChangedWhileRunningRefitsTheCaptions)
{
    ASSERT_TRUE(desktopFont().isEmpty()) << "changes the application font itself";
    const QFont before = QApplication::font();
    for (const int points : {14, 11, 8}) {
        SCOPED_TRACE(points);
        QApplication::setFont(QFont(QStringLiteral("Cantarell"), points));
        QApplication::processEvents();
        for (const Button which : Buttons) {
            QPushButton* pushButton = button(which);
            SCOPED_TRACE(std::string(buttonCaption(which)));
            EXPECT_EQ(pushButton->font().family(), QStringLiteral("Cantarell"));
            const QImage with = snapshot(pushButton);
            const QString caption = pushButton->text();
            pushButton->setText(QString());
            const QImage without = snapshot(pushButton);
            pushButton->setText(caption);
            const QRgb background = pushButton->palette().color(drawnGroup(pushButton), QPalette::Button).rgb();
            const QRgb colour = pushButton->palette().color(drawnGroup(pushButton), QPalette::ButtonText).rgb();
            const Ink ink = inkOf(with, background, colour, &without);
            const int side = static_cast<int>(std::floor(3 * with.devicePixelRatio()));
            EXPECT_GE(ink.box.left(), side);
            EXPECT_LE(ink.box.right(), with.width() - 1 - side);
        }
        // Shrunk only where needed: worked from the captions' widths by hand,
        // "Next" fits its 129 pixels at all three sizes, and at 8 points every
        // caption fits as it is.
        EXPECT_EQ(button(Button::Next)->font().pointSizeF(), points);
        if (points == 8) {
            EXPECT_EQ(button(Button::Start)->font().pointSizeF(), 8);
            EXPECT_EQ(button(Button::Restart)->font().pointSizeF(), 8);
        } else {
            EXPECT_LT(button(Button::Start)->font().pointSizeF(), points);
            EXPECT_GE(button(Button::Start)->font().pointSizeF(), 9);
        }
    }
    QApplication::setFont(before);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrin"));
    startingPalette() = QApplication::palette();
    testing::InitGoogleTest(&argc, argv);
    return runSelectedTests();
}
