// The window on real desktops: what the window manager or compositor does
// with it. Each run has its own CTest entry: under X11 window managers
// (tools/with-x-server --wm ...) and on Weston (tools/with-weston), through
// XWayland or natively. Keys and clicks go in at the seat, as a user's do
// (desktop_seat.h, seat_keyboard.h).

#include "battle_window.h"
#include "desktop_seat.h"
#include "form_design.h"
#include "messages.h"
#include "modal_box.h"
#include "other_clients.h"
#include "platform_choice.h"
#include "scripted_random.h"
#include "seat_keyboard.h"
#include "selected_tests.h"
#include "single_instance.h"
#include "window_fixture.h"
#include "x_server.h"
#include "x_window_tools.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

using namespace tavrin;

namespace {

class Desktop : public WindowFixture {
protected:
    Desktop()
    {
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get(), PatientMs));
    }
    // The window is gone from the screen before the next test looks for
    // its own: a compositor may take a while to fade a closed window out.
    ~Desktop() override
    {
        if (!origin_ || seatDisplay() == qEnvironmentVariable("DISPLAY"))
            return;
        const QImage headings = patchOf(*window, HeadingsPatch);
        window.reset();
        EXPECT_TRUE(QTest::qWaitFor([&] { return wherePatchShows(headings).empty(); }, PatientMs))
            << "the closed window stays on the screen";
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    QLineEdit* box(Box b, int row) const { return find<QLineEdit>(boxName(b, RowIndex{row})); }

    // Where the window's client area starts on the seat's screen: as the X
    // server has it where the seat is the window's own X display; from a
    // screenshot of the seat elsewhere (native Wayland tells a window nothing
    // of its position, and Weston places an XWayland window only some time
    // after it is mapped).
    QPoint origin()
    {
        if (!origin_ && seatDisplay() == qEnvironmentVariable("DISPLAY"))
            origin_ = xwininfo(window->winId()).origin;
        if (!origin_) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return (origin_ = findOnScreen(*window)).has_value(); }, PatientMs))
                << "the window does not show on the screen";
        }
        return origin_.value_or(QPoint());
    }

    // A click at a point of the client area, given in its pixels. The
    // pointer comes from a little aside and rests there a moment first, as a
    // hand's would: Weston 14 updates its pointer focus only on a motion, and
    // hands a press that comes with the motion to the surface the pointer left.
    void clickAt(QPoint at)
    {
        const QPoint screen = origin() + at;
        const auto x = [&](int dx) { return QString::number(screen.x() + dx); };
        const auto y = [&](int dy) { return QString::number(screen.y() + dy); };
        atSeat(QStringLiteral("xdotool"),
               {"mousemove", x(3), y(3), "sleep", "0.1", "mousemove", x(0), y(0), "sleep", "0.2", "click", "1"});
    }

    // Where the compositor draws the pointer into its screen, it rests in the
    // screen's last corner, off whatever a screenshot is searched for.
    void pointerAside()
    {
        const QPoint corner = window->screen()->geometry().bottomRight();
        atSeat(QStringLiteral("xdotool"), {"mousemove", QString::number(corner.x()), QString::number(corner.y())});
    }

    void keys(const QStringList& keys)
    {
        atSeat(QStringLiteral("xdotool"), QStringList{"key", "--delay", "30"} + keys);
    }

    void type(const QString& text) { atSeat(QStringLiteral("xdotool"), {"type", "--delay", "30", text}); }

    // Clicks a box and types `text` over what it holds, again until the box
    // shows it: the first keys may come before the compositor has handed the
    // window its keyboard (after a box closes, say). Select-all and retype
    // make a second go the same as the first.
    void typeInto(QLineEdit* box, QPoint at, const QString& text)
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                clickAt(at);
                keys({"ctrl+a"});
                type(text);
                return QTest::qWaitFor([&] { return box->text() == text; }, 2000);
            },
            PatientMs))
            << box->objectName().toStdString() << " shows \"" << box->text().toStdString() << "\", not \""
            << text.toStdString() << "\"";
    }

private:
    std::optional<QPoint> origin_;
};

// Pixels of the controls' middles at 96 dpi: the design's twips / 15.
const QPoint StartButton{100, 16};
const QPoint NextButton{72, 44};
const QPoint NameBox1{44, 94};
const QPoint AgilityBox1{96, 94};
const QPoint AgilityBox2{96, 110};

// Each suite is named for what it needs of the desktop, and runs on every
// desktop that offers it: the table of needs in tests/CMakeLists.txt.
class X11Desktop : public Desktop {};
class MinimisingX11Desktop : public Desktop {};
class WindowManagerX11Desktop : public Desktop {};

} // namespace

// The whole of a short battle with the seat's keys and pointer, the refused
// start's message box included, and the close box at the end. Where the
// window manager or compositor mishandles the window, keys go elsewhere, the
// box never takes the keyboard, or the compositor falls over (the runner
// checks that it still runs afterwards).
TEST_F(Desktop, ABattleTypedAndClickedAtTheSeatThenClosed)
{
    const QString expected = qEnvironmentVariable("TAVRIN_EXPECTED_PLATFORM");
    if (!expected.isEmpty()) {
        ASSERT_EQ(QGuiApplication::platformName(), expected);
    }

    typeInto(box(Box::Name, 1), NameBox1, QStringLiteral("Knight"));

    // Row 1 still at "0": Start Battle is refused with the message box, which
    // takes the keyboard; Return dismisses it.
    bool answered = false;
    whenModal(window.get(), [&](QWidget* modal) {
        auto* message = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(), toQString(AgilityNotPositiveMessage));
        EXPECT_TRUE(QTest::qWaitFor([&] { return message->isActiveWindow(); }, PatientMs)) << "the box has no keyboard";
        keys({"Return"});
        answered = true;
    });
    clickAt(StartButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered && QApplication::activeModalWidget() == nullptr; }, PatientMs))
        << (answered ? "Return did not dismiss the box" : "no box came up");
    EXPECT_FALSE(find(buttonName(Button::Next))->isEnabled());

    // Agility 12 and 8, rolls 17 and 40: rows 1, 2, 1 act (worked by hand:
    // 17+7*12=101 against 40+7*8=96; then 1+12=13 against 96+8=104; then
    // 13+8*12=109 against 4+8*8=68).
    typeInto(box(Box::Agility, 1), AgilityBox1, QStringLiteral("12"));
    typeInto(box(Box::Agility, 2), AgilityBox2, QStringLiteral("8"));

    random->pushRolls({17, 40, 0, 0, 0, 0, 0, 0, 0, 0});
    clickAt(StartButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return find(buttonName(Button::Next))->isEnabled(); }, PatientMs));
    for (const int row : {1, 2, 1}) {
        clickAt(NextButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return marked() == std::vector<int>{row}; }, PatientMs)) << "row " << row;
    }

    // The close box sits at the title bar's right end: 14 pixels in from the
    // window's right edge and 14 above its client area, for both Weston's
    // XWayland frame and Qt's own Wayland decoration (measured). Clicking it
    // must end the event loop, as it ends the program.
    bool gaveUp = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        gaveUp = true;
        QApplication::exit(1);
    });
    watchdog.start(PatientMs);
    QTimer::singleShot(0, window.get(), [&] {
        // Where the close box is not measured, the window manager is asked
        // to close the window, as its close box does.
        if (qEnvironmentVariable("TAVRIN_CLOSE_WITH") == QStringLiteral("wmctrl"))
            onDisplay(QStringLiteral("wmctrl"), {"-i", "-c", QString::number(window->winId())});
        else
            clickAt({window->width() - 14, -14});
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(gaveUp) << "the close box did not end the event loop";
    EXPECT_FALSE(window->isVisible());
}

namespace {

// The images in a _NET_WM_ICON value: width, height, then ARGB rows, again
// and again.
std::vector<QImage> iconImages(const std::vector<std::uint32_t>& value)
{
    std::vector<QImage> images;
    for (std::size_t at = 0; at + 2 <= value.size();) {
        const auto width = static_cast<int>(value[at]);
        const auto height = static_cast<int>(value[at + 1]);
        at += 2;
        if (width <= 0 || height <= 0 || at + static_cast<std::size_t>(width * height) > value.size())
            break;
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, value[at + static_cast<std::size_t>(y * width + x)]);
        at += static_cast<std::size_t>(width * height);
        images.push_back(image);
    }
    return images;
}

std::optional<QImage> iconOfSize(const std::vector<QImage>& images, int size)
{
    for (const QImage& image : images)
        if (image.width() == size && image.height() == size)
            return image;
    return std::nullopt;
}

// Mean difference per channel, 0 to 255, of two images of one size.
double meanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb r = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(r)) + std::abs(qGreen(p) - qGreen(r)) + std::abs(qBlue(p) - qBlue(r)) +
                   std::abs(qAlpha(p) - qAlpha(r));
        }
    }
    return sum / (4.0 * a.width() * a.height());
}

