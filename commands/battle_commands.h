#pragma once

#include "turn_engine.h"
#include "window_port.h"

#include <memory>
#include <optional>

namespace tavrin {

// Why Start Battle refused to start, and the row whose agility it refused.
struct StartRefusal {
    enum class Reason {
        NotANumber,  // the text is no number (see readAgility)
        OutOfRange,  // a number beyond what a 32-bit float holds
        NotPositive, // row 1 at or below 0
        TooSmall,    // row 1 above 0, but too small ever to reach its turn
    };

    Reason reason;
    RowIndex row;

    friend bool operator==(const StartRefusal&, const StartRefusal&) = default;
};

// What Start Battle did: started the battle, or refused it (and showed the
// user why in a message box).
struct StartOutcome {
    std::optional<StartRefusal> refusal;

    [[nodiscard]] bool started() const { return !refusal; }

    friend bool operator==(const StartOutcome&, const StartOutcome&) = default;
};

// The three commands of the battle window, run on whatever implements the
// window's port. Owns the turn engine and the random source for the whole run.
class BattleCommands {
public:
    // Row 1's agility must lie above this, or row 1 could stall short of its
    // turn and no row might ever reach one.
    static constexpr float SmallestRowOneAgility = LargestStallingAgility;

    explicit BattleCommands(WindowPort& window, char decimalSeparator = '.',
                            std::unique_ptr<RandomSource> random = std::make_unique<SystemRandomSource>());

    // Start Battle and Next tell what they did, besides drawing it on the
    // window.
    StartOutcome startBattle();
    // The row that now has the turn, or none when no row can ever reach one
    // (before any battle started; an admitted start always lets row 1 reach
    // its turn).
    std::optional<RowIndex> next();
    void restart();

    [[nodiscard]] const TurnEngine& engine() const { return engine_; }

private:
    WindowPort& window_;
    char decimalSeparator_;
    std::unique_ptr<RandomSource> random_;
    TurnEngine engine_;
};

} // namespace tavrin
