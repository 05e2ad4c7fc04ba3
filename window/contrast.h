#pragma once

#include <QColor>
#include <QPalette>

#include <optional>

namespace tavrin {

// Relative luminance and contrast ratio as WCAG 2 defines them.
[[nodiscard]] double relativeLuminance(const QColor& colour);
[[nodiscard]] double contrast(const QColor& a, const QColor& b);

// A colour as a screen of `depth` bits a pixel shows it: at 16 and 15 bits,
// with five or six bits a channel.
[[nodiscard]] QColor asShown(const QColor& colour, int depth);

// The first colour on the way from `from` to `to` that reaches `wanted`
// contrast against `from` as a screen of `depth` bits shows both, if any does.
[[nodiscard]] std::optional<QColor> towards(const QColor& from, const QColor& to, double wanted, int depth);

// WCAG's contrast for the boundary of a control and for text.
constexpr double EdgeContrast = 3.0;
constexpr double TextContrast = 4.5;
constexpr double EnhancedTextContrast = 7.0;

// A box's edge, `EdgeContrast` times as bright or as dark as the window: the
// window colour taken towards the text colour, else towards black or white,
// whichever is the further from it (one of the two always reaches 4.5:1).
[[nodiscard]] QColor edgeColour(const QPalette& palette, QPalette::ColorGroup group, int depth);

// What marks the control that has the keyboard: black or white, whichever
// stands further from both the window and a box's edge; it reaches 4.5:1
// against the window in every palette.
[[nodiscard]] QColor focusColour(const QPalette& palette, QPalette::ColorGroup group, int depth);

// `text` as drawn on `background`: itself where it reaches `TextContrast`
// against it, on screens of 24, 16 and 15 bits, else the first colour on the
// way to black or white that reaches `EnhancedTextContrast`.
[[nodiscard]] QColor readableOn(const QColor& background, const QColor& text);

} // namespace tavrin