// Makes an icon theme in `dir` whose only icon is ours, 32 x 32, all one colour.
void writeTheme(const QString& dir, QColor colour)
{
    ASSERT_TRUE(QDir(dir).mkpath(QStringLiteral("tavrin-test/32x32/apps")));
    QFile index(dir + QStringLiteral("/tavrin-test/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=tavrin-test\nDirectories=32x32/apps\n\n[32x32/apps]\nSize=32\nType=Fixed\n");
    index.close();
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(dir + QStringLiteral("/tavrin-test/32x32/apps/org.tavrin.Tavrin.png")));
}

} // namespace

// The icon the window manager shows: the desktop theme's where it has one,
// the built-in drawing where not.
TEST(X11DesktopIcon, TheThemesIconAndElseTheBuiltInOne)
{
    ASSERT_TRUE(onX11()) << "_NET_WM_ICON is an X11 property";
    const QString themeName = QIcon::themeName();
    const QStringList searchPaths = QIcon::themeSearchPaths();

    struct Case {
        const char* name;
        bool themed;
    };
    for (const Case c : {Case{"theme has the icon", true}, Case{"no theme icon", false}}) {
        QTemporaryDir themes;
        ASSERT_TRUE(themes.isValid());
        if (c.themed)
            writeTheme(themes.path(), QColor(200, 30, 40));
        QIcon::setThemeSearchPaths({themes.path()});
        QIcon::setThemeName(QStringLiteral("tavrin-test"));

        BattleWindow window(std::make_unique<ScriptedRandom>());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, PatientMs));
        const std::vector<QImage> images =
            iconImages(XServer().cardinals(static_cast<xcb_window_t>(window.winId()), "_NET_WM_ICON"));
        const std::optional<QImage> icon = iconOfSize(images, 32);
        ASSERT_TRUE(icon.has_value()) << c.name << ": no 32 x 32 image among " << images.size();

        if (c.themed) {
            EXPECT_EQ(icon->pixel(16, 16), qRgb(200, 30, 40)) << c.name;
            EXPECT_EQ(icon->pixel(0, 0), qRgb(200, 30, 40)) << c.name;
        } else {
            // The same drawing as rsvg-convert makes of the SVG for the
            // installed icons: another renderer, so a little apart at edges.
            const QImage reference(QStringLiteral(TAVRIN_ICON_DIR "/32x32/org.tavrin.Tavrin.png"));
            ASSERT_FALSE(reference.isNull());
            EXPECT_LT(meanDifference(*icon, reference.convertToFormat(QImage::Format_ARGB32)), 6.0) << c.name;
        }
    }
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);
}

// A minimised window without a task-bar button could not be found again: it
// comes back at once, with the keyboard, and stays back, whether one request
// comes, a burst of them (a window manager may take the window's return and
// the next request in one step) or requests spaced out.
TEST_F(MinimisingX11Desktop, AMinimisedWindowComesStraightBack)
{
    ASSERT_TRUE(onX11()) << "minimising from outside needs X11";
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), PatientMs));
    XWindowWatch x(static_cast<xcb_window_t>(window->winId()));
    ASSERT_EQ(x.wmState(), XWindowWatch::NormalState);

    struct Case {
        const char* name;
        int requests;
        int gapMs;
    };
    for (const Case c : {Case{"one request", 1, 0}, Case{"ten at once", 10, 0}, Case{"ten 2 ms apart", 10, 2},
                         Case{"ten 20 ms apart", 10, 20}}) {
        const int unmapsBefore = x.unmaps();
        x.askToMinimise(c.requests, c.gapMs);
        EXPECT_TRUE(QTest::qWaitFor([&] { return x.unmaps() > unmapsBefore; }, PatientMs))
            << c.name << ": the window manager did not minimise it";
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return x.wmState() == XWindowWatch::NormalState && x.viewable(); }, PatientMs))
            << c.name << ": WM_STATE " << x.wmState();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), PatientMs)) << c.name;
        // Back for good: no request left over takes it away again.
        QTest::qWait(1000);
        EXPECT_EQ(x.wmState(), XWindowWatch::NormalState) << c.name;
        EXPECT_TRUE(x.viewable()) << c.name;
        EXPECT_TRUE(window->isActiveWindow()) << c.name;
        EXPECT_FALSE(window->windowState() & Qt::WindowMinimized) << c.name;
    }
}

// Where the next modal box settles, as the window manager frames it, once it
// is up: its frame is there, and two looks 300 ms apart agree. The box is
// closed then.
QRect settledModalFrame()
{
    QWidget* modal = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (modal = QApplication::activeModalWidget()) != nullptr; }, PatientMs));
    if (!modal)
        return {};
    QRect last;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const XFrame now = frameOf(modal->winId());
            const bool settled = now.stated && now.rect == last;
            last = now.rect;
            if (!settled)
                QTest::qWait(300);
            return settled;
        },
        PatientMs))
        << "the box kept moving, or had no frame";
    modal->close();
    return last;
}

