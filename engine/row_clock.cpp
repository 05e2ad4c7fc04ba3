#include "row_clock.h"

#include <algorithm>
#include <bit>
#include <cmath>

// How a run of ticks is taken at once.
//
// Floats of one binade [2^E, 2^(E+1)) are the multiples of one spacing
// u = 2^(E-23). While the exact sum x + a and the two grid points around it
// lie on that grid, rounding to nearest gives x + d*u with a d that depends on
// a and u alone -- except when a's remainder below u is exactly u/2, where
// the tie goes to the even multiple: the result is then even, and from an
// even multiple every later step adds the same d again. So once the row sits
// on an even multiple (or there is no tie), n ticks add n*d*u, as long as
// the results stay inside the binade. The edges, zero, the infinities and
// NaN are crossed one real float addition at a time.
//
// Near zero the grid is uniform: every float with |x| < 2^-125 (subnormals,
// zero and the lowest normal binade) is a multiple of 2^-149, so there sums
// of such values are exact.

namespace tavrin {
namespace {

constexpr std::int64_t MantissaLow = std::int64_t{1} << 23;  // q of 2^E
constexpr std::int64_t MantissaHigh = std::int64_t{1} << 24; // q of 2^(E+1)
constexpr double UniformLimit = 0x1p-125;
constexpr double UniformSpacing = 0x1p-149;

bool sameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// A run of ticks on one grid: readiness is q*u, every tick adds step*u, and
// at most `count` ticks keep the rounding on this grid.
struct GridRun {
    double spacing = 0;
    std::int64_t q = 0;
    std::int64_t step = 0;
    std::uint64_t count = 0;
};

// The run available from x, or count 0 when the next tick must be a real one.
GridRun gridRun(float readiness, float agility)
{
    const double x = readiness;
    const double a = agility;
    GridRun run;

    if (std::fabs(x) < UniformLimit) {
        if (std::fabs(a) >= UniformLimit)
            return run;
        // Exact sums: q moves by a's own multiple while |q| stays below 2^24.
        run.spacing = UniformSpacing;
        run.q = static_cast<std::int64_t>(x / UniformSpacing);
        run.step = static_cast<std::int64_t>(a / UniformSpacing);
        const std::int64_t room = run.step > 0 ? (MantissaHigh - 1) - run.q : run.q + (MantissaHigh - 1);
        run.count = static_cast<std::uint64_t>(room / std::llabs(run.step));
        return run;
    }

    int exponent = 0;
    std::frexp(x, &exponent); // |x| = f * 2^exponent, f in [0.5, 1)
    const double spacing = std::ldexp(1.0, exponent - 24);
    const double magnitude = std::fabs(x);
    const double size = std::fabs(a);
    if (size >= std::ldexp(1.0, exponent - 1)) // a spans the binade: at most one tick in it
        return run;

    const std::int64_t q = static_cast<std::int64_t>(magnitude / spacing);
    const auto m = static_cast<std::int64_t>(std::floor(size / spacing));
    const double rest = size - static_cast<double>(m) * spacing;
    const double half = spacing / 2;
    const bool tie = rest == half;
    if (tie && (q & 1) != 0)
        return run; // one real tick settles the tie on an even multiple
    const std::int64_t step = m + ((rest > half || (tie && (m & 1) != 0)) ? 1 : 0);

    const bool growing = (x > 0) == (a > 0);
    // Shrinking, every exact sum must stay at or above 2^E, below which the
    // grid is finer: before each tick q - m - 1 >= 2^23.
    const std::int64_t room = growing ? (MantissaHigh - 1) - q : q - MantissaLow - m - 1;
    if (room < 0)
        return run;

    run.spacing = spacing;
    run.q = q;
    if (step == 0) {
        run.count = Unbounded;
        return run;
    }
    if (growing) {
        // Results up to the binade's last float; the grid point above it is
        // 2^(E+1) itself, where the rounding rule still holds.
        run.step = step;
        run.count = static_cast<std::uint64_t>(room / step);
    } else {
        run.step = -step;
        run.count = static_cast<std::uint64_t>(room / step + 1);
    }
    return run;
}

float onGrid(const GridRun& run, std::int64_t q, bool negative)
{
    const double magnitude = static_cast<double>(q) * run.spacing;
    return static_cast<float>(negative ? -magnitude : magnitude);
}

// The first of the run's next `count` ticks that leaves readiness at or above
// `threshold`, counting from 1, or 0 when none does. In units of the grid the
// values are p + k*dp for k = 1, 2, ..., in one direction, and a value is at
// or above the threshold exactly when it is at or above ceil(threshold / u).
std::uint64_t ticksToThreshold(const GridRun& run, bool negative, std::uint64_t count, float threshold)
{
    if (std::isnan(threshold))
        return 0;
    const double p = static_cast<double>(negative ? -run.q : run.q);
    const double dp = static_cast<double>(negative ? -run.step : run.step);
    // Exact: u is a power of two, and the quotient stays far inside the
    // range of a double (or is an infinity, which compares as it should).
    const double target = std::ceil(static_cast<double>(threshold) / run.spacing);
    if (p + dp >= target)
        return 1;
    // Falling values that miss on the first tick miss on every later one.
    if (dp < 0 || p + dp * static_cast<double>(count) < target)
        return 0;
    // Now p + dp < target <= p + count*dp: the target is a whole number of
    // magnitude below 2^26, and so is every quantity here.
    const auto gap = static_cast<std::uint64_t>(target - p);
    const auto step = static_cast<std::uint64_t>(dp);
    return (gap + step - 1) / step;
}

} // namespace

RowRun advanceRow(float readiness, float agility, std::uint64_t limit, bool stopAtThreshold, float threshold)
{
    float x = readiness;
    std::uint64_t taken = 0;

    while (taken < limit) {
        if (std::isfinite(x) && std::isfinite(agility) && agility != 0 && x != 0) {
            const GridRun run = gridRun(x, agility);
            if (run.step == 0 && run.count == Unbounded)
                return {x, taken, RowRun::Stop::Fixed};
            if (run.count > 0) {
                const bool uniform = run.spacing == UniformSpacing && std::fabs(x) < UniformLimit;
                const bool negative = !uniform && x < 0;
                const std::uint64_t count = std::min(run.count, limit - taken);
                if (stopAtThreshold) {
                    if (const std::uint64_t needed = ticksToThreshold(run, negative, count, threshold); needed != 0) {
                        const std::int64_t q = run.q + static_cast<std::int64_t>(needed) * run.step;
                        const float reached = uniform ? static_cast<float>(static_cast<double>(q) * UniformSpacing)
                                                      : onGrid(run, q, negative);
                        return {reached, taken + needed, RowRun::Stop::Threshold};
                    }
                }
                const std::int64_t q = run.q + static_cast<std::int64_t>(count) * run.step;
                x = uniform ? static_cast<float>(static_cast<double>(q) * UniformSpacing) : onGrid(run, q, negative);
                taken += count;
                continue;
            }
        }

        // One real tick.
        const float next = x + agility;
        if (sameBits(next, x) || (std::isnan(next) && std::isnan(x)))
            return {x, taken, RowRun::Stop::Fixed};
        x = next;
        ++taken;
        if (stopAtThreshold && x >= threshold)
            return {x, taken, RowRun::Stop::Threshold};
    }
    return {x, taken, RowRun::Stop::Limit};
}

} // namespace tavrin
