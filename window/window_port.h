#pragma once

#include <string>
#include <string_view>

namespace tavrin {

// The platform operations the three commands need. Controls are addressed by
// their names ("txtName1", "lblTurn3", "cmdNext", ...).
class WindowPort {
public:
    virtual ~WindowPort() = default;

    [[nodiscard]] virtual std::string readText(std::string_view box) const = 0;
    virtual void writeText(std::string_view box, std::string_view text) = 0;
    virtual void writeCaption(std::string_view label, std::string_view caption) = 0;
    virtual void setEnabled(std::string_view control, bool enabled) = 0;
    // A modal box with the prompt, an OK button only, no icon and the
    // application's title; returns when the user has dismissed it.
    virtual void showMessage(std::string_view prompt) = 0;
};

} // namespace tavrin
