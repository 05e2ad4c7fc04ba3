#include "battle_commands.h"

#include "agility_text.h"
#include "form_design.h"
#include "messages.h"

#include <array>
#include <string>

namespace tavrin {
namespace {

template <typename Action>
void forEachRow(Action action)
{
    for (int number = 1; number <= RowCount; ++number)
        action(RowIndex{number});
}

} // namespace

BattleCommands::BattleCommands(WindowPort& window, char decimalSeparator, std::unique_ptr<RandomSource> random)
    : window_(window),
      decimalSeparator_(decimalSeparator),
      random_(std::move(random))
{}

void BattleCommands::startBattle()
{
    // Every text is converted and checked before the first draw, so a refused
    // start leaves the window, the engine and the random sequence as they were.
    std::array<float, RowCount> agility{};
    for (int number = 1; number <= RowCount; ++number) {
        const RowIndex row{number};
        const AgilityReading reading = readAgility(window_.boxText(Box::Agility, row), decimalSeparator_);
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

    forEachRow([&](RowIndex row) { window_.setBoxEnabled(Box::Name, row, false); });
    forEachRow([&](RowIndex row) { window_.setBoxEnabled(Box::Agility, row, false); });
    window_.setButtonEnabled(Button::Next, true);
    window_.setButtonEnabled(Button::Start, false);
}

void BattleCommands::next()
{
    forEachRow([&](RowIndex row) { window_.setMarkerCaption(row, ""); });
    // An admitted start always lets row 1 reach its turn, so a row comes back.
    if (const std::optional<RowIndex> acting = engine_.nextTurn())
        window_.setMarkerCaption(*acting, TurnMarkerText);
}

// Back to the opening state, in the order the controls are walked.
void BattleCommands::restart()
{
    forEachRow([&](RowIndex row) { window_.setBoxEnabled(Box::Name, row, true); });
    forEachRow([&](RowIndex row) { window_.setBoxEnabled(Box::Agility, row, true); });
    forEachRow([&](RowIndex row) { window_.setBoxText(Box::Name, row, openingText(Box::Name)); });
    forEachRow([&](RowIndex row) { window_.setBoxText(Box::Agility, row, openingText(Box::Agility)); });
    forEachRow([&](RowIndex row) { window_.setMarkerCaption(row, OpeningMarkerCaption); });
    window_.setButtonEnabled(Button::Start, openingEnabled(Button::Start));
    window_.setButtonEnabled(Button::Next, openingEnabled(Button::Next));
}

} // namespace tavrin
