#include "text_box.h"

#include "contrast.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace tavrin {
namespace {

// Qt greys disabled text out until it is hard to read; a locked name is still
// what the user reads beside the marker, so it stays three quarters of the way
// from the background to the text colour, or seven eighths, or the text colour
// itself, whichever first reaches WCAG's enhanced contrast: a colour just over
// 4.5:1 leaves small antialiased strokes under it, the more so as some
// FreeType versions draw them.
QColor lockedTextColour(const QColor& text, const QColor& base)
{
    for (const int eighths : {6, 7}) {
        const auto mix = [eighths](int a, int b) { return (a * eighths + b * (8 - eighths)) / 8; };
        const QColor locked(mix(text.red(), base.red()), mix(text.green(), base.green()),
                            mix(text.blue(), base.blue()));
        if (contrast(locked, base) >= EnhancedTextContrast)
            return locked;
    }
    return readableOn(base, text);
}

// The agility box's characters, and the four-character texts they make.
constexpr auto AgilityCharacters = "0123456789.,+-eE";
constexpr int AgilityLength = 4;

// The box's own glyphs for the characters of a number, on a grid of three
// columns (a stroke, a counter, a stroke) and five rows (stroke, counter,
// stroke, counter, stroke), and a sixth below the line for the comma's tail.
// Strokes are a device pixel thick, two from a scale of 1.75; the counters
// take up the rest of the glyph's width and height.
struct OwnGlyph {
    char character;
    const char* rows[6];
};
constexpr OwnGlyph OwnGlyphs[] = {
    {'0', {"###", "#.#", "#.#", "#.#", "###", ""}}, {'1', {".#.", "##.", ".#.", ".#.", "###", ""}},
    {'2', {"###", "..#", "###", "#..", "###", ""}}, {'3', {"###", "..#", "###", "..#", "###", ""}},
    {'4', {"#.#", "#.#", "###", "..#", "..#", ""}}, {'5', {"###", "#..", "###", "..#", "###", ""}},
    {'6', {"###", "#..", "###", "#.#", "###", ""}}, {'7', {"###", "..#", "..#", "..#", "..#", ""}},
    {'8', {"###", "#.#", "###", "#.#", "###", ""}}, {'9', {"###", "#.#", "###", "..#", "###", ""}},
    {'.', {".", ".", ".", ".", "#", ""}},           {',', {"..", "..", "..", "..", ".#", "#."}},
    {'-', {"...", "...", "###", "...", "...", ""}}, {'+', {"...", ".#.", "###", ".#.", "...", ""}},
    {'e', {"###", "#..", "###", "#..", "###", ""}}, {'E', {"###", "#..", "###", "#..", "###", ""}},
};

struct OwnGlyphSize {
    int stroke, width, height; // the height down to the line
};

OwnGlyphSize ownGlyphSize(qreal ratio)
{
    const int stroke = std::max(1, static_cast<int>(std::floor(ratio + 0.25)));
    return {stroke, std::max(2 * stroke + 1, static_cast<int>(std::floor(3 * ratio))),
            std::max(3 * stroke + 2, static_cast<int>(std::lround(7 * ratio)))};
}

const OwnGlyph* ownGlyphFor(const QString& grapheme)
{
    if (grapheme.size() != 1)
        return nullptr;
    for (const OwnGlyph& glyph : OwnGlyphs)
        if (grapheme.front() == QLatin1Char(glyph.character))
            return &glyph;
    return nullptr;
}

// Black on transparent, the line at the image's bottom but for the comma's tail.
QImage drawOwnGlyph(const OwnGlyph& glyph, const OwnGlyphSize& size)
{
    const int counterWidth = size.width - 2 * size.stroke;
    const int counters = size.height - 3 * size.stroke;
    const int rowHeights[6] = {size.stroke, counters / 2, size.stroke, counters - counters / 2,
                               size.stroke, size.stroke};
    const int columns = static_cast<int>(std::strlen(glyph.rows[0]));
    const auto columnLeft = [&](int column) { return (column + 1) / 2 * size.stroke + column / 2 * counterWidth; };
    QImage image(columnLeft(columns), size.height + size.stroke, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    int top = 0;
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; glyph.rows[row][column] != 0; ++column)
            if (glyph.rows[row][column] == '#')
                painter.fillRect(columnLeft(column), top, columnLeft(column + 1) - columnLeft(column), rowHeights[row],
                                 Qt::black);
        top += rowHeights[row];
    }
    return image;
}

