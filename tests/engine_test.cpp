/*
 * Holds the turn engine to exact float results, from the roll that starts a battle to a run of a
 * million turns. Scripted draws fix the starting readiness where a test needs known rolls. The
 * turn and stall tables drive the engine and a plain reference engine from the same start and
 * compare both with the same hand-worked values, so a fault shared by the two still shows. State
 * carries over from call to call within a test, which makes the order of calls part of what is
 * expected; no engine is shared between tests.
 */
#include "reference_engine.h"
#include "scripted_random.h"
#include "turn_engine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

using tavrin::RowIndex;
using tavrin::TurnEngine;

namespace {

// At this size a float absorbs both the 49 of a roll and the 100 a turn costs: 49 + FloatMax
// rounds to FloatMax, and so does FloatMax - 100. The row therefore stays above the threshold and
// acts again without a tick, so the next sum, which would overflow, is not taken.
constexpr float FloatMax = std::numeric_limits<float>::max();
// Reached on the negative side: a row at 0 with agility -FloatMax stands at -FloatMax after one
// tick and at minus infinity after two. Adding more of the same sign keeps it there, whereas a mix
// of infinities would give NaN.
constexpr float Infinity = std::numeric_limits<float>::infinity();

// Builds a full table from pairs of row number, counted from 1, and value. A row named twice keeps
// its last value. Numbers must lie in 1 to 10, because the index row - 1 is not checked.
TurnEngine::Values rowsOf(std::initializer_list<std::pair<int, float>> set)
{
    // The empty braces zero every slot, so a row left out of the set stands at 0 and the tables
    // can name just the rows that matter.
    TurnEngine::Values values{};
    for (const auto& [row, value] : set)
        values[static_cast<std::size_t>(row - 1)] = value;
    return values;
}

} // namespace

// ---------------------------------------------------------------------------
// The start roll

