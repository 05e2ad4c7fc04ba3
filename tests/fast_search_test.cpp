// The engine takes whole runs of ticks at once; these tests hold it to the
// one-tick-at-a-time search bit for bit, over states built to hit the hard
// places of float rounding: binade edges, exact ties to even, zero and the
// subnormals, the float limits.

#include "reference_engine.h"
#include "row_clock.h"
#include "scripted_random.h"
#include "turn_engine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>

using tavrin::RowIndex;
using tavrin::TurnEngine;

namespace {

constexpr float FloatMax = std::numeric_limits<float>::max();
constexpr float Infinity = std::numeric_limits<float>::infinity();

std::uint32_t bits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

std::string show(float value)
{
    std::ostringstream out;
    out << std::hexfloat << value << " (" << std::defaultfloat << value << ", bits " << std::hex << bits(value) << ")";
    return out.str();
}

// Floats drawn to hit the hard places of float rounding; a seeded stream, so
// every run checks the same values.
class TrickyFloats {
public:
    explicit TrickyFloats(std::uint64_t seed) : generator_(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(generator_); }
    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(generator_); }
    float pow2(int low, int high) { return std::ldexp(1.0f, low + below(high - low + 1)); }
    float ulpsFrom(float value, int most)
    {
        const int steps = below(2 * most + 1) - most;
        for (int i = 0; i < std::abs(steps); ++i)
            value = std::nextafter(value, steps > 0 ? FloatMax : -FloatMax);
        return value;
    }
    float sign(float value) { return below(2) ? value : -value; }

    float readiness()
    {
        switch (below(10)) {
        case 0: return static_cast<float>(below(50));
        case 1: return static_cast<float>(uniform(0, 100));
        case 2: return ulpsFrom(pow2(-12, 6), 4); // at a binade edge
        case 3: return below(2) ? 0.0f : -0.0f;
        case 4: return sign(std::ldexp(static_cast<float>(below(1 << 20)), -149)); // subnormal
        case 5: return static_cast<float>(uniform(-1e6, 0));
        case 6: return ulpsFrom(100.0f, 8);
        case 7: return -static_cast<float>(uniform(0, 1e38));
        case 8: return ulpsFrom(64.0f, 1 << 12);
        default: return static_cast<float>(uniform(0, 50));
        }
    }

    float agility()
    {
        switch (below(14)) {
        case 0: return static_cast<float>(1 + below(100));
        case 1: return static_cast<float>(1 + below(800)) / pow2(1, 7); // fractions k / 2^j
        case 2: return pow2(-20, 7);                                    // a power of two
        case 3: return ulpsFrom(pow2(-20, 7), 3);                       // next to one
        case 4: {
            // An odd multiple of half the spacing of some binade: the sums
            // tie and go to even.
            const int binade = -8 + below(15);
            return std::ldexp(static_cast<float>(2 * below(64) + 1), binade - 24);
        }
        case 5: return ulpsFrom(0x1p-18f, 2);                                          // the smallest that moves at 64
        case 6: return sign(std::ldexp(static_cast<float>(1 + below(1 << 16)), -149)); // subnormal
        case 7: return below(2) ? 0.0f : -0.0f;
        case 8: return -static_cast<float>(uniform(0, 100));
        case 9: return static_cast<float>(uniform(0.01, 10));
        case 10: return sign(below(2) ? FloatMax : static_cast<float>(uniform(1e30, 3e38)));
        case 11: return static_cast<float>(uniform(100, 400));
        case 12: return 0.1f * static_cast<float>(1 + below(9));
        default: return static_cast<float>(uniform(0.05, 3));
        }
    }

    // A threshold anywhere, the engine's own 100 most often, and often near
    // or below the readiness it is tested with.
    float threshold(float readiness)
    {
        switch (below(8)) {
        case 0: return readiness;
        case 1: return ulpsFrom(readiness, 3);
        case 2: return static_cast<float>(uniform(-1e3, 1e3));
        case 3: return below(2) ? 0.0f : -0.0f;
        case 4: {
            const float special[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN(), 0x1p-149f, -FloatMax};
            return special[below(5)];
        }
        default: return 100.0f;
        }
    }

private:
    std::mt19937_64 generator_;
};

float stepped(float x, float a, std::uint64_t ticks)
{
    for (std::uint64_t i = 0; i < ticks; ++i)
        x = x + a;
    return x;
}

