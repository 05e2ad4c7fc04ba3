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

} // namespace tavrin
