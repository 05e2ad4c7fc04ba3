#pragma once

#include "window_port.h"

#include <map>
#include <string>
#include <vector>

namespace tavrin {

// The window's working model held in memory: the texts, captions and enabled
// flags of the named controls, and every message box shown. Starts as the
// window opens.
class MemoryForm final : public WindowPort {
public:
    struct Control {
        std::string text;  // the text of a box, the caption of a label or button
        bool enabled = true;
    };

    MemoryForm();

    [[nodiscard]] std::string readText(std::string_view box) const override;
    void writeText(std::string_view box, std::string_view text) override;
    void writeCaption(std::string_view label, std::string_view caption) override;
    void setEnabled(std::string_view control, bool enabled) override;
    void showMessage(std::string_view prompt) override;

    // Throws std::out_of_range for a name that is not a control of the window.
    [[nodiscard]] const Control& control(std::string_view name) const;
    [[nodiscard]] const std::map<std::string, Control, std::less<>>& controls() const { return controls_; }
    [[nodiscard]] const std::vector<std::string>& messages() const { return messages_; }

    // What the user does: type into a box.
    void type(std::string_view box, std::string_view text);

private:
    Control& at(std::string_view name);

    std::map<std::string, Control, std::less<>> controls_;
    std::vector<std::string> messages_;
};

} // namespace tavrin
