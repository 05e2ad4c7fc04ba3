// What a blind user hears: the real Orca screen reader reads the window while
// a battle is played with real key presses (XTEST, into the focused window).
// Runs under tools/with-x-server --accessibility. The launcher of Orca comes
// in ORCA_LAUNCHER, the program itself in TAVRIN_PROGRAM.

#include "battle_window.h"
#include "form_design.h"
#include "messages.h"
#include "orca_session.h"
#include "screen_reader.h"
#include "scripted_random.h"
#include "selected_tests.h"
#include "window_controls.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace tavrin;

namespace {

constexpr int PatienceMs = static_cast<int>(OrcaSession::Patience.count());
constexpr auto Patience = OrcaSession::Patience;

// Runs xdotool to its end, keeping the event loop going meanwhile: Orca asks
// the window about every key while it is on its way.
void xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(runEventsUntil([&] { return process.state() == QProcess::NotRunning; }, Patience))
        << "xdotool " << arguments.join(' ').toStdString();
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

class ScreenReader : public testing::Test {
protected:
    void SetUp() override
    {
        const QString launcher = qEnvironmentVariable("ORCA_LAUNCHER");
        ASSERT_FALSE(launcher.isEmpty()) << "ORCA_LAUNCHER names the Orca launcher";
        orca = std::make_unique<OrcaSession>(launcher);
    }

    void startOrca() { ASSERT_TRUE(orca->start()) << orca->problem().toStdString(); }

    // Presses keys and waits until Orca speaks `expected` in answer.
    void pressAndHear(const QStringList& keys, const QString& expected)
    {
        const qsizetype before = orca->spokenCount();
        QStringList arguments{QStringLiteral("key")};
        arguments += keys;
        xdotool(arguments);
        EXPECT_TRUE(orca->waitFor(expected, before))
            << "after " << keys.join(' ').toStdString() << " Orca said " << orca->transcript(before).toStdString()
            << ", not '" << expected.toStdString() << "'";
    }

    void expectSpokenInOrder(const QStringList& expected, qsizetype from)
    {
        qsizetype at = from;
        for (const QString& text : expected) {
            const auto found = orca->waitFor(text, at);
            ASSERT_TRUE(found) << "Orca said " << orca->transcript(from).toStdString() << ", without '"
                               << text.toStdString() << "' in its place";
            at = *found + 1;
        }
    }

    std::unique_ptr<OrcaSession> orca;
};

// The names a screen reader gives the boxes, in the order Tab visits them.
QStringList boxesInTabOrder()
{
    QStringList names;
    for (int row = 1; row <= RowCount; ++row) {
        names << QStringLiteral("Name, row %1 text.").arg(row) << QStringLiteral("Agility, row %1 text.").arg(row);
    }
    return names;
}

} // namespace