struct RollCase {
    // Becomes part of the test's name through the generator at the instantiation, so it must be
    // unique in its table and hold only letters, digits and underscores.
    const char* name;
    float u;
    float roll;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RollCase. Without it a failure would print the raw bytes of the case.
void PrintTo(const RollCase& c, std::ostream* out)
{
    *out << c.name;
}

class StartRoll : public testing::TestWithParam<RollCase> {};

TEST_P(StartRoll, FloorsTheProductTakenInDoublePrecision)
{
    const RollCase& c = GetParam();
    ScriptedRandom random;
    // One draw for each row, queued before the start consumes them. All rows get the same value,
    // so a row that computed its roll differently would stand out.
    for (int i = 0; i < tavrin::RowCount; ++i)
        random.push(c.u);
    TurnEngine engine;
    engine.startBattle(random);
    for (int row = 1; row <= tavrin::RowCount; ++row)
        EXPECT_EQ(engine.readiness(RowIndex{row}), c.roll) << "row " << row;
}

// The roll is floor(u * 50), which gives 0 to 49. The largest float below one, 1 - 2^-24, gives
// 49.999997 and so 49, not 50. 0.74f lies a little above 0.74, so its product lies just above 37
// and floors to 37.
INSTANTIATE_TEST_SUITE_P(HandWorked, StartRoll,
                         testing::Values(RollCase{"Zero", 0.0f, 0.0f},
                                         RollCase{"LargestFloatBelowOne", 0x1.fffffep-1f, 49.0f},
                                         // 0.02f is a hair below 0.02: in double it times 50 to
                                         // 0.99999998, while a float product would round up to 1.
                                         RollCase{"JustBelowAWholeRoll", 0.02f, 0.0f},
                                         RollCase{"AFloatJustAboveItsDecimal", 0.74f, 37.0f},
                                         RollCase{"Half", 0.5f, 25.0f}),
                         [](const testing::TestParamInfo<RollCase>& row) { return row.param.name; });

TEST(StartBattle, DrawsTenValuesInRowOrderAndLeavesAgilityAlone)
{
    ScriptedRandom random;
    // The first ten rolls serve the first start and the last ten the second. The values all
    // differ, so a swapped row or a repeated draw shows.
    random.pushRolls({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49});
    TurnEngine engine;
    // Set before the start, so that the check after it proves that starting a battle writes
    // readiness only.
    engine.setAgility(RowIndex{3}, 7.5f);

    engine.startBattle(random);
    EXPECT_EQ(random.draws(), 10u);
    for (int row = 1; row <= tavrin::RowCount; ++row)
        EXPECT_EQ(engine.readiness(RowIndex{row}), static_cast<float>(row - 1));
    EXPECT_EQ(engine.agility(RowIndex{3}), 7.5f);

    // A second start goes on with the sequence; it does not start it over.
    engine.startBattle(random);
    EXPECT_EQ(random.draws(), 20u);
    for (int row = 1; row <= tavrin::RowCount; ++row)
        EXPECT_EQ(engine.readiness(RowIndex{row}), static_cast<float>(39 + row));
}

TEST(SystemRandomSource, StaysInTheHalfOpenUnitInterval)
{
    tavrin::SystemRandomSource random;
    // The two extremes start at the opposite ends, so the first draw replaces both.
    float smallest = 1.0f;
    float largest = 0.0f;
    for (int i = 0; i < 200000; ++i) {
        const float u = random.nextUniform();
        // ASSERT ends the test at the first bad value instead of reporting up to 200000 of them.
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        // Each value is a whole number of 2^-24 steps.
        ASSERT_EQ(std::ldexp(u, 24), std::floor(std::ldexp(u, 24)));
        smallest = std::min(smallest, u);
        largest = std::max(largest, u);
    }
    // With uniform draws, the chance that 200000 of them all miss the lowest thousandth is about
    // e^-200, so this does not fail by bad luck. The same holds for the upper end.
    EXPECT_LT(smallest, 0.001f);
    EXPECT_GT(largest, 0.999f);
}

TEST(SystemRandomSource, TwoSourcesAreSeededApart)
{
    tavrin::SystemRandomSource first;
    tavrin::SystemRandomSource second;
    std::vector<float> a;
    std::vector<float> b;
    // Single draws on a grid of 2^24 steps can coincide by chance; eight in a row practically
    // cannot.
    for (int i = 0; i < 8; ++i) {
        a.push_back(first.nextUniform());
        b.push_back(second.nextUniform());
    }
    EXPECT_NE(a, b);
}

// ---------------------------------------------------------------------------
// The choice of the acting row, worked by hand

struct Turn {
    int row;                  // the row returned
    TurnEngine::Values after; // every readiness after the call
};

// The turns are consecutive calls on one engine, so each after table is the start of the next
// call. In the first case row 1 climbs from 37 by 10 a tick to 107 in 7 ticks, acts and keeps 7;
// ten more ticks bring it to 107 again. Row 10 reads 7, then 17.
struct TurnCase {
    const char* name;
    TurnEngine::Values readiness;
    TurnEngine::Values agility;
    std::vector<Turn> turns;
};

void PrintTo(const TurnCase& c, std::ostream* out)
{
    *out << c.name;
}

class NextTurn : public testing::TestWithParam<TurnCase> {};

// The table runs against the engine and against the one-tick-at-a-time
// reference alike.
TEST_P(NextTurn, ReturnsTheActingRowAndLeavesTheRestExactly)
{
    const TurnCase& c = GetParam();
    TurnEngine engine(c.readiness, c.agility);
    ReferenceEngine reference{c.readiness, c.agility};
    for (std::size_t call = 0; call < c.turns.size(); ++call) {
        // A tick happens only while no row stands at 100 or more. With agility 250 row 1 acts at
        // 250 and again at 150 without a tick; left at 50, it needs one more tick, to 300, and
        // keeps 200. Among rows at 100 or more the lowest number acts, not the highest readiness.
        const std::optional<RowIndex> acting = engine.nextTurn();
        // Must stop the test here, since the next line dereferences the result.
        ASSERT_TRUE(acting.has_value()) << "call " << call + 1;
        EXPECT_EQ(acting->number(), c.turns[call].row) << "call " << call + 1;
        // An empty result compares unequal to any number, so the reference needs no separate check
        // for a missing row.
        EXPECT_EQ(reference.nextTurn(), c.turns[call].row) << "reference, call " << call + 1;
        for (int row = 1; row <= tavrin::RowCount; ++row) {
            const float expected = c.turns[call].after[static_cast<std::size_t>(row - 1)];
            // Compared exactly, without a tolerance: the rounding of every tick is part of the
            // result, and a near match would hide ticks summed in another way. Equality does not
            // tell -0 from +0.
            EXPECT_EQ(engine.readiness(RowIndex{row}), expected) << "call " << call + 1 << ", row " << row;
            EXPECT_EQ(reference.readiness[static_cast<std::size_t>(row - 1)], expected)
                << "reference, call " << call + 1 << ", row " << row;
        }
    }
}

// Row 10 carries agility 1 from 0 as a clock where the case allows it: its
// readiness counts the ticks.
INSTANTIATE_TEST_SUITE_P(
    HandWorked, NextTurn,
    testing::Values(
        TurnCase{"OnlyRowOneMoves_SevenThenTenTicks",
                 rowsOf({{1, 37}, {5, 12}}),
                 rowsOf({{1, 10}, {10, 1}}),
                 {{1, rowsOf({{1, 7}, {5, 12}, {10, 7}})}, {1, rowsOf({{1, 7}, {5, 12}, {10, 17}})}}},
        TurnCase{"TiesGoToTheLowerRow",
                 rowsOf({}),
                 rowsOf({{1, 10}, {2, 20}, {10, 1}}),
                 {{2, rowsOf({{1, 50}, {2, 0}, {10, 5}})},
                  {1, rowsOf({{1, 0}, {2, 100}, {10, 10}})},
                  {2, rowsOf({{1, 0}, {2, 0}, {10, 10}})}}},
        TurnCase{"LowerRowFirstEvenWhenTheHigherStandsFurtherAbove",
                 rowsOf({{2, 100}, {5, 180}}),
                 rowsOf({{2, 1}, {5, 1}}),
                 {{2, rowsOf({{2, 0}, {5, 180}})}, {5, rowsOf({{2, 0}, {5, 80}})}, {5, rowsOf({{2, 20}, {5, 0}})}}},
        TurnCase{"SurplusCarriesOverWithoutATick",
                 rowsOf({}),
                 rowsOf({{1, 250}, {10, 1}}),
                 {{1, rowsOf({{1, 150}, {10, 1}})}, {1, rowsOf({{1, 50}, {10, 1}})}, {1, rowsOf({{1, 200}, {10, 2}})}}},
        TurnCase{"FractionalAgilityReachesExactlyOneHundred",
                 rowsOf({}),
                 rowsOf({{1, 12.5f}, {10, 1}}),
                 {{1, rowsOf({{1, 0}, {10, 8}})}}},
        TurnCase{"ZeroAgilityKeepsItsRollNegativeSinks",
                 rowsOf({{1, 0}, {2, 49}, {3, 30}}),
                 rowsOf({{1, 25}, {2, 0}, {3, -1.5f}}),
                 {{1, rowsOf({{1, 0}, {2, 49}, {3, 24}})}, {1, rowsOf({{1, 0}, {2, 49}, {3, 18}})}}},
        TurnCase{"OverviewBattle",
                 rowsOf({{1, 17}, {2, 40}}),
                 rowsOf({{1, 12}, {2, 8}}),
                 {{1, rowsOf({{1, 1}, {2, 96}})}, {2, rowsOf({{1, 13}, {2, 4}})}, {1, rowsOf({{1, 9}, {2, 68}})}}},
        // 0.1f is not 0.1: the sums round at every tick, and the row acts
        // after the 1001st tick, at 100.09904..., and keeps 0.09904... .
        TurnCase{"RoundingIsThatOfFloats", rowsOf({}), rowsOf({{1, 0.1f}}), {{1, rowsOf({{1, 0x1.95bp-4f}})}}},
        TurnCase{"HugeAgilityIsAbsorbedAndNeverOverflows",
                 rowsOf({{1, 49}}),
                 rowsOf({{1, FloatMax}, {2, FloatMax}}),
                 {{1, rowsOf({{1, FloatMax}, {2, FloatMax}})}, {1, rowsOf({{1, FloatMax}, {2, FloatMax}})}}},
        TurnCase{"HugeNegativeSinksToMinusInfinityNotNaN",
                 rowsOf({}),
                 rowsOf({{1, 40}, {2, -FloatMax}}),
                 {{1, rowsOf({{1, 20}, {2, -Infinity}})}, {1, rowsOf({{1, 0}, {2, -Infinity}})}}}),
    [](const testing::TestParamInfo<TurnCase>& row) { return row.param.name; });

struct StallCase {
    const char* name;
    TurnEngine::Values readiness;
    TurnEngine::Values agility;
    // Readiness after the call that finds no row, including the ticks it ran first and the last
    // one that raised nothing. With agility -2, a row at 10 ends at 8, not 10.
    TurnEngine::Values stopsAt;
};

void PrintTo(const StallCase& c, std::ostream* out)
{
    *out << c.name;
}

class NextTurnStall : public testing::TestWithParam<StallCase> {};

TEST_P(NextTurnStall, ReportsNoRowWhenATickRaisesNothing)
{
    const StallCase& c = GetParam();
    TurnEngine engine(c.readiness, c.agility);
    ReferenceEngine reference{c.readiness, c.agility};
    // EXPECT is enough here, as nothing is dereferenced and the readiness left behind is worth
    // reporting even if a row was returned.
    EXPECT_FALSE(engine.nextTurn().has_value());
    EXPECT_FALSE(reference.nextTurn().has_value());
    for (int row = 1; row <= tavrin::RowCount; ++row) {
        const float expected = c.stopsAt[static_cast<std::size_t>(row - 1)];
        EXPECT_EQ(engine.readiness(RowIndex{row}), expected) << "row " << row;
        EXPECT_EQ(reference.readiness[static_cast<std::size_t>(row - 1)], expected) << "reference, row " << row;
    }
}

// A row that sinks does not count as progress; only a rise keeps the ticks going. The last case
// runs about 2^24 ticks, on the reference one at a time, so it costs far more time there than the
// others.
INSTANTIATE_TEST_SUITE_P(
    HandWorked, NextTurnStall,
    testing::Values(StallCase{"AllZeroAsCreated", rowsOf({}), rowsOf({}), rowsOf({})},
                    StallCase{"OnlyNegativeAgility", rowsOf({{1, 10}}), rowsOf({{1, -2}}), rowsOf({{1, 8}})},
                    // 2^-18 is half the float spacing at 64: it rises four steps
                    // to 64 and then ties to even, back to 64, at every tick.
                    StallCase{"HalfAnUlpAt64", rowsOf({{1, 64.0f - 4 * 0x1p-18f}}), rowsOf({{1, 0x1p-18f}}),
                              rowsOf({{1, 64}})},
                    // 64 * 2^18 ticks to climb from 0 to 64, one more that raises
                    // nothing; meanwhile row 2 sinks by 1 a tick until -2^24,
                    // where -2^24 - 1 ties back to -2^24.
                    StallCase{"ALongClimbToAStallWhileAnotherRowSinks", rowsOf({}), rowsOf({{1, 0x1p-18f}, {2, -1}}),
                              rowsOf({{1, 64}, {2, -16777216}})}),
    [](const testing::TestParamInfo<StallCase>& row) { return row.param.name; });

// An agility of exactly half the spacing lands on a tie, which goes to the even neighbour: within
// [64, 128) a row rises at most once and then stands still. A filter on NextTurnStall.* picks this
// test and the next but not the table, whose tests carry the HandWorked/ prefix.
TEST(NextTurnStall, TheStallingBoundIsHalfTheSpacingJustBelowTheThreshold)
{
    // Floats in [64, 128) lie 2^6 * 2^-23 = 2^-17 apart.
    EXPECT_EQ(tavrin::LargestStallingAgility, 0x1p-18f);
}

TEST(NextTurnStall, TheSmallestAdmittedRowOneAgilityStillArrives)
{
    // One step above 2^-18 rounds up in [64, 128), one float spacing a tick.
    TurnEngine engine(rowsOf({{1, 99.0f}}), rowsOf({{1, std::nextafter(0x1p-18f, 1.0f)}}));
    const auto acting = engine.nextTurn();
    ASSERT_TRUE(acting.has_value());
    EXPECT_EQ(acting->number(), 1);
    // 99 and 100 are both multiples of 2^-17, so the row climbs in 2^17 = 131072 equal steps,
    // lands on 100 exactly and leaves no remainder.
    EXPECT_EQ(engine.readiness(RowIndex{1}), 0.0f);
}

// ---------------------------------------------------------------------------
// Values set between turns count from the next call on, worked by hand.

TEST(ValuesSetBetweenTurns, ANewAgilityWakesARowThatStoodStill)
{
    // Rows 2 to 10 stand still at 0 until row 3 gets agility 20: it reaches
    // 100 after 5 ticks, before row 1 does.
    TurnEngine engine({}, rowsOf({{1, 10}}));
    engine.setAgility(RowIndex{3}, 20);
    const std::optional<RowIndex> acting = engine.nextTurn();
    ASSERT_TRUE(acting.has_value());
    EXPECT_EQ(acting->number(), 3);
    // The same five ticks at agility 10, which shows that waking row 3 did not disturb the others.
    EXPECT_EQ(engine.readiness(RowIndex{1}), 50.0f);
    EXPECT_EQ(engine.readiness(RowIndex{3}), 0.0f);
}

TEST(ValuesSetBetweenTurns, TheLastRisingRowStoppedMeansNoTurnAfterOneTick)
{
    // Row 1 acts after 10 ticks while row 2 sinks to 30. With row 1 stopped,
    // the next tick raises nothing: row 2 sinks once more, to 29, and no row
    // acts.
    TurnEngine engine(rowsOf({{2, 40}}), rowsOf({{1, 10}, {2, -1}}));
    const std::optional<RowIndex> first = engine.nextTurn();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->number(), 1);
    EXPECT_EQ(engine.readiness(RowIndex{2}), 30.0f);

