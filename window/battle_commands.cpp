#include "battle_commands.h"

#include "agility_text.h"
#include "control_names.h"
#include "messages.h"

#include <array>
#include <string>

namespace tavrin {
namespace {

constexpr std::string_view ZeroText = "0";

template <typename Action>
void forEachRow(Action action)
{
    for (int number = 1; number <= RowCount; ++number)
        action(RowIndex{number});
}

} // namespace

BattleCommands::BattleCommands(WindowPort& window, char decimalSeparator, std::unique_ptr<RandomSource> random)
    : window_(window), decimalSeparator_(decimalSeparator), random_(std::move(random))
{
}

void BattleCommands::startBattle()
{
    // Every text is converted and checked before the first draw, so a refused
    // start leaves the window, the engine and the random sequence as they were.
    std::array<float, RowCount> agility{};
    for (int number = 1; number <= RowCount; ++number) {
        const RowIndex row{number};
        const AgilityReading reading = readAgility(window_.readText(agilityBox(row)), decimalSeparator_);
        if (!reading.value) {
            window_.showMessage(reading.fault == AgilityFault::OutOfRange ? agilityOutOfRangeMessage(row)
                                                                           : agilityNotANumberMessage(row));
            return;
        }
        if (number == 1) {
            if (!(reading.value->wide > 0)) {
                window_.showMessage(AgilityNotPositiveMessage);
                return;
            }
            if (reading.value->narrow <= SmallestRowOneAgility) {
                window_.showMessage(AgilityTooSmallMessage);
                return;
            }
        }
        agility[static_cast<std::size_t>(number - 1)] = reading.value->narrow;
    }

    engine_.startBattle(*random_);
    forEachRow([&](RowIndex row) { engine_.setAgility(row, agility[static_cast<std::size_t>(row.number() - 1)]); });

    forEachRow([&](RowIndex row) { window_.setEnabled(nameBox(row), false); });
    forEachRow([&](RowIndex row) { window_.setEnabled(agilityBox(row), false); });
    window_.setEnabled(NextButton, true);
    window_.setEnabled(StartButton, false);
}

void BattleCommands::next()
{
    forEachRow([&](RowIndex row) { window_.writeCaption(turnMarker(row), ""); });
    // An admitted start always lets row 1 reach its turn, so a row comes back.
    if (const std::optional<RowIndex> acting = engine_.nextTurn())
        window_.writeCaption(turnMarker(*acting), TurnMarkerText);
}

void BattleCommands::restart()
{
    forEachRow([&](RowIndex row) { window_.setEnabled(nameBox(row), true); });
    forEachRow([&](RowIndex row) { window_.setEnabled(agilityBox(row), true); });
    forEachRow([&](RowIndex row) { window_.writeText(nameBox(row), ""); });
    forEachRow([&](RowIndex row) { window_.writeText(agilityBox(row), ZeroText); });
    forEachRow([&](RowIndex row) { window_.writeCaption(turnMarker(row), ""); });
    window_.setEnabled(StartButton, true);
    window_.setEnabled(NextButton, false);
}

} // namespace tavrin