// The message box stands over the window, not where the window manager puts
// a new window by default.
TEST_F(X11Desktop, TheMessageBoxStandsOverTheWindow)
{
    ASSERT_TRUE(onX11()) << "positions are known only on X11";
    // Away from the screen's edges, so the box fits round the window.
    window->move(400, 250);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->pos() == QPoint(400, 250); }, PatientMs));

    QPoint boxCentre;
    QTimer::singleShot(0, window.get(), [&] { boxCentre = settledModalFrame().center(); });
    find<QPushButton>(buttonName(Button::Start))->click();

    const QPoint windowCentre = frameOf(window->winId()).rect.center();
    // Centred to the pixel but for rounding halves.
    EXPECT_LE(std::abs(boxCentre.x() - windowCentre.x()), 2) << boxCentre.x() << " against " << windowCentre.x();
    EXPECT_LE(std::abs(boxCentre.y() - windowCentre.y()), 2) << boxCentre.y() << " against " << windowCentre.y();
}

// Beside a screen edge the box cannot stand centred over the window: it
// stays wholly on the screen, its text uncut.
TEST_F(X11Desktop, TheMessageBoxStaysOnTheScreenBesideItsEdges)
{
    ASSERT_TRUE(onX11()) << "positions are known only on X11";
    const QRect screen = window->screen()->availableGeometry();
    struct Case {
        const char* name;
        QPoint at;
    };
    const Case cases[] = {
        {"left edge", {0, 250}},
        {"top left corner", {0, 0}},
        {"right edge", {screen.right() - 100, 250}},
        {"bottom right corner", {screen.right() - 100, screen.bottom() - 200}},
    };
    for (const Case& c : cases) {
        window->move(c.at);
        QTest::qWait(300);
        QRect box;
        QTimer::singleShot(0, window.get(), [&] { box = settledModalFrame(); });
        find<QPushButton>(buttonName(Button::Start))->click();
        ASSERT_FALSE(box.isEmpty()) << c.name;
        EXPECT_TRUE(screen.contains(box)) << c.name << ": the box stands at " << testing::PrintToString(box) << " on "
                                          << testing::PrintToString(screen);
        // It still covers part of the window it speaks for.
        EXPECT_TRUE(box.intersects(frameOf(window->winId()).rect)) << c.name;
    }
}

// What the X server shows of the window, at whatever colour depth it runs:
// the window as Qt draws it into a 32-bit image, every pixel of the client
// area within three steps of the depth's coarsest channel (5 bits at 16 and
// 15 bits a pixel: a step of 8), as Qt rounds antialiased edges and
// gradients to fewer bits (measured: up to 17). Garbled characters and
// stray marks are off by far more: a dark pixel for a light one.
class ColourDepthX11Desktop : public Desktop {};

TEST_F(ColourDepthX11Desktop, TheScreenShowsTheWindowAsDrawn)
{
    ASSERT_TRUE(onX11()) << "the screen is read from the X server";
    const char* const agilities[] = {"12.5", "9999", "-7.5", "0.75", "8888", "1e-5", "+1,5", "100", "0", "-0.2"};
    const char* const names[] = {"Aldric", "Brenna", "Cole", "Dara", "Ewan"};
    for (int row = 1; row <= RowCount; ++row) {
        box(Box::Agility, row)->setText(QString::fromLatin1(agilities[row - 1]));
        box(Box::Name, row)->setText(row <= 5 ? QString::fromLatin1(names[row - 1]) : QString());
    }
    // No cursor blinking in the picture.
    find(buttonName(Button::Restart))->setFocus();

    const int depth = window->screen()->depth();
    const int tolerance = depth >= 24 ? 0 : 3 * (255 / ((1 << (depth / 3)) - 1));
    const QPoint at = origin();
    int off = 0, worst = 0;
    QPoint firstOff;
    const bool same = QTest::qWaitFor(
        [&] {
            QApplication::processEvents();
            const qreal ratio = window->devicePixelRatioF();
            QImage drawn(window->size() * ratio, QImage::Format_RGB32);
            drawn.setDevicePixelRatio(ratio);
            window->render(&drawn);
            const QImage screen = seatScreen().copy(QRect(at, drawn.size()));
            off = 0;
            worst = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x) {
                    const QRgb a = drawn.pixel(x, y), b = screen.pixel(x, y);
                    const int difference = std::max(
                        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                    if (difference > tolerance && off++ == 0)
                        firstOff = QPoint(x, y);
                    worst = std::max(worst, difference);
                }
            return off == 0;
        },
        PatientMs);
    EXPECT_TRUE(same) << off << " pixels of the " << depth
                      << "-bit screen differ from the window as drawn by more than " << tolerance
                      << " a channel (up to " << worst << "), the first at " << firstOff.x() << "," << firstOff.y();
}

// The categories the program's own messages came in, while a test listens.
std::atomic<std::vector<QString>*> heardCategories{nullptr};

void hearCategory(QtMsgType /*type*/, const QMessageLogContext& context, const QString& /*message*/)
{
    std::vector<QString>* heard = heardCategories.load();
    if (heard && context.category && std::strncmp(context.category, "tavrin.", 7) == 0)
        heard->push_back(QString::fromLatin1(context.category));
}

// For a bug report, the window manager's doings can be heard, as the manual
// page tells: nothing by default, and with Qt's logging rules turned on for
// the program's categories, what the box's placement and the keyboard's way
// back after it saw and did.
TEST_F(X11Desktop, WhatTheWindowManagerDidIsToldOnlyWhenAsked)
{
    ASSERT_TRUE(onX11()) << "the X11 window manager's doings are told on X11";
    std::vector<QString> heard;
    heardCategories = &heard;
    const QtMessageHandler before = qInstallMessageHandler(hearCategory);
    const auto showAndCloseABox = [&] {
        QTimer::singleShot(0, window.get(), [&] { settledModalFrame(); });
        find<QPushButton>(buttonName(Button::Start))->click();
    };
    const auto told = [&](const char* category) {
        return std::find(heard.begin(), heard.end(), QString::fromLatin1(category)) != heard.end();
    };

    showAndCloseABox();
    QTest::qWait(500);
    EXPECT_TRUE(heard.empty()) << "heard by default: " << heard.front().toStdString();

    QLoggingCategory::setFilterRules(QStringLiteral("tavrin.*=true"));
    showAndCloseABox();
    EXPECT_TRUE(QTest::qWaitFor([&] { return told("tavrin.x11.focus"); }, PatientMs));
    EXPECT_TRUE(told("tavrin.x11.placement"));

    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(before);
    heardCategories = nullptr;
}

