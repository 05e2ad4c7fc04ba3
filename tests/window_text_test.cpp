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
#include "window_fixture.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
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

// The texts a user types into the 17-pixel agility box, at their widest.
const char* const AgilityTexts[] = {"12.5", "100", "0.25", "-7.5", "10", "8888", "-100", "+9.5", "1E10", "1e-5"};

TEST_F(WindowText, TheStandInFaceIsTheNarrowOneChosen)
{
    // Anything wider does not keep four characters apart inside the agility box.
    const QFontInfo drawn(box(Box::Agility, 1)->font());
    EXPECT_EQ(drawn.family(), QStringLiteral("Yanone Kaffeesatz"));
    EXPECT_EQ(QFontInfo(box(Box::Name, 1)->font()).family(), QStringLiteral("Yanone Kaffeesatz"));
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
            const QImage shown = snapshot(agility);
            const Ink ink = inkOf(shown, base, colour);
            const Ink whole =
                inkOf(unclipped(text, agility->font(), base, colour, shown.devicePixelRatio()), base, colour);

            // Nothing scrolled away or cut off: all of the text's ink is there.
            EXPECT_NEAR(ink.mass, whole.mass, 0.03 * whole.mass);
            EXPECT_GE(ink.box.width(), whole.box.width() - 1);
            // And none of it touches the box's edges.
            EXPECT_GE(ink.box.left(), 1);
            EXPECT_LE(ink.box.right(), shown.width() - 2);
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
        const QImage before = snapshot(agility);
        type(agility, QString::fromLatin1(c.with));
        // The point is what the second picture has that the first has not.
        const Ink point = inkOf(snapshot(agility), base, colour, &before);
        const Ink digits = inkOf(before, base, colour);
        ASSERT_FALSE(point.box.isEmpty());
        EXPECT_GE(point.peak, 0.7) << "the darkest pixel of the point, as a share of the text colour";
        EXPECT_GE(point.peak, 0.7 * digits.peak);
        // It sits on the line, below the middle of the digits.
        EXPECT_GT(point.box.top(), digits.box.center().y());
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
        const QImage shown = snapshot(name);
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
        QRgb locked; // (3 * text + base) / 4, each channel, rounded down
    };
    const Theme themes[] = {
        {"dark", qRgb(255, 255, 255), qRgb(30, 30, 30), qRgb(53, 53, 53), qRgb(198, 198, 198)},
        {"light", qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(239, 239, 239), qRgb(63, 63, 63)},
        {"sepia", qRgb(60, 40, 20), qRgb(250, 240, 220), qRgb(220, 205, 180), qRgb(107, 90, 70)},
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
        // A frameless box stands out from the window by its background alone.
        EXPECT_EQ(digits.pixel(0, 0), theme.base);
        int exact = 0;
        for (int y = 0; y < digits.height(); ++y)
            for (int x = 0; x < digits.width(); ++x)
                exact += digits.pixel(x, y) == theme.locked ? 1 : 0;
        EXPECT_GE(exact, 20) << "pixels of the agility drawn in the locked colour";
        // The name is antialiased: its darkest ink matches the same name
        // drawn by QPainter alone in the locked colour.
        QLineEdit* name = box(Box::Name, 1);
        const QImage shown = snapshot(name);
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
    testing::InitGoogleTest(&argc, argv);
    return runSelectedTests();
}