// Orca runs first; the window opens under it, is filled in and played by
// keyboard alone, and every step is heard.
TEST_F(ScreenReader, HearsAKeyboardBattleFromOpenToRestart)
{
    startOrca();
    if (HasFatalFailure())
        return;

    // Rows: Aldric (agility 20, rolls 40), Brenna (8, rolls 0), a third
    // without a name (10, rolls 45). Worked by hand, tick by tick:
    // row 1 reaches 100 after 3 ticks; then row 3 after 3 more (105); row 1
    // after 2 (100); row 1 again after 5, ahead of row 2 at 104 in row
    // order; then row 2, already at 104, without a tick.
    auto random = std::make_unique<ScriptedRandom>();
    random->pushRolls({40, 0, 45, 0, 0, 0, 0, 0, 0, 0});
    const qsizetype beforeOpen = orca->spokenCount();
    BattleWindow window(std::move(random));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(runEventsUntil([&] { return window.isActiveWindow(); }, Patience));

    // The window's title with its role, then the focused button.
    expectSpokenInOrder({QStringLiteral("Tavrin frame."), QStringLiteral("Start Battle push button.")}, beforeOpen);
    if (HasFatalFailure())
        return;

    const auto box = [&](Box b, int row) { return findControl<QLineEdit>(window, boxName(b, RowIndex{row})); };
    struct Row {
        QString name, agility;
    };
    const std::vector<Row> typed = {{"Aldric", "20"}, {"Brenna", "8"}, {"", "10"}};

    // Each box speaks its name on the first Tab; the first rows are typed in
    // on the way (a Tab into a box selects its text, so typing replaces it).
    const QStringList boxes = boxesInTabOrder();
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        pressAndHear({QStringLiteral("Tab")}, boxes[i]);
        const int row = static_cast<int>(i / 2) + 1;
        const bool isName = i % 2 == 0;
        if (row > static_cast<int>(typed.size()))
            continue;
        const QString text =
            isName ? typed[static_cast<std::size_t>(row - 1)].name : typed[static_cast<std::size_t>(row - 1)].agility;
        if (text.isEmpty())
            continue;
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
        QLineEdit* edited = box(isName ? Box::Name : Box::Agility, row);
        EXPECT_TRUE(runEventsUntil([&] { return edited->text() == text; }, Patience))
            << boxes[i].toStdString() << " holds '" << edited->text().toStdString() << "'";
    }
    pressAndHear({QStringLiteral("Tab")}, QStringLiteral("Restart push button."));
    pressAndHear({QStringLiteral("Tab")}, QStringLiteral("Start Battle push button."));

    auto* next = findControl<QPushButton>(window, buttonName(Button::Next));
    pressAndHear({QStringLiteral("space")}, QStringLiteral("notification Battle started."));
    ASSERT_TRUE(runEventsUntil([&] { return QApplication::focusWidget() == next; }, Patience));

    // The row the window marks, read off its markers, not from what Orca said.
    struct Turn {
        int row;
        QString heard;
    };
    const std::vector<Turn> turns = {{1, "notification Aldric has the turn."},
                                     {3, "notification Row 3 has the turn."},
                                     {1, "notification Aldric has the turn."},
                                     {1, "notification Aldric has the turn."},
                                     {2, "notification Brenna has the turn."}};
    for (std::size_t i = 0; i < turns.size(); ++i) {
        pressAndHear({QStringLiteral("space")}, turns[i].heard);
        EXPECT_EQ(markedRows(window), std::vector<int>{turns[i].row}) << "turn " << i + 1;
        EXPECT_EQ(QApplication::focusWidget(), next) << "turn " << i + 1;
    }

    pressAndHear({QStringLiteral("Tab")}, QStringLiteral("Restart push button."));
    pressAndHear({QStringLiteral("space")}, QStringLiteral("notification Table cleared."));
    EXPECT_TRUE(markedRows(window).empty());
}

// A refused start clicked with the mouse: whichever of the box's events Orca
// handles first, the refusal itself is spoken, not the OK button alone.
TEST_F(ScreenReader, HearsTheRefusalOfAClickedStart)
{
    startOrca();
    if (HasFatalFailure())
        return;
    const qsizetype beforeOpen = orca->spokenCount();
    BattleWindow window(std::make_unique<ScriptedRandom>());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(runEventsUntil([&] { return window.isActiveWindow(); }, Patience));
    expectSpokenInOrder({QStringLiteral("Start Battle push button.")}, beforeOpen);
    if (HasFatalFailure())
        return;

    auto* start = findControl<QPushButton>(window, buttonName(Button::Start));
    const QString message = toQString(AgilityNotPositiveMessage);
    for (int click = 1; click <= 6; ++click) {
        const qsizetype before = orca->spokenCount();
        // The box runs its own event loop: it is heard and answered from there.
        bool answered = false;
        QTimer whenUp;
        whenUp.setInterval(20);
        QObject::connect(&whenUp, &QTimer::timeout, [&] {
            if (!QApplication::activeModalWidget())
                return;
            whenUp.stop();
            EXPECT_TRUE(runEventsUntil([&] { return orca->transcript(before).contains(message); }, Patience))
                << "click " << click << ": Orca said " << orca->transcript(before).toStdString();
            // Where Orca takes the box's appearance for old news, the focus on
            // its button is all it speaks: the button says why too, in the
            // description it offers the screen reader.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QAccessibleInterface* ok = QAccessible::queryAccessibleInterface(box->button(QMessageBox::Ok));
            ASSERT_NE(ok, nullptr);
            EXPECT_EQ(ok->text(QAccessible::Description), message) << "click " << click;
            xdotool({QStringLiteral("key"), QStringLiteral("Return")});
            answered = true;
        });
        whenUp.start();
        const QPoint at = start->mapToGlobal(start->rect().center());
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                 QStringLiteral("1")});
        ASSERT_TRUE(runEventsUntil([&] { return answered && QApplication::activeModalWidget() == nullptr; }, Patience))
            << "click " << click << ": " << (answered ? "Return left the box up" : "no box came up");
        ASSERT_TRUE(runEventsUntil([&] { return window.isActiveWindow(); }, Patience)) << "click " << click;
    }
}

namespace {

// How a command is given.
enum class Way { ClickFromAnotherControl, Space, Enter };

const char* wayName(Way way)
{
    switch (way) {
    case Way::ClickFromAnotherControl: return "click from another control";
    case Way::Space: return "Space";
    case Way::Enter: return "Enter";
    }
    return "";
}

} // namespace

