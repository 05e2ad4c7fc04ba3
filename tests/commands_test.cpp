/*
 * Drives BattleCommands over an in-memory window and checks what each command leaves in the boxes,
 * buttons, markers, messages, announcements and the engine. The tests type into the form, queue
 * rolls in the scripted random source, then call startBattle, next and restart on the same
 * objects. Rolls are queued before the start that draws them: a start that goes through takes ten,
 * a refused one none. Two tables cover the refused starts and the wording of the turn notice, the
 * latter without any window.
 */
#include "battle_commands.h"
#include "command_printers.h"
#include "form_design.h"
#include "memory_form.h"
#include "messages.h"
#include "scripted_random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tavrin;

namespace {

// A window as it opens, with commands over it that draw from a script.
class Battle : public testing::Test {
protected:
    // The lambda runs while `commands` is being initialised: it keeps a plain pointer to the
    // random source, then hands ownership over. Tests can so queue rolls and count draws on an
    // object that they no longer own.
    explicit Battle(char decimalSeparator = '.')
        : commands(form, decimalSeparator, [this] {
              auto owned = std::make_unique<ScriptedRandom>();
              random = owned.get();
              return owned;
          }())
    {}

    void typeAgility(int row, const std::string& text) { form.type(Box::Agility, RowIndex{row}, text); }
    void typeName(int row, const std::string& text) { form.type(Box::Name, RowIndex{row}, text); }

    // The rows whose marker reads "Turn".
    std::vector<int> marked() const
    {
        // Rows are gathered in ascending order. A caption that is neither "Turn" nor empty fails
        // the test here, so comparing the result with a single row speaks for all the markers.
        std::vector<int> rows;
        for (int row = 1; row <= RowCount; ++row) {
            const std::string& caption = form.marker(RowIndex{row}).text;
            if (caption == TurnMarkerText)
                rows.push_back(row);
            else
                EXPECT_EQ(caption, "") << "row " << row;
        }
        return rows;
    }

    // Checks every control that depends on the phase. In Setup the boxes and Start are enabled and
    // Next is not; in Running it is the other way round. Restart stays enabled in both.
    void expectPhase(bool running) const
    {
        for (int row = 1; row <= RowCount; ++row) {
            EXPECT_EQ(form.box(Box::Name, RowIndex{row}).enabled, !running) << "row " << row;
            EXPECT_EQ(form.box(Box::Agility, RowIndex{row}).enabled, !running) << "row " << row;
        }
        EXPECT_EQ(form.button(Button::Start).enabled, !running);
        EXPECT_EQ(form.button(Button::Next).enabled, running);
        EXPECT_TRUE(form.button(Button::Restart).enabled);
    }

    // The order of these three members matters, since they are initialised in this order. `form`
    // has to exist before `commands` is built over it. `random` has to come before `commands` too:
    // declared after it, its nullptr initialiser would run last and wipe out the pointer that the
    // lambda stored.
    MemoryForm form;
    // Not owned; good only as long as `commands` lives.
    ScriptedRandom* random = nullptr;
    BattleCommands commands;
};

// TEST_F builds its fixture without arguments, so another decimal separator takes a class of its
// own.
class CommaLocaleBattle : public Battle {
protected:
    CommaLocaleBattle() : Battle(',') {}
};

// A text to type into the agility box of one row.
struct Texts {
    int row;
    const char* text;
};

using Reason = StartRefusal::Reason;

// One refused start. Rows that `agility` does not list keep the "0" they open with, which is why
// row 1 has to be given a good value before a later row can be the one at fault.
struct RefusedStart {
    const char* name;
    std::vector<Texts> agility;
    std::string message;
    StartRefusal refusal;
};

// Battle is already a testing::Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class RefusedStartTest : public Battle, public testing::WithParamInterface<RefusedStart> {};

} // namespace

// The "0" in each agility box is a real starting value: a start straight away is refused because
// row 1 is not positive, as the AsOpened case below shows.
TEST_F(Battle, OpensInSetup)
{
    expectPhase(false);
    for (int row = 1; row <= RowCount; ++row) {
        EXPECT_EQ(form.box(Box::Name, RowIndex{row}).text, "");
        EXPECT_EQ(form.box(Box::Agility, RowIndex{row}).text, "0");
    }
    EXPECT_TRUE(marked().empty());
    EXPECT_TRUE(form.messages().empty());
}