// What advanceRow promises, one tick at a time.
tavrin::RowRun tickByTick(float x, float a, std::uint64_t limit, bool stopAtThreshold, float threshold)
{
    for (std::uint64_t taken = 0; taken < limit; ++taken) {
        const float next = x + a;
        if (bits(next) == bits(x) || (std::isnan(next) && std::isnan(x)))
            return {x, taken, tavrin::RowRun::Stop::Fixed};
        x = next;
        if (stopAtThreshold && x >= threshold)
            return {x, taken + 1, tavrin::RowRun::Stop::Threshold};
    }
    return {x, limit, tavrin::RowRun::Stop::Limit};
}

const char* stopName(tavrin::RowRun::Stop stop)
{
    switch (stop) {
    case tavrin::RowRun::Stop::Limit: return "Limit";
    case tavrin::RowRun::Stop::Threshold: return "Threshold";
    case tavrin::RowRun::Stop::Fixed: return "Fixed";
    }
    return "?";
}

std::string show(const tavrin::RowRun& run)
{
    return show(run.readiness) + " after " + std::to_string(run.ticks) + " ticks, " + stopName(run.stop);
}

void expectSameRun(const tavrin::RowRun& actual, const tavrin::RowRun& expected, const std::string& what)
{
    EXPECT_TRUE(bits(actual.readiness) == bits(expected.readiness) && actual.ticks == expected.ticks &&
                actual.stop == expected.stop)
        << what << ": " << show(actual) << ", expected " << show(expected);
}

} // namespace

// One row at a time: a run of n ticks lands on the float that n single ticks
// reach, and a run towards a threshold stops on the same tick, with the same
// count and the same reason -- whatever the inputs, thresholds the engine
// never asks for included.
TEST(AdvanceRow, RunsOfTicksEqualSingleTicks)
{
    TrickyFloats values(1);
    for (int i = 0; i < 40000; ++i) {
        const float x = values.readiness();
        const float a = values.agility();
        const float threshold = values.threshold(x);
        const auto ticks = static_cast<std::uint64_t>(std::ldexp(values.uniform(0, 1), values.below(18)));
        std::ostringstream what;
        what << "from " << show(x) << " by " << show(a) << " for " << ticks << " ticks, threshold " << show(threshold);

        expectSameRun(tavrin::advanceRow(x, a, ticks, false, threshold), tickByTick(x, a, ticks, false, threshold),
                      what.str());
        expectSameRun(tavrin::advanceRow(x, a, ticks, true, threshold), tickByTick(x, a, ticks, true, threshold),
                      what.str() + ", stopping there");
        if (HasFailure())
            return;
    }
}

// Infinities meet in real ticks: their NaN may share the sign and exponent
// field of the infinity it came from, and a run taken on that field would
// wrap the bit pattern round to zero.
TEST(AdvanceRow, InfinitiesAndNaNGoByRealTicks)
{
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const float cases[][2] = {{-Infinity, Infinity}, {Infinity, -Infinity},  {-Infinity, 1},  {Infinity, -FloatMax},
                              {FloatMax, FloatMax},  {-FloatMax, -FloatMax}, {NaN, Infinity}, {5, Infinity}};
    for (const auto& [x, a] : cases) {
        for (const bool stop : {false, true}) {
            const std::string what = "from " + show(x) + " by " + show(a) + (stop ? ", stopping at 100" : "");
            expectSameRun(tavrin::advanceRow(x, a, 10, stop, 100), tickByTick(x, a, 10, stop, 100), what);
        }
    }
}

struct ThresholdCase {
    const char* name;
    float from;
    float agility;
    std::uint64_t limit;
    float threshold;
    tavrin::RowRun expected;
};

void PrintTo(const ThresholdCase& c, std::ostream* out)
{
    *out << c.name;
}

class AdvanceRowToThreshold : public testing::TestWithParam<ThresholdCase> {};

TEST_P(AdvanceRowToThreshold, StopsAfterTheFirstTickAtOrAboveIt)
{
    const ThresholdCase& c = GetParam();
    expectSameRun(tavrin::advanceRow(c.from, c.agility, c.limit, true, c.threshold), c.expected, c.name);
}

