#include "caption_fit.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace tavrin {
namespace {

// Clear pixels kept between a caption's ink and the inside of its button's
// frame.
constexpr qreal SideRoom = 2;
constexpr qreal TopBottomRoom = 1;

// How the font shrinks, and where it stops: a caption that does not fit even
// then is drawn at that size rather than at an unreadable one.
constexpr qreal PointStep = 0.25;
constexpr qreal SmallestPoints = 6;
constexpr int SmallestPixels = 8;

bool captionFits(const QPushButton& button, const QFont& font)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const QRectF contents = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);

    // Where the style draws the caption: one line, centred in the contents.
    const QFontMetricsF metrics(font, &button);
    const QString text = QString(button.text()).remove(QLatin1Char('&'));
    const QPointF origin(contents.left() + (contents.width() - metrics.horizontalAdvance(text)) / 2,
                         contents.top() + (contents.height() - metrics.height()) / 2 + metrics.ascent());
    const QRectF ink = metrics.tightBoundingRect(text).translated(origin);
    return contents.adjusted(SideRoom, TopBottomRoom, -SideRoom, -TopBottomRoom).contains(ink);
}

QFont fittingFont(const QPushButton& button, const QFont& platform)
{
    QFont font = platform;
    if (platform.pointSizeF() > 0) {
        for (qreal points = platform.pointSizeF(); points > SmallestPoints && !captionFits(button, font);) {
            points = std::max(SmallestPoints, points - PointStep);
            font.setPointSizeF(points);
        }
    } else {
        for (int pixels = platform.pixelSize(); pixels > SmallestPixels && !captionFits(button, font);)
            font.setPixelSize(--pixels);
    }
    return font;
}

} // namespace

void fitButtonCaptions(const std::vector<QPushButton*>& buttons)
{
    for (QPushButton* button : buttons) {
        // What the button would carry without a font of its own.
        const QFont platform = QApplication::font(button);
        const QFont fitting = fittingFont(*button, platform);
        button->setFont(fitting == platform ? QFont() : fitting);
    }
}

} // namespace tavrin
