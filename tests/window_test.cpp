// The real window, driven through its widgets. Runs on an X server (see
// tools/with-x-server): the frame, the focus and real key and mouse events
// only mean something there.

#include "battle_window.h"
#include "form_design.h"
#include "messages.h"
#include "modal_box.h"
#include "screen_reader.h"
#include "scripted_random.h"
#include "selected_tests.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace tavrin;

namespace {

// Runs a program and returns what it printed, failing the test if it fails.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(10000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The X window that has the input focus, as the X server says.
QString xInputFocus()
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    process.waitForFinished(10000);
    return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
}

class Window : public WindowFixture {
protected:
    Window()
    {
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        waitForTheXFocus();

        // A message box nobody answers would hold the test in its event loop
        // for ever: one that stays up for 10 s fails the test and is closed.
        auto* watchdog = new QTimer(window.get());
        watchdog->setInterval(10000);
        QObject::connect(watchdog, &QTimer::timeout, window.get(), [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal == lastModal) {
                ADD_FAILURE() << "a message box was left open";
                modal->close();
            }
            lastModal = modal;
        });
        watchdog->start();
    }

    // Qt may call the window active a moment before the window manager has
    // handed it the X focus, and windows of earlier tests come and go on the
    // same display: metacity then does not always focus the newest by itself
    // (seen as a window that lost the focus mid-test), nor always give it
    // back when a message box closes. Ask it to, as a click on the title bar
    // would, and wait until the X server and Qt agree.
    void waitForTheXFocus()
    {
        const QString id = QString::number(window->winId());
        if (!QTest::qWaitFor([&] { return xInputFocus() == id; }, 3000))
            run(QStringLiteral("xdotool"), {"windowactivate", "--sync", id});
        EXPECT_TRUE(QTest::qWaitFor([&] { return xInputFocus() == id; }, 10000))
            << "X focus on " << xInputFocus().toStdString();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), 10000));
    }

    QLineEdit* agility(int row) const { return find<QLineEdit>(boxName(Box::Agility, RowIndex{row})); }
    QLineEdit* name(int row) const { return find<QLineEdit>(boxName(Box::Name, RowIndex{row})); }

    void typeInto(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    void click(Button button) { QTest::mouseClick(find<QPushButton>(buttonName(button)), Qt::LeftButton); }

    bool running() const { return find(buttonName(Button::Next))->isEnabled(); }

    // The object names the focus visits, one Tab (or Shift+Tab) at a time.
    std::vector<std::string> tabWalk(int steps, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        std::vector<std::string> visited;
        for (int i = 0; i < steps; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            visited.push_back(QApplication::focusWidget()->objectName().toStdString());
        }
        return visited;
    }

    // Answers the next modal box with `answer` once it is up. A failed
    // assertion inside `answer` would leave the box up and the test waiting
    // in it: whatever happened, the box is closed afterwards.
    void whenModal(std::function<void(QWidget*)> answer)
    {
        tavrin::whenModal(window.get(), std::move(answer), AfterTheAnswer::CloseTheBox);
    }

    QPointer<QWidget> lastModal;
};

// Counts what the commands leave behind while it lives: each command that
// went through says so on the screen reader's notice, and each refused start
// opens a message box. It also counts the key presses the keyboard repeated,
// to show that a test holding a key really got repeats.
class CommandCounter final : public QObject {
public:
    CommandCounter() { qApp->installEventFilter(this); }
    ~CommandCounter() override { qApp->removeEventFilter(this); }
    CommandCounter(const CommandCounter&) = delete;
    CommandCounter& operator=(const CommandCounter&) = delete;

    int notices = 0;
    int boxes = 0;
    int repeats = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<ScreenReaderNotice*>(watched))
            ++notices;
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched)) {
            // Every test here wants one box at most: a second is closed at
            // once, so that a failing test fails rather than waits in it.
            if (++boxes > 1)
                QMetaObject::invokeMethod(watched, "close", Qt::QueuedConnection);
        }
        // A key event reaches the filter again as it goes up to each parent:
        // count it where it starts.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->isAutoRepeat() &&
            watched == QApplication::focusWidget())
            ++repeats;
        return false;
    }
};

// A key as the keyboard sends it.
struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
};