    engine.setAgility(RowIndex{1}, 0);
    EXPECT_FALSE(engine.nextTurn().has_value());
    EXPECT_EQ(engine.readiness(RowIndex{1}), 0.0f);
    EXPECT_EQ(engine.readiness(RowIndex{2}), 29.0f);
}

TEST(ValuesSetBetweenTurns, ARollOfMinusZeroBecomesPlusZeroAtTheFirstTick)
{
    // A draw of -0 rolls -0, and -0 + 0 is +0: a row of agility 0 does
    // change, once. Row 1 rolls 25 and acts after 8 ticks of 10, at 105.
    TurnEngine engine;
    engine.setAgility(RowIndex{1}, 10);
    ScriptedRandom random{0.5f, -0.0f, 0, 0, 0, 0, 0, 0, 0, 0};
    engine.startBattle(random);
    // Guards the premise: had the roll lost its sign, the last check would pass without proving
    // anything. The sign bit is read because -0 == +0.
    ASSERT_TRUE(std::signbit(engine.readiness(RowIndex{2})));

    const std::optional<RowIndex> acting = engine.nextTurn();
    ASSERT_TRUE(acting.has_value());
    EXPECT_EQ(acting->number(), 1);
    EXPECT_EQ(engine.readiness(RowIndex{1}), 5.0f);
    // Compares bits because float equality accepts either zero; only +0 has the pattern 0.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(engine.readiness(RowIndex{2})), 0u) << "+0";
}

