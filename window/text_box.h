#pragma once

#include <QLineEdit>

namespace tavrin {

// A one-line box of the battle table. Locked, it shows the start of what it
// holds, on its usual background, in a text colour worked out from the
// palette it has now: a theme switched while the program runs keeps locked
// names readable.
class TextBox final : public QLineEdit {
public:
    explicit TextBox(QWidget* parent);

protected:
    void changeEvent(QEvent* event) override;

private:
    void followPalette();
};

} // namespace tavrin
