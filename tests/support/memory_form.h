#pragma once

#include "form_design.h"
#include "window_port.h"

#include <array>
#include <string>
#include <vector>

namespace tavrin {

// The window's working model held in memory, for tests: the texts, captions
// and enabled flags of the controls, every message box shown and everything
// announced. Starts as
// the window opens.
class MemoryForm final : public WindowPort {
public:
    struct Control {
        std::string text; // the text of a box, the caption of a label or button
        bool enabled = true;

        friend bool operator==(const Control&, const Control&) = default;
    };

    // Every control at once, to tell whether anything changed.
    struct Controls {
        std::array<Control, RowCount> names;
        std::array<Control, RowCount> agilities;
        std::array<Control, RowCount> markers;
        std::array<Control, Buttons.size()> buttons;

        friend bool operator==(const Controls&, const Controls&) = default;
    };

    MemoryForm();

    [[nodiscard]] std::string boxText(Box box, RowIndex row) const override;
    void setBoxText(Box box, RowIndex row, std::string_view text) override;
    void setBoxEnabled(Box box, RowIndex row, bool enabled) override;
    void setMarkerCaption(RowIndex row, std::string_view caption) override;
    void setButtonEnabled(Button button, bool enabled) override;
    void showMessage(std::string_view prompt) override;
    void announce(std::string_view text) override;

    [[nodiscard]] const Control& box(Box box, RowIndex row) const;
    [[nodiscard]] const Control& marker(RowIndex row) const;
    [[nodiscard]] const Control& button(Button button) const;
    [[nodiscard]] const Controls& controls() const { return controls_; }
    [[nodiscard]] const std::vector<std::string>& messages() const { return messages_; }
    // What a screen reader was told, oldest first.
    [[nodiscard]] const std::vector<std::string>& announcements() const { return announcements_; }

    // What the user does: type into a box. Throws std::logic_error for a box
    // that is disabled, which a user cannot type into.
    void type(Box box, RowIndex row, std::string_view text);

private:
    Control& at(Box box, RowIndex row);

    Controls controls_;
    std::vector<std::string> messages_;
    std::vector<std::string> announcements_;
};

} // namespace tavrin