// A second copy opened while the first is up shows beside it, not exactly
// over it where the two would look like one window.
TEST_F(WindowManagerX11Desktop, ALaterCopyOpensWhereItCanBeSeen)
{
    ASSERT_TRUE(onX11()) << "positions are known only on X11";
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), PatientMs));
    const QRect first = frameOf(window->winId()).rect;
    std::vector<std::unique_ptr<BattleWindow>> later;
    std::vector<QRect> frames{first};
    for (int copy = 2; copy <= 3; ++copy) {
        later.push_back(std::make_unique<BattleWindow>(std::make_unique<ScriptedRandom>()));
        later.back()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(later.back().get(), PatientMs));
        QTest::qWait(300);
        const QRect frame = frameOf(later.back()->winId()).rect;
        for (const QRect& earlier : frames) {
            // Moved off each earlier copy by at least a title bar's worth.
            const QPoint apart = frame.topLeft() - earlier.topLeft();
            EXPECT_GE(std::max(std::abs(apart.x()), std::abs(apart.y())), 20)
                << "copy " << copy << " at " << testing::PrintToString(frame) << ", an earlier one at "
                << testing::PrintToString(earlier);
        }
        EXPECT_TRUE(window->screen()->availableGeometry().contains(frame)) << "copy " << copy;
        frames.push_back(frame);
    }
}

// The window has no task-bar button, and the window managers' Alt+Tab leaves
// out windows without one, unless the user has set it to keep them. Each
// key named for the environment brings the window back from another
// program's window, with the keyboard: what is typed next lands in the box
// that had the focus.
class KeyBackDesktop : public Desktop {
protected:
    void expectEachKeyBringsTheWindowBack(SeatKeyboard& keyboard, const QStringList& combinations)
    {
        ASSERT_TRUE(onX11()) << "another X client competes for the focus only on X11";
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), PatientMs));
        QLineEdit* const nameBox = box(Box::Name, 1);
        nameBox->setFocus();
        const OtherClient other;
        const QString& otherWindow = other.window();
        const auto ownWindow = static_cast<xcb_window_t>(window->winId());
        for (const QString& combination : combinations) {
            const std::string name = combination.toStdString();
            nameBox->clear();
            onDisplay(QStringLiteral("xdotool"), {"windowactivate", "--sync", otherWindow});
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !window->isActiveWindow() && XServer().activeWindow() == otherWindow.toUInt(); },
                PatientMs))
                << name << ": the other program's window did not take the keyboard";
            // Keys pressed while the focus is still changing hands would
            // prove nothing.
            QTest::qWait(300);
            keyboard.press(combination);
            EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), PatientMs)) << name << ": the window is not back";
            EXPECT_TRUE(QTest::qWaitFor([&] { return XServer().activeWindow() == ownWindow; }, PatientMs))
                << name << ": the window manager's active window is " << XServer().activeWindow();
            keyboard.type(QStringLiteral("kn"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return nameBox->text() == QStringLiteral("kn"); }, PatientMs))
                << name << ": row 1's name shows \"" << nameBox->text().toStdString() << "\"";
        }
    }
};

// Metacity as it comes: Ctrl+Alt+Tab and Ctrl+Alt+Esc cycle the windows its
// Alt+Tab leaves out.
class MetacityDesktop : public KeyBackDesktop {};
// xfwm4 set to cycle through windows that skip the task bar too
// (cycle_minimum off: "Skip windows that have skip pager or skip taskbar
// properties set" unticked).
class CyclingAllXfwm4Desktop : public KeyBackDesktop {};
// Openbox with a rule for the window that keeps it in the task bar's list.
class TaskbarRuleOpenboxDesktop : public KeyBackDesktop {};
// Mutter as it comes, keys at the compositor's seat.
class MutterDesktop : public KeyBackDesktop {};

TEST_F(MetacityDesktop, ItsPanelKeysBringTheWindowBack)
{
    XTestKeyboard keyboard;
    expectEachKeyBringsTheWindowBack(keyboard, {"ctrl+alt+Tab", "ctrl+alt+Escape"});
}

TEST_F(CyclingAllXfwm4Desktop, AltTabBringsTheWindowBack)
{
    XTestKeyboard keyboard;
    expectEachKeyBringsTheWindowBack(keyboard, {"alt+Tab"});
}

TEST_F(TaskbarRuleOpenboxDesktop, AltTabBringsTheWindowBack)
{
    XTestKeyboard keyboard;
    expectEachKeyBringsTheWindowBack(keyboard, {"alt+Tab"});
}

TEST_F(MutterDesktop, ItsPanelKeysBringTheWindowBack)
{
    MutterKeyboard keyboard;
    expectEachKeyBringsTheWindowBack(keyboard, {"ctrl+alt+Tab", "ctrl+alt+Escape"});
}

// The refused start's box, dismissed each way (Return, Escape, a click on
// OK), with another program's window open beside the window: after each,
// once `hasTheKeyboard` says the window has the keyboard again, what the
// user types next lands in the window.
class KeyboardAfterTheBox : public Desktop {
protected:
    void dismissEachWayAndType(const std::function<bool()>& hasTheKeyboard)
    {
        struct Case {
            const char* name;
            std::function<void(QMessageBox*)> dismiss;
        };
        const auto nameBox = box(Box::Name, 1);
        const Case cases[] = {
            {"Return", [&](QMessageBox*) { keys({"Return"}); }},
            {"Escape", [&](QMessageBox*) { keys({"Escape"}); }},
            {"a click on OK",
             [&](QMessageBox* message) {
                 QAbstractButton* ok = message->button(QMessageBox::Ok);
                 const QPoint okCentre = ok->mapTo(message, ok->rect().center());
                 if (seatDisplay() != qEnvironmentVariable("DISPLAY")) {
                     // Where the compositor shows the box, found by its text:
                     // an XWayland window is not always where the server has it.
                     pointerAside();
                     auto* text = message->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                     ASSERT_NE(text, nullptr);
                     const QRect patch(text->mapTo(message, QPoint(0, 0)), text->size());
                     std::optional<QPoint> shown;
                     ASSERT_TRUE(QTest::qWaitFor([&] { return (shown = findOnScreen(*message, patch)).has_value(); },
                                                 PatientMs))
                         << "the box does not show on the screen";
                     clickAt(*shown + okCentre - origin());
                     return;
                 }
                 // Where the box has settled, relative to the window, as the seat sees it.
                 QPoint last(-100000, 0);
                 EXPECT_TRUE(QTest::qWaitFor(
                     [&] {
                         const QPoint now = message->button(QMessageBox::Ok)->mapToGlobal(QPoint(0, 0));
                         const bool settled = now == last;
                         last = now;
                         if (!settled)
                             QTest::qWait(300);
                         return settled;
                     },
                     PatientMs));
                 clickAt(message->mapToGlobal(okCentre) - window->mapToGlobal(QPoint(0, 0)));
             }},
        };
        for (const Case& c : cases) {
            bool answered = false;
            whenModal(window.get(), [&](QWidget* modal) {
                auto* message = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(message, nullptr);
                EXPECT_TRUE(QTest::qWaitFor([&] { return message->isActiveWindow(); }, PatientMs))
                    << c.name << ": the box has no keyboard";
                c.dismiss(message);
                answered = true;
                // A dismissal that misses leaves the box up; it is closed here
                // so that the test goes on to report it.
                QTimer::singleShot(PatientMs, message, [message, name = c.name] {
                    ADD_FAILURE() << name << ": the box stayed";
                    message->done(QMessageBox::Ok);
                });
            });
            find<QPushButton>(buttonName(Button::Start))->setFocus();
            keys({"space"});
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return answered && QApplication::activeModalWidget() == nullptr; }, PatientMs))
                << c.name << ": " << (answered ? "the box stayed" : "no box came up");

            // The keyboard is the window's, and stays so for a second (a
            // window manager that hands it elsewhere may do so late, and one
            // that refuses a client's own focus change takes it back at
            // once): Tab from Start Battle reaches row 1's name, and the keys
            // typed next land there.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    QElapsedTimer held;
                    held.start();
                    while (hasTheKeyboard() && window->isActiveWindow()) {
                        if (held.elapsed() >= 1000)
                            return true;
                        QTest::qWait(20);
                    }
                    return false;
                },
                PatientMs))
                << c.name << ": the window has no keyboard";
            keys({"Tab"});
            type(QStringLiteral("Kn"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return nameBox->text() == QStringLiteral("Kn"); }, PatientMs))
                << c.name << ": row 1's name shows \"" << nameBox->text().toStdString() << "\"";
            nameBox->clear();
        }
    }

    // Where the other program's window opens: beside the window, not over
    // it, where a compositor puts the window anywhere on the screen (Weston,
    // whose screen the seat's is).
    QPoint besideTheWindow()
    {
        if (seatDisplay() == qEnvironmentVariable("DISPLAY"))
            return {500, 350};
        const QPoint windowAt = origin();
        const int right = windowAt.x() + window->frameGeometry().width() + 20;
        return {right + 200 <= window->screen()->geometry().width() ? right : std::max(0, windowAt.x() - 220),
                windowAt.y() + 40};
    }

    // The user comes back to the window from the other program's with a
    // click, and types.
    void comeBackWithAClick()
    {
        const auto nameBox = box(Box::Name, 1);
        typeInto(nameBox, NameBox1, QStringLiteral("a"));
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), PatientMs));
        nameBox->clear();
    }
};