// A glyph in `colour`, wherever it inks.
QImage tinted(const QImage& glyph, const QColor& colour)
{
    QImage image(glyph.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, glyph);
    return image;
}

} // namespace

TextBox::TextBox(QWidget* parent, Characters characters) : QLineEdit(parent), characters_(characters)
{
    // The box is a plain field of the base colour inside its edge: a style's
    // frame would take two pixels a side of the 13-pixel-high boxes.
    setFrame(false);
    // Names keep a clear pixel column between their text and the edge, and
    // stand a pixel lower than Qt centres them: there, at 8 pixels, the
    // accents of capitals ("Å", "Ê") fall on the top edge and vanish.
    if (characters_ == Characters::AsTheFontSpacesThem)
        setTextMargins(2, 1, 2, 0);
    else {
        connect(this, &QLineEdit::cursorPositionChanged, this, [this] { restartBlink(); });
        connect(this, &QLineEdit::selectionChanged, this, [this] { update(); });
    }
    followPalette();
}

void TextBox::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    switch (event->type()) {
    case QEvent::PaletteChange: followPalette(); break;
    case QEvent::FontChange: drawn_.clear(); break;
    case QEvent::EnabledChange:
        // Typing leaves the cursor, and so the view, at the end of a long
        // name; locked, the box shows where the name begins.
        if (!isEnabled())
            home(false);
        break;
    default: break;
    }
}

void TextBox::followPalette()
{
    // What the box would have of its own: the palette it inherits, not its
    // own adjustments to it, so that these follow a change of theme.
    const QPalette inherited = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
    // A locked box keeps the base colour rather than the window's.
    const QColor base = inherited.color(QPalette::Active, QPalette::Base);
    struct Role {
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
        QColor colour;
    };
    const QColor open = inherited.color(QPalette::Active, QPalette::Text);
    const QColor inactive = inherited.color(QPalette::Inactive, QPalette::Text);
    const Role roles[] = {
        {QPalette::Disabled, QPalette::Text, lockedTextColour(open, base)},
        {QPalette::Disabled, QPalette::Base, base},
        // Text a scheme gives too faint on its own base, as some do for
        // inactive windows, is made readable.
        {QPalette::Active, QPalette::Text, readableOn(base, open)},
        {QPalette::Inactive, QPalette::Text, readableOn(inherited.color(QPalette::Inactive, QPalette::Base), inactive)},
    };
    if (std::ranges::all_of(roles, [this](const Role& r) { return palette().color(r.group, r.role) == r.colour; }))
        return; // also ends the PaletteChange that setting them sends
    // Only these colours are the box's own, and the open text colours only
    // where they had to change: every other one goes on following the
    // window's palette.
    QPalette own;
    own.setResolveMask(0);
    for (const Role& r : roles)
        if (r.group == QPalette::Disabled || r.colour != inherited.color(r.group, r.role))
            own.setColor(r.group, r.role, r.colour);
    setPalette(own);
}

