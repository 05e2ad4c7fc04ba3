#pragma once

#include "row_index.h"

#include <string>
#include <string_view>

namespace tavrin {

inline constexpr std::string_view AgilityNotPositiveMessage = "Agility must be greater than 0.";
inline constexpr std::string_view AgilityTooSmallMessage =
    "Agility in row 1 is too small: that combatant would never get a turn.";
inline constexpr std::string_view TurnMarkerText = "Turn";

inline std::string agilityNotANumberMessage(RowIndex row)
{
    return "Agility in row " + std::to_string(row.number()) + " must be a number.";
}

inline std::string agilityOutOfRangeMessage(RowIndex row)
{
    return "Agility in row " + std::to_string(row.number()) + " is too large.";
}

// What a screen reader says a command did. No punctuation in them that a
// screen reader would read out as a word.
inline constexpr std::string_view BattleStartedNotice = "Battle started";
inline constexpr std::string_view TableClearedNotice = "Table cleared";

// Whose turn it is now: the combatant's name without the blanks around it,
// or the row's number while the name is blank.
[[nodiscard]] std::string hasTheTurnNotice(std::string_view combatant, RowIndex row);

// A marker without the turn, as a screen reader's review of the row reads it.
inline std::string rowWaitingName(RowIndex row)
{
    return "Row " + std::to_string(row.number()) + " waiting";
}

} // namespace tavrin
