#pragma once

#include <QBasicTimer>
#include <QHash>
#include <QImage>
#include <QLineEdit>

#include <vector>

namespace tavrin {

// A one-line box of the battle table, drawn with a one-pixel edge in a colour
// worked out from the palette, so that it stands out from the window in
// every colour scheme, also where the base colour equals the window's.
// Locked, it shows the start of what it holds, on its usual background, in a
// text colour worked out from the palette it has now: a theme switched while
// the program runs keeps locked names readable.
//
// A box of separate characters (the agility box) places every character by
// the pixels it inks, snapped to device pixels, with at least one pixel of
// background between neighbours at any scale: a font's own advances, scaled
// by a fractional factor, let a decimal point or a minus touch its digit.
// Where the box's font cannot show a number legibly at this size (a face too
// wide for four characters, one whose decimal point vanishes, no font at
// all), the characters of a number are drawn from glyphs of the box's own,
// made of whole device pixels. Either way, every character is drawn into an
// image of the box's own and then onto the screen: drawn straight onto a
// 16-bit screen, Qt 6.4 garbles unantialiased glyphs.
class TextBox final : public QLineEdit {
public:
    enum class Characters { AsTheFontSpacesThem, Apart };

    TextBox(QWidget* parent, Characters characters);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // What one character (a grapheme) inks when drawn in a font sized in
    // device pixels with its origin at device column 0 on the baseline: its
    // first and last inked columns, and rows (none where it inks nothing).
    struct Ink {
        int left = 0, right = -1;
        int top = 0, bottom = -1;
        [[nodiscard]] bool inked() const { return bottom >= top; }
    };
    // A character drawn in black on transparent, with the pen position it
    // was drawn from.
    struct Glyph {
        QImage image;
        QPoint origin;
    };
    // A character as laid out in the box, in device pixels from the box's
    // left edge before scrolling.
    struct Placed {
        qsizetype begin, end; // its range in text()
        int inkLeft, inkRight;
        int origin;
    };
    // The device pixels of the box and what its edge leaves for the text.
    struct Frame {
        qreal ratio;
        int width, height;
        qreal shiftX, shiftY;    // from the painter's origin to the first pixel
        bool clearSides;         // a background column inside each side; else text may touch them
        int textLeft, textRight; // the columns characters may ink
        int gap;                 // background columns between characters
        QFont font;              // what the characters are drawn in, sized in device pixels
        bool ownGlyphs;          // a number's characters drawn from the box's own glyphs
    };

    void followPalette();
    void paintEdge(class QPainter& painter, const Frame& frame) const;
    void paintApart(class QPainter& painter, const Frame& frame);
    [[nodiscard]] Frame frame(const QTransform& device);
    struct Drawn {
        Glyph glyph;
        Ink ink;
    };
    [[nodiscard]] Drawn drawn(const QString& grapheme, const Frame& frame);
    [[nodiscard]] Ink inkOf(const QString& grapheme, const Frame& frame) { return drawn(grapheme, frame).ink; }
    [[nodiscard]] bool legible(const Frame& frame);
    [[nodiscard]] std::vector<Placed> layOut(const Frame& frame);
    [[nodiscard]] int cursorColumn(const std::vector<Placed>& placed, qsizetype position, const Frame& frame) const;
    [[nodiscard]] int positionAt(int deviceX);
    void restartBlink();

    Characters characters_;
    QHash<QString, Drawn> drawn_;
    int scroll_ = 0; // device columns scrolled off to the left
    int anchor_ = 0; // where a selection made with the mouse began
    bool cursorShown_ = true;
    QBasicTimer blink_;
};

} // namespace tavrin