class SharedX11Desktop : public KeyboardAfterTheBox {};
class WaylandDesktop : public KeyboardAfterTheBox {};

// Whose the keyboard is, the X server says: the toolkit takes the window for
// active as soon as the box is gone, while a compositor may hand the
// keyboard on only once the box has faded out (Weston), and keys typed in
// between reach no client.
TEST_F(SharedX11Desktop, TheMessageBoxGivesTheKeyboardBackToTheWindow)
{
    ASSERT_TRUE(onX11()) << "another X client competes for the focus only on X11";
    const OtherClient other(besideTheWindow());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isActiveWindow(); }, PatientMs))
        << "the other client has not taken the keyboard";
    comeBackWithAClick();
    XServer server;
    dismissEachWayAndType([&] { return server.focus() == window->winId(); });
}

// Natively the toolkit knows the window active from the compositor's
// keyboard focus itself.
TEST_F(WaylandDesktop, TheMessageBoxGivesTheKeyboardBackToTheWindow)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
    pointerAside();
    const QPoint windowAt = origin();
    // Weston puts the other window anywhere: it is opened again until it
    // takes the keyboard and leaves the part of the window the test clicks
    // and reads in sight, looked at again once Weston has faded it in.
    const QRect clickedAndRead(0, 0, window->width(), 120);
    std::unique_ptr<OtherWaylandClient> other;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            other.reset();
            other = std::make_unique<OtherWaylandClient>();
            const auto inSight = [&] { return findOnScreen(*window, clickedAndRead) == windowAt; };
            return QTest::qWaitFor([&] { return !window->isActiveWindow(); }, PatientMs) && inSight() &&
                   (QTest::qWait(1000), inSight());
        },
        4 * PatientMs))
        << "the other client covers the window or has not taken the keyboard";
    comeBackWithAClick();
    dismissEachWayAndType([&] { return window->isActiveWindow(); });
}

namespace {

// The program itself, started as a launcher or a terminal starts it.
QString programPath()
{
    return qEnvironmentVariable("TAVRIN_PROGRAM");
}

// The X server's time now, as it stamps a property change.
std::uint32_t serverTimeNow()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t stamp = xcb_generate_id(connection);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, stamp, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, stamp, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(connection);
    std::uint32_t time = 0;
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const bool stamped = (event->response_type & 0x7fU) == XCB_PROPERTY_NOTIFY;
        if (stamped)
            time = reinterpret_cast<const xcb_property_notify_event_t*>(event)->time;
        std::free(event);
        if (stamped)
            break;
    }
    xcb_disconnect(connection);
    return time;
}

// The program's windows on the screen ("Tavrin"), each once.
QStringList programWindows()
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Tavrin$"});
    search.waitForFinished(PatientMs);
    QStringList ids = QString::fromLatin1(search.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ids.removeDuplicates();
    return ids;
}

// A start of the program with `environment` added to the test's own.
class Start {
public:
    explicit Start(const QStringList& environment = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
        env.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
        for (const QString& entry : environment)
            env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        process_.setProcessEnvironment(env);
        process_.start(programPath(), {});
        EXPECT_TRUE(process_.waitForStarted(PatientMs)) << programPath().toStdString();
    }
    ~Start()
    {
        if (process_.state() != QProcess::NotRunning && process_.processId() > 0) {
            ::kill(static_cast<pid_t>(process_.processId()), SIGCONT);
            process_.kill();
            process_.waitForFinished(PatientMs);
        }
    }
    Start(const Start&) = delete;
    Start& operator=(const Start&) = delete;

    // Whether it ended within `ms`, the event loop running meanwhile.
    bool endsWithin(int ms)
    {
        return QTest::qWaitFor([&] { return process_.state() == QProcess::NotRunning; }, ms);
    }
    [[nodiscard]] bool endedWithZero() const
    {
        return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }
    // What it wrote so far, also what the event loop has not read yet: a
    // line said just before the window shows may still be in the pipe.
    QString said()
    {
        process_.setReadChannel(QProcess::StandardError);
        if (process_.state() == QProcess::Running)
            (void)process_.waitForReadyRead(0);
        return QString::fromLocal8Bit(process_.readAllStandardError());
    }
    [[nodiscard]] qint64 pid() const { return process_.processId(); }
    // Its window, once it shows one; none when it shows none in time.
    QString window()
    {
        QString id;
        (void)QTest::qWaitFor(
            [&] {
                QProcess search;
                search.start(QStringLiteral("xdotool"), {"search", "--all", "--onlyvisible", "--pid",
                                                         QString::number(pid()), "--name", "^Tavrin$"});
                search.waitForFinished(PatientMs);
                id = QString::fromLatin1(search.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
                return !id.isEmpty();
            },
            PatientMs);
        return id;
    }

private:
    QProcess process_;
};

} // namespace

