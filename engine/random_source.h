#pragma once

#include <cstdint>
#include <random>

namespace tavrin {

// A source of uniform floats u with 0 <= u < 1. Successive calls return
// successive values of one sequence that lasts for the whole run.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual float nextUniform() = 0;
};

// The program's own source: a Mersenne Twister seeded once, at construction,
// from the system's nondeterministic source, or from a given seed where a run
// must be repeatable.
class SystemRandomSource final : public RandomSource {
public:
    SystemRandomSource();
    explicit SystemRandomSource(std::uint32_t seed);
    float nextUniform() override;

private:
    std::mt19937 generator_;
};

} // namespace tavrin
