#pragma once

// The turn search exactly as the rules state it, one tick at a time: the
// yardstick the engine's fast search is measured against.

#include <array>
#include <cstddef>
#include <optional>

struct ReferenceEngine {
    std::array<float, 10> readiness{};
    std::array<float, 10> agility{};

    // The acting row (1 to 10), or nothing once a tick raises no row.
    std::optional<int> nextTurn()
    {
        for (;;) {
            for (std::size_t row = 0; row < 10; ++row) {
                if (readiness[row] >= 100.0f) {
                    readiness[row] = readiness[row] - 100.0f;
                    return static_cast<int>(row) + 1;
                }
            }
            bool anyRose = false;
            for (std::size_t row = 0; row < 10; ++row) {
                const float sum = readiness[row] + agility[row];
                if (sum > readiness[row])
                    anyRose = true;
                readiness[row] = sum;
            }
            if (!anyRose)
                return std::nullopt;
        }
    }
};