// Starting the program again (the launcher, a desktop's search, a terminal)
// while it runs in the session is the way back to the battle on every
// desktop: the running window comes to the front with the keyboard in it,
// from another program's window, and the new start ends with status 0,
// showing no window. Each session bus is the run's own.
class SecondStartX11Desktop : public KeyBackDesktop {
protected:
    struct Case {
        const char* name;
        // Moves the window out of the way first, once the other program's
        // window has the keyboard; may be empty.
        std::function<void()> away;
        // What a launcher puts in the new start's environment.
        std::function<QStringList()> launcher;
    };

    static QStringList fromTerminal() { return {}; }
    // A launcher's startup id ends with the time of the user's click.
    static QStringList fromLauncher()
    {
        return {QStringLiteral("DESKTOP_STARTUP_ID=launcher-test-%1_TIME%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(serverTimeNow())};
    }

    [[nodiscard]] xcb_window_t ownWindow() const { return static_cast<xcb_window_t>(window->winId()); }

    // With another program's window in front and the keyboard in it, and
    // moved away as each case says, the window is started again.
    void expectEachStartBringsTheWindowBack(const std::vector<Case>& cases)
    {
        ASSERT_TRUE(onX11()) << "another X client competes for the focus only on X11";
        ASSERT_FALSE(programPath().isEmpty()) << "no program in TAVRIN_PROGRAM";
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), PatientMs));
        answerLaterStarts(*window);
        box(Box::Name, 2)->setText(QStringLiteral("Brenna"));
        box(Box::Agility, 2)->setText(QStringLiteral("12.5"));
        QLineEdit* const nameBox = box(Box::Name, 1);
        nameBox->setFocus();
        const OtherClient other;
        const QString& otherWindow = other.window();
        for (const Case& c : cases) {
            nameBox->clear();
            onDisplay(QStringLiteral("xdotool"), {"windowactivate", "--sync", otherWindow});
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !window->isActiveWindow() && XServer().activeWindow() == otherWindow.toUInt(); },
                PatientMs))
                << c.name << ": the other program's window did not take the keyboard";
            QTest::qWait(300);
            if (c.away)
                c.away();

            Start again(c.launcher());
            ASSERT_TRUE(again.endsWithin(PatientMs)) << c.name << ": the second start did not end";
            EXPECT_TRUE(again.endedWithZero()) << c.name << ": " << again.said().toStdString();
            EXPECT_EQ(again.said(), QString()) << c.name;
            EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), PatientMs)) << c.name << ": the window is not back";
            EXPECT_TRUE(QTest::qWaitFor([&] { return XServer().activeWindow() == ownWindow(); }, PatientMs))
                << c.name << ": the window manager's active window is " << XServer().activeWindow();
            EXPECT_EQ(XWindowWatch(ownWindow()).wmState(), XWindowWatch::NormalState) << c.name;
            EXPECT_FALSE(window->windowState() & Qt::WindowMinimized) << c.name;
            EXPECT_EQ(programWindows(), QStringList{QString::number(ownWindow())}) << c.name;
            XTestKeyboard keyboard;
            keyboard.type(QStringLiteral("kn"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return nameBox->text() == QStringLiteral("kn"); }, PatientMs))
                << c.name << ": row 1's name shows \"" << nameBox->text().toStdString() << "\"";
            EXPECT_EQ(box(Box::Name, 2)->text(), QStringLiteral("Brenna")) << c.name;
            EXPECT_EQ(box(Box::Agility, 2)->text(), QStringLiteral("12.5")) << c.name;
        }
    }
};

TEST_F(SecondStartX11Desktop, ASecondStartBringsTheRunningWindowBackAndEnds)
{
    // The window to workspace 2, the user to workspace 1; a desktop with a
    // single workspace (KWin as it comes) is given a second.
    const auto onAnotherWorkspace = [&] {
        XServer server;
        const auto workspaces = [&] { return server.cardinals(server.display().root, "_NET_NUMBER_OF_DESKTOPS"); };
        if (workspaces().empty() || workspaces().front() < 2)
            onDisplay(QStringLiteral("wmctrl"), {"-n", "2"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !workspaces().empty() && workspaces().front() >= 2; }, PatientMs))
            << "no second workspace";
        onDisplay(QStringLiteral("wmctrl"), {"-i", "-r", QString::number(ownWindow()), "-t", "1"});
        onDisplay(QStringLiteral("wmctrl"), {"-s", "0"});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return server.cardinals(ownWindow(), "_NET_WM_DESKTOP") == std::vector<std::uint32_t>{1} &&
                       server.cardinals(server.display().root, "_NET_CURRENT_DESKTOP") ==
                           std::vector<std::uint32_t>{0} &&
                       !window->isActiveWindow();
            },
            PatientMs))
            << "the window is not on the other workspace";
        QTest::qWait(300);
    };
    expectEachStartBringsTheWindowBack({
        {"from a terminal", {}, fromTerminal},
        {"from a launcher", {}, fromLauncher},
        {"from a launcher, the window on another workspace", onAnotherWorkspace, fromLauncher},
        {"from a terminal, the window on another workspace", onAnotherWorkspace, fromTerminal},
    });
}

// While it lives, the program sees no change of the window's WM_STATE and
// _NET_WM_STATE: minimised by the window manager, the window stays so,
// where by itself it maps itself again at once (MinimisingX11Desktop), and
// the toolkit does not learn of it either.
class StateChangesUnseen final : public QAbstractNativeEventFilter {
public:
    explicit StateChangesUnseen(xcb_window_t window) : window_(window)
    {
        XServer server;
        wmState_ = server.display().atoms.wmState;
        netWmState_ = server.display().atoms.netWmState;
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~StateChangesUnseen() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    StateChangesUnseen(const StateChangesUnseen&) = delete;
    StateChangesUnseen& operator=(const StateChangesUnseen&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7fU) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        return change->window == window_ && (change->atom == wmState_ || change->atom == netWmState_);
    }

private:
    xcb_window_t window_;
    xcb_atom_t wmState_ = XCB_ATOM_NONE;
    xcb_atom_t netWmState_ = XCB_ATOM_NONE;
};

// A window that stays minimised comes back too: the window manager shows it
// again as it is asked to the front.
TEST_F(SecondStartX11Desktop, AMinimisedWindowComesBackToo)
{
    const StateChangesUnseen unseen(ownWindow());
    const auto minimised = [&] {
        XWindowWatch x(ownWindow());
        x.askToMinimise(1, 0);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return x.wmState() == XWindowWatch::IconicState && !x.viewable(); }, PatientMs))
            << "the window manager did not minimise the window";
        QTest::qWait(500);
        ASSERT_EQ(x.wmState(), XWindowWatch::IconicState) << "the window did not stay minimised";
    };
    expectEachStartBringsTheWindowBack({
        {"from a terminal, the window minimised", minimised, fromTerminal},
        {"from a launcher, the window minimised", minimised, fromLauncher},
    });
}