const Key PressKeys[] = {{"Return", Qt::Key_Return, Qt::NoModifier, "\r"},
                         {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r"},
                         {"Space", Qt::Key_Space, Qt::NoModifier, " "}};

// How the repeats of a held key reach the program. The X server sends each
// as a release and a press at the same time; Qt marks both as repeated when
// it finds the press in its queue, and on a busy machine, where the press
// comes a moment late, passes them on as they came.
enum class Repeats { Marked, UnmarkedPairs };

// Sends a held key's events to whatever has the keyboard at each moment: the
// application's focus, else the window's own focus while no window of the
// program is active (a box that has just closed); or else to `to`.
class KeyHolder {
public:
    KeyHolder(const QWidget& window, const Key& key, Repeats repeats) : window_(window), key_(key), repeats_(repeats) {}

    void press(QWidget* to = nullptr) { send(QEvent::KeyPress, false, nextTime(), to); }
    void release(QWidget* to = nullptr) { send(QEvent::KeyRelease, false, nextTime(), to); }
    // One repeat of the key held down.
    void repeat(QWidget* to = nullptr)
    {
        const quint64 at = nextTime();
        if (repeats_ == Repeats::Marked) {
            send(QEvent::KeyPress, true, at, to);
        } else {
            send(QEvent::KeyRelease, false, at, to);
            send(QEvent::KeyPress, false, at, to);
        }
    }
    // A press, `count` repeats and the release.
    void hold(int count)
    {
        press();
        for (int i = 0; i < count; ++i)
            repeat();
        release();
    }

private:
    // The keyboard repeats 25 times a second; the server's clock is never 0.
    quint64 nextTime() { return time_ += 40; }

    void send(QEvent::Type type, bool repeated, quint64 at, QWidget* to)
    {
        QWidget* target = to ? to : QApplication::focusWidget();
        if (!target)
            target = window_.focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent event(type, key_.key, key_.modifiers, QString::fromLatin1(key_.text), repeated);
        event.setTimestamp(at);
        QApplication::sendEvent(target, &event);
    }

    const QWidget& window_;
    Key key_;
    Repeats repeats_;
    quint64 time_ = 1'000'000;
};

// Each suite is named for the displays it runs on: Window on the plain
// private X server alone; the others there too and besides under each window
// manager, at twice the scale, or with an accessibility bus; ScaledWindow and
// AccessibleWindow only there. The table of needs in tests/CMakeLists.txt
// routes them.
class AnyWindowManagerWindow : public Window {};
class AnyScaleWindow : public Window {};
class ScaledWindow : public Window {};
class WithOrWithoutBusWindow : public Window {};
class AccessibleWindow : public Window {};
class TinyScreenWindow : public Window {};

} // namespace

TEST_F(AnyWindowManagerWindow, ControlsStandAtTheirDesignedPixels)
{
    ASSERT_EQ(window->logicalDpiX(), 96) << "the geometry below is worked out for 96 dpi";
    EXPECT_EQ(window->size(), QSize(145, 249));
    EXPECT_EQ(window->objectName(), toQString(WindowName));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tavrin"));

    struct Case {
        std::string name;
        QRect pixels; // twips / 15, worked by hand
    };
    std::vector<Case> cases = {
        {"cmdRestart", {8, 8, 49, 17}}, {"cmdStart", {64, 8, 73, 17}}, {"cmdNext", {8, 32, 129, 25}},
        {"Label1", {8, 64, 73, 17}},    {"Label2", {88, 64, 17, 17}},  {"Label3", {112, 64, 25, 17}},
    };
    for (int row = 1; row <= RowCount; ++row) {
        const int top = 88 + 16 * (row - 1);
        cases.push_back({boxName(Box::Name, RowIndex{row}), {8, top, 73, 13}});
        cases.push_back({boxName(Box::Agility, RowIndex{row}), {88, top, 17, 13}});
        cases.push_back({markerName(RowIndex{row}), {112, top, 25, 13}});
    }
    for (const Case& c : cases)
        EXPECT_EQ(find(c.name)->geometry(), c.pixels) << c.name;
    // Besides the design's 36 controls the window holds one widget only, the
    // screen reader's notice: no design name, no pixels, no focus.
    std::vector<QWidget*> others;
    const QList<QWidget*> children = window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        const std::string name = child->objectName().toStdString();
        if (std::none_of(cases.begin(), cases.end(), [&](const Case& c) { return c.name == name; }))
            others.push_back(child);
    }
    EXPECT_EQ(children.size() - static_cast<qsizetype>(others.size()), 36);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0]->size(), QSize(0, 0));
    EXPECT_FALSE(others[0]->isVisible());
    EXPECT_EQ(others[0]->focusPolicy(), Qt::NoFocus);

    EXPECT_EQ(find<QPushButton>(buttonName(Button::Start))->text(), QStringLiteral("Start Battle"));
    EXPECT_EQ(find<QPushButton>(buttonName(Button::Next))->text(), QStringLiteral("Next"));
    EXPECT_EQ(find<QPushButton>(buttonName(Button::Restart))->text(), QStringLiteral("Restart"));
    EXPECT_EQ(find<QLabel>("Label1")->text(), QStringLiteral("Name"));
    EXPECT_EQ(find<QLabel>("Label2")->text(), QStringLiteral("Ag"));
    EXPECT_EQ(find<QLabel>("Label3")->text(), QStringLiteral("Turn"));
}

