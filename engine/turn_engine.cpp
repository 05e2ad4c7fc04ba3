#include "turn_engine.h"

#include <cmath>

namespace tavrin {

TurnEngine::TurnEngine(const Values& readiness, const Values& agility)
    : readiness_(readiness), agility_(agility)
{
}

void TurnEngine::startBattle(RandomSource& random)
{
    for (float& value : readiness_) {
        // The product is taken in double so that u just below 1 still floors
        // to 49, never to 50.
        const double u = random.nextUniform();
        value = static_cast<float>(std::floor(u * static_cast<double>(StartRollRange)));
    }
}

void TurnEngine::setAgility(RowIndex row, float agility)
{
    agility_[slot(row)] = agility;
}

std::optional<RowIndex> TurnEngine::nextTurn()
{
    for (;;) {
        for (int number = 1; number <= RowCount; ++number) {
            float& value = readiness_[slot(RowIndex{number})];
            if (value >= TurnThreshold) {
                value -= TurnThreshold;
                return RowIndex{number};
            }
        }

        bool risen = false;
        for (std::size_t i = 0; i < readiness_.size(); ++i) {
            const float before = readiness_[i];
            readiness_[i] = before + agility_[i];
            risen = risen || readiness_[i] > before;
        }
        if (!risen)
            return std::nullopt;
    }
}

} // namespace tavrin
