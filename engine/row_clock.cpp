#include "row_clock.h"

#include <algorithm>
#include <bit>

// Runs of ticks on the floats' bit patterns.
//
// For floats of one sign the bit pattern, read as an unsigned number, grows
// with the magnitude, and within one binade (one sign and one exponent field;
// the subnormals form one more) the floats are a uniform grid whose neighbours
// differ by 1 in the bit pattern. While x and the exact sum x + a both lie in
// the binade, the rounded sum is x plus round(a / spacing) grid steps; only
// when a leaves a remainder of exactly half a step does the result depend on
// x, and then ties-to-even makes it even. So once one real tick has gone from
// a float of the binade to a float of the binade, every later tick adds the
// same integer to the bit pattern -- as long as the results stay inside.

namespace tavrin {
namespace {

constexpr std::uint32_t BinadeSize = std::uint32_t{1} << 23;
constexpr std::uint32_t BinadeMask = ~(BinadeSize - 1); // the sign and exponent field
constexpr std::uint32_t SignBit = 0x80000000;
constexpr std::uint32_t Exponent = 0x7F800000; // all ones: the infinities and NaN

std::uint32_t bitsOf(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

float fromBits(std::uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

} // namespace

RowClock::RowClock(float readiness, float agility) : x_(readiness), agility_(agility), from_(bitsOf(readiness))
{
    // The one binade whose grid the agility splits exactly in half: there
    // the grid's spacing is twice the value of the agility's lowest set bit.
    // Only there does a tick's step depend on where it starts.
    const std::uint32_t size = bitsOf(agility) & ~SignBit;
    const std::uint32_t exponent = std::max(size >> 23, 1u);
    const std::uint32_t significand = (size & (BinadeSize - 1)) | (size >= BinadeSize ? BinadeSize : 0);
    tieBinade_ = exponent + 1 + static_cast<std::uint32_t>(std::countr_zero(significand));
}

bool RowClock::step(std::uint64_t limit, bool stopAtThreshold, float threshold)
{
    if (taken_ >= limit) {
        stop_ = RowRun::Stop::Limit;
        return false;
    }
    // One real tick.
    const float next = x_ + agility_;
    const std::uint32_t to = bitsOf(next);
    if (to == from_) {
        stop_ = RowRun::Stop::Fixed;
        return false;
    }
    x_ = next;
    ++taken_;
    if (stopAtThreshold && x_ >= threshold) {
        from_ = to;
        stop_ = RowRun::Stop::Threshold;
        return false;
    }

    // A tick inside one binade gives the step of the next ones, unless it
    // was a tie from an odd grid point.
    const auto step = static_cast<std::int32_t>(to - from_);
    const bool inBinade = ((from_ ^ to) & BinadeMask) == 0 && (to & Exponent) != Exponent;
    const bool settled = ((to & Exponent) >> 23) != tieBinade_ || (from_ & 1) == 0;
    from_ = to;
    if (!inBinade || !settled)
        return true;

    // Ticks whose results stay inside: growing, up to the binade's top edge,
    // which is where the rounding on this grid lands too; shrinking, strictly
    // above its lowest float, below which the grid is finer.
    const std::uint32_t base = to & BinadeMask;
    const std::uint32_t stride = step > 0 ? static_cast<std::uint32_t>(step) : 0u - static_cast<std::uint32_t>(step);
    if (step < 0 && to == base)
        return true;
    const std::uint32_t room = step > 0 ? base + BinadeSize - to : to - base - 1;
    std::uint64_t count = room / stride;
    if (count > limit - taken_)
        count = limit - taken_;
    if (count == 0)
        return true;

    if (stopAtThreshold) {
        // Rising values (the pattern grows for positive values, shrinks for
        // negative ones) that end at or above the threshold meet it first at
        // the tick that carries the pattern across the threshold's own. x
        // stands below the threshold, so falling values never reach it.
        const bool rising = (step > 0) == ((to >> 31) == 0);
        const float last = fromBits(to + static_cast<std::uint32_t>(step) * static_cast<std::uint32_t>(count));
        if (rising && last >= threshold) {
            const std::uint32_t target = bitsOf(threshold);
            const std::uint32_t gap = step > 0 ? target - to : to - target;
            const std::uint32_t needed = (gap + stride - 1) / stride;
            from_ = to + static_cast<std::uint32_t>(step) * needed;
            x_ = fromBits(from_);
            taken_ += needed;
            stop_ = RowRun::Stop::Threshold;
            return false;
        }
    }
    from_ = to + static_cast<std::uint32_t>(step) * static_cast<std::uint32_t>(count);
    x_ = fromBits(from_);
    taken_ += count;
    return true;
}

RowRun advanceRow(float readiness, float agility, std::uint64_t limit, bool stopAtThreshold, float threshold)
{
    RowClock clock(readiness, agility);
    while (clock.step(limit, stopAtThreshold, threshold)) {
    }
    return clock.run();
}

} // namespace tavrin