// Weston 10 gives a client no way to bring its window to the front: its
// XWayland window manager ignores EWMH's activation requests and takes the
// focus back from a client that sets it, and it offers no Wayland
// activation protocol. What holds there: the new start ends at once with
// status 0, showing no window; the battle is as it was, the keyboard still
// in it; and through XWayland the running window has asked the window
// manager to activate it, as on the user's direct action, with the time of
// the launcher's startup id.
class SecondStartNoRaiseDesktop : public Desktop {};

TEST_F(SecondStartNoRaiseDesktop, ASecondStartEndsAndTheBattleStaysAsItWas)
{
    const QString expected = qEnvironmentVariable("TAVRIN_EXPECTED_PLATFORM");
    if (!expected.isEmpty()) {
        ASSERT_EQ(QGuiApplication::platformName(), expected);
    }
    ASSERT_FALSE(programPath().isEmpty()) << "no program in TAVRIN_PROGRAM";
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, PatientMs));
    answerLaterStarts(*window);
    box(Box::Name, 2)->setText(QStringLiteral("Brenna"));
    box(Box::Agility, 2)->setText(QStringLiteral("12.5"));
    QLineEdit* const nameBox = box(Box::Name, 1);
    nameBox->setFocus();
    const auto ownWindow = onX11() ? static_cast<xcb_window_t>(window->winId()) : xcb_window_t{XCB_WINDOW_NONE};
    std::optional<ActivationRequests> requests;
    if (onX11())
        requests.emplace(ownWindow);

    struct Case {
        const char* name;
        bool fromLauncher;
    };
    for (const Case c : {Case{"from a terminal", false}, Case{"from a launcher", true}}) {
        nameBox->clear();
        const std::uint32_t before = onX11() ? serverTimeNow() : 0;
        // A launcher's startup id ends with the time of the user's click;
        // on Wayland it passes the compositor's activation token instead.
        QStringList launcher;
        if (c.fromLauncher) {
            launcher = {onX11() ? QStringLiteral("DESKTOP_STARTUP_ID=launcher-test-%1_TIME%2")
                                      .arg(QCoreApplication::applicationPid())
                                      .arg(before)
                                : QStringLiteral("XDG_ACTIVATION_TOKEN=launcher-test-token")};
        }
        const std::size_t made = requests ? requests->made().size() : 0;
        Start again(launcher);
        ASSERT_TRUE(again.endsWithin(PatientMs)) << c.name << ": the second start did not end";
        EXPECT_TRUE(again.endedWithZero()) << c.name << ": " << again.said().toStdString();
        EXPECT_EQ(again.said(), QString()) << c.name;
        if (requests) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return requests->made().size() > made; }, PatientMs))
                << c.name << ": the window asked for no activation";
            const auto all = requests->made();
            if (all.size() > made) {
                EXPECT_EQ(all.back().source, 2U) << c.name;
                if (c.fromLauncher)
                    EXPECT_EQ(all.back().time, before) << c.name;
                else
                    EXPECT_GE(all.back().time, before) << c.name;
            }
            EXPECT_EQ(programWindows(), QStringList{QString::number(ownWindow)}) << c.name;
        }
        EXPECT_TRUE(window->isActiveWindow()) << c.name;
        type(QStringLiteral("kn"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return nameBox->text() == QStringLiteral("kn"); }, PatientMs))
            << c.name << ": row 1's name shows \"" << nameBox->text().toStdString() << "\"";
        EXPECT_EQ(box(Box::Name, 2)->text(), QStringLiteral("Brenna")) << c.name;
        EXPECT_EQ(box(Box::Agility, 2)->text(), QStringLiteral("12.5")) << c.name;
    }
}

// Starts that come together, with none running: exactly one of them opens
// the window, the others end with status 0; and a start while the one
// running is stopped (a terminal's Ctrl+Z) waits no longer than the buses'
// bound for its answer, then opens a window of its own, says why, and is the
// one later starts reach.
class SecondStartProgramsX11Desktop : public testing::Test {};

TEST_F(SecondStartProgramsX11Desktop, StartsTogetherOpenOneWindow)
{
    ASSERT_FALSE(programPath().isEmpty()) << "no program in TAVRIN_PROGRAM";
    for (int round = 1; round <= 5; ++round) {
        std::vector<std::unique_ptr<Start>> starts;
        for (int i = 0; i < 3; ++i)
            starts.push_back(std::make_unique<Start>());
        QString shown;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QStringList windows = programWindows();
                shown = windows.size() == 1 ? windows.front() : QString();
                return !shown.isEmpty();
            },
            PatientMs))
            << "round " << round << ": no window opened";
        int ended = 0;
        for (auto& start : starts) {
            if (start->endsWithin(2000)) {
                ++ended;
                EXPECT_TRUE(start->endedWithZero()) << "round " << round << ": " << start->said().toStdString();
            }
        }
        EXPECT_EQ(ended, 2) << "round " << round;
        EXPECT_EQ(programWindows().size(), 1) << "round " << round;
        onDisplay(QStringLiteral("wmctrl"), {"-i", "-c", shown});
        for (auto& start : starts)
            EXPECT_TRUE(start->endsWithin(PatientMs)) << "round " << round << ": the window closed, the program stays";
    }
}

TEST_F(SecondStartProgramsX11Desktop, AStartWhileTheRunningOneIsStoppedOpensItsOwnWindow)
{
    ASSERT_FALSE(programPath().isEmpty()) << "no program in TAVRIN_PROGRAM";
    Start first;
    const QString firstWindow = first.window();
    ASSERT_FALSE(firstWindow.isEmpty());
    ASSERT_GT(first.pid(), 0) << "the first start ended";
    ASSERT_EQ(::kill(static_cast<pid_t>(first.pid()), SIGSTOP), 0);

    QElapsedTimer waited;
    waited.start();
    Start second;
    const QString secondWindow = second.window();
    ASSERT_FALSE(secondWindow.isEmpty()) << "the start while one is stopped opened no window";
    // The bound of 5 s, and a busy machine's start.
    EXPECT_GE(waited.elapsed(), 4500);
    EXPECT_LT(waited.elapsed(), 14000);
    EXPECT_EQ(second.said(), QStringLiteral("tavrin: the Tavrin already running (process %1) does not answer: "
                                            "this one opens a window of its own\n")
                                 .arg(first.pid()));

    // Later starts reach the one that answers, and end at once.
    onDisplay(QStringLiteral("xdotool"), {"windowactivate", "--sync", firstWindow});
    Start third;
    EXPECT_TRUE(third.endsWithin(4000)) << "the third start waited for the stopped one";
    EXPECT_TRUE(third.endedWithZero()) << third.said().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QString::number(XServer().activeWindow()) == secondWindow; }, PatientMs));

    // Woken again, the first still closes as usual.
    ASSERT_EQ(::kill(static_cast<pid_t>(first.pid()), SIGCONT), 0);
    for (const QString& id : {firstWindow, secondWindow})
        onDisplay(QStringLiteral("wmctrl"), {"-i", "-c", id});
    EXPECT_TRUE(first.endsWithin(PatientMs));
    EXPECT_TRUE(first.endedWithZero());
    EXPECT_TRUE(second.endsWithin(PatientMs));
    EXPECT_TRUE(second.endedWithZero());
}

