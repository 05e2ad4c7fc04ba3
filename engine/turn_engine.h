#pragma once

#include "random_source.h"
#include "row_index.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavrin {

// A row that reaches this readiness gets the turn and pays this much for it.
inline constexpr float TurnThreshold = 100.0f;
// Starting readiness is a whole number below this.
inline constexpr float StartRollRange = 50.0f;
// Half the float spacing just below the threshold. An agility above it
// raises every readiness from 0 up to the threshold at every tick; one at or
// below it is lost in rounding once the readiness nears the threshold, and
// that row never reaches its turn.
inline constexpr float LargestStallingAgility =
    (TurnThreshold - std::bit_cast<float>(std::bit_cast<std::uint32_t>(TurnThreshold) - 1)) / 2;

// The battle state: a readiness and an agility for each of the ten rows, all
// IEEE 32-bit floats, and the two algorithms that move it.
class TurnEngine {
public:
    using Values = std::array<float, RowCount>;

    // All values 0.
    TurnEngine() = default;
    // A battle already under way, rows 1 to 10 in order.
    TurnEngine(const Values& readiness, const Values& agility);

    // Draws a fresh starting readiness for rows 1 to 10, one draw each, in row
    // order. Agility is left as it is.
    void startBattle(RandomSource& random);

    void setAgility(RowIndex row, float agility);

    // Advances the clock by whole ticks until some row stands at or above the
    // threshold, lets the lowest-numbered such row pay, and returns it.
    // Returns nothing, and leaves the state where the clock stopped, when a
    // whole tick no longer raises any row: then no row ever will reach a turn.
    [[nodiscard]] std::optional<RowIndex> nextTurn()
    {
        // Inline, so that the caller gets the row in registers, and so that a
        // turn that needs no tick costs no more than the rule's first step.
        std::size_t acting = payLowestReady();
        if (acting == NoTurn)
            acting = tickByTick();
        if (acting == NoTurn)
            acting = searchByRuns();
        if (acting == NoTurn)
            return std::nullopt;
        return RowIndex{static_cast<int>(acting) + 1};
    }

    [[nodiscard]] float readiness(RowIndex row) const { return readiness_[row.slot()]; }
    [[nodiscard]] float agility(RowIndex row) const { return agility_[row.slot()]; }

private:
    // The search works on slots, 0 to RowCount - 1; NoTurn stands for no row.
    static constexpr std::size_t NoTurn = RowCount;

    // Finds the still rows and the sure risers anew, after a value was set.
    void surveyRows();
    // The search from a state with no row at the threshold: ticks until some
    // row stands there, lets the lowest-numbered such row pay and returns its
    // slot, or NoTurn.
    //
    // Most turns come within a few ticks: those are taken one by one, just
    // as the rule reads. A row that is sure to rise at every tick (and so
    // stands below the threshold before each one) rules out a tick that
    // raises nothing, so then the loop need not look for one. Returns
    // NoTurn, having ticked, when no turn came within those ticks.
    std::size_t tickByTick()
    {
        if (!sureRiser_)
            return NoTurn;
        constexpr int DirectTicks = 32;
        for (int tick = 0; tick < DirectTicks; ++tick) {
            for (std::size_t i = 0; i < RowCount; ++i)
                readiness_[i] = readiness_[i] + agility_[i];
            if (const std::size_t acting = payLowestReady(); acting != NoTurn)
                return acting;
        }
        return NoTurn;
    }
    // The same by whole runs of ticks, for any number of ticks.
    std::size_t searchByRuns();
    // The lowest-numbered row at or above the threshold pays for its turn.
    // All ten rows, as the rule's first step looks at them: a loop of fixed
    // length the compiler unrolls.
    std::size_t payLowestReady()
    {
        for (std::size_t i = 0; i < RowCount; ++i) {
            if (readiness_[i] >= TurnThreshold) {
                readiness_[i] -= TurnThreshold;
                return i;
            }
        }
        return NoTurn;
    }

    Values readiness_{};
    Values agility_{};
    // Rows past this many stand still below the threshold: a tick leaves them
    // exactly as they are, and none of them ever gets a turn, so the search
    // by runs leaves them out.
    std::size_t liveRows_ = 0;
    // Some row below the threshold is sure to rise at every tick.
    bool sureRiser_ = false;
};

} // namespace tavrin
