#pragma once

#include "turn_engine.h"
#include "window_port.h"

#include <memory>

namespace tavrin {

// The three commands of the battle window, run on whatever implements the
// window's port. Owns the turn engine and the random source for the whole run.
class BattleCommands {
public:
    // The smallest agility that still moves row 1 towards its turn: anything
    // at or below half the float spacing just under 100 is lost in rounding.
    static constexpr float SmallestRowOneAgility = 0x1p-18f;

    explicit BattleCommands(WindowPort& window, char decimalSeparator = '.',
                            std::unique_ptr<RandomSource> random = std::make_unique<SystemRandomSource>());

    void startBattle();
    void next();
    void restart();

    [[nodiscard]] const TurnEngine& engine() const { return engine_; }

private:
    WindowPort& window_;
    char decimalSeparator_;
    std::unique_ptr<RandomSource> random_;
    TurnEngine engine_;
};

} // namespace tavrin
