#include "text_box.h"

#include <QEvent>
#include <QPalette>

namespace tavrin {
namespace {

// Qt greys disabled text out until it is hard to read; a locked name is still
// what the user reads beside the marker, so it stays three quarters of the way
// from the background to the text colour.
QColor lockedTextColour(const QPalette& palette)
{
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const auto mix = [](int a, int b) { return (a * 3 + b) / 4; };
    return {mix(text.red(), base.red()), mix(text.green(), base.green()), mix(text.blue(), base.blue())};
}

} // namespace

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) { followPalette(); }

void TextBox::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    switch (event->type()) {
    case QEvent::PaletteChange:
        followPalette();
        break;
    case QEvent::EnabledChange:
        // Typing leaves the cursor, and so the view, at the end of a long
        // name; locked, the box shows where the name begins.
        if (!isEnabled())
            home(false);
        break;
    default:
        break;
    }
}

void TextBox::followPalette()
{
    const QColor text = lockedTextColour(palette());
    // Without a frame, a locked box is told from the window only by its
    // background: it keeps the base colour rather than the window's.
    const QColor base = palette().color(QPalette::Active, QPalette::Base);
    if (palette().color(QPalette::Disabled, QPalette::Text) == text &&
        palette().color(QPalette::Disabled, QPalette::Base) == base)
        return;  // also ends the PaletteChange that setting them sends
    // Only these two colours are the box's own: every other one goes on
    // following the window's palette.
    QPalette locked;
    locked.setResolveMask(0);
    locked.setColor(QPalette::Disabled, QPalette::Text, text);
    locked.setColor(QPalette::Disabled, QPalette::Base, base);
    setPalette(locked);
}

} // namespace tavrin