TextBox::Drawn TextBox::drawn(const QString& grapheme, const Frame& frame)
{
    const OwnGlyph* own = frame.ownGlyphs ? ownGlyphFor(grapheme) : nullptr;
    const QString key =
        (own ? QStringLiteral("own %1").arg(frame.ratio, 0, 'g', 17) : frame.font.key()) + QLatin1Char('|') + grapheme;
    if (const auto known = drawn_.constFind(key); known != drawn_.constEnd())
        return *known;
    if (drawn_.size() > 1000)
        drawn_.clear();
    Drawn d;
    const QFontMetricsF metrics(frame.font);
    const bool point = grapheme == QStringLiteral("."), minus = grapheme == QStringLiteral("-");
    if (own) {
        const OwnGlyphSize size = ownGlyphSize(frame.ratio);
        d.glyph = {drawOwnGlyph(*own, size), QPoint(0, size.height)};
    } else if (characters_ == Characters::Apart && (point || minus)) {
        // A face's own point and minus, unantialiased at a fractional size,
        // can come out as the same short dash, or the minus as a dot: "9.99"
        // then reads "9-99", "1e-3" reads "1e.3". So the box draws both: the
        // point a square on the digits' line, the minus a bar at least twice
        // as wide as thick across their middle, both as thick as a device
        // pixel a pixel of the design.
        const Ink zero = inkOf(QStringLiteral("0"), frame);
        const int thick = std::max(1, static_cast<int>(std::lround(frame.ratio)));
        const int wide = point ? thick : std::max(2 * thick, zero.right - zero.left + 1);
        const int top =
            point ? zero.bottom - thick + 1 : static_cast<int>(std::lround((zero.top + zero.bottom + 1 - thick) / 2.0));
        QImage image(wide, thick, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        d.glyph = {image, QPoint(0, -top)};
    } else {
        // Drawn as the box draws it, one unit a device pixel, a quarter of a
        // pixel past a whole one, with room all round.
        const int origin = static_cast<int>(std::ceil(2 * metrics.height()));
        const int baseline = static_cast<int>(std::ceil(2 * metrics.height() + metrics.ascent()));
        const QSize size(origin * 2 + static_cast<int>(std::ceil(metrics.horizontalAdvance(grapheme))),
                         static_cast<int>(std::ceil(5 * metrics.height())));
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setFont(frame.font);
            painter.setPen(Qt::black);
            painter.drawText(QPointF(origin + 0.25, baseline + 0.25), grapheme);
        }
        d.glyph = {image, QPoint(origin, baseline)};
    }
    const QImage& image = d.glyph.image;
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) {
        // A space inks nothing and holds its advance.
        d.ink.left = 0;
        d.ink.right = std::max(1, static_cast<int>(std::lround(metrics.horizontalAdvance(grapheme)))) - 1;
    } else {
        d.ink = {left - d.glyph.origin.x(), right - d.glyph.origin.x(), top - d.glyph.origin.y(),
                 bottom - d.glyph.origin.y()};
    }
    // Only the inked pixels are kept (a space keeps one clear pixel): the
    // room all round is transparent, and the drawn image holds on to the
    // paint engine that drew it. Some 100 kB a box otherwise.
    const QRect inked = right < 0 ? QRect(0, 0, 1, 1) : QRect(left, top, right - left + 1, bottom - top + 1);
    d.glyph = {image.copy(inked), d.glyph.origin - inked.topLeft()};
    drawn_.insert(key, d);
    return d;
}

bool TextBox::legible(const Frame& frame)
{
    for (const char* c = AgilityCharacters; *c != 0; ++c)
        if (!inkOf(QString(QLatin1Char(*c)), frame).inked())
            return false;
    const Ink zero = inkOf(QStringLiteral("0"), frame);
    const Ink point = inkOf(QStringLiteral("."), frame);
    const Ink minus = inkOf(QStringLiteral("-"), frame);
    // Digits at least five pixels tall at the design's size (its 6 points
    // draw them five to six tall): a face shrunk to four reads as specks.
    const Ink eight = inkOf(QStringLiteral("8"), frame);
    if (eight.bottom - eight.top + 1 < std::lround(5 * frame.ratio))
        return false;
    // And three columns wide, a stroke either side of a counter: two wide,
    // an "8" is a bar.
    if (zero.right - zero.left + 1 < 3)
        return false;
    // The point sits on the line, below the middle of the digits; the minus
    // between the digits' top and bottom, clear above the point.
    return 2 * point.top > zero.top + zero.bottom && point.bottom <= zero.bottom + 1 && minus.top > zero.top &&
           minus.bottom < zero.bottom && minus.bottom < point.top;
}