// ---------------------------------------------------------------------------
// A long battle: turns are shared as agility is.

TEST(LongBattle, TurnShareFollowsAgilityShare)
{
    // The sum is 340.5, so a tick adds readiness for about 3.4 turns. Each agility is below 100,
    // so no row gains more than it can spend in one turn per tick.
    const TurnEngine::Values agility{3, 7.5f, 12, 20, 0.75f, 33, 41, 58.25f, 66, 99};
    TurnEngine engine({}, agility);
    // The fixed seed makes the run repeatable.
    tavrin::SystemRandomSource random(20261218);
    engine.startBattle(random);

    constexpr int Turns = 1'000'000;
    std::array<int, tavrin::RowCount> counts{};
    for (int turn = 0; turn < Turns; ++turn) {
        const auto acting = engine.nextTurn();
        ASSERT_TRUE(acting.has_value());
        ++counts[acting->slot()];
    }

    // The start value 0.0 makes the sum a double; an integer 0 would cut off the fractions at each
    // step.
    const double total = std::accumulate(agility.begin(), agility.end(), 0.0);
    for (std::size_t i = 0; i < agility.size(); ++i) {
        const double expected = agility[i] / total;
        const double share = counts[i] / static_cast<double>(Turns);
        // The tolerance is relative, so that rare rows are held as tightly as frequent ones. Row 5
        // is due 0.75 / 340.5 of the turns, about 2203, with a margin of 11; row 10 is due about
        // 290749, with a margin of 1454.
        EXPECT_NEAR(share, expected, expected * 0.005) << "row " << i + 1;
    }
}

TEST(RowIndex, RefusesNumbersOutsideTheTable)
{
    // 0 and 11 are the nearest numbers outside the table. 0 is also what a slot gives when it is
    // passed as a row number.
    EXPECT_THROW(RowIndex{0}, std::out_of_range);
    EXPECT_THROW(RowIndex{11}, std::out_of_range);
    EXPECT_EQ(RowIndex{10}.number(), 10);
}

TEST(RowIndex, AllRowsComeInTableOrderEachInItsSlot)
{
    std::vector<int> numbers;
    std::vector<std::size_t> slots;
    for (const RowIndex row : RowIndex::all()) {
        numbers.push_back(row.number());
        slots.push_back(row.slot());
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(slots, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Checked by the compiler, so construction and slot() must stay usable in constant expressions
    // or the test no longer builds.
    static_assert(RowIndex{4}.slot() == 3);
}
