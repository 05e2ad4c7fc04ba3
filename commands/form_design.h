#pragma once

// The battle window as designed: its controls' names and captions, and what
// they hold when the window opens. The window, its in-memory stand-in and the
// Restart command all take the opening state from here.
//
// The names are the design's own and kept on purpose: a lower-case prefix
// for the kind of control (frm window, cmd push button, txt text box, lbl
// label) and a capitalised role, with the row number as a suffix on a row's
// controls ("txtAgility3"). The three column headings keep the generic names
// the designer gave them, Label1 to Label3.

#include "row_index.h"
#include "window_port.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tavrin {

inline constexpr std::string_view WindowName = "frmTavrin";
inline constexpr std::string_view ApplicationTitle = "Tavrin";

// The column headings above the rows.
enum class Heading { Name, Agility, Turn };

inline constexpr std::array<Button, 3> Buttons = {Button::Start, Button::Next, Button::Restart};
inline constexpr std::array<Box, 2> Boxes = {Box::Name, Box::Agility};
inline constexpr std::array<Heading, 3> Headings = {Heading::Name, Heading::Agility, Heading::Turn};

// A control's design name and the caption it is drawn with.
struct ControlDesign {
    std::string_view name;
    std::string_view caption;
};

// In the order of the enums.
inline constexpr std::array<ControlDesign, 3> ButtonDesigns = {{
    {"cmdStart", "Start Battle"},
    {"cmdNext", "Next"},
    {"cmdRestart", "Restart"},
}};
inline constexpr std::array<ControlDesign, 3> HeadingDesigns = {{
    {"Label1", "Name"},
    {"Label2", "Ag"},
    {"Label3", "Turn"},
}};

constexpr std::string_view buttonName(Button button) { return ButtonDesigns[static_cast<std::size_t>(button)].name; }
constexpr std::string_view buttonCaption(Button button)
{
    return ButtonDesigns[static_cast<std::size_t>(button)].caption;
}
constexpr std::string_view headingName(Heading heading) { return HeadingDesigns[static_cast<std::size_t>(heading)].name; }
constexpr std::string_view headingCaption(Heading heading)
{
    return HeadingDesigns[static_cast<std::size_t>(heading)].caption;
}

inline std::string boxName(Box box, RowIndex row)
{
    return (box == Box::Name ? "txtName" : "txtAgility") + std::to_string(row.number());
}

inline std::string markerName(RowIndex row) { return "lblTurn" + std::to_string(row.number()); }

// The opening state: empty names, agility "0" (the text of the whole number
// 0), no marker, every box enabled; Start Battle and Restart enabled, Next
// not. A row left at agility 0 takes no part in a battle.
constexpr std::string_view openingText(Box box) { return box == Box::Agility ? "0" : ""; }
inline constexpr std::string_view OpeningMarkerCaption = "";
constexpr bool openingEnabled(Button button) { return button != Button::Next; }

} // namespace tavrin