TEST_P(RefusedStartTest, ShowsOneMessageAndChangesNothing)
{
    const RefusedStart& c = GetParam();
    for (const Texts& t : c.agility)
        typeAgility(t.row, t.text);
    // A name in the table lets the comparison below catch a refusal that clears or alters the name
    // boxes.
    typeName(4, "Ogre");
    // Taken after the typing and before the start, so any difference is the start's own doing.
    const MemoryForm::Controls before = form.controls();

    const StartOutcome outcome = commands.startBattle();

    EXPECT_EQ(outcome.refusal, c.refusal);
    EXPECT_FALSE(outcome.started());
    EXPECT_EQ(form.messages(), std::vector<std::string>{c.message});
    // The whole table is judged before the first roll is drawn, so a refusal uses up none of the
    // random sequence.
    EXPECT_EQ(random->draws(), 0u);
    EXPECT_TRUE(form.controls() == before);
    // Good rows are not stored either: in RowThreeLetters row 1 holds a valid 10, yet the engine's
    // row 1 stays at 0. Storing row by row while still checking would fail here.
    for (int row = 1; row <= RowCount; ++row) {
        EXPECT_EQ(commands.engine().readiness(RowIndex{row}), 0.0f);
        EXPECT_EQ(commands.engine().agility(RowIndex{row}), 0.0f);
    }
}

// Rows are judged from 1 to 10 and the first fault wins, so row 1 at "0" hides "abc" in row 3. Row
// 1 has three lower limits: 1e-400 is already 0 as a double, hence NotPositive; 1e-50 is positive
// as a double but 0 as a float, hence TooSmall; and 3.814697265625e-06 is exactly 2^-18, still
// TooSmall. Floats near 100 lie 2^-17 apart, so adding 2^-18 to 100 is a tie that rounds back to
// 100.
INSTANTIATE_TEST_SUITE_P(
    Start, RefusedStartTest,
    testing::Values(
        RefusedStart{"AsOpened", {}, std::string(AgilityNotPositiveMessage), {Reason::NotPositive, RowIndex{1}}},
        RefusedStart{
            "RowOneNegative", {{1, "-5"}}, std::string(AgilityNotPositiveMessage), {Reason::NotPositive, RowIndex{1}}},
        RefusedStart{"RowOneNegativeZero",
                     {{1, "-0.0"}},
                     std::string(AgilityNotPositiveMessage),
                     {Reason::NotPositive, RowIndex{1}}},
        RefusedStart{"OnlyRowOneIsChecked",
                     {{2, "10"}, {3, "20"}, {10, "5"}},
                     std::string(AgilityNotPositiveMessage),
                     {Reason::NotPositive, RowIndex{1}}},
        RefusedStart{"RowOneTooSmallForAnyDouble",
                     {{1, "1e-400"}},
                     std::string(AgilityNotPositiveMessage),
                     {Reason::NotPositive, RowIndex{1}}},
        RefusedStart{"RowOneNotPositiveBeatsRowThreeNotANumber",
                     {{3, "abc"}},
                     std::string(AgilityNotPositiveMessage),
                     {Reason::NotPositive, RowIndex{1}}},
        RefusedStart{
            "RowOneEmpty", {{1, ""}}, agilityNotANumberMessage(RowIndex{1}), {Reason::NotANumber, RowIndex{1}}},
        RefusedStart{
            "RowOneLetters", {{1, "fast"}}, agilityNotANumberMessage(RowIndex{1}), {Reason::NotANumber, RowIndex{1}}},
        RefusedStart{"RowThreeLetters",
                     {{1, "10"}, {3, "x"}},
                     agilityNotANumberMessage(RowIndex{3}),
                     {Reason::NotANumber, RowIndex{3}}},
        RefusedStart{"RowTenInfinite",
                     {{1, "10"}, {10, "inf"}},
                     agilityNotANumberMessage(RowIndex{10}),
                     {Reason::NotANumber, RowIndex{10}}},
        RefusedStart{"RowTwoNaN",
                     {{1, "10"}, {2, "nan"}},
                     agilityNotANumberMessage(RowIndex{2}),
                     {Reason::NotANumber, RowIndex{2}}},
        RefusedStart{"CommaWhereTheLocaleWritesAPoint",
                     {{1, "10"}, {2, "1,5"}},
                     agilityNotANumberMessage(RowIndex{2}),
                     {Reason::NotANumber, RowIndex{2}}},
        RefusedStart{"FirstBadRowIsNamed",
                     {{1, "10"}, {5, "?"}, {7, "?"}},
                     agilityNotANumberMessage(RowIndex{5}),
                     {Reason::NotANumber, RowIndex{5}}},
        RefusedStart{"RowFourBeyondFloats",
                     {{1, "10"}, {4, "1e39"}},
                     agilityOutOfRangeMessage(RowIndex{4}),
                     {Reason::OutOfRange, RowIndex{4}}},
        RefusedStart{"RowOneBeyondDoubles",
                     {{1, "1e400"}},
                     agilityOutOfRangeMessage(RowIndex{1}),
                     {Reason::OutOfRange, RowIndex{1}}},
        RefusedStart{"RowOneBeyondFloats",
                     {{1, "3.5e38"}},
                     agilityOutOfRangeMessage(RowIndex{1}),
                     {Reason::OutOfRange, RowIndex{1}}},
        // Greater than 0 as a double, but lost in float arithmetic.
        RefusedStart{"RowOneNarrowsToZero",
                     {{1, "1e-50"}},
                     std::string(AgilityTooSmallMessage),
                     {Reason::TooSmall, RowIndex{1}}},
        RefusedStart{"RowOneHalfAnUlpBelowOneHundred",
                     {{1, "3.814697265625e-06"}},
                     std::string(AgilityTooSmallMessage),
                     {Reason::TooSmall, RowIndex{1}}}),
    [](const testing::TestParamInfo<RefusedStart>& row) { return row.param.name; });

