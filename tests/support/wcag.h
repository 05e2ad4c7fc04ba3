#pragma once

// WCAG 2's relative luminance and contrast ratio, written out from the
// recommendation's definitions, for the tests to measure drawn pixels with.

#include <QRgb>

#include <algorithm>
#include <cmath>

namespace tavrin::wcag {

inline double relativeLuminance(QRgb colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

inline double contrast(QRgb a, QRgb b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What WCAG asks of a control's boundary and of a focus indicator, and of text.
constexpr double Boundary = 3.0;
constexpr double Text = 4.5;

} // namespace tavrin::wcag
