#include "memory_form.h"

#include "control_names.h"

#include <stdexcept>
#include <utility>

namespace tavrin {

MemoryForm::MemoryForm()
{
    for (int number = 1; number <= RowCount; ++number) {
        const RowIndex row{number};
        controls_[nameBox(row)] = {"", true};
        controls_[agilityBox(row)] = {"0", true};
        controls_[turnMarker(row)] = {"", true};
    }
    controls_[std::string(StartButton)] = {"Start Battle", true};
    controls_[std::string(NextButton)] = {"Next", false};
    controls_[std::string(RestartButton)] = {"Restart", true};
    controls_["Label1"] = {"Name", true};
    controls_["Label2"] = {"Ag", true};
    controls_["Label3"] = {"Turn", true};
}

const MemoryForm::Control& MemoryForm::control(std::string_view name) const
{
    const auto found = controls_.find(name);
    if (found == controls_.end())
        throw std::out_of_range("no control named " + std::string(name));
    return found->second;
}

MemoryForm::Control& MemoryForm::at(std::string_view name)
{
    return const_cast<Control&>(std::as_const(*this).control(name));
}

std::string MemoryForm::readText(std::string_view box) const { return control(box).text; }
void MemoryForm::writeText(std::string_view box, std::string_view text) { at(box).text = text; }
void MemoryForm::writeCaption(std::string_view label, std::string_view caption) { at(label).text = caption; }
void MemoryForm::setEnabled(std::string_view control, bool enabled) { at(control).enabled = enabled; }
void MemoryForm::showMessage(std::string_view prompt) { messages_.emplace_back(prompt); }

void MemoryForm::type(std::string_view box, std::string_view text)
{
    Control& target = at(box);
    if (!target.enabled)
        throw std::logic_error("typing into a disabled box: " + std::string(box));
    target.text = text;
}

} // namespace tavrin
