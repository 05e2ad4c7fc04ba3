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
    // A battle already under way, rows 1 to 10 in order. Any float will do
    // for readiness; an agility must be a number, or std::invalid_argument
    // is thrown. No start makes a NaN agility, and with NaN on both sides of
    // a tick the NaN that comes out depends on the order the compiler gives
    // the two operands.
    TurnEngine(const Values& readiness, const Values& agility);

    // Draws a fresh starting readiness for rows 1 to 10, one draw each, in row
    // order. Agility is left as it is.
    void startBattle(RandomSource& random);

    // A NaN agility throws std::invalid_argument and changes nothing.
    void setAgility(RowIndex row, float agility);

    // Advances the clock by whole ticks until some row stands at or above the
    // threshold, lets the lowest-numbered such row pay, and returns it.
    // Returns nothing, and leaves the state where the clock stopped, when a
    // whole tick no longer raises any row: then no row ever will reach a turn.
    [[nodiscard]] std::optional<RowIndex> nextTurn()
    {
        // Most turns come within a few ticks. The first are taken in the
        // rule's own loop, inline, so that they cost what it costs; the next
        // ones, out of line, with the rows in registers. While a turn is sure
        // to come every tick raises some row, so neither loop need look for
        // a tick that raises nothing; without one, the search goes out of
        // line before the first tick.
        for (int ticks = inlineTicks_;;) {
            for (std::size_t i = 0; i < RowCount; ++i) {
                if (readiness_[i] >= TurnThreshold) {
                    readiness_[i] = readiness_[i] - TurnThreshold;
                    return std::optional<RowIndex>(std::in_place, static_cast<int>(i) + 1);
                }
            }
            if (--ticks < 0) [[unlikely]] {
                // A number, not an optional: GCC 12 puts an optional<RowIndex>
                // that comes from several paths into memory and loads it back
                // whole, a stall that costs more than a Next without a tick.
                const int row = awaitTurn();
                return row > 0 ? std::optional<RowIndex>(std::in_place, row) : std::nullopt;
            }
            for (std::size_t i = 0; i < RowCount; ++i)
                readiness_[i] = readiness_[i] + agility_[i];
        }
    }

    // A row's readiness, with every tick it has been through.
    [[nodiscard]] float readiness(RowIndex row) const;
    [[nodiscard]] float agility(RowIndex row) const { return agility_[row.slot()]; }

private:
    // The search works on slots, 0 to RowCount - 1; NoTurn stands for no row.
    static constexpr std::size_t NoTurn = RowCount;

    // Adds to every row the ticks held back from it.
    void catchUp();
    // Finds anew, after a value was set, whether a turn is sure to come.
    void surveyRows();
    // Ticks taken one by one before the search by runs: in nextTurn, then
    // in awaitTurn.
    static constexpr int InlineTicks = 4;
    static constexpr int DirectTicks = 28;
    // From a state with no row at the threshold: ticks until some row stands
    // there, lets the lowest-numbered such row pay and returns its number,
    // or 0 when no row ever will. One by one for a while, as the rule reads,
    // then by runs.
    int awaitTurn();
    // The same by whole runs of ticks, for any number of ticks.
    int searchByRuns();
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
    // Ticks not yet added to a row that no longer takes part in the search:
    // one that no tick raises any more, or one too slow ever to reach the
    // threshold while another row's turn is sure to come. Its readiness
    // stays below the threshold, so the rule's first step passes it over
    // either way, and readiness() adds these ticks when it is asked.
    std::array<std::uint64_t, RowCount> heldBack_{};
    // Some row is sure to reach the threshold: every tick raises it until it
    // does, and it pays 100 only from 100 or more.
    bool turnIsSure_ = false;
    // The ticks nextTurn takes inline: InlineTicks while a turn is sure,
    // else none. Found with turnIsSure_, so that the rule's loop tests one
    // count a tick and nothing else.
    int inlineTicks_ = 0;
};

} // namespace tavrin