TEST_F(Battle, StartStoresEveryRowAndLocksTheTable)
{
    // Only row 1 has to be positive and large enough. Row 4 is stored as -5, and row 7's 1e-50 is
    // let through although it narrows to 0.
    const char* texts[RowCount] = {"0.5", " 7.5 ", "+3", "-5", "1e2", "0", "1e-50", "3.8147e-06", "99", "12.25"};
    const float expected[RowCount] = {0.5f, 7.5f, 3, -5, 100, 0, 0, 3.8147e-06f, 99, 12.25f};
    for (int row = 1; row <= RowCount; ++row)
        typeAgility(row, texts[row - 1]);
    // Rolls are handed out in row order, one to each row, including rows whose agility is 0 or
    // negative.
    random->pushRolls({17, 40, 0, 49, 1, 2, 3, 4, 5, 6});

    const StartOutcome outcome = commands.startBattle();

    EXPECT_TRUE(outcome.started());
    EXPECT_TRUE(form.messages().empty());
    EXPECT_EQ(random->draws(), 10u);
    expectPhase(true);
    // Starting gives nobody the turn; the first marker comes with the first Next.
    EXPECT_TRUE(marked().empty());
    const float rolls[RowCount] = {17, 40, 0, 49, 1, 2, 3, 4, 5, 6};
    for (int row = 1; row <= RowCount; ++row) {
        EXPECT_EQ(commands.engine().agility(RowIndex{row}), expected[row - 1]) << "row " << row;
        EXPECT_EQ(commands.engine().readiness(RowIndex{row}), rolls[row - 1]) << "row " << row;
        // The boxes still show what was typed.
        EXPECT_EQ(form.box(Box::Agility, RowIndex{row}).text, texts[row - 1]);
    }
}

