#include "turn_engine.h"

#include "row_clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrin {

TurnEngine::TurnEngine(const Values& readiness, const Values& agility)
    : readiness_(readiness), agility_(agility)
{
}

void TurnEngine::startBattle(RandomSource& random)
{
    for (float& value : readiness_) {
        // The product is taken in double so that u just below 1 still floors
        // to 49, never to 50.
        const double u = random.nextUniform();
        value = static_cast<float>(std::floor(u * static_cast<double>(StartRollRange)));
    }
}

void TurnEngine::setAgility(RowIndex row, float agility)
{
    agility_[slot(row)] = agility;
}

std::optional<RowIndex> TurnEngine::nextTurn()
{
    // Most turns come within a few ticks: take those one by one.
    constexpr int DirectTicks = 16;
    for (int tick = 0;; ++tick) {
        if (const std::optional<RowIndex> acting = payLowestReady())
            return acting;
        if (tick == DirectTicks)
            break;
        bool risen = false;
        for (std::size_t i = 0; i < readiness_.size(); ++i) {
            const float before = readiness_[i];
            readiness_[i] = before + agility_[i];
            risen = risen || readiness_[i] > before;
        }
        if (!risen)
            return std::nullopt;
    }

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
        return std::nullopt;
    // The row that set turnAfter stands at the threshold now.
    return payLowestReady();
}

std::optional<RowIndex> TurnEngine::payLowestReady()
{
    for (std::size_t i = 0; i < readiness_.size(); ++i) {
        if (readiness_[i] >= TurnThreshold) {
            readiness_[i] -= TurnThreshold;
            return RowIndex{static_cast<int>(i) + 1};
        }
    }
    return std::nullopt;
}

} // namespace tavrin