// Worked by hand. The engine asks only for climbs from below 100 to 100; the
// rest once cast a negative gap to unsigned (a readiness moved backwards by
// about 2^64 ticks) or ran straight past a threshold of 0 or below.
constexpr auto Threshold = tavrin::RowRun::Stop::Threshold;
constexpr auto Limit = tavrin::RowRun::Stop::Limit;
INSTANTIATE_TEST_SUITE_P(
    HandWorked, AdvanceRowToThreshold,
    testing::Values(
        ThresholdCase{"AlreadyAboveAndRising", 150, 1, 10, 100, {151, 1, Threshold}},
        ThresholdCase{"ExactlyAtIt", 100, 0.5f, 10, 100, {100.5f, 1, Threshold}},
        ThresholdCase{"AboveAndFallingButStillAbove", 150, -1, 10, 100, {149, 1, Threshold}},
        ThresholdCase{"AboveAndFallingBelowAtOnce", 100.5f, -1, 5, 100, {95.5f, 5, Limit}},
        ThresholdCase{"NegativeThresholdFromBelow", -10, 1, 100, -5.5f, {-5, 5, Threshold}},
        ThresholdCase{"ZeroThresholdReachedAtPositiveZero", -3, 0.75f, 100, 0, {0, 4, Threshold}},
        ThresholdCase{"MinusInfinityIsMetByTheFirstTick", 5, 1, 10, -Infinity, {6, 1, Threshold}},
        ThresholdCase{"InfinityIsNeverMet", 5, 1, 10, Infinity, {15, 10, Limit}},
        ThresholdCase{"NaNIsNeverMet", 5, 1, 10, std::numeric_limits<float>::quiet_NaN(), {15, 10, Limit}},
        ThresholdCase{"BetweenTwoFloatsOfAHighBinade", 0x1p20f, 1, 100, 0x1p20f + 7.5f, {0x1p20f + 8, 8, Threshold}},
        ThresholdCase{"NegativeReadinessRisingToANegativeThreshold", -1000, 0.5f, 100, -999, {-999, 2, Threshold}},
        ThresholdCase{
            "NegativeReadinessFallingAboveALowerThreshold", -1000, -0.5f, 100, -2000, {-1000.5f, 1, Threshold}}),
    [](const testing::TestParamInfo<ThresholdCase>& row) { return row.param.name; });

struct ClimbCase {
    const char* name;
    float from;
    float agility;
    std::uint64_t ticks;
};

void PrintTo(const ClimbCase& c, std::ostream* out)
{
    *out << c.name;
}

class AdvanceRowClimb : public testing::TestWithParam<ClimbCase> {};

TEST_P(AdvanceRowClimb, CrossesManyBinadesAsSingleTicksDo)
{
    const ClimbCase& c = GetParam();
    EXPECT_EQ(bits(tavrin::advanceRow(c.from, c.agility, c.ticks, false, 100.0f).readiness),
              bits(stepped(c.from, c.agility, c.ticks)));
}

INSTANTIATE_TEST_SUITE_P(LongClimbs, AdvanceRowClimb,
                         testing::Values(ClimbCase{"SubnormalStepsThroughTheLowestBinades", 0.0f, 0x1p-149f, 1u << 26},
                                         ClimbCase{"NegativeSubnormalAcrossZero", -0x1p-130f, 0x3p-149f, 1u << 24},
                                         ClimbCase{"JustAboveHalfAnUlpAt64FromZero", 0.0f,
                                                   std::nextafter(0x1p-18f, 1.0f), 22'000'000},
                                         ClimbCase{"TinySinker", 1.0f, -0x1p-30f, 1u << 25},
                                         ClimbCase{"TenthsForALongTime", 0.0f, 0.1f, 30'000'000}),
                         [](const testing::TestParamInfo<ClimbCase>& row) { return row.param.name; });

// Whole battles: the same row returned and the same readiness bits after
// every call, against the reference. Returns whether a turn came.
bool expectSameCall(TurnEngine& engine, ReferenceEngine& reference, const std::string& where)
{
    const std::optional<RowIndex> fast = engine.nextTurn();
    const std::optional<int> slow = reference.nextTurn();
    EXPECT_EQ(fast ? fast->number() : 0, slow.value_or(0)) << where << " (0: no turn)";
    for (int row = 1; row <= tavrin::RowCount; ++row) {
        const float expected = reference.readiness[static_cast<std::size_t>(row - 1)];
        EXPECT_EQ(bits(engine.readiness(RowIndex{row})), bits(expected))
            << where << ", row " << row << ": " << show(engine.readiness(RowIndex{row})) << " against "
            << show(expected);
    }
    return slow.has_value();
}

