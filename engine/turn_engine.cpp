#include "turn_engine.h"

#include "row_clock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace tavrin {
namespace {

// Below 128 in magnitude floats lie at most 2^-17 apart. An agility above
// half that raises any readiness there by at least one float at every tick;
// one below it never carries a readiness past 64, where it would need half
// the spacing of [64, 128) or more: such a row never reaches the threshold.
constexpr float HalfSpacingAt64 = 0x1p-18f;

void refuseNaN(float agility)
{
    if (std::isnan(agility))
        throw std::invalid_argument("agility is not a number");
}

} // namespace

TurnEngine::TurnEngine(const Values& readiness, const Values& agility) : readiness_(readiness), agility_(agility)
{
    for (const float a : agility)
        refuseNaN(a);
    surveyRows();
}

void TurnEngine::startBattle(RandomSource& random)
{
    for (float& value : readiness_) {
        // The product is taken in double so that u just below 1 still floors
        // to 49, never to 50.
        const double u = random.nextUniform();
        value = static_cast<float>(std::floor(u * static_cast<double>(StartRollRange)));
    }
    heldBack_.fill(0);
    surveyRows();
}

void TurnEngine::setAgility(RowIndex row, float agility)
{
    refuseNaN(agility);
    // The ticks held back were ticks of the old agility.
    catchUp();
    agility_[row.slot()] = agility;
    surveyRows();
}

float TurnEngine::readiness(RowIndex row) const
{
    const std::size_t i = row.slot();
    if (heldBack_[i] == 0)
        return readiness_[i];
    return advanceRow(readiness_[i], agility_[i], heldBack_[i], false, TurnThreshold).readiness;
}

void TurnEngine::catchUp()
{
    for (const RowIndex row : RowIndex::all())
        readiness_[row.slot()] = readiness(row);
    heldBack_.fill(0);
}

void TurnEngine::surveyRows()
{
    // A row above the agility's bound and above -128 rises at every tick
    // while it stands below the threshold, so it stays above -128; it pays
    // 100 only from 100 or more. It stays sure until a value is set.
    turnIsSure_ = false;
    for (std::size_t i = 0; i < RowCount; ++i) {
        if (agility_[i] > HalfSpacingAt64 && readiness_[i] > -128.0f)
            turnIsSure_ = true;
    }
    inlineTicks_ = turnIsSure_ ? InlineTicks : 0;
}

int TurnEngine::awaitTurn()
{
    if (turnIsSure_) {
        // The rows in three vector registers of four lanes, the last two
        // lanes 0 in readiness and agility alike, so that they never reach
        // the threshold. Each lane adds as the rule adds its row, one sum
        // per row, so the bits are those of the plain loop; one test for
        // all ten per tick, and the lowest row at the threshold only then.
        using Lanes = float __attribute__((vector_size(16)));
        using Mask = int __attribute__((vector_size(16)));
        Lanes r[3];
        Lanes a[3];
        std::memcpy(&r[0], &readiness_[0], 2 * sizeof(Lanes));
        std::memcpy(&a[0], &agility_[0], 2 * sizeof(Lanes));
        r[2] = Lanes{readiness_[8], readiness_[9], 0, 0};
        a[2] = Lanes{agility_[8], agility_[9], 0, 0};
        const Lanes threshold = {TurnThreshold, TurnThreshold, TurnThreshold, TurnThreshold};
        for (int tick = 0; tick < DirectTicks; ++tick) {
            for (int k = 0; k < 3; ++k)
                r[k] = r[k] + a[k];
            Mask ready = (r[0] >= threshold) | (r[1] >= threshold) | (r[2] >= threshold);
            ready |= __builtin_shufflevector(ready, ready, 2, 3, 0, 1);
            ready |= __builtin_shufflevector(ready, ready, 1, 0, 3, 2);
            if (ready[0] != 0)
                break;
        }
        std::memcpy(&readiness_[0], &r[0], 2 * sizeof(Lanes));
        readiness_[8] = r[2][0];
        readiness_[9] = r[2][1];
        if (const std::size_t row = payLowestReady(); row != NoTurn)
            return static_cast<int>(row) + 1;
    }
    return searchByRuns();
}

int TurnEngine::searchByRuns()
{
    // Rows are independent within a tick, so each row that may reach the
    // threshold runs on its own: until it gets there, or no tick raises it
    // any more, or it has taken as many ticks as the earliest turn found so
    // far. Then every row is brought to where the search one tick at a time
    // would have stopped; one that ran past a turn found later by another
    // goes again from where its last step began.
    //
    // A row that the next tick does not raise is never raised again: it
    // stands still (or at NaN), or it falls. It takes no part; nor does a
    // row too slow ever to reach the threshold while a turn is sure to come.
    // The others run side by side, one step each in turn, so that the
    // processor overlaps their steps, in order of their estimated wait, so
    // that within a round the likeliest to find the turn comes first.
    std::array<std::size_t, RowCount> order{};
    std::array<float, RowCount> wait{};
    std::array<bool, RowCount> runs{};
    std::size_t runners = 0;
    for (std::size_t i = 0; i < RowCount; ++i) {
        const float x = readiness_[i];
        const float a = agility_[i];
        if (heldBack_[i] != 0 || !(x + a > x) || (turnIsSure_ && a < HalfSpacingAt64))
            continue;
        runs[i] = true;
        const float w = (TurnThreshold - x) / a;
        std::size_t k = runners++;
        for (; k > 0 && wait[k - 1] > w; --k) {
            order[k] = order[k - 1];
            wait[k] = wait[k - 1];
        }
        order[k] = i;
        wait[k] = w;
    }

    std::array<RowClock, RowCount> clocks;
    for (std::size_t k = 0; k < runners; ++k)
        clocks[k] = RowClock(readiness_[order[k]], agility_[order[k]]);
    const std::uint64_t turnAfter = raceToThreshold(clocks.data(), runners, Unbounded, TurnThreshold);

    // A search that finds no turn stops after the first tick that raises no
    // row: every row that ran has come to a fixed point by then.
    std::uint64_t ticks = turnAfter;
    if (turnAfter == Unbounded) {
        ticks = 1;
        for (std::size_t k = 0; k < runners; ++k)
            ticks = std::max(ticks, clocks[k].run().ticks + 1);
    }
    for (std::size_t k = 0; k < runners; ++k)
        readiness_[order[k]] = clocks[k].readinessAfter(ticks, readiness_[order[k]]);
    for (std::size_t i = 0; i < RowCount; ++i) {
        if (!runs[i])
            heldBack_[i] = ticks < Unbounded - heldBack_[i] ? heldBack_[i] + ticks : Unbounded;
    }
    if (turnAfter == Unbounded)
        return 0;
    return static_cast<int>(payLowestReady()) + 1;
}

} // namespace tavrin
