#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace tavrin {

// The engine's own helper for its search by runs of ticks; nothing outside
// the engine and its tests includes it.
//
// One row's readiness under the shared clock: every tick sets
// x = x + agility, rounded to the nearest float (ties to even). A run takes
// many such ticks at once and gives exactly the float, and the tick count,
// that the ticks one by one would give.
struct RowRun {
    enum class Stop {
        Limit,     // took all the ticks asked for
        Threshold, // stopped right after the tick that brought x to or above the threshold
        Fixed,     // x + agility gives x back, bit for bit: no further tick changes it
    };

    float readiness;
    std::uint64_t ticks; // ticks taken; a Fixed stop does not count the tick that changed nothing
    Stop stop;
};

inline constexpr std::uint64_t Unbounded = std::numeric_limits<std::uint64_t>::max();

// A run in steps, for a caller that moves several rows side by side: each
// step takes one real tick and, when that tick stayed inside one binade, the
// ticks that follow it there, up to the binade's edge.
class RowClock {
public:
    RowClock() = default;
    RowClock(float readiness, float agility);

    // One step, taking at most `limit` ticks in all since the start; false
    // once the run has stopped (a limit below the ticks already taken stops
    // it too). With `stopAtThreshold`, the run stops after the first tick
    // that leaves x at or above `threshold`.
    bool step(std::uint64_t limit, bool stopAtThreshold, float threshold);

    [[nodiscard]] bool running() const { return running_; }
    // The float after `ticks` ticks from `start`, where the run began: the
    // run's own where it stopped there or stands still by then, else from
    // where its last step began when that was not past `ticks` (a run that
    // went past a turn found later by another), else from the start again.
    [[nodiscard]] float readinessAfter(std::uint64_t ticks, float start) const;
    // Where the run stands, and why it stopped once step() returned false.
    [[nodiscard]] RowRun run() const { return {x_, taken_, stop_}; }

private:
    float x_ = 0;
    float agility_ = 0;
    std::uint32_t from_ = 0;      // the bit pattern of x_
    std::uint32_t tieBinade_ = 0; // the one exponent whose grid the agility splits in half
    std::uint64_t taken_ = 0;
    float stepFrom_ = 0;          // where the last step began,
    std::uint64_t stepTaken_ = 0; // after this many ticks
    RowRun::Stop stop_ = RowRun::Stop::Limit;
    bool running_ = true;
};

// Runs rows side by side towards `threshold`: each stops after the tick that
// brings it there, or when no tick changes it any more, or once it has taken
// more ticks than the earliest of those threshold stops so far (at most
// `limit`). Returns that earliest stop's tick count, or `limit` when none
// came within it. A row that stopped past the returned count did not reach
// the threshold by then, but stands beyond it.
std::uint64_t raceToThreshold(RowClock* clocks, std::size_t count, std::uint64_t limit, float threshold);

// Advances `readiness` by up to `limit` ticks of `agility`. With
// `stopAtThreshold`, stops after the first tick that leaves it at or above
// `threshold` -- the very first tick when it already stands there and the
// tick keeps it there. Stops early at a fixed point in either case. Every
// input is allowed, the float limits, infinities and NaN included: the
// answer is always that of ticking one by one.
[[nodiscard]] RowRun advanceRow(float readiness, float agility, std::uint64_t limit, bool stopAtThreshold,
                                float threshold);

} // namespace tavrin