TEST_F(AnyScaleWindow, FontsAreTheDesignsAndTheTextFitsItsBox)
{
    struct Case {
        std::string name;
        qreal points;
    };
    const std::vector<Case> cases = {{"Label1", 6.75},
                                     {"Label3", 6.75},
                                     {boxName(Box::Name, RowIndex{1}), 6},
                                     {boxName(Box::Agility, RowIndex{10}), 6},
                                     {markerName(RowIndex{4}), 6}};
    for (const Case& c : cases) {
        const QFont font = find(c.name)->font();
        EXPECT_EQ(font.pointSizeF(), c.points) << c.name;
        EXPECT_EQ(font.weight(), QFont::Normal) << c.name;
        EXPECT_FALSE(font.italic() || font.underline() || font.strikeOut()) << c.name;
        // Whatever face stands in, a line of text fits the 13-pixel boxes.
        EXPECT_LE(QFontMetrics(font).height(), 13) << c.name << " drawn in " << QFontInfo(font).family().toStdString();
    }
    // Nothing is clipped: every caption fits its control.
    const std::pair<std::string, QString> captions[] = {
        {"cmdStart", "Start Battle"}, {"cmdRestart", "Restart"},        {"Label1", "Name"}, {"Label2", "Ag"},
        {"Label3", "Turn"},           {markerName(RowIndex{1}), "Turn"}};
    for (const auto& [control, caption] : captions) {
        QWidget* widget = find(control);
        EXPECT_LE(widget->fontMetrics().horizontalAdvance(caption), widget->width() - 2) << control;
        EXPECT_LE(widget->fontMetrics().height(), widget->height()) << control;
    }
    // The buttons carry the platform's face and style. Only a caption too
    // wide for its button makes the size smaller; "Next" has room to spare
    // in any face at the platform's size, so it keeps the platform's font.
    for (const Button b : Buttons) {
        QWidget* button = find(buttonName(b));
        const QFont platform = QApplication::font(button);
        SCOPED_TRACE(buttonName(b));
        EXPECT_EQ(button->font().family(), platform.family());
        EXPECT_EQ(button->font().weight(), platform.weight());
        EXPECT_EQ(button->font().italic(), platform.italic());
        EXPECT_LE(button->font().pointSizeF(), platform.pointSizeF());
    }
    EXPECT_EQ(find(buttonName(Button::Next))->font(), QApplication::font(find(buttonName(Button::Next))));
}

TEST_F(AnyScaleWindow, ABattleByMouse)
{
    typeInto(name(1), QStringLiteral("Knight"));
    typeInto(agility(1), QStringLiteral("12"));
    typeInto(agility(2), QStringLiteral("8"));
    random->pushRolls({17, 40, 0, 0, 0, 0, 0, 0, 0, 0});

    click(Button::Start);
    ASSERT_TRUE(running());
    EXPECT_TRUE(marked().empty());
    for (int row = 1; row <= RowCount; ++row) {
        EXPECT_FALSE(name(row)->isEnabled());
        EXPECT_FALSE(agility(row)->isEnabled());
    }
    EXPECT_EQ(name(1)->text(), QStringLiteral("Knight"));
    // Locked boxes take no typing.
    QTest::keyClicks(name(1), QStringLiteral("late"));
    QTest::keyClicks(agility(2), QStringLiteral("5"));
    EXPECT_EQ(name(1)->text(), QStringLiteral("Knight"));
    EXPECT_EQ(agility(2)->text(), QStringLiteral("8"));

    for (const int row : {1, 2, 1}) {
        click(Button::Next);
        EXPECT_EQ(marked(), std::vector<int>{row});
    }

    click(Button::Restart);
    EXPECT_FALSE(running());
    EXPECT_TRUE(find(buttonName(Button::Start))->isEnabled());
    EXPECT_TRUE(marked().empty());
    for (int row = 1; row <= RowCount; ++row) {
        EXPECT_TRUE(name(row)->isEnabled());
        EXPECT_EQ(name(row)->text(), QString());
        EXPECT_EQ(agility(row)->text(), QStringLiteral("0"));
    }
}

