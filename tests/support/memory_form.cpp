/*
 * Stands in for the window by storing what is written to it, without drawing or an event loop. The
 * constructor fills controls_ with the opening state; the setters then overwrite it, while
 * messages and announcements are appended and so keep their order. A row's slot and a button's
 * enum value index the arrays directly, with no bounds check.
 */
#include "memory_form.h"

#include <stdexcept>
#include <utility>

namespace tavrin {

MemoryForm::MemoryForm()
{
    for (Control& name : controls_.names)
        name = {std::string(openingText(Box::Name)), true};
    for (Control& agility : controls_.agilities)
        agility = {std::string(openingText(Box::Agility)), true};
    for (Control& marker : controls_.markers)
        marker = {std::string(OpeningMarkerCaption), true};
    for (const Button b : Buttons)
        controls_.buttons[static_cast<std::size_t>(b)] = {std::string(buttonCaption(b)), openingEnabled(b)};
}

const MemoryForm::Control& MemoryForm::box(Box box, RowIndex row) const
{
    return (box == Box::Name ? controls_.names : controls_.agilities)[row.slot()];
}

MemoryForm::Control& MemoryForm::at(Box box, RowIndex row)
{
    // Shares the lookup with the const box(); the cast only gives back the write access that at(),
    // being non-const, already has.
    return const_cast<Control&>(std::as_const(*this).box(box, row));
}

const MemoryForm::Control& MemoryForm::marker(RowIndex row) const
{
    return controls_.markers[row.slot()];
}

const MemoryForm::Control& MemoryForm::button(Button button) const
{
    return controls_.buttons[static_cast<std::size_t>(button)];
}

std::string MemoryForm::boxText(Box box, RowIndex row) const
{
    return this->box(box, row).text;
}
void MemoryForm::setBoxText(Box box, RowIndex row, std::string_view text)
{
    // This also changes a disabled box: only type() heeds the enabled flag.
    at(box, row).text = text;
}
void MemoryForm::setBoxEnabled(Box box, RowIndex row, bool enabled)
{
    at(box, row).enabled = enabled;
}
void MemoryForm::setMarkerCaption(RowIndex row, std::string_view caption)
{
    controls_.markers[row.slot()].text = caption;
}

void MemoryForm::setButtonEnabled(Button button, bool enabled)
{
    controls_.buttons[static_cast<std::size_t>(button)].enabled = enabled;
}

void MemoryForm::showMessage(std::string_view prompt)
{
    // Returns at once, as nothing here waits for an answer.
    messages_.emplace_back(prompt);
}

void MemoryForm::announce(std::string_view text)
{
    announcements_.emplace_back(text);
}

void MemoryForm::type(Box box, RowIndex row, std::string_view text)
{
    Control& target = at(box, row);
    // Checked before the write, so a refused entry leaves the old text in place.
    if (!target.enabled)
        throw std::logic_error("typing into the disabled box " + boxName(box, row));
    target.text = text;
}

} // namespace tavrin
