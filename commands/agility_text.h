#pragma once

#include <optional>
#include <string_view>

namespace tavrin {

// An agility text converted twice: to 64 bits for the start check, and on its
// own to 32 bits for the engine. Both are finite.
struct Agility {
    double wide = 0;
    float narrow = 0;
};

enum class AgilityFault {
    NotANumber, // empty, letters, "inf", "nan", stray characters
    OutOfRange, // finite, but beyond what a 32-bit float holds
};

struct AgilityReading {
    std::optional<Agility> value;
    AgilityFault fault = AgilityFault::NotANumber;
};

// Accepts exactly: blanks (any ASCII white space, line ends included), an
// optional sign, digits with at most one decimal separator and at least one
// digit, an optional exponent ('e' or 'E', an optional sign, digits), blanks.
// '.' is a decimal separator everywhere; ',' is one as well when the
// desktop's locale writes a decimal comma. Anything else, group separators
// included, is not a number, whatever its value would be. A number beyond a
// float's range is out of range; values too small for a float round to zero
// of their sign, as any conversion would.
//
// The text is UTF-8, and what looks like such a number reads as one: format
// characters that are drawn as nothing (bidi marks, zero-width spaces and
// joiners, the byte order mark, the soft hyphen) are left out wherever they
// stand; Unicode white space (the no-break, thin, ideographic and other
// spaces) is a blank; U+2212 MINUS SIGN is a minus; the full-width and other
// compatibility decimal digits are the digits NFKC makes of them, and the
// full-width '+', '-', '.', ',', 'e' and 'E' those characters. Any other
// character outside ASCII (a combining mark, a superscript, another script's
// digit) and any text that is not well-formed UTF-8 is not a number.
[[nodiscard]] AgilityReading readAgility(std::string_view text, char localeDecimalSeparator);

} // namespace tavrin
