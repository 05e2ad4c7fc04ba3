#pragma once

#include "row_index.h"

#include <string>
#include <string_view>

namespace tavrin {

inline constexpr std::string_view WindowName = "frmTavrin";
inline constexpr std::string_view ApplicationTitle = "Tavrin";

inline constexpr std::string_view StartButton = "cmdStart";
inline constexpr std::string_view NextButton = "cmdNext";
inline constexpr std::string_view RestartButton = "cmdRestart";

inline std::string nameBox(RowIndex row) { return "txtName" + std::to_string(row.number()); }
inline std::string agilityBox(RowIndex row) { return "txtAgility" + std::to_string(row.number()); }
inline std::string turnMarker(RowIndex row) { return "lblTurn" + std::to_string(row.number()); }

} // namespace tavrin
