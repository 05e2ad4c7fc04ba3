#pragma once

#include "row_index.h"

#include <string>
#include <string_view>

namespace tavrin {

// The two text boxes of a row.
enum class Box { Name, Agility };

// The three push buttons.
enum class Button { Start, Next, Restart };

// The platform operations the three commands need, on the window's controls:
// a row's boxes and turn marker, and the buttons; and the two ways it speaks
// to the user besides them, a message box and a screen reader's notice.
class WindowPort {
public:
    virtual ~WindowPort() = default;

    [[nodiscard]] virtual std::string boxText(Box box, RowIndex row) const = 0;
    virtual void setBoxText(Box box, RowIndex row, std::string_view text) = 0;
    virtual void setBoxEnabled(Box box, RowIndex row, bool enabled) = 0;
    virtual void setMarkerCaption(RowIndex row, std::string_view caption) = 0;
    virtual void setButtonEnabled(Button button, bool enabled) = 0;
    // A modal box with the prompt, an OK button only, no icon and the
    // application's title; returns when the user has dismissed it.
    virtual void showMessage(std::string_view prompt) = 0;
    // Says a short text through a screen reader, if one listens: what a
    // command did. Shows nothing.
    virtual void announce(std::string_view text) = 0;
};

} // namespace tavrin
