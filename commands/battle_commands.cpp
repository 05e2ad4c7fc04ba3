#include "battle_commands.h"

#include "agility_text.h"
#include "form_design.h"
#include "messages.h"

#include <array>
#include <string>

namespace tavrin {
namespace {

std::string refusalMessage(const StartRefusal& refusal)
{
    switch (refusal.reason) {
    case StartRefusal::Reason::NotANumber: return agilityNotANumberMessage(refusal.row);
    case StartRefusal::Reason::OutOfRange: return agilityOutOfRangeMessage(refusal.row);
    case StartRefusal::Reason::NotPositive: return std::string(AgilityNotPositiveMessage);
    case StartRefusal::Reason::TooSmall: return std::string(AgilityTooSmallMessage);
    }
    return {};
}

// Why a row's agility text keeps the battle from starting, if it does.
std::optional<StartRefusal::Reason> refusalOf(const AgilityReading& reading, RowIndex row)
{
    using Reason = StartRefusal::Reason;
    if (!reading.value)
        return reading.fault == AgilityFault::OutOfRange ? Reason::OutOfRange : Reason::NotANumber;
    if (row == RowIndex{1}) {
        if (!(reading.value->wide > 0))
            return Reason::NotPositive;
        if (reading.value->narrow <= BattleCommands::SmallestRowOneAgility)
            return Reason::TooSmall;
    }
    return std::nullopt;
}

} // namespace

BattleCommands::BattleCommands(WindowPort& window, char decimalSeparator, std::unique_ptr<RandomSource> random)
    : window_(window),
      decimalSeparator_(decimalSeparator),
      random_(std::move(random))
{}

StartOutcome BattleCommands::startBattle()
{
    // Every text is converted and checked before the first draw, so a refused
    // start leaves the window, the engine and the random sequence as they were.
    std::array<float, RowCount> agility{};
    for (const RowIndex row : RowIndex::all()) {
        const AgilityReading reading = readAgility(window_.boxText(Box::Agility, row), decimalSeparator_);
        if (const std::optional<StartRefusal::Reason> reason = refusalOf(reading, row)) {
            const StartRefusal refusal{*reason, row};
            window_.showMessage(refusalMessage(refusal));
            return {refusal};
        }
        agility[row.slot()] = reading.value->narrow;
    }

    engine_.startBattle(*random_);
    for (const RowIndex row : RowIndex::all())
        engine_.setAgility(row, agility[row.slot()]);

    for (const RowIndex row : RowIndex::all())
        window_.setBoxEnabled(Box::Name, row, false);
    for (const RowIndex row : RowIndex::all())
        window_.setBoxEnabled(Box::Agility, row, false);
    window_.setButtonEnabled(Button::Next, true);
    window_.setButtonEnabled(Button::Start, false);
    // A refused start has shown its message box, which a screen reader reads
    // by itself.
    window_.announce(BattleStartedNotice);
    return {};
}

std::optional<RowIndex> BattleCommands::next()
{
    for (const RowIndex row : RowIndex::all())
        window_.setMarkerCaption(row, "");
    const std::optional<RowIndex> acting = engine_.nextTurn();
    if (acting) {
        window_.setMarkerCaption(*acting, TurnMarkerText);
        window_.announce(hasTheTurnNotice(window_.boxText(Box::Name, *acting), *acting));
    }
    return acting;
}

// Back to the opening state, in the order the controls are walked.
void BattleCommands::restart()
{
    for (const RowIndex row : RowIndex::all())
        window_.setBoxEnabled(Box::Name, row, true);
    for (const RowIndex row : RowIndex::all())
        window_.setBoxEnabled(Box::Agility, row, true);
    for (const RowIndex row : RowIndex::all())
        window_.setBoxText(Box::Name, row, openingText(Box::Name));
    for (const RowIndex row : RowIndex::all())
        window_.setBoxText(Box::Agility, row, openingText(Box::Agility));
    for (const RowIndex row : RowIndex::all())
        window_.setMarkerCaption(row, OpeningMarkerCaption);
    window_.setButtonEnabled(Button::Start, openingEnabled(Button::Start));
    window_.setButtonEnabled(Button::Next, openingEnabled(Button::Next));
    window_.announce(TableClearedNotice);
}

} // namespace tavrin