// The other side of the limit in RowOneHalfAnUlpBelowOneHundred. Floats just above 2^-18 are 2^-41
// apart, about 4.5e-13, and this text lies about 3.3e-13 above it, so it rounds up to the next
// float and not down to the refused one.
TEST_F(Battle, SmallestAdmittedRowOneAgilityStarts)
{
    // The float just above 2^-18.
    typeAgility(1, "3.8146976e-06");
    random->pushRolls({49, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(commands.startBattle().started());
    EXPECT_TRUE(form.messages().empty());
    expectPhase(true);
}

// With a comma as separator the point is still read, so both spellings work in one table. With a
// point as separator "1,5" is refused, as the table above shows.
TEST_F(CommaLocaleBattle, ReadsADecimalComma)
{
    typeAgility(1, "7,5");
    typeAgility(2, "2.25");
    random->pushRolls({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    commands.startBattle();
    EXPECT_TRUE(form.messages().empty());
    EXPECT_EQ(commands.engine().agility(RowIndex{1}), 7.5f);
    EXPECT_EQ(commands.engine().agility(RowIndex{2}), 2.25f);
}

TEST_F(Battle, NextMarksExactlyTheActingRow)
{
    // The battle of the overview: 12 and 8, rolled 17 and 40.
    typeName(1, "Knight");
    typeAgility(1, "12");
    typeAgility(2, "8"); // a combatant without a name acts like any other
    random->pushRolls({17, 40, 0, 0, 0, 0, 0, 0, 0, 0});
    commands.startBattle();

    // Worked by hand: after seven ticks row 1 has 17 + 84 = 101 against 96, acts and keeps 1. One
    // tick later row 2 has 104 against 13 and keeps 4. Eight ticks on, row 1 has 109 against 68
    // and keeps 9. From 9 and 68 row 2 is first to 100, then row 1 again.
    const int expected[] = {1, 2, 1, 2, 1};
    for (const int row : expected) {
        EXPECT_EQ(commands.next(), RowIndex{row});
        // The marker has to leave the previous row as well as reach the new one.
        EXPECT_EQ(marked(), std::vector<int>{row});
        expectPhase(true);
    }
    EXPECT_TRUE(form.messages().empty());
    // Still the ten draws of the start: turns follow from the stored numbers alone.
    EXPECT_EQ(random->draws(), 10u);
}

TEST_F(Battle, EachCommandSaysWhatItDid)
{
    typeName(1, "Knight");
    typeAgility(1, "12");
    typeAgility(2, "8");
    typeAgility(3, "-1");
    random->pushRolls({17, 40, 0, 0, 0, 0, 0, 0, 0, 0});

    commands.startBattle();
    commands.next();
    commands.next();
    commands.restart();

    // The whole list is compared, so each command announces exactly one thing, in order. Row 2 has
    // no name and is announced by its number.
    const std::vector<std::string> said = {"Battle started", "Knight has the turn", "Row 2 has the turn",
                                           "Table cleared"};
    EXPECT_EQ(form.announcements(), said);
}

TEST_F(Battle, ARefusedStartAndANextWithoutATurnSayNothing)
{
    typeAgility(1, "0");
    commands.startBattle();
    // The refused start stored nothing, so the engine has no agility with which any row could gain
    // a turn.
    EXPECT_EQ(commands.next(), std::nullopt);
    EXPECT_TRUE(form.announcements().empty());
    // The refusal is a message, kept apart from the announcements; the Next after it adds none.
    EXPECT_EQ(form.messages().size(), 1u);
}

// A name as typed, its row, and the exact sentence expected for them.
struct Spoken {
    const char* name;
    const char* combatant;
    int row;
    const char* said;
};

class HasTheTurnNotice : public testing::TestWithParam<Spoken> {};

TEST_P(HasTheTurnNotice, NamesTheCombatantOrElseTheRow)
{
    const Spoken& c = GetParam();
    EXPECT_EQ(hasTheTurnNotice(c.combatant, RowIndex{c.row}), c.said);
}

// Blanks are cut from the ends only and by whole characters: U+0120 is the bytes C4 A0 and ends
// like the no-break space C2 A0, so trimming single bytes would break it. A name with nothing left
// falls back to the row number. The literal around "Brenna" is split because a hex escape takes
// every hex digit that follows, and B is one.
INSTANTIATE_TEST_SUITE_P(HandWritten, HasTheTurnNotice,
                         testing::Values(Spoken{"Named", "Aldric", 1, "Aldric has the turn"},
                                         Spoken{"Blank", "", 7, "Row 7 has the turn"},
                                         Spoken{"BlanksAround", " \tO'Brien  ", 2, "O'Brien has the turn"},
                                         Spoken{"BlanksInsideKept", "Old  Tom", 3, "Old  Tom has the turn"},
                                         // U+00A0 and U+3000 around the name; U+2003 alone.
                                         Spoken{"UnicodeSpacesAround",
                                                "\xc2\xa0"
                                                "Brenna"
                                                "\xe3\x80\x80",
                                                4, "Brenna has the turn"},
                                         Spoken{"OnlyAnEmSpace", "\xe2\x80\x83", 10, "Row 10 has the turn"},
                                         // A letter whose last byte is that of a space elsewhere stays.
                                         Spoken{"EndsInA0Byte", "\xc4\xa0", 5, "\xc4\xa0 has the turn"}),
                         [](const testing::TestParamInfo<Spoken>& row) { return row.param.name; });

TEST_F(Battle, NextBeforeAnyStartGivesNoRowAndMarksNone)
{
    // Typing alone does not reach the engine: the 12 would be read only by a start, so Next finds
    // no row to act.
    typeAgility(1, "12");
    EXPECT_EQ(commands.next(), std::nullopt);
    EXPECT_TRUE(marked().empty());
    EXPECT_EQ(random->draws(), 0u);
}

TEST_F(Battle, RestartInSetupResetsTheTextsOnly)
{
    typeName(1, "Knight");
    typeName(10, "Rat");
    typeAgility(1, "12");
    // Not a number on purpose: Restart must replace the text without reading it, and so without a
    // message.
    typeAgility(7, "abc");

    commands.restart();

    expectPhase(false);
    for (int row = 1; row <= RowCount; ++row) {
        EXPECT_EQ(form.box(Box::Name, RowIndex{row}).text, "");
        EXPECT_EQ(form.box(Box::Agility, RowIndex{row}).text, "0");
    }
    EXPECT_TRUE(marked().empty());
    EXPECT_EQ(random->draws(), 0u);
    EXPECT_TRUE(form.messages().empty());
}

TEST_F(Battle, RestartInRunningReturnsToSetupAndANewStartDrawsOn)
{
    typeName(3, "Wolf");
    typeAgility(1, "10");
    typeAgility(3, "25");
    // Row 3 gains 25 a tick from 0 and row 1 gains 10 from 37, so after four ticks they stand at
    // 100 and 77 and row 3 acts first.
    random->pushRolls({37, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    commands.startBattle();
    commands.next();
    ASSERT_EQ(marked(), std::vector<int>{3});
    // Read after the turn and before the restart, to be compared once Restart has run.
    const float readinessBefore = commands.engine().readiness(RowIndex{3});

    commands.restart();

    expectPhase(false);
    EXPECT_TRUE(marked().empty());
    for (int row = 1; row <= RowCount; ++row) {
        EXPECT_EQ(form.box(Box::Name, RowIndex{row}).text, "");
        EXPECT_EQ(form.box(Box::Agility, RowIndex{row}).text, "0");
    }
    // The engine is not touched by Restart.
    EXPECT_EQ(commands.engine().readiness(RowIndex{3}), readinessBefore);

    // Only row 1 is typed again. Row 3's box went back to "0", so the new start has to overwrite
    // the 25 that the engine still holds.
    typeAgility(1, "10");
    random->pushRolls({5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    commands.startBattle();
    // Ten draws for each start: the second goes on in the same random source, and Restart itself
    // draws nothing.
    EXPECT_EQ(random->draws(), 20u);
    // The new roll replaces what was left of the old readiness and is not added to it.
    EXPECT_EQ(commands.engine().readiness(RowIndex{1}), 5.0f);
    EXPECT_EQ(commands.engine().agility(RowIndex{3}), 0.0f);
    EXPECT_TRUE(marked().empty());
}