TextBox::Frame TextBox::frame(const QTransform& device)
{
    // At a fractional scale the box starts part of the way into a device
    // pixel; it covers the pixels whose centres it covers, and the frame is
    // laid out on exactly those.
    const qreal ratio = device.m11();
    const auto first = [](qreal at) { return static_cast<int>(std::ceil(at - 0.5)); };
    const int left = first(device.dx()), top = first(device.dy());
    Frame f{ratio,
            first(device.dx() + width() * ratio) - left,
            first(device.dy() + height() * ratio) - top,
            left - device.dx(),
            top - device.dy(),
            true,
            2,
            0,
            1,
            font(),
            false};
    f.textRight = f.width - 3;
    if (characters_ == Characters::AsTheFontSpacesThem)
        return f;
    // The widest character the box is made for, four times over, with a
    // gap between each and a clear column inside the edge on both sides.
    // Where that does not fit (at a scale of 1, four digits three pixels
    // wide and three gaps take all 15 columns inside the edge), the text may
    // touch the sides, and only a text that fills the box does. Where even
    // that does not fit (a scale that makes the digits a pixel wider and the
    // box not four pixels wider), the characters are drawn a device pixel or
    // two smaller. A larger gap only where that still fits.
    //
    // The characters are drawn in a whole number of device pixels, with one
    // unit of the painter a device pixel. A font scaled by the painter is
    // hinted at its unscaled size and then stretched: unantialiased, a
    // one-pixel stroke such as the minus then falls between two pixel rows
    // and inks one of them or none, depending on the Qt and FreeType versions.
    //
    // A size at which the font's point vanishes or its minus is lost, or
    // with nothing of the font to draw at all (every character then the same
    // box), is no size for a number: the box then draws a number's characters
    // from its own glyphs, and anything else in the font at the design's size.
    const qreal designSize = QFontInfo(font()).pixelSize() * ratio;
    const int largest = std::max(1, static_cast<int>(std::lround(designSize)));
    const int smallest = std::max(1, static_cast<int>(std::floor(designSize)) - 3);
    int widest = 0;
    const auto fits = [&](int gap, int inside) {
        return AgilityLength * widest + (AgilityLength - 1) * gap + 2 * inside <= f.width;
    };
    const auto measure = [&](int size, bool own) {
        f.font = font();
        f.font.setPixelSize(size);
        f.ownGlyphs = own;
        widest = 0;
        for (const char* c = AgilityCharacters; *c != 0; ++c) {
            const Ink ink = inkOf(QString(QLatin1Char(*c)), f);
            widest = std::max(widest, ink.right - ink.left + 1);
        }
    };
    bool found = false;
    for (int size = largest; size >= smallest && !found; --size) {
        measure(size, false);
        found = fits(1, 1) && legible(f);
    }
    if (!found)
        measure(largest, true);
    f.clearSides = fits(1, 2);
    const int inside = f.clearSides ? 2 : 1;
    f.textLeft = inside;
    f.textRight = f.width - 1 - inside;
    const int wideGap = std::max(1, static_cast<int>(std::lround(f.ratio)));
    f.gap = fits(wideGap, inside) ? wideGap : 1;
    return f;
}

std::vector<TextBox::Placed> TextBox::layOut(const Frame& frame)
{
    std::vector<Placed> placed;
    const QString content = text();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, content);
    qsizetype begin = 0;
    int column = frame.textLeft;
    for (qsizetype end = graphemes.toNextBoundary(); end > 0; end = graphemes.toNextBoundary()) {
        const Ink ink = inkOf(content.mid(begin, end - begin), frame);
        placed.push_back({begin, end, column, column + ink.right - ink.left, column - ink.left});
        column += ink.right - ink.left + 1 + frame.gap;
        begin = end;
    }
    // Against a faint side, a text that leaves the room keeps a clear column
    // there too.
    if (!frame.clearSides && !placed.empty() && placed.back().inkRight <= frame.width - 4)
        for (Placed& p : placed) {
            ++p.inkLeft;
            ++p.inkRight;
            ++p.origin;
        }
    return placed;
}

int TextBox::cursorColumn(const std::vector<Placed>& placed, qsizetype position, const Frame& frame) const
{
    // In the background column before the character at `position`.
    for (const Placed& p : placed)
        if (p.begin >= position)
            return p.inkLeft - 1;
    return placed.empty() ? frame.textLeft - 1 : placed.back().inkRight + 1;
}

