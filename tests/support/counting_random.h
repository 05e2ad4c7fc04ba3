#pragma once

#include "random_source.h"

#include <cstddef>
#include <cstdint>

// The program's own generator from a fixed seed, counting its draws: a long
// run that is random, and yet the same every time.
class CountingRandom final : public tavrin::RandomSource {
public:
    explicit CountingRandom(std::uint32_t seed = 1) : source_(seed) {}

    float nextUniform() override
    {
        ++draws_;
        return source_.nextUniform();
    }

    [[nodiscard]] std::size_t draws() const { return draws_; }

private:
    tavrin::SystemRandomSource source_;
    std::size_t draws_ = 0;
};
