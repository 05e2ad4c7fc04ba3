#include "contrast.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace tavrin {
namespace {

const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);

// Black or white, whichever contrasts more with `colour`.
QColor farthestFrom(const QColor& colour)
{
    return contrast(colour, Black) >= contrast(colour, White) ? Black : White;
}

} // namespace

double relativeLuminance(const QColor& colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor asShown(const QColor& colour, int depth)
{
    if (depth != 16 && depth != 15)
        return colour;
    // Qt works it out by drawing the colour into an image of one pixel, which
    // takes a painter at 15 bits; the boxes ask for the same few colours
    // hundreds of times as the window is made, so each thread keeps what it
    // was told. A palette holds few colours: the list stays short.
    struct Shown {
        QColor colour;
        int depth;
        QColor shown;
    };
    thread_local std::vector<Shown> known;
    const auto same = [&](const Shown& s) { return s.depth == depth && s.colour == colour; };
    if (const auto found = std::find_if(known.begin(), known.end(), same); found != known.end())
        return found->shown;
    QImage pixel(1, 1, depth == 16 ? QImage::Format_RGB16 : QImage::Format_RGB555);
    pixel.fill(colour);
    const QColor shown = pixel.pixelColor(0, 0);
    if (known.size() >= 256)
        known.clear();
    known.push_back({colour, depth, shown});
    return shown;
}

std::optional<QColor> towards(const QColor& from, const QColor& to, double wanted, int depth)
{
    constexpr int Steps = 64;
    const QColor shownFrom = asShown(from, depth);
    for (int step = 1; step <= Steps; ++step) {
        const auto mix = [step](int a, int b) { return (a * (Steps - step) + b * step + Steps / 2) / Steps; };
        const QColor colour(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
        if (contrast(asShown(colour, depth), shownFrom) >= wanted)
            return colour;
    }
    return std::nullopt;
}

QColor edgeColour(const QPalette& palette, QPalette::ColorGroup group, int depth)
{
    const QColor window = palette.color(group, QPalette::Window);
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText})
        if (const std::optional<QColor> colour = towards(window, palette.color(group, role), EdgeContrast, depth))
            return *colour;
    const QColor far = farthestFrom(window);
    return towards(window, far, EdgeContrast, depth).value_or(far);
}

QColor focusColour(const QPalette& palette, QPalette::ColorGroup group, int depth)
{
    const QColor window = asShown(palette.color(group, QPalette::Window), depth);
    const QColor edge = asShown(edgeColour(palette, group, depth), depth);
    const auto weakest = [&](const QColor& c) { return std::min(contrast(c, window), contrast(c, edge)); };
    return weakest(Black) >= weakest(White) ? Black : White;
}

QColor readableOn(const QColor& background, const QColor& text)
{
    // On a screen of 16 or 15 bits too.
    const auto reaches = [&background](const QColor& colour, double wanted) {
        return std::ranges::all_of(std::initializer_list<int>{32, 16, 15}, [&](int depth) {
            return contrast(asShown(colour, depth), asShown(background, depth)) >= wanted;
        });
    };
    if (reaches(text, TextContrast))
        return text;
    // On the way from the text colour to black where it is darker than the
    // background, to white where it is lighter, as far as WCAG's enhanced
    // contrast: text just at 4.5:1 falls below it where antialiasing leaves
    // its strokes lighter than its colour. Where that end does not reach far
    // enough, the other end.
    const auto enough = [&reaches](const QColor& colour) { return reaches(colour, EnhancedTextContrast); };
    const QColor end = relativeLuminance(text) < relativeLuminance(background) ? Black : White;
    constexpr int Steps = 64;
    for (int step = 1; step <= Steps; ++step) {
        const auto mix = [step](int a, int b) { return (a * (Steps - step) + b * step + Steps / 2) / Steps; };
        const QColor colour(mix(text.red(), end.red()), mix(text.green(), end.green()), mix(text.blue(), end.blue()));
        if (enough(colour))
            return colour;
    }
    return farthestFrom(background);
}

} // namespace tavrin
