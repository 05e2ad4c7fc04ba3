#pragma once

#include <cstdint>
#include <limits>

namespace tavrin {

// The engine's own helper for its search by runs of ticks; nothing outside
// the engine and its tests includes it.
//
// One row's readiness under the shared clock: every tick sets
// x = x + agility, rounded to the nearest float (ties to even). advanceRow
// takes whole runs of such ticks at once and gives exactly the float, and
// the tick count, that the ticks one by one would give.
struct RowRun {
    enum class Stop {
        Limit,     // took all the ticks asked for
        Threshold, // stopped right after the tick that brought x to or above the threshold
        Fixed,     // x + agility rounds back to x: no further tick changes it
    };

    float readiness;
    std::uint64_t ticks; // ticks taken; a Fixed stop does not count the tick that changed nothing
    Stop stop;
};

inline constexpr std::uint64_t Unbounded = std::numeric_limits<std::uint64_t>::max();

// Advances `readiness` by up to `limit` ticks of `agility`. With
// `stopAtThreshold`, stops after the first tick that leaves it at or above
// `threshold` -- the very first tick when it already stands there and the
// tick keeps it there. Stops early at a fixed point in either case. Every
// input is allowed, the float limits, infinities and NaN included: the
// answer is always that of ticking one by one.
[[nodiscard]] RowRun advanceRow(float readiness, float agility, std::uint64_t limit, bool stopAtThreshold,
                                float threshold);

} // namespace tavrin
