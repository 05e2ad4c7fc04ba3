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

std::size_t TurnEngine::searchByRuns()
{
    // Rows are independent within a tick. First the rows that can rise: each
    // runs until it reaches the threshold, or gets no further, or has taken
    // as many ticks as the earliest turn found so far. Then every row is
    // brought to where the search one tick at a time would have stopped.
    //
    // A tick raises a row by at most three times its agility (twice within a
    // binade, a little more where the result lands on a coarser grid), so no
    // turn comes before `surely` ticks. Each rising row keeps its state from
    // there, and a row that ran past the turn is run again from that point
    // only, not from the start.
    std::uint64_t surely = Unbounded;
    for (std::size_t i = 0; i < liveRows_; ++i) {
        if (agility_[i] > 0) {
            const float ticks = (TurnThreshold - readiness_[i]) / (3.0f * agility_[i]) * 0.99f;
            surely = std::min(surely, ticks < 0x1p62f ? static_cast<std::uint64_t>(ticks) : std::uint64_t{1} << 62);
        }
    }

    Values reached = readiness_;
    Values atSurely = readiness_;
    // How many ticks took each row to `reached`; for a row that got no
    // further, from how many ticks on it stands there.
    std::array<std::uint64_t, RowCount> taken{};
    std::array<bool, RowCount> stays{};
    std::array<bool, RowCount> ranToSurely{};
    std::uint64_t turnAfter = Unbounded;
    std::uint64_t lastRise = 0;
    for (std::size_t i = 0; i < liveRows_; ++i) {
        if (!(agility_[i] > 0))
            continue; // never rises, so never reaches the threshold from below
        RowRun run = advanceRow(readiness_[i], agility_[i], surely, true, TurnThreshold);
        if (run.stop == RowRun::Stop::Limit) {
            ranToSurely[i] = true;
            atSurely[i] = run.readiness;
            run = advanceRow(run.readiness, agility_[i], turnAfter - surely, true, TurnThreshold);
            run.ticks += surely;
        }
        reached[i] = run.readiness;
        taken[i] = run.ticks;
        if (run.stop == RowRun::Stop::Threshold)
            turnAfter = run.ticks;
        else if (run.stop == RowRun::Stop::Fixed) {
            stays[i] = true;
            lastRise = std::max(lastRise, run.ticks);
        }
    }

    // A search that finds no turn stops after the first tick that raises no row.
    const std::uint64_t ticks = turnAfter != Unbounded ? turnAfter : lastRise + 1;
    for (std::size_t i = 0; i < liveRows_; ++i) {
        if (taken[i] == ticks || (stays[i] && taken[i] <= ticks))
            readiness_[i] = reached[i];
        else if (ranToSurely[i] && surely <= ticks)
            readiness_[i] = advanceRow(atSurely[i], agility_[i], ticks - surely, false, TurnThreshold).readiness;
        else
            readiness_[i] = advanceRow(readiness_[i], agility_[i], ticks, false, TurnThreshold).readiness;
    }
    if (turnAfter == Unbounded)
        return NoTurn;
    return payLowestReady();
}

} // namespace tavrin