struct RandomBattle {
    TurnEngine::Values readiness{};
    TurnEngine::Values agility{};
    // A row that keeps the reference quick, or none in a battle nobody can win.
    std::optional<std::size_t> pace;
};

RandomBattle randomBattle(TrickyFloats& values)
{
    RandomBattle battle;
    const int rows = 1 + values.below(10);
    for (int i = 0; i < 10; ++i) {
        battle.readiness[static_cast<std::size_t>(i)] = values.readiness();
        battle.agility[static_cast<std::size_t>(i)] = i < rows ? values.agility() : 0.0f;
    }
    // Keep the reference quick: unless this is a battle nobody can win,
    // one row moves at least 0.05 a tick from a readiness in [0, 100).
    if (values.below(20) != 0) {
        const auto pace = static_cast<std::size_t>(values.below(rows));
        if (!(battle.agility[pace] >= 0.05f))
            battle.agility[pace] = static_cast<float>(values.uniform(0.05, 5));
        if (!(battle.readiness[pace] >= 0.0f && battle.readiness[pace] < 100.0f))
            battle.readiness[pace] = static_cast<float>(values.uniform(0, 100));
        battle.pace = pace;
    } else {
        for (float& a : battle.agility)
            a = std::min(a, -0.0f);
    }
    return battle;
}

// Over many random states.
TEST(FastSearch, EqualsTheTickByTickSearchOnRandomBattles)
{
    TrickyFloats values(2);
    std::uint64_t calls = 0;
    for (int state = 0; state < 1000000; ++state) {
        const RandomBattle battle = randomBattle(values);
        TurnEngine engine(battle.readiness, battle.agility);
        ReferenceEngine reference{battle.readiness, battle.agility};
        const int turns = 1 + values.below(6);
        for (int turn = 0; turn < turns; ++turn) {
            ++calls;
            const bool turnCame =
                expectSameCall(engine, reference, "state " + std::to_string(state) + ", turn " + std::to_string(turn));
            if (HasFailure())
                return;
            if (!turnCame)
                break;
        }
    }
    // The differential is only as strong as the calls it compares: most
    // states must go on to several turns, not stall at once.
    EXPECT_GT(calls, 3'000'000u);
}

