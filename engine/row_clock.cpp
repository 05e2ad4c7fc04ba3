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
        return running_ = false;
    }
    stepFrom_ = x_;
    stepTaken_ = taken_;
    // The common case first, behind one branch: a positive x that two real
    // ticks raise, both landing in one binade (below the threshold, when
    // there is one), the second not from an odd point of the tie binade.
    // Then x < x1 < x2, so neither tick was a fixed point or at the
    // threshold, and the second gives the step of the ticks that follow it
    // in the binade. This spares the climb from a low roll most of the
    // checks below, one tick at a time, that the general case needs.
    if (limit - taken_ > 2) {
        const float x1 = x_ + agility_;
        const float x2 = x1 + agility_;
        const std::uint32_t u1 = bitsOf(x1);
        const std::uint32_t u2 = bitsOf(x2);
        // u2 below the infinities' pattern: positive and finite, and so is
        // u1, in its binade; x's pattern is below u1's, so x is positive too.
        const bool fast = u2 < Exponent && ((u1 ^ u2) & BinadeMask) == 0 && u1 > from_ && u2 > u1 &&
                          (!stopAtThreshold || x2 < threshold) && ((u2 >> 23) != tieBinade_ || (u1 & 1) == 0);
        if (fast) {
            const std::uint32_t stride = u2 - u1;
            std::uint64_t count = ((u2 & BinadeMask) + BinadeSize - u2) / stride;
            count = std::min(count, limit - taken_ - 2);
            const std::uint32_t last = u2 + stride * static_cast<std::uint32_t>(count);
            taken_ += 2;
            if (stopAtThreshold && fromBits(last) >= threshold) {
                const std::uint32_t needed = (bitsOf(threshold) - u2 + stride - 1) / stride;
                from_ = u2 + stride * needed;
                x_ = fromBits(from_);
                taken_ += needed;
                stop_ = RowRun::Stop::Threshold;
                return running_ = false;
            }
            from_ = last;
            x_ = fromBits(last);
            taken_ += count;
            return true;
        }
    }
    // Real ticks until one goes from a float of a binade to a float of the
    // same binade and so gives the step of the ticks that follow it there:
    // as a rule the tick that enters the binade and the one after it.
    std::uint32_t to = 0;
    std::int32_t step = 0;
    for (;;) {
        if (taken_ >= limit) {
            stop_ = RowRun::Stop::Limit;
            return running_ = false;
        }
        const float next = x_ + agility_;
        to = bitsOf(next);
        if (to == from_) {
            stop_ = RowRun::Stop::Fixed;
            return running_ = false;
        }
        x_ = next;
        ++taken_;
        if (stopAtThreshold && x_ >= threshold) {
            from_ = to;
            stop_ = RowRun::Stop::Threshold;
            return running_ = false;
        }
        // Not a step to go by: a tick across an edge, one onto the
        // infinities' exponent, or a tie from an odd grid point.
        step = static_cast<std::int32_t>(to - from_);
        const bool inBinade = ((from_ ^ to) & BinadeMask) == 0 && (to & Exponent) != Exponent;
        const bool settled = ((to & Exponent) >> 23) != tieBinade_ || (from_ & 1) == 0;
        from_ = to;
        if (inBinade && settled)
            break;
    }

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
            return running_ = false;
        }
    }
    from_ = to + static_cast<std::uint32_t>(step) * static_cast<std::uint32_t>(count);
    x_ = fromBits(from_);
    taken_ += count;
    return true;
}

float RowClock::readinessAfter(std::uint64_t ticks, float start) const
{
    if (ticks == taken_ || (stop_ == RowRun::Stop::Fixed && taken_ <= ticks))
        return x_;
    if (taken_ < ticks)
        return advanceRow(x_, agility_, ticks - taken_, false, 0).readiness;
    if (stepTaken_ <= ticks)
        return advanceRow(stepFrom_, agility_, ticks - stepTaken_, false, 0).readiness;
    return advanceRow(start, agility_, ticks, false, 0).readiness;
}

std::uint64_t raceToThreshold(RowClock* clocks, std::size_t count, std::uint64_t limit, float threshold)
{
    // One step of each row in turn: the rows' steps do not depend on each
    // other, so the processor overlaps them.
    for (bool any = true; any;) {
        any = false;
        for (std::size_t k = 0; k < count; ++k) {
            RowClock& clock = clocks[k];
            if (!clock.running())
                continue;
            if (clock.step(limit, true, threshold))
                any = true;
            else if (clock.run().stop == RowRun::Stop::Threshold)
                limit = clock.run().ticks;
        }
    }
    return limit;
}

RowRun advanceRow(float readiness, float agility, std::uint64_t limit, bool stopAtThreshold, float threshold)
{
    RowClock clock(readiness, agility);
    while (clock.step(limit, stopAtThreshold, threshold)) {
    }
    return clock.run();
}

} // namespace tavrin