// Every command by every way in, each heard after Orca has dealt with the
// focus change that came with it: a click moves the focus to the clicked
// button first, and Orca drops much of what is queued when it handles a new
// focus. The cases run in this order, each leaving the table as the next
// needs it.
TEST_F(ScreenReader, HearsEveryCommandHoweverItIsPressed)
{
    startOrca();
    if (HasFatalFailure())
        return;
    auto random = std::make_unique<ScriptedRandom>();
    for (int start = 0; start < 3; ++start)
        random->pushRolls({40, 0, 45, 0, 0, 0, 0, 0, 0, 0});
    const qsizetype beforeOpen = orca->spokenCount();
    BattleWindow window(std::move(random));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(runEventsUntil([&] { return window.isActiveWindow(); }, Patience));
    expectSpokenInOrder({QStringLiteral("Start Battle push button.")}, beforeOpen);
    if (HasFatalFailure())
        return;

    auto* name = findControl<QLineEdit>(window, boxName(Box::Name, RowIndex{1}));
    auto* agility = findControl<QLineEdit>(window, boxName(Box::Agility, RowIndex{1}));
    const auto button = [&](Button b) { return findControl<QPushButton>(window, buttonName(b)); };
    // Puts the focus on `control`, where it is not yet, and waits until Orca
    // has said so: a key
    // then presses a button that already had the focus.
    const auto focusOn = [&](QWidget* control, const QString& heard) {
        if (control->hasFocus())
            return true;
        const qsizetype before = orca->spokenCount();
        control->setFocus(Qt::TabFocusReason);
        return orca->waitFor(heard, before).has_value();
    };

    // Row 1 alone can act (every other agility stays 0): each Next gives it
    // the turn, and each turn is announced anew.
    const QString started = QStringLiteral("notification Battle started.");
    const QString turn = QStringLiteral("notification Aldric has the turn.");
    const QString cleared = QStringLiteral("notification Table cleared.");
    struct Case {
        Button command;
        Way way;
        QWidget* from; // where the focus is before a click
        QString fromHeard;
        QString heard;
        bool running; // whether the battle runs afterwards
    };
    const std::vector<Case> cases = {
        {Button::Start, Way::Space, nullptr, {}, started, true},
        {Button::Next, Way::Space, nullptr, {}, turn, true},
        {Button::Restart, Way::Space, nullptr, {}, cleared, false},
        {Button::Start, Way::Enter, nullptr, {}, started, true},
        {Button::Next, Way::Enter, nullptr, {}, turn, true},
        {Button::Restart, Way::Enter, nullptr, {}, cleared, false},
        {Button::Start, Way::ClickFromAnotherControl, button(Button::Restart), QStringLiteral("Restart push button."),
         started, true},
        {Button::Next, Way::ClickFromAnotherControl, button(Button::Restart), QStringLiteral("Restart push button."),
         turn, true},
        {Button::Restart, Way::ClickFromAnotherControl, button(Button::Next), QStringLiteral("Next push button."),
         cleared, false},
    };
    for (const Case& c : cases) {
        QPushButton* pressed = button(c.command);
        const std::string what = pressed->text().toStdString() + " by " + wayName(c.way);
        // A full table: Restart then changes about sixty things at once,
        // more than Orca handles without dropping events.
        if (c.command == Button::Start) {
            for (int row = 2; row <= RowCount; ++row)
                findControl<QLineEdit>(window, boxName(Box::Name, RowIndex{row}))->setText(QStringLiteral("Extra"));
            name->setText(QStringLiteral("Aldric"));
            agility->setText(QStringLiteral("20"));
        }
        if (c.way == Way::ClickFromAnotherControl) {
            ASSERT_TRUE(focusOn(c.from, c.fromHeard))
                << what << ": Orca did not say '" << c.fromHeard.toStdString() << "'";
        } else {
            ASSERT_TRUE(focusOn(pressed, pressed->text() + QStringLiteral(" push button.")))
                << what << ": Orca did not say the button's name";
        }

        const qsizetype before = orca->spokenCount();
        if (c.way == Way::ClickFromAnotherControl) {
            const QPoint at = pressed->mapToGlobal(pressed->rect().center());
            xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                     QStringLiteral("click"), QStringLiteral("1")});
        } else {
            xdotool({QStringLiteral("key"), c.way == Way::Space ? QStringLiteral("space") : QStringLiteral("Return")});
        }
        const auto heard = orca->waitFor(c.heard, before);
        EXPECT_TRUE(heard) << what << ": Orca said " << orca->transcript(before).toStdString() << ", not '"
                           << c.heard.toStdString() << "'";
        EXPECT_EQ(!markedRows(window).empty() || button(Button::Next)->isEnabled(), c.running) << what;
        if (c.command == Button::Next) {
            EXPECT_EQ(markedRows(window), std::vector<int>{1}) << what;
        }
    }
}

