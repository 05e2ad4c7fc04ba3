#pragma once

#include <QLineEdit>

namespace tavrin {

// A one-line box of the battle table. Locked, it shows the start of what it
// holds, and its locked text is drawn in a colour worked out from the palette
// it has now, so a theme switched while the program runs keeps it readable.
class TextBox final : public QLineEdit {
public:
    explicit TextBox(QWidget* parent);

protected:
    void changeEvent(QEvent* event) override;

private:
    void followPalette();
};

} // namespace tavrin