// The same with values no start makes put into random battles: infinities,
// NaN of every kind in readiness, negative zero, the float limits, agility
// next to 2^-18.
TEST(FastSearch, EqualsTheTickByTickSearchWithInfinitiesAndNaN)
{
    const float specials[] = {Infinity,
                              -Infinity,
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::signaling_NaN(),
                              std::bit_cast<float>(0xFFC12345u),
                              -0.0f,
                              FloatMax,
                              -FloatMax,
                              0x1p-18f,
                              std::nextafter(0x1p-18f, 1.0f),
                              std::nextafter(0x1p-18f, 0.0f),
                              -std::nextafter(0x1p-18f, 1.0f)};
    TrickyFloats values(4);
    std::uint64_t calls = 0;
    for (int state = 0; state < 200000; ++state) {
        RandomBattle battle = randomBattle(values);
        for (int changes = 1 + values.below(3); changes > 0; --changes) {
            const auto slot = static_cast<std::size_t>(values.below(tavrin::RowCount));
            if (slot == battle.pace)
                continue;
            // NaN goes into readiness only: the engine refuses a NaN agility.
            // So does everything in a battle nobody can win, where a row
            // that rose would keep the reference ticking for hours.
            const float special = specials[values.below(std::size(specials))];
            const bool intoReadiness = values.below(2) || std::isnan(special) || !battle.pace;
            (intoReadiness ? battle.readiness : battle.agility)[slot] = special;
        }
        TurnEngine engine(battle.readiness, battle.agility);
        ReferenceEngine reference{battle.readiness, battle.agility};
        for (int turn = 0; turn < 4; ++turn) {
            ++calls;
            const bool turnCame =
                expectSameCall(engine, reference, "state " + std::to_string(state) + ", turn " + std::to_string(turn));
            if (HasFailure())
                return;
            if (!turnCame)
                break;
        }
    }
    EXPECT_GT(calls, 500'000u);
}

// The engine keeps what it learnt about the rows from one call to the next;
// a new agility or a new start must count from then on. Between the calls
// here, rows get new agilities (never the row that keeps the reference
// quick) and the battle starts over, with rolls of -0 among the others.
TEST(FastSearch, EqualsTheTickByTickSearchWhenValuesChangeBetweenTurns)
{
    TrickyFloats values(3);
    for (int state = 0; state < 200000; ++state) {
        const RandomBattle battle = randomBattle(values);
        TurnEngine engine(battle.readiness, battle.agility);
        ReferenceEngine reference{battle.readiness, battle.agility};
        for (int step = 0; step < 8; ++step) {
            const std::string where = "state " + std::to_string(state) + ", step " + std::to_string(step);
            switch (values.below(4)) {
            case 0: {
                const auto slot = static_cast<std::size_t>(values.below(tavrin::RowCount));
                if (slot == battle.pace)
                    continue;
                const float a = battle.pace ? values.agility() : std::min(values.agility(), -0.0f);
                engine.setAgility(RowIndex{static_cast<int>(slot) + 1}, a);
                reference.agility[slot] = a;
                continue;
            }
            case 1: {
                ScriptedRandom random;
                for (float& expected : reference.readiness) {
                    const int kind = values.below(8);
                    const float u = kind == 0 ? -0.0f : kind == 1 ? 0.0f : static_cast<float>(values.uniform(0, 1));
                    random.push(u);
                    // The start roll as the rules give it.
                    expected = static_cast<float>(std::floor(static_cast<double>(u) * 50.0));
                }
                engine.startBattle(random);
                continue;
            }
            default:
                if (!expectSameCall(engine, reference, where) || HasFailure())
                    step = 8;
            }
        }
        if (HasFailure())
            return;
    }
}

struct LongBattleCase {
    const char* name;
    TurnEngine::Values readiness;
    TurnEngine::Values agility;
};

void PrintTo(const LongBattleCase& c, std::ostream* out)
{
    *out << c.name;
}

class FastSearchLongBattle : public testing::TestWithParam<LongBattleCase> {};

TEST_P(FastSearchLongBattle, EqualsTheTickByTickSearchTurnAfterTurn)
{
    const LongBattleCase& c = GetParam();
    TurnEngine engine(c.readiness, c.agility);
    ReferenceEngine reference{c.readiness, c.agility};
    for (int turn = 0; turn < 20000; ++turn) {
        ASSERT_TRUE(expectSameCall(engine, reference, "turn " + std::to_string(turn)));
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Battles, FastSearchLongBattle,
    testing::Values(LongBattleCase{"FractionsAndASinker",
                                   {0, 17, 40, 3, 0, 0, 0, 0, 0, 49},
                                   {0.3f, 0.7f, 0.1f, 0.0625f, -2, 0, 0.45f, 0x3p-20f, 0.5f, 1}},
                    LongBattleCase{"SmallestAdmittedRowOneBesideAQuarter",
                                   {49, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                   {std::nextafter(0x1p-18f, 1.0f), 0.25f, 0, 0, 0, 0, 0, 0, 0, 0}},
                    LongBattleCase{"TenRowsOfEveryPace",
                                   {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                                   {12.5f, 7.75f, 3.1f, 0.2f, 0.33f, 99, 250, 0.01f, 1e-3f, 0.9f}}),
    [](const testing::TestParamInfo<LongBattleCase>& row) { return row.param.name; });

// Starts the window admits whose turns take millions of ticks: rows that
// fall through every binade to zero and beyond, rows that climb from zero on
// the tiniest agilities, and a later row that turns before row 1, so that
// the rows before it ran past its turn and must be brought back to it.
class FastSearchSlowStart : public testing::TestWithParam<LongBattleCase> {};

TEST_P(FastSearchSlowStart, EqualsTheTickByTickSearchForTheFirstTurns)
{
    const LongBattleCase& c = GetParam();
    TurnEngine engine(c.readiness, c.agility);
    ReferenceEngine reference{c.readiness, c.agility};
    for (int turn = 0; turn < 4; ++turn) {
        ASSERT_TRUE(expectSameCall(engine, reference, "turn " + std::to_string(turn)));
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Battles, FastSearchSlowStart,
    testing::Values(LongBattleCase{"FallingRows",
                                   {0, 46, 7, 16, 20, 36, 45, 40, 38, 1},
                                   {3.8146977e-06f, -3.0502008e-05f, -7.461385e-07f, -2.5575396e-06f, -9.590699e-07f,
                                    -3.0735657e-06f, -5.056328e-06f, -2.5764546e-06f, -3.0271415e-06f,
                                    -1.1744174e-07f}},
                    LongBattleCase{"ClimbersAndALaterRowFirst",
                                   {0, 0, 0, 21, 0, 0, 28, 0, 0, 0},
                                   {3.815959e-06f, 1.6746503e-29f, 1.4334794e-30f, -3.8009975e-06f, 2.8558642e-36f,
                                    1.43965915e-08f, -5.1222432e-06f, 1.4832371e-08f, 4.7931314e-07f, 8.621129e-06f}}),
    [](const testing::TestParamInfo<LongBattleCase>& row) { return row.param.name; });

// States no start makes but the constructor accepts: infinities, NaN of
// either kind, negative zero, and agility on either side of 2^-18, which
// decides whether a row below the threshold can ever reach it. Row 10
// often carries agility 1 from 0, so that a turn comes and the others are
// watched for a hundred ticks.
struct EdgeCase {
    const char* name;
    TurnEngine::Values readiness;
    TurnEngine::Values agility;
};

void PrintTo(const EdgeCase& c, std::ostream* out)
{
    *out << c.name;
}

class FastSearchEdge : public testing::TestWithParam<EdgeCase> {};

TEST_P(FastSearchEdge, EqualsTheTickByTickSearchBitForBit)
{
    const EdgeCase& c = GetParam();
    TurnEngine engine(c.readiness, c.agility);
    ReferenceEngine reference{c.readiness, c.agility};
    for (int turn = 0; turn < 6; ++turn) {
        const bool turnCame = expectSameCall(engine, reference, "turn " + std::to_string(turn));
        if (HasFailure() || !turnCame)
            return;
    }
}

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
const float SignallingNaN = std::numeric_limits<float>::signaling_NaN();
const float OtherNaN = std::bit_cast<float>(0xFFC12345u); // negative, with a payload of its own
const float AboveHalf = std::nextafter(0x1p-18f, 1.0f);
const float BelowHalf = std::nextafter(0x1p-18f, 0.0f);
// The float just below 100: its bit pattern is odd, so half a spacing more
// ties to 100 itself.
const float JustBelow100 = std::nextafter(100.0f, 0.0f);

INSTANTIATE_TEST_SUITE_P(Constructed, FastSearchEdge,
                         testing::Values(
                             // -inf + inf is NaN, which is no rise: the search stops after that one tick.
                             EdgeCase{"MinusInfinityMeetsInfiniteAgilityBesideASinker", {-Infinity, 7}, {Infinity, -1}},
                             EdgeCase{"MinusInfinityMeetsInfiniteAgilityBesideATurn",
                                      {-Infinity, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                      {Infinity, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
                             EdgeCase{"InfinityMeetsMinusInfiniteAgility",
                                      {Infinity, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                      {-Infinity, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
                             EdgeCase{"InfiniteReadinessActsAtEveryCall", {5, Infinity}, {1, 1}},
                             EdgeCase{"InfiniteAgilityActsAtTheFirstTick", {5, 30}, {1, Infinity}},
                             EdgeCase{"MinusInfiniteAgilitySinksAtOnce",
                                      {5, 30, 0, 0, 0, 0, 0, 0, 0, 0},
                                      {-Infinity, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
                             EdgeCase{"SignallingNaNReadinessIsQuietedByTheFirstTick",
                                      {SignallingNaN, SignallingNaN, 0, 0, 0, 0, 0, 0, 0, 0},
                                      {0, 2, 0, 0, 0, 0, 0, 0, 0, 1}},
                             // No turn is sure here, so no plain ticks come first.
                             EdgeCase{"SignallingNaNReadinessBesideASlowClimb", {SignallingNaN, 0}, {1, 0x1p-20f}},
                             EdgeCase{"QuietNaNReadinessStaysAsItIs",
                                      {NaN, OtherNaN, 0, 0, 0, 0, 0, 0, 0, 0},
                                      {1, -FloatMax, 0, 0, 0, 0, 0, 0, 0, 1}},
                             EdgeCase{"NaNReadinessEverywhereButOneRow",
                                      {NaN, SignallingNaN, OtherNaN, -NaN, 0, 0, 0, 0, 0, 0},
                                      {-Infinity, 3, -0.5f, Infinity, 0, 0, 0, 0, 0, 1}},
                             EdgeCase{"NoRowEverRisesButNaNs",
                                      {NaN, 3, -Infinity, Infinity, 0, 0, 0, 0, 0, 0},
                                      {1, -1, Infinity, -Infinity, 0, 0, 0, 0, 0, 0}},
                             EdgeCase{"MinusZeroReadinessAndAgility",
                                      {-0.0f, -0.0f, 0, -0.0f, 0, 0, 0, 0, 0, 0},
                                      {0, -0.0f, -0.0f, -0.0f, 0, 0, 0, 0, 0, 1}},
                             EdgeCase{"HugeAgilitiesOverflowToInfinity",
                                      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                      {-FloatMax, FloatMax, -FloatMax, 0, 0, 0, 0, 0, 0, 0}},
                             EdgeCase{"NegativeReadinessRisesThroughZero",
                                      {-3e5f, -1e-3f, 0, 0, 0, 0, 0, 0, 0, 0},
                                      {0.25f, 0x1p-20f, 0, 0, 0, 0, 0, 0, 0, 1}},
                             // Half a spacing below 100 ties up to 100 at the first tick.
                             EdgeCase{"HalfTheSpacingTiesUpToTheThreshold",
                                      {0, JustBelow100, 0, 0, 0, 0, 0, 0, 0, 0},
                                      {1, 0x1p-18f, 0, 0, 0, 0, 0, 0, 0, 0}},
                             EdgeCase{"LessThanHalfNeverGetsThere",
                                      {0, JustBelow100, 63.9f, 0, 0, 0, 0, 0, 0, 0},
                                      {1, BelowHalf, BelowHalf, BelowHalf, 0, 0, 0, 0, 0, 0}},
                             EdgeCase{"JustMoreThanHalfGetsThereFromZero",
                                      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                      {AboveHalf, 0x1p-18f, BelowHalf, -AboveHalf, 0, 0, 0, 0, 0, 0}},
                             // No sure turn: the slow rows count as risers until they stop.
                             EdgeCase{"OnlySlowRowsStopAtTheirLastRise",
                                      {0, 60, -1, 0, 0, 0, 0, 0, 0, 0},
                                      {BelowHalf, 0x1p-18f, 0x1p-30f, -1, 0, 0, 0, 0, 0, 0}},
                             EdgeCase{"ASureRowFarBelowZero",
                                      {-1e9f, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                      {2e7f, BelowHalf, 0x1p-140f, -0x1p-140f, 0, 0, 0, 0, 0, 0}}),
                         [](const testing::TestParamInfo<EdgeCase>& row) { return row.param.name; });

// Worked by hand where the reference and the engine could both be wrong in
// the same way: -inf + inf raises nothing, so one tick and no turn.
TEST(FastSearchEdge, MinusInfinityWithInfiniteAgilityStopsAfterOneTick)
{
    TurnEngine engine({-Infinity, 7}, {Infinity, -1});
    EXPECT_FALSE(engine.nextTurn().has_value());
    EXPECT_TRUE(std::isnan(engine.readiness(RowIndex{1})));
    EXPECT_EQ(engine.readiness(RowIndex{2}), 6.0f);
}

// With NaN on both sides of a tick, which NaN comes out depends on the order
// the compiler gives the two operands; no start makes a NaN agility, and the
// engine refuses one, changing nothing.
TEST(FastSearchEdge, ANaNAgilityIsRefused)
{
    const TurnEngine::Values readiness{1, 2, 3};
    TurnEngine::Values agility{4, 5, 6};
    agility[1] = std::numeric_limits<float>::signaling_NaN();
    EXPECT_THROW(TurnEngine(readiness, agility), std::invalid_argument);

    TurnEngine engine(readiness, {4, 5, 6});
    EXPECT_THROW(engine.setAgility(RowIndex{2}, -std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
    EXPECT_EQ(engine.agility(RowIndex{2}), 5.0f);
    EXPECT_EQ(engine.readiness(RowIndex{2}), 2.0f);
}
