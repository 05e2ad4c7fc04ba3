#pragma once

#include "random_source.h"

#include <cstddef>
#include <deque>
#include <stdexcept>

// Hands out the values it was given, in order, and counts the draws.
class ScriptedRandom final : public tavrin::RandomSource {
public:
    ScriptedRandom() = default;
    ScriptedRandom(std::initializer_list<float> values) : values_(values) {}

    void push(float value) { values_.push_back(value); }

    // The u whose roll is exactly `whole` (0 to 49), well away from rounding.
    static float rolling(int whole) { return (static_cast<float>(whole) + 0.5f) / 50.0f; }
    void pushRolls(std::initializer_list<int> wholes)
    {
        for (const int whole : wholes)
            push(rolling(whole));
    }

    float nextUniform() override
    {
        if (values_.empty())
            throw std::logic_error("scripted random source ran dry");
        ++draws_;
        const float value = values_.front();
        values_.pop_front();
        return value;
    }

    [[nodiscard]] std::size_t draws() const { return draws_; }

private:
    std::deque<float> values_;
    std::size_t draws_ = 0;
};