int TextBox::positionAt(int deviceX)
{
    const std::vector<Placed> placed = layOut(frame(QTransform::fromScale(devicePixelRatioF(), devicePixelRatioF())));
    qsizetype best = 0;
    int distance = -1;
    const auto consider = [&](qsizetype position, int column) {
        const int d = std::abs(column - deviceX);
        if (distance < 0 || d < distance) {
            distance = d;
            best = position;
        }
    };
    consider(0, placed.empty() ? 0 : placed.front().inkLeft - 1 - scroll_);
    for (const Placed& p : placed)
        consider(p.end, p.inkRight + 1 - scroll_);
    return static_cast<int>(best);
}

void TextBox::paintEvent(QPaintEvent* event)
{
    if (characters_ == Characters::AsTheFontSpacesThem) {
        QLineEdit::paintEvent(event);
        QPainter painter(this);
        paintEdge(painter, frame(painter.deviceTransform()));
        return;
    }
    QPainter painter(this);
    // The ratio of what is painted on: the screen's, or that of an image
    // the box is rendered into.
    const Frame f = frame(painter.deviceTransform());
    paintApart(painter, f);
    paintEdge(painter, f);
}

void TextBox::paintApart(QPainter& painter, const Frame& f)
{
    const QPalette::ColorGroup group =
        !isEnabled() ? QPalette::Disabled : (isActiveWindow() ? QPalette::Active : QPalette::Inactive);
    const qreal ratio = f.ratio;
    const auto deviceRect = [&f, ratio](int x, int y, int w, int h) {
        return QRectF((x + f.shiftX) / ratio, (y + f.shiftY) / ratio, w / ratio, h / ratio);
    };
    painter.fillRect(deviceRect(0, 0, f.width, f.height), palette().brush(group, QPalette::Base));

    const std::vector<Placed> placed = layOut(f);
    const bool editing = isEnabled() && hasFocus();
    const int cursor = cursorColumn(placed, cursorPosition(), f);
    // Locked or left, the box shows the start; being typed into, it keeps
    // the cursor in view, and no more of the right than the text needs.
    if (!editing || placed.empty() || placed.back().inkRight <= f.textRight) {
        scroll_ = 0;
    } else {
        scroll_ = std::clamp(scroll_, cursor - f.textRight - 1, cursor - f.textLeft + 1);
        scroll_ = std::clamp(scroll_, 0, std::max(0, placed.back().inkRight - f.textRight));
    }

    // The digits' ink stands in the middle of the box's height.
    const QFontMetricsF metrics(f.font);
    int baseline = 0, cursorTop = 0, cursorBottom = 0;
    if (f.ownGlyphs) {
        const Ink zero = inkOf(QStringLiteral("0"), f);
        baseline = static_cast<int>(std::lround(f.height / 2.0 - (zero.top + zero.bottom + 1) / 2.0));
        cursorTop = baseline + zero.top - 1;
        cursorBottom = baseline + zero.bottom + 1 + ownGlyphSize(ratio).stroke;
    } else {
        const QRect digits = QFontMetrics(f.font).tightBoundingRect(QStringLiteral("0"));
        const double middle = (digits.top() + digits.bottom() + 1) / 2.0;
        baseline = static_cast<int>(std::lround(f.height / 2.0 - middle));
        cursorTop = static_cast<int>(std::lround(baseline - metrics.ascent()));
        cursorBottom = static_cast<int>(std::lround(baseline + metrics.descent()));
    }

    painter.save();
    painter.setClipRect(deviceRect(1, 1, f.width - 2, f.height - 2));
    const int selectionBegin = selectionStart();
    const qsizetype selectionEnd = selectionBegin < 0 ? -1 : selectionBegin + selectedText().size();
    if (selectionBegin >= 0) {
        const int from = cursorColumn(placed, selectionBegin, f) - scroll_;
        const int to = cursorColumn(placed, selectionEnd, f) - scroll_;
        painter.fillRect(deviceRect(from, 1, to - from + 1, f.height - 2), palette().brush(group, QPalette::Highlight));
    }
    // The characters go into an image of the box's device pixels, as inkOf
    // measured them, and that onto the screen whole.
    QImage line(f.width, f.height, QImage::Format_ARGB32_Premultiplied);
    line.fill(Qt::transparent);
    {
        QPainter inLine(&line);
        for (const Placed& p : placed) {
            const bool selected = p.begin >= selectionBegin && p.end <= selectionEnd;
            const Glyph glyph = drawn(text().mid(p.begin, p.end - p.begin), f).glyph;
            inLine.drawImage(
                QPoint(p.origin - scroll_ - glyph.origin.x(), baseline - glyph.origin.y()),
                tinted(glyph.image, palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text)));
        }
    }
    painter.drawImage(deviceRect(0, 0, f.width, f.height), line);
    if (editing && cursorShown_ && selectionBegin < 0) {
        const int cursorWidth = std::max(1, static_cast<int>(std::floor(ratio)));
        painter.fillRect(deviceRect(cursor - scroll_, std::max(1, cursorTop), cursorWidth,
                                    std::min(f.height - 1, cursorBottom) - std::max(1, cursorTop)),
                         palette().brush(group, QPalette::Text));
    }
    painter.restore();
}

