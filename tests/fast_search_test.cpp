// The engine takes whole runs of ticks at once; these tests hold it to the
// one-tick-at-a-time search bit for bit, over states built to hit the hard
// places of float rounding: binade edges, exact ties to even, zero and the
// subnormals, the float limits.

#include "reference_engine.h"
#include "row_clock.h"
#include "turn_engine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>

using tavrin::RowIndex;
using tavrin::TurnEngine;

namespace {

constexpr float FloatMax = std::numeric_limits<float>::max();

std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

std::string show(float value)
{
    std::ostringstream out;
    out << std::hexfloat << value << " (" << std::defaultfloat << value << ")";
    return out.str();
}

class Values {
public:
    explicit Values(std::uint64_t seed) : generator_(seed) {}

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
        case 2: return ulpsFrom(pow2(-12, 6), 4);          // at a binade edge
        case 3: return below(2) ? 0.0f : -0.0f;
        case 4: return sign(std::ldexp(static_cast<float>(below(1 << 20)), -149));  // subnormal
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
        case 1: return static_cast<float>(1 + below(800)) / pow2(1, 7);       // fractions k / 2^j
        case 2: return pow2(-20, 7);                                         // a power of two
        case 3: return ulpsFrom(pow2(-20, 7), 3);                            // next to one
        case 4: {
            // An odd multiple of half the spacing of some binade: the sums
            // tie and go to even.
            const int binade = -8 + below(15);
            return std::ldexp(static_cast<float>(2 * below(64) + 1), binade - 24);
        }
        case 5: return ulpsFrom(0x1p-18f, 2);                                // the smallest that moves at 64
        case 6: return sign(std::ldexp(static_cast<float>(1 + below(1 << 16)), -149));  // subnormal
        case 7: return below(2) ? 0.0f : -0.0f;
        case 8: return -static_cast<float>(uniform(0, 100));
        case 9: return static_cast<float>(uniform(0.01, 10));
        case 10: return sign(below(2) ? FloatMax : static_cast<float>(uniform(1e30, 3e38)));
        case 11: return static_cast<float>(uniform(100, 400));
        case 12: return 0.1f * static_cast<float>(1 + below(9));
        default: return static_cast<float>(uniform(0.05, 3));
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

} // namespace

// One row at a time: a run of n ticks lands on the float that n single ticks
// reach, and a run towards the threshold stops on the same tick.
TEST(RowClock, RunsOfTicksEqualSingleTicks)
{
    Values values(1);
    for (int i = 0; i < 40000; ++i) {
        const float x = values.readiness();
        const float a = values.agility();
        const auto ticks = static_cast<std::uint64_t>(std::ldexp(values.uniform(0, 1), values.below(18)));

        const tavrin::RowRun run = tavrin::advanceRow(x, a, ticks, false, 100.0f);
        ASSERT_EQ(bits(run.readiness), bits(stepped(x, a, ticks)))
            << "from " << show(x) << " by " << show(a) << " for " << ticks << " ticks";

        if (x < 100.0f && a > 0) {
            float y = x;
            std::uint64_t reached = 0;
            while (reached < ticks && y < 100.0f) {
                y = y + a;
                ++reached;
            }
            const tavrin::RowRun toThreshold = tavrin::advanceRow(x, a, ticks, true, 100.0f);
            if (y >= 100.0f) {
                ASSERT_EQ(toThreshold.stop, tavrin::RowRun::Stop::Threshold) << show(x) << " by " << show(a);
                ASSERT_EQ(toThreshold.ticks, reached) << show(x) << " by " << show(a);
                ASSERT_EQ(bits(toThreshold.readiness), bits(y)) << show(x) << " by " << show(a);
            } else {
                ASSERT_NE(toThreshold.stop, tavrin::RowRun::Stop::Threshold) << show(x) << " by " << show(a);
            }
        }
    }
}

TEST(RowClock, LongClimbsAcrossManyBinades)
{
    struct Case {
        const char* name;
        float from;
        float agility;
        std::uint64_t ticks;
    };
    const Case cases[] = {
        {"subnormal steps through the lowest binades", 0.0f, 0x1p-149f, 1u << 26},
        {"negative subnormal across zero", -0x1p-130f, 0x3p-149f, 1u << 24},
        {"just above half an ulp at 64, from 0", 0.0f, std::nextafter(0x1p-18f, 1.0f), 22'000'000},
        {"tiny sinker", 1.0f, -0x1p-30f, 1u << 25},
        {"0.1 for a long time", 0.0f, 0.1f, 30'000'000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bits(tavrin::advanceRow(c.from, c.agility, c.ticks, false, 100.0f).readiness),
                  bits(stepped(c.from, c.agility, c.ticks)))
            << c.name;
}

// Whole battles: the same rows returned and the same readiness bits after
// every call, against the reference over many random states.
TEST(FastSearch, EqualsTheTickByTickSearchOnRandomBattles)
{
    Values values(2);
    std::uint64_t calls = 0;
    for (int state = 0; state < 1000000; ++state) {
        TurnEngine::Values readiness{};
        TurnEngine::Values agility{};
        const int rows = 1 + values.below(10);
        for (int i = 0; i < 10; ++i) {
            readiness[static_cast<std::size_t>(i)] = values.readiness();
            agility[static_cast<std::size_t>(i)] = i < rows ? values.agility() : 0.0f;
        }
        // Keep the reference quick: unless this is a battle nobody can win,
        // one row moves at least 0.05 a tick from a readiness in [0, 100).
        if (values.below(20) != 0) {
            const auto pace = static_cast<std::size_t>(values.below(rows));
            if (!(agility[pace] >= 0.05f))
                agility[pace] = static_cast<float>(values.uniform(0.05, 5));
            if (!(readiness[pace] >= 0.0f && readiness[pace] < 100.0f))
                readiness[pace] = static_cast<float>(values.uniform(0, 100));
        } else {
            for (float& a : agility)
                a = std::min(a, -0.0f);
        }
        TurnEngine engine(readiness, agility);
        ReferenceEngine reference{readiness, agility};
        const int turns = 1 + values.below(6);
        for (int turn = 0; turn < turns; ++turn) {
            const std::optional<RowIndex> fast = engine.nextTurn();
            const std::optional<int> slow = reference.nextTurn();
            ++calls;
            ASSERT_EQ(fast.has_value(), slow.has_value()) << "state " << state << ", turn " << turn;
            if (fast) {
                ASSERT_EQ(fast->number(), *slow) << "state " << state << ", turn " << turn;
            }
            for (int row = 1; row <= 10; ++row) {
                const float expected = reference.readiness[static_cast<std::size_t>(row - 1)];
                ASSERT_EQ(bits(engine.readiness(RowIndex{row})), bits(expected))
                    << "state " << state << ", turn " << turn << ", row " << row << ": "
                    << show(engine.readiness(RowIndex{row})) << " against " << show(expected);
            }
            if (!fast)
                break;
        }
    }
    EXPECT_GT(calls, 3'000'000u);
}

TEST(FastSearch, EqualsTheTickByTickSearchOverLongBattles)
{
    const TurnEngine::Values battles[][2] = {
        {{0, 17, 40, 3, 0, 0, 0, 0, 0, 49}, {0.3f, 0.7f, 0.1f, 0.0625f, -2, 0, 0.45f, 0x3p-20f, 0.5f, 1}},
        {{49, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {std::nextafter(0x1p-18f, 1.0f), 0.25f, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {12.5f, 7.75f, 3.1f, 0.2f, 0.33f, 99, 250, 0.01f, 1e-3f, 0.9f}},
    };
    for (const auto& battle : battles) {
        TurnEngine engine(battle[0], battle[1]);
        ReferenceEngine reference{battle[0], battle[1]};
        for (int turn = 0; turn < 20000; ++turn) {
            const std::optional<RowIndex> fast = engine.nextTurn();
            ASSERT_TRUE(fast.has_value());
            ASSERT_EQ(fast->number(), reference.nextTurn()) << "turn " << turn;
            for (int row = 1; row <= 10; ++row)
                ASSERT_EQ(bits(engine.readiness(RowIndex{row})),
                          bits(reference.readiness[static_cast<std::size_t>(row - 1)]))
                    << "turn " << turn << ", row " << row;
        }
    }
}
