#include "turn_engine.h"

#include "row_clock.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace tavrin {

TurnEngine::TurnEngine(const Values& readiness, const Values& agility) : readiness_(readiness), agility_(agility)
{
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
    surveyRows();
}

void TurnEngine::setAgility(RowIndex row, float agility)
{
    agility_[row.slot()] = agility;
    surveyRows();
}

void TurnEngine::surveyRows()
{
    // A tick adds +0 to a still row and gives back the very same bits; only
    // -0 (which +0 turns into +0) and NaN (whose signalling bit it may clear)
    // would change. A still row below the threshold never gets a turn, and
    // the search can leave it alone. Readiness moves by nothing but ticks and
    // payments, and a payment from 100 or more leaves neither -0 nor NaN, so
    // such a row stays so, and a sure riser stays one, until a value is set
    // from outside.
    liveRows_ = 0;
    sureRiser_ = false;
    for (std::size_t i = 0; i < readiness_.size(); ++i) {
        const float x = readiness_[i];
        const float a = agility_[i];
        const bool still = std::bit_cast<std::uint32_t>(a) == 0 && !std::isnan(x) && !(x == 0 && std::signbit(x));
        if (!still || x >= TurnThreshold)
            liveRows_ = i + 1;
        // Below 128 in magnitude floats lie at most 2^-17 apart, so adding
        // 2^-16 or more moves any readiness there up. A row that rises at
        // every tick stays above -64 for good: it only ever rises, and it
        // pays 100 only from 100 or more.
        if (a >= 0x1p-16f && x > -64.0f)
            sureRiser_ = true;
    }
}

std::size_t TurnEngine::findTurn()
{
    if (const std::size_t acting = payLowestReady(); acting != NoTurn)
        return acting;

    // Most turns come within a few ticks: take those one by one, as plainly
    // as the rule reads, leaving out the still rows at the end of the table. A
    // row that is sure to rise at every tick (and so stands below the
    // threshold before each one) rules out a tick that raises nothing, so
    // then the loop need not look for one.
    if (sureRiser_) {
        constexpr int DirectTicks = 32;
        for (int tick = 0; tick < DirectTicks; ++tick) {
            // Every row stood below the threshold before this tick, so the
            // first row found at or above it is the lowest-numbered one.
            // Adding and comparing in one pass also keeps the compiler from
            // loading the rows four at a time right after the last payment
            // stored one of them alone: that load would stall.
            std::size_t first = NoTurn;
            for (std::size_t i = 0; i < liveRows_; ++i) {
                const float sum = readiness_[i] + agility_[i];
                readiness_[i] = sum;
                if (sum >= TurnThreshold && first == NoTurn)
                    first = i;
            }
            if (first != NoTurn) {
                readiness_[first] -= TurnThreshold;
                return first;
            }
        }
    }
    return searchByRuns();
}

std::size_t TurnEngine::searchByRuns()
{
    // No row stands at the threshold now. Rows are independent within a
    // tick, so find for each row the ticks it needs to reach the threshold
    // (or, for one that never will, the ticks it still rises), and move every
    // row on by the fewest whole ticks the search one tick at a time would
    // have taken.
    std::uint64_t turnAfter = Unbounded;
    std::uint64_t lastRise = 0;
    for (std::size_t i = 0; i < readiness_.size(); ++i) {
        const float x = readiness_[i];
        const float a = agility_[i];
        const bool canRise = a > 0 && !std::isnan(x) && x != -std::numeric_limits<float>::infinity();
        if (!canRise)
            continue;
        const RowRun run = advanceRow(x, a, turnAfter, true, TurnThreshold);
        if (run.stop == RowRun::Stop::Threshold)
            turnAfter = std::min(turnAfter, run.ticks);
        else if (run.stop == RowRun::Stop::Fixed)
            lastRise = std::max(lastRise, run.ticks);
    }

    // A search that finds no turn stops after the first tick that raises no row.
    const std::uint64_t ticks = turnAfter != Unbounded ? turnAfter : lastRise + 1;
    for (std::size_t i = 0; i < readiness_.size(); ++i)
        readiness_[i] = advanceRow(readiness_[i], agility_[i], ticks, false, TurnThreshold).readiness;
    if (turnAfter == Unbounded)
        return NoTurn;
    // The row that set turnAfter stands at the threshold now.
    return payLowestReady();
}

std::size_t TurnEngine::payLowestReady()
{
    for (std::size_t i = 0; i < liveRows_; ++i) {
        if (readiness_[i] >= TurnThreshold) {
            readiness_[i] -= TurnThreshold;
            return i;
        }
    }
    return NoTurn;
}

} // namespace tavrin