TEST_F(AnyWindowManagerWindow, RefusedStartsShowTheirMessageInAPlainModalBox)
{
    struct Case {
        const char* name;
        int row;
        const char* text;
        std::string message;
    };
    const Case cases[] = {
        {"as opened", 1, "0", std::string(AgilityNotPositiveMessage)},
        {"negative", 1, "-5", std::string(AgilityNotPositiveMessage)},
        {"letters in row 3", 3, "fast", agilityNotANumberMessage(RowIndex{3})},
    };
    for (const Case& c : cases) {
        typeInto(agility(1), c.row == 1 ? QString::fromLatin1(c.text) : QStringLiteral("10"));
        if (c.row != 1)
            typeInto(agility(c.row), QString::fromLatin1(c.text));

        bool shown = false;
        whenModal([&](QWidget* modal) {
            shown = true;
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Tavrin")) << c.name;
            EXPECT_EQ(box->text(), toQString(c.message)) << c.name;
            EXPECT_EQ(box->icon(), QMessageBox::NoIcon) << c.name;
            EXPECT_EQ(box->standardButtons(), QMessageBox::Ok) << c.name;
            EXPECT_EQ(box->parentWidget(), window.get()) << c.name;
            EXPECT_TRUE(box->isModal()) << c.name;
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        click(Button::Start);
        EXPECT_TRUE(shown) << c.name;
        EXPECT_FALSE(running()) << c.name;
        EXPECT_TRUE(agility(1)->isEnabled()) << c.name;
        EXPECT_EQ(random->draws(), 0u) << c.name;
    }
}

TEST_F(AnyScaleWindow, TabFollowsTheDesignInBothPhases)
{
    ASSERT_EQ(QApplication::focusWidget(), find(buttonName(Button::Start)));

    std::vector<std::string> setup;
    for (int row = 1; row <= RowCount; ++row) {
        setup.push_back(boxName(Box::Name, RowIndex{row}));
        setup.push_back(boxName(Box::Agility, RowIndex{row}));
    }
    setup.emplace_back(buttonName(Button::Restart));
    setup.emplace_back(buttonName(Button::Start));
    EXPECT_EQ(tabWalk(22), setup);

    std::vector<std::string> backwards(setup.rbegin() + 1, setup.rend());
    backwards.emplace_back(buttonName(Button::Start));
    EXPECT_EQ(tabWalk(22, Qt::ShiftModifier), backwards);

    typeInto(agility(1), QStringLiteral("10"));
    random->pushRolls({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    click(Button::Start);
    ASSERT_TRUE(running());
    find(buttonName(Button::Next))->setFocus();
    EXPECT_EQ(tabWalk(4), (std::vector<std::string>{"cmdRestart", "cmdNext", "cmdRestart", "cmdNext"}));
}

TEST_F(AnyWindowManagerWindow, SpaceEnterAndReturnPressTheFocusedButton)
{
    typeInto(agility(1), QStringLiteral("10"));
    random->pushRolls({95, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    find(buttonName(Button::Start))->setFocus();
    QTest::keyClick(find(buttonName(Button::Start)), Qt::Key_Space);
    ASSERT_TRUE(running());

    find(buttonName(Button::Next))->setFocus();
    QTest::keyClick(find(buttonName(Button::Next)), Qt::Key_Return);
    EXPECT_EQ(marked(), std::vector<int>{1});
    QTest::keyClick(find(buttonName(Button::Restart)), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(running());
}

// A held key presses a button once, whichever key presses it: Qt presses an
// auto-default button again at each repeat of Return or Enter, and a turn
// cannot be taken back. The box a refused start opens stays up through the
// repeats of the key that opened it, and the repeats that come after it are
// gone press nothing either.
TEST_F(Window, AHeldKeyPressesAButtonOnce)
{
    constexpr int Count = 20;
    for (const Repeats repeats : {Repeats::Marked, Repeats::UnmarkedPairs}) {
        for (const Key& key : PressKeys) {
            SCOPED_TRACE(testing::Message()
                         << key.name << (repeats == Repeats::Marked ? ", repeats marked" : ", repeats unmarked"));
            typeInto(agility(1), QStringLiteral("10"));
            random->pushRolls({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
            click(Button::Start);
            ASSERT_TRUE(running());

            for (const Button b : {Button::Next, Button::Restart}) {
                SCOPED_TRACE(buttonName(b));
                CommandCounter counter;
                find(buttonName(b))->setFocus();
                KeyHolder(*window, key, repeats).hold(Count);
                EXPECT_EQ(counter.notices, 1);
            }
            ASSERT_FALSE(running());
            EXPECT_EQ(agility(1)->text(), QStringLiteral("0"));

            const std::size_t draws = random->draws();
            CommandCounter counter;
            KeyHolder holder(*window, key, repeats);
            bool stayedUp = false;
            whenModal([&](QWidget* box) {
                // The keyboard is the box's, on its OK button.
                QWidget* ok = qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok);
                for (int i = 0; i < Count; ++i)
                    holder.repeat(ok);
                QApplication::processEvents();
                stayedUp = box->isVisible();
                // Let go and pressed again, the key answers it.
                holder.release(ok);
                holder.press(ok);
                holder.release(ok);
                EXPECT_TRUE(QTest::qWaitFor([box] { return !box->isVisible(); }, 2000));
            });
            find(buttonName(Button::Start))->setFocus();
            holder.hold(Count);
            QTest::qWait(50);
            EXPECT_TRUE(stayedUp);
            EXPECT_EQ(counter.boxes, 1);
            EXPECT_EQ(counter.notices, 0);
            EXPECT_EQ(random->draws(), draws);
        }
    }
}

// The window reads agility as the desktop's locale writes numbers.
TEST(WindowLocale, ADecimalCommaWhereTheLocaleWritesOne)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto owned = std::make_unique<ScriptedRandom>();
    ScriptedRandom* random = owned.get();
    BattleWindow window(std::move(owned));
    QLocale::setDefault(before);

    window.setBoxText(Box::Agility, RowIndex{1}, "7,5");
    random->pushRolls({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // A refusal would open a message box: close it rather than wait.
    QTimer::singleShot(2000, &window, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    findControl<QPushButton>(window, buttonName(Button::Start))->click();
    EXPECT_TRUE(findControl<QPushButton>(window, buttonName(Button::Next))->isEnabled());
    EXPECT_EQ(random->draws(), 10u);
}

// Real events, through the X server: xdotool types (XTEST, into the window
// that has the keyboard) and clicks on the window the way a user does.
TEST_F(AnyWindowManagerWindow, RealKeysAndClicksThroughTheXServer)
{
    const QString id = QString::number(window->winId());
    const auto xdotool = [&](const QStringList& arguments) {
        run(QStringLiteral("xdotool"), arguments);
        QTest::qWait(50);
    };
    ASSERT_EQ(QApplication::focusWidget(), find(buttonName(Button::Start)));
    // XTEST keys go to the X window with the input focus, which the fixture
    // has waited for; a key sent elsewhere would go astray.
    ASSERT_EQ(xInputFocus(), id);
    xdotool({"key", "Tab", "Tab"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == agility(1); }));
    xdotool({"key", "ctrl+a", "1", "5"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return agility(1)->text() == QStringLiteral("15"); }));

    random->pushRolls({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Start Battle is at (64, 8) with 73 x 17 pixels: click its middle.
    xdotool({"mousemove", "--window", id, "100", "16", "click", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return running(); }));

    find(buttonName(Button::Next))->setFocus();
    xdotool({"key", "space"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return marked() == std::vector<int>{1}; }));
    xdotool({"key", "Tab", "Return"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !running(); }));
}

// Held down through the X server, which repeats the key 25 times a second.
TEST_F(AnyWindowManagerWindow, HoldingReturnOnNextForThreeSecondsGivesOneTurn)
{
    typeInto(agility(1), QStringLiteral("10"));
    random->pushRolls({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    click(Button::Start);
    ASSERT_TRUE(running());
    find(buttonName(Button::Next))->setFocus();
    ASSERT_EQ(xInputFocus(), QString::number(window->winId()));

    CommandCounter counter;
    run(QStringLiteral("xdotool"), {"keydown", "Return"});
    QTest::qWait(3000);
    run(QStringLiteral("xdotool"), {"keyup", "Return"});
    QTest::qWait(200);
    EXPECT_GT(counter.repeats, 20) << "the X server did not repeat the held key";
    EXPECT_EQ(counter.notices, 1);
    EXPECT_EQ(marked(), std::vector<int>{1});
}

TEST_F(AnyWindowManagerWindow, HoldingReturnOnARefusedStartOpensOneBox)
{
    find(buttonName(Button::Start))->setFocus();
    ASSERT_EQ(xInputFocus(), QString::number(window->winId()));

    CommandCounter counter;
    bool stayedUp = false;
    int repeatsIntoTheBox = 0;
    whenModal([&](QWidget* box) {
        const int before = counter.repeats;
        QTest::qWait(2000);
        run(QStringLiteral("xdotool"), {"keyup", "Return"});
        QTest::qWait(200);
        repeatsIntoTheBox = counter.repeats - before;
        stayedUp = box->isVisible();
        // A press of its own answers it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([box] { return !box->isVisible(); }, 2000));
    });
    run(QStringLiteral("xdotool"), {"keydown", "Return"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.boxes > 0 && !QApplication::activeModalWidget(); }, 8000));
    run(QStringLiteral("xdotool"), {"keyup", "Return"});
    QTest::qWait(500);
    EXPECT_GT(repeatsIntoTheBox, 10) << "the X server did not repeat the held key";
    EXPECT_TRUE(stayedUp);
    EXPECT_EQ(counter.boxes, 1);
    EXPECT_FALSE(running());
}

TEST_F(AnyWindowManagerWindow, TellsTheWindowManagerWhatFrameItWants)
{
    const QString id = QString::number(window->winId());
    const QString properties = run(QStringLiteral("xprop"), {"-id", id});

    EXPECT_TRUE(properties.contains(QRegularExpression("_NET_WM_WINDOW_TYPE\\(ATOM\\) = _NET_WM_WINDOW_TYPE_UTILITY")))
        << properties.toStdString();
    EXPECT_TRUE(properties.contains(QRegularExpression("_NET_WM_STATE\\(ATOM\\) = .*_NET_WM_STATE_SKIP_TASKBAR")));
    // flags: functions and decorations; functions: move (4) and close (32);
    // decorations: border (2) and title (8).
    EXPECT_TRUE(properties.contains("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x24, 0xa, 0x0, 0x0"));
    EXPECT_TRUE(properties.contains("program specified minimum size: 145 by 249"));
    EXPECT_TRUE(properties.contains("program specified maximum size: 145 by 249"));

    const QString info = run(QStringLiteral("xwininfo"), {"-id", id});
    EXPECT_TRUE(info.contains(QRegularExpression("Width: 145\\b")));
    EXPECT_TRUE(info.contains(QRegularExpression("Height: 249\\b")));
    EXPECT_TRUE(info.contains("Map State: IsViewable"));
}

namespace {

struct AccessibilityEvent {
    std::string object; // its object name
    QAccessible::Event type;
    QAccessible::Role role;
    QString name; // the object's accessible name when the event came
};

std::vector<AccessibilityEvent> accessibilityEvents;

void recordAccessibilityEvent(QAccessibleEvent* event)
{
    QAccessibleInterface* accessible = event->accessibleInterface();
    if (event->object() && accessible)
        accessibilityEvents.push_back({event->object()->objectName().toStdString(), event->type(), accessible->role(),
                                       accessible->text(QAccessible::Name)});
}

// What Orca speaks: a notification that becomes showing, with its name.
std::vector<QString> notificationsShown()
{
    std::vector<QString> shown;
    for (const AccessibilityEvent& e : accessibilityEvents) {
        if (e.type == QAccessible::ObjectShow && e.role == QAccessible::Notification)
            shown.push_back(e.name);
    }
    return shown;
}

QString accessibleName(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// Records the accessibility events while it lives.
class EventRecorder {
public:
    EventRecorder() : previous_(QAccessible::installUpdateHandler(recordAccessibilityEvent))
    {
        accessibilityEvents.clear();
    }
    ~EventRecorder() { QAccessible::installUpdateHandler(previous_); }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

private:
    QAccessible::UpdateHandler previous_;
};

} // namespace

TEST_F(WithOrWithoutBusWindow, EveryControlHasAnAccessibleNameAndRole)
{
    struct Case {
        std::string name;
        QString spoken;
        QAccessible::Role role;
    };
    std::vector<Case> cases = {
        {"cmdStart", "Start Battle", QAccessible::Button},     {"cmdNext", "Next", QAccessible::Button},
        {"cmdRestart", "Restart", QAccessible::Button},        {"Label1", "Name column", QAccessible::StaticText},
        {"Label2", "Agility column", QAccessible::StaticText}, {"Label3", "Turn column", QAccessible::StaticText},
    };
    for (int row = 1; row <= RowCount; ++row) {
        const QString number = QString::number(row);
        cases.push_back({boxName(Box::Name, RowIndex{row}), "Name, row " + number, QAccessible::EditableText});
        cases.push_back({boxName(Box::Agility, RowIndex{row}), "Agility, row " + number, QAccessible::EditableText});
        // Only a marked row's marker speaks of the turn.
        cases.push_back({markerName(RowIndex{row}), "Row " + number + " waiting", QAccessible::StaticText});
    }
    for (const Case& c : cases) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(find(c.name));
        ASSERT_NE(accessible, nullptr) << c.name;
        EXPECT_EQ(accessible->text(QAccessible::Name), c.spoken) << c.name;
        EXPECT_EQ(accessible->role(), c.role) << c.name;
    }
    // A window, whose role a screen reader says as it opens; not a filler.
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window.get());
    EXPECT_EQ(frame->text(QAccessible::Name), QStringLiteral("Tavrin"));
    EXPECT_EQ(frame->role(), QAccessible::Window);
    // What the user typed is the box's value, next to its name.
    typeInto(agility(4), QStringLiteral("12"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(agility(4))->text(QAccessible::Value), QStringLiteral("12"));
}

// While the refusal box is up, the table under it is out of reach by every
// way in: an accessibility action (which clicks a tenth of a second later,
// also after the box is gone), keys and clicks sent to a button, a click
// made by a program.
TEST_F(WithOrWithoutBusWindow, NoCommandRunsWhileTheMessageBoxIsUp)
{
    const auto accessiblePress = [](QPushButton* button) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        ASSERT_NE(accessible->actionInterface(), nullptr);
        ASSERT_TRUE(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    struct Way {
        const char* name;
        std::function<void(QPushButton*)> press;
        bool dismissAtOnce; // the box goes before the press can take effect
    };
    const Way ways[] = {
        {"accessibility Press", accessiblePress, false},
        {"accessibility Press, then the box dismissed", accessiblePress, true},
        {"Return", [](QPushButton* button) { QTest::keyClick(button, Qt::Key_Return); }, false},
        {"Space", [](QPushButton* button) { QTest::keyClick(button, Qt::Key_Space); }, false},
        {"mouse", [](QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }, false},
        {"a program's click()", [](QPushButton* button) { button->click(); }, false},
    };
    typeInto(name(2), QStringLiteral("Knight"));
    typeInto(agility(2), QStringLiteral("8"));
    for (const Way& way : ways) {
        for (const Button target : {Button::Restart, Button::Start}) {
            SCOPED_TRACE(testing::Message() << way.name << " on " << buttonName(target));
            CommandCounter counter;
            bool stayedUp = false;
            whenModal([&](QWidget* box) {
                way.press(find<QPushButton>(buttonName(target)));
                if (way.dismissAtOnce) {
                    box->close();
                    return;
                }
                QTest::qWait(300);
                stayedUp = box->isVisible();
                EXPECT_EQ(QApplication::activeModalWidget(), box);
                EXPECT_EQ(name(2)->text(), QStringLiteral("Knight"));
                EXPECT_EQ(counter.boxes, 1);
                EXPECT_EQ(counter.notices, 0);
            });
            click(Button::Start);
            QTest::qWait(300);
            EXPECT_TRUE(stayedUp || way.dismissAtOnce);
            EXPECT_EQ(counter.boxes, 1);
            EXPECT_EQ(counter.notices, 0);
            EXPECT_EQ(name(2)->text(), QStringLiteral("Knight"));
            EXPECT_EQ(agility(2)->text(), QStringLiteral("8"));
            EXPECT_FALSE(running());
        }
    }
}

// With an accessibility bus, as under a screen reader.
TEST_F(AccessibleWindow, AScreenReaderIsToldWhatEachCommandDid)
{
    ASSERT_TRUE(QAccessible::isActive()) << "needs an active accessibility bus";
    EventRecorder recorder;

    // Refused: the message box speaks for itself, and nothing else is said.
    whenModal([](QWidget* modal) {
        QTest::mouseClick(qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Ok), Qt::LeftButton);
    });
    click(Button::Start);
    EXPECT_EQ(notificationsShown(), std::vector<QString>{});
    // The box is gone; the focus checks below need the window's focus back.
    waitForTheXFocus();
    ASSERT_TRUE(window->isActiveWindow());

    typeInto(name(1), QStringLiteral("Knight"));
    typeInto(agility(1), QStringLiteral("12"));
    typeInto(agility(2), QStringLiteral("8"));
    random->pushRolls({17, 40, 0, 0, 0, 0, 0, 0, 0, 0});
    accessibilityEvents.clear();
    auto* next = find<QPushButton>(buttonName(Button::Next));
    find(buttonName(Button::Start))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(running());
    EXPECT_EQ(notificationsShown(), std::vector<QString>{"Battle started"});
    EXPECT_EQ(QApplication::focusWidget(), next);

    // Knight (12, rolls 17) and an unnamed row 2 (8, rolls 40), by hand: row
    // 1 reaches 101 after 7 ticks; row 2 104 after 1; row 1 109 after 8; row
    // 2 exactly 100 after 4; row 1 105 after 4, and 101 after 8 more.
    struct Turn {
        int row;
        QString said;
    };
    const std::vector<Turn> turns = {{1, "Knight has the turn"}, {2, "Row 2 has the turn"},
                                     {1, "Knight has the turn"}, {2, "Row 2 has the turn"},
                                     {1, "Knight has the turn"}, {1, "Knight has the turn"}};
    for (std::size_t i = 0; i < turns.size(); ++i) {
        accessibilityEvents.clear();
        QTest::keyClick(next, Qt::Key_Space);
        ASSERT_EQ(marked(), std::vector<int>{turns[i].row}) << "turn " << i + 1;
        // Said once each time, the same row's second turn in a row too.
        EXPECT_EQ(notificationsShown(), std::vector<QString>{turns[i].said}) << "turn " << i + 1;
        EXPECT_EQ(QApplication::focusWidget(), next) << "turn " << i + 1;

        // Reviewing the markers: only the marked one speaks of the turn, and
        // none holds punctuation that would be read out as a word.
        for (int row = 1; row <= RowCount; ++row) {
            const QString spoken = accessibleName(find(markerName(RowIndex{row})));
            EXPECT_EQ(spoken, row == turns[i].row ? turns[i].said : QStringLiteral("Row %1 waiting").arg(row))
                << "turn " << i + 1;
            EXPECT_FALSE(spoken.contains(QRegularExpression(QStringLiteral("[[:punct:]]")))) << spoken.toStdString();
        }
    }

    accessibilityEvents.clear();
    click(Button::Restart);
    EXPECT_EQ(notificationsShown(), std::vector<QString>{"Table cleared"});
    EXPECT_EQ(accessibleName(find(markerName(RowIndex{1}))), QStringLiteral("Row 1 waiting"));

    // The notice never took the focus, a place in the tab order or a pixel.
    const QLabel* notice = nullptr;
    for (QLabel* label : window->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (QAccessible::queryAccessibleInterface(label)->role() == QAccessible::Notification)
            notice = label;
    }
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->size(), QSize(0, 0));
    EXPECT_EQ(notice->focusPolicy(), Qt::NoFocus);
}

// What a screen reader is told leaves no trace on the screen: Restart on the
// opening table changes nothing else, so the window must look the same.
TEST_F(Window, WhatTheScreenReaderIsToldShowsNoPixel)
{
    const QImage before = window->grab().toImage();
    find<QPushButton>(buttonName(Button::Restart))->click();
    QApplication::processEvents();
    EXPECT_EQ(window->grab().toImage(), before);
    EXPECT_EQ(QApplication::focusWidget(), find(buttonName(Button::Start)));
}

// Orca takes a focus that comes just after a caret move in the same box for
// old news, and keeps quiet: the first Tab into each fresh box must be a
// focus change alone.
TEST_F(AccessibleWindow, TheFirstTabIntoAFreshBoxIsAFocusChangeAlone)
{
    ASSERT_TRUE(QAccessible::isActive()) << "needs an active accessibility bus";
    EventRecorder recorder;
    std::vector<std::string> boxes;
    for (int row = 1; row <= RowCount; ++row) {
        boxes.push_back(boxName(Box::Name, RowIndex{row}));
        boxes.push_back(boxName(Box::Agility, RowIndex{row}));
    }
    ASSERT_EQ(QApplication::focusWidget(), find(buttonName(Button::Start)));
    for (const std::string& box : boxes) {
        accessibilityEvents.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget()->objectName().toStdString(), box);
        bool focused = false;
        for (const AccessibilityEvent& e : accessibilityEvents) {
            if (e.object != box)
                continue;
            if (e.type == QAccessible::Focus)
                focused = true;
            EXPECT_FALSE(!focused && e.type == QAccessible::TextCaretMoved) << box << ": caret moved before the focus";
        }
        EXPECT_TRUE(focused) << box;
    }
}

namespace {

// Where the X server has `widget`'s top-left pixel on the screen.
QPoint xScreenPosition(const QWidget& widget)
{
    const QString info = run(QStringLiteral("xwininfo"), {"-id", QString::number(widget.window()->winId())});
    const QRegularExpressionMatch x =
        QRegularExpression(QStringLiteral("Absolute upper-left X: +(-?\\d+)")).match(info);
    const QRegularExpressionMatch y =
        QRegularExpression(QStringLiteral("Absolute upper-left Y: +(-?\\d+)")).match(info);
    EXPECT_TRUE(x.hasMatch() && y.hasMatch()) << info.toStdString();
    return QPoint(x.captured(1).toInt(), y.captured(1).toInt()) + widget.mapTo(widget.window(), QPoint(0, 0));
}

} // namespace

// On a screen smaller than the box, the box still shows its message and its
// OK button whole, where the X server puts them.
TEST_F(TinyScreenWindow, TheMessageBoxStaysOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_EQ(screen.size(), QSize(160, 120)) << "needs a 160x120 screen";

    QRect ok;
    QRect text;
    whenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        QWidget* button = box->button(QMessageBox::Ok);
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        // The box is placed once the window manager has framed it.
        (void)QTest::qWaitFor(
            [&] {
                ok = QRect(xScreenPosition(*button), button->size());
                text = QRect(xScreenPosition(*label), label->size());
                return screen.contains(ok) && screen.contains(text);
            },
            6000);
        QTest::mouseClick(button, Qt::LeftButton);
    });
    click(Button::Start);
    EXPECT_TRUE(screen.contains(ok)) << "OK at " << ok.x() << "," << ok.y() << " " << ok.width() << "x" << ok.height();
    EXPECT_TRUE(screen.contains(text)) << "text at " << text.x() << "," << text.y() << " " << text.width() << "x"
                                       << text.height();
}

// At QT_SCALE_FACTOR=2 every pixel doubles.
TEST_F(ScaledWindow, AtTwiceTheScaleEverythingIsTwiceAsLarge)
{
    ASSERT_EQ(qEnvironmentVariable("QT_SCALE_FACTOR"), QStringLiteral("2"));
    EXPECT_EQ(window->devicePixelRatio(), 2.0);
    EXPECT_EQ(window->size(), QSize(145, 249)); // in device-independent pixels

    const QString info = run(QStringLiteral("xwininfo"), {"-id", QString::number(window->winId())});
    EXPECT_TRUE(info.contains(QRegularExpression("Width: 290\\b"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Height: 498\\b"))) << info.toStdString();
    const QString properties = run(QStringLiteral("xprop"), {"-id", QString::number(window->winId())});
    EXPECT_TRUE(properties.contains("program specified minimum size: 290 by 498"));
    EXPECT_TRUE(properties.contains("program specified maximum size: 290 by 498"));

    // Drawn at twice the pixels, not blown up: the backing store has them.
    const QImage image = window->grab().toImage();
    EXPECT_EQ(image.size(), QSize(290, 498));
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrin"));
    testing::InitGoogleTest(&argc, argv);
    return runSelectedTests();
}