// The program itself, started before Orca: Orca still reaches it.
TEST_F(ScreenReader, ReachesTheProgramStartedBeforeIt)
{
    const QString program = qEnvironmentVariable("TAVRIN_PROGRAM");
    ASSERT_FALSE(program.isEmpty()) << "TAVRIN_PROGRAM names the program";

    QProcess tavrin;
    tavrin.setProcessChannelMode(QProcess::ForwardedChannels);
    // Nothing of this test process's own accessibility set-up.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
    tavrin.setProcessEnvironment(environment);
    tavrin.start(program, {});
    ASSERT_TRUE(tavrin.waitForStarted(PatienceMs));
    const auto activeWindowName = [] {
        QProcess process;
        process.start(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
        process.waitForFinished(10'000);
        return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    };
    ASSERT_TRUE(runEventsUntil([&] { return activeWindowName() == QStringLiteral("Tavrin"); }, Patience));

    startOrca();
    if (!HasFatalFailure()) {
        // Key echo, focus and the box's name: all of it only if Orca sees the
        // program at all.
        pressAndHear({QStringLiteral("Tab")}, QStringLiteral("Name, row 1 text."));
        pressAndHear({QStringLiteral("Tab")}, QStringLiteral("Agility, row 1 text."));
    }
    tavrin.terminate();
    tavrin.waitForFinished(PatienceMs);
}

// The log lines Orca writes, as recorded from Orca 43.
TEST(OrcaLog, TheSpokenTextIsReadOffEachSpeechLine)
{
    struct Case {
        const char* name;
        QString line;
        std::optional<QString> spoken;
    };
    const std::vector<Case> cases = {
        {"utterance", "19:33:55.081134 - SPEECH OUTPUT: 'notification Aldric has the turn.'{'established': False}",
         QStringLiteral("notification Aldric has the turn.")},
        {"key echo", "19:33:54.013033 - SPEECH OUTPUT: 'space ' {'established': False}", QStringLiteral("space ")},
        {"quote inside", "19:33:55.081134 - SPEECH OUTPUT: 'O'Brien has the turn.'{'established': False}",
         QStringLiteral("O'Brien has the turn.")},
        {"another voice", "19:33:55.081134 - SPEECH OUTPUT: 'Tavrin' voice=uppercase{'average-pitch': 5.6}",
         QStringLiteral("Tavrin")},
        {"not speech", "19:33:55.081134 - SPEECH: Last spoke 0.9512 seconds ago", std::nullopt},
        {"bad content", "19:36:28.663998 - SPEECH: bad content sent to speak(): '[push button | Next]'", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrcaSession::spokenText(c.line), c.spoken) << c.name;
}

// Orca 43 and Orca 48 say the same things in words a little apart, as
// recorded from each.
TEST(OrcaLog, BothOrcaVersionsWordsAreTheSamePlainWords)
{
    struct Case {
        const char* name;
        QString orca43, orca48, plain;
    };
    const std::vector<Case> cases = {
        {"button", "Start Battle push button.", "Start Battle button.", "Start Battle button"},
        {"window title", "Tavrin frame.", "Tavrin frame", "Tavrin frame"},
        {"box", "Name, row 1 text.", "Name, row 1 text.", "Name, row 1 text"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OrcaSession::plainWords(c.orca43), c.plain) << c.name;
        EXPECT_EQ(OrcaSession::plainWords(c.orca48), c.plain) << c.name;
    }
}

namespace {

// Qt's accessibility bridge gives Orca 100 ms to answer each key, and hands
// the key on regardless after a warning; on a busy machine that warning comes
// by the dozen and says nothing about the test.
QtMessageHandler standardHandler = nullptr;

void dropKeyTimeoutWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QStringLiteral("QSpiApplication::keyEventError")))
        return;
    standardHandler(type, context, message);
}

} // namespace

int main(int argc, char* argv[])
{
    standardHandler = qInstallMessageHandler(dropKeyTimeoutWarnings);
    // As the program does: the QApplication starts before Orca in both tests.
    reachScreenReadersStartedLater();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrin"));
    testing::InitGoogleTest(&argc, argv);
    return runSelectedTests();
}