// GNOME Shell as it comes, started again the way its users do: Super opens
// the overview, "tavrin" and Return start the search's first result, the
// desktop entry. GNOME Shell lists no window without a task-bar button in
// Alt+Tab, Super+Tab, Alt+Esc or the overview, so this is the way back
// there. The entry starts the program through a script that adds a line of
// its exit status, and of the launcher's startup id and activation token,
// to tavrin-launches in the session's runtime directory.
class SecondStartGnomeShellDesktop : public KeyBackDesktop {};

TEST_F(SecondStartGnomeShellDesktop, StartingItFromTheOverviewBringsTheWindowBack)
{
    // Natively on Wayland the toolkit knows the window active from the
    // compositor's keyboard focus; through XWayland, mutter states it.
    const bool x11 = onX11();
    std::cout << "the window runs on " << QGuiApplication::platformName().toStdString() << '\n';
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    ASSERT_FALSE(runtime.isEmpty()) << "no XDG_RUNTIME_DIR";
    const QString launches = runtime + QStringLiteral("/tavrin-launches");
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), PatientMs));
    answerLaterStarts(*window);
    box(Box::Name, 2)->setText(QStringLiteral("Brenna"));
    QLineEdit* const nameBox = box(Box::Name, 1);
    nameBox->setFocus();
    const OtherClient other;
    const QString& otherWindow = other.window();
    const auto ownWindow = x11 ? static_cast<xcb_window_t>(window->winId()) : xcb_window_t{XCB_WINDOW_NONE};
    MutterKeyboard keyboard;
    keyboard.press(QStringLiteral("shift"));
    // GNOME Shell opens in its overview, which holds the keyboard.
    keyboard.press(QStringLiteral("Escape"));
    QTest::qWait(1000);
    const auto launched = [&] {
        QFile file(launches);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };

    for (int round = 1; round <= 3; ++round) {
        nameBox->clear();
        onDisplay(QStringLiteral("xdotool"), {"windowactivate", "--sync", otherWindow});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return XServer().activeWindow() == otherWindow.toUInt() && (x11 || !window->isActiveWindow()); },
            PatientMs))
            << "round " << round << ": the other program's window did not take the keyboard";
        QTest::qWait(300);
        const int before = static_cast<int>(launched().count(QLatin1Char('\n')));
        keyboard.press(QStringLiteral("super"));
        QTest::qWait(1000);
        keyboard.type(QStringLiteral("tavrin"));
        QTest::qWait(1000);
        keyboard.press(QStringLiteral("Return"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return launched().count(QLatin1Char('\n')) > before; }, PatientMs))
            << "round " << round
            << ": the overview started nothing, or the start did not end: " << launched().toStdString();
        const QString line = launched().split(QLatin1Char('\n'), Qt::SkipEmptyParts).last();
        std::cout << "round " << round << ", the start's status, startup id and token: " << line.toStdString() << '\n';
        EXPECT_TRUE(line.startsWith(QStringLiteral("0 "))) << "round " << round << ": " << line.toStdString();
        // Natively the toolkit cannot wait for activation as such, but knows
        // the compositor's keyboard focus.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, PatientMs))
            << "round " << round << ": not back";
        if (x11) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return XServer().activeWindow() == ownWindow; }, PatientMs))
                << "round " << round << ": the window manager's active window is " << XServer().activeWindow();
            EXPECT_EQ(programWindows(), QStringList{QString::number(ownWindow)}) << "round " << round;
        }
        keyboard.type(QStringLiteral("kn"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return nameBox->text() == QStringLiteral("kn"); }, PatientMs))
            << "round " << round << ": row 1's name shows \"" << nameBox->text().toStdString() << "\"";
        EXPECT_EQ(box(Box::Name, 2)->text(), QStringLiteral("Brenna")) << "round " << round;
    }
}

// GNOME Shell's keys for windows without a task-bar button, as the manual
// page gives them: Ctrl+Alt+Esc brings the window back with the keyboard in
// one press; Ctrl+Alt+Tab, pressed once, puts the keyboard on the top bar
// instead, and the window stays in the background. Through XWayland and on
// X11, where mutter states the active window.
class GnomeShellKeysDesktop : public Desktop {};

TEST_F(GnomeShellKeysDesktop, CtrlAltEscBringsTheWindowBackAndCtrlAltTabDoesNot)
{
    ASSERT_TRUE(onX11()) << "mutter states the active window through XWayland and on X11";
    QLineEdit* const nameBox = box(Box::Name, 1);
    nameBox->setFocus();
    const OtherClient other;
    const QString& otherWindow = other.window();
    const auto ownWindow = static_cast<xcb_window_t>(window->winId());
    MutterKeyboard keyboard;
    keyboard.press(QStringLiteral("shift"));
    keyboard.press(QStringLiteral("Escape"));
    QTest::qWait(1000);
    struct Case {
        const char* combination;
        bool bringsItBack;
    };
    for (const Case c : {Case{"ctrl+alt+Escape", true}, Case{"ctrl+alt+Tab", false}}) {
        nameBox->clear();
        onDisplay(QStringLiteral("xdotool"), {"windowactivate", "--sync", otherWindow});
        ASSERT_TRUE(QTest::qWaitFor([&] { return XServer().activeWindow() == otherWindow.toUInt(); }, PatientMs))
            << c.combination << ": the other program's window did not take the keyboard";
        QTest::qWait(300);
        keyboard.press(QString::fromLatin1(c.combination));
        if (c.bringsItBack) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return XServer().activeWindow() == ownWindow; }, PatientMs))
                << c.combination << ": the window manager's active window is " << XServer().activeWindow();
            keyboard.type(QStringLiteral("kn"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return nameBox->text() == QStringLiteral("kn"); }, PatientMs))
                << c.combination << ": row 1's name shows \"" << nameBox->text().toStdString() << "\"";
        } else {
            QTest::qWait(2000);
            EXPECT_NE(XServer().activeWindow(), ownWindow) << c.combination;
            keyboard.type(QStringLiteral("kn"));
            QTest::qWait(1000);
            EXPECT_EQ(nameBox->text(), QString()) << c.combination;
            // Out of the top bar.
            keyboard.press(QStringLiteral("Escape"));
        }
    }
}

int main(int argc, char* argv[])
{
    // The platform the program itself would choose here.
    if (const auto display = prepareDisplay(); display.problem) {
        std::cerr << "desktop_tests: " << *display.problem << '\n';
        return display.status;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrin"));
    testing::InitGoogleTest(&argc, argv);
    return runSelectedTests();
}