void TextBox::paintEdge(QPainter& painter, const Frame& f) const
{
    // The window around the box is drawn in its own colours, whether or not
    // the box is locked.
    const QPalette::ColorGroup group = isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    // Worked out for the colours the screen (or the picture) can show. The
    // box with the keyboard has its edge in the colour of the ring around it
    // (FocusRing): the two make one mark, steady, not the caret alone.
    const int depth = painter.device() != nullptr ? painter.device()->depth() : 32;
    const QColor edge = hasFocus() ? focusColour(palette(), group, depth) : edgeColour(palette(), group, depth);
    const qreal ratio = f.ratio;
    const auto deviceRect = [&f, ratio](int x, int y, int w, int h) {
        return QRectF((x + f.shiftX) / ratio, (y + f.shiftY) / ratio, w / ratio, h / ratio);
    };
    // Where the box ends in the middle of a device pixel, QLineEdit fills
    // that pixel too with the base colour, outside the edge: it shows what
    // lies around the box instead, the window or the ring.
    const QBrush around = hasFocus() ? QBrush(edge) : palette().brush(group, QPalette::Window);
    painter.fillRect(deviceRect(f.width, 0, 2, f.height + 2), around);
    painter.fillRect(deviceRect(0, f.height, f.width + 2, 2), around);
    painter.fillRect(deviceRect(0, 0, f.width, 1), edge);
    painter.fillRect(deviceRect(0, f.height - 1, f.width, 1), edge);
    painter.fillRect(deviceRect(0, 1, 1, f.height - 2), edge);
    painter.fillRect(deviceRect(f.width - 1, 1, 1, f.height - 2), edge);
}

void TextBox::restartBlink()
{
    cursorShown_ = true;
    const int flash = QApplication::cursorFlashTime();
    if (flash >= 2 && hasFocus())
        blink_.start(flash / 2, this);
    else
        blink_.stop();
    update();
}

void TextBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (characters_ == Characters::Apart)
        restartBlink();
}

void TextBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (characters_ == Characters::Apart) {
        blink_.stop();
        update();
    }
}

void TextBox::keyPressEvent(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event);
    if (characters_ == Characters::Apart)
        restartBlink();
}

// The mouse places the cursor between the characters as they are drawn.
void TextBox::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (characters_ != Characters::Apart || event->button() != Qt::LeftButton)
        return;
    const int position = positionAt(static_cast<int>(std::lround(event->position().x() * devicePixelRatioF())));
    if (event->modifiers() & Qt::ShiftModifier) {
        setSelection(anchor_, position - anchor_);
    } else {
        anchor_ = position;
        setCursorPosition(position);
    }
}

void TextBox::mouseMoveEvent(QMouseEvent* event)
{
    QLineEdit::mouseMoveEvent(event);
    if (characters_ != Characters::Apart || !(event->buttons() & Qt::LeftButton))
        return;
    const int position = positionAt(static_cast<int>(std::lround(event->position().x() * devicePixelRatioF())));
    setSelection(anchor_, position - anchor_);
}

void TextBox::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == blink_.timerId()) {
        cursorShown_ = !cursorShown_;
        update();
        return;
    }
    QLineEdit::timerEvent(event);
}

} // namespace tavrin
