#include "agility_text.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

namespace tavrin {
namespace {

// What a terminal or a spreadsheet copies around a value: the ASCII white
// space, line ends included. Other white space has become a space by now.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

struct CodeRange {
    char32_t first;
    char32_t last;
};

bool within(char32_t c, const CodeRange* begin, const CodeRange* end)
{
    return std::any_of(begin, end, [c](const CodeRange& r) { return c >= r.first && c <= r.last; });
}

// Format characters drawn as nothing at all (general category Cf, and
// default-ignorable): the soft hyphen, the Arabic letter mark, the Mongolian
// vowel separator, the zero-width space, non-joiner and joiner, the
// left-to-right and right-to-left marks, embeddings, overrides and isolates,
// the word joiner and the invisible operators, the byte order mark, shorthand
// format controls, musical beam and phrase marks, and the tag characters.
// Web pages and spreadsheets put them around a value unseen; they are left
// out wherever they stand. The Cf characters that are drawn (the prepended
// number signs of Arabic, Syriac and Kaithi, interlinear annotation marks,
// Egyptian hieroglyph controls) are not among them.
constexpr CodeRange Invisible[] = {
    {0x00AD, 0x00AD}, {0x061C, 0x061C}, {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},
    {0x2066, 0x206F}, {0xFEFF, 0xFEFF}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

// Unicode's White_Space beyond ASCII: next line, the no-break space, the
// Ogham space mark, the en quad to the hair space, the line and paragraph
// separators, the narrow no-break space, the medium mathematical space and
// the ideographic space. Each counts as a blank.
constexpr CodeRange Spaces[] = {
    {0x0085, 0x0085}, {0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200A},
    {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000},
};

// The decimal digits (Nd) whose compatibility decomposition is an ASCII
// digit, by the code point of their zero: full-width, the five mathematical
// styles (bold, double-struck, sans-serif, sans-serif bold, monospace) and
// the segmented digits. Superscript, subscript and circled digits are other
// numbers (No), not decimal digits, and stay refused: "10²" must not read as
// 102.
constexpr char32_t DigitZeros[] = {0xFF10, 0x1D7CE, 0x1D7D8, 0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1FBF0};

// The minus sign, and the full-width forms of a number's other characters,
// which NFKC turns into their ASCII ones.
struct Stand {
    char32_t code;
    char ascii;
};
constexpr Stand StandIns[] = {
    {0x2212, '-'}, {0xFF0B, '+'}, {0xFF0C, ','}, {0xFF0D, '-'}, {0xFF0E, '.'}, {0xFF25, 'E'}, {0xFF45, 'e'},
};

// The next code point of well-formed UTF-8 at the front of `text`, which it
// then drops; nothing at a malformed sequence: an overlong form, a surrogate,
// a value beyond U+10FFFF, a stray or missing continuation byte.
std::optional<char32_t> nextCodePoint(std::string_view& text)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t code = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        text.remove_prefix(1);
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() < length)
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return std::nullopt;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    text.remove_prefix(length);
    return code;
}

// The text as the ASCII the grammar is written in: invisible format
// characters left out, white space as a space, compatibility digits and
// signs as their ASCII forms. Nothing when the text holds anything else
// outside ASCII, or is not UTF-8 at all; ASCII is left as it is.
std::optional<std::string> asAscii(std::string_view text)
{
    std::string ascii;
    ascii.reserve(text.size());
    while (!text.empty()) {
        const std::optional<char32_t> code = nextCodePoint(text);
        if (!code)
            return std::nullopt;
        const char32_t c = *code;
        if (c < 0x80) {
            ascii += static_cast<char>(c);
            continue;
        }
        if (within(c, std::begin(Invisible), std::end(Invisible)))
            continue;
        if (within(c, std::begin(Spaces), std::end(Spaces))) {
            ascii += ' ';
            continue;
        }
        const auto zero = std::find_if(std::begin(DigitZeros), std::end(DigitZeros),
                                       [c](char32_t z) { return c >= z && c - z < 10; });
        if (zero != std::end(DigitZeros)) {
            ascii += static_cast<char>('0' + (c - *zero));
            continue;
        }
        const auto standIn =
            std::find_if(std::begin(StandIns), std::end(StandIns), [c](const Stand& s) { return s.code == c; });
        if (standIn == std::end(StandIns))
            return std::nullopt;
        ascii += standIn->ascii;
    }
    return ascii;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A text that has the shape of a number, rewritten the way from_chars reads
// it: no blanks, no leading '+', '.' as the separator.
struct Scanned {
    std::string number;
    bool negative = false;
    // The decimal place of the leading non-zero digit: the value lies in
    // [10^place, 10^(place+1)). Only an out-of-range result asks for it, to
    // tell a number too large from one too small; from_chars reports both
    // the same way.
    long long place = 0;
};

// The exponent is only needed to tell huge from tiny, so it saturates
// instead of overflowing: far beyond anything a double holds, and beyond the
// length of any text, so that adding the digit counts keeps the right sign.
constexpr long long ExponentCap = 100'000'000'000'000'000;

std::optional<Scanned> scan(std::string_view text, char localeDecimalSeparator)
{
    const std::optional<std::string> ascii = asAscii(text);
    if (!ascii)
        return std::nullopt;
    std::string_view rest = *ascii;
    while (!rest.empty() && isBlank(rest.front()))
        rest.remove_prefix(1);
    while (!rest.empty() && isBlank(rest.back()))
        rest.remove_suffix(1);

    Scanned scanned;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        scanned.negative = rest.front() == '-';
        if (scanned.negative)
            scanned.number += '-';
        rest.remove_prefix(1);
    }

    bool separatorSeen = false;
    long long wholeDigits = 0;
    long long digits = 0;
    long long leading = -1; // index of the first non-zero digit, if any
    for (; !rest.empty(); rest.remove_prefix(1)) {
        const char c = rest.front();
        if (isDigit(c)) {
            if (leading < 0 && c != '0')
                leading = digits;
            ++digits;
            if (!separatorSeen)
                ++wholeDigits;
            scanned.number += c;
        } else if (c == '.' || (c == ',' && localeDecimalSeparator == ',')) {
            if (separatorSeen)
                return std::nullopt;
            separatorSeen = true;
            scanned.number += '.';
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;

    long long exponent = 0;
    if (!rest.empty() && (rest.front() == 'e' || rest.front() == 'E')) {
        scanned.number += 'e';
        rest.remove_prefix(1);
        bool negativeExponent = false;
        if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
            negativeExponent = rest.front() == '-';
            scanned.number += rest.front();
            rest.remove_prefix(1);
        }
        bool exponentDigits = false;
        for (; !rest.empty() && isDigit(rest.front()); rest.remove_prefix(1)) {
            exponentDigits = true;
            exponent = std::min(ExponentCap, exponent * 10 + (rest.front() - '0'));
            scanned.number += rest.front();
        }
        if (!exponentDigits)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (!rest.empty())
        return std::nullopt;

    // An all-zero mantissa is 0 and never out of range; its place is moot.
    scanned.place = leading < 0 ? 0 : wholeDigits - 1 - leading + exponent;
    return scanned;
}

enum class Conversion { Done, TooLarge, Malformed };

// Rounds the whole scanned number once to Number. A value too small for it
// becomes a zero of the number's sign, as the nearest value would be.
template <typename Number>
Conversion convert(const Scanned& scanned, Number& value)
{
    const char* const begin = scanned.number.data();
    const char* const end = begin + scanned.number.size();
    const std::from_chars_result result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ptr != end)
        return Conversion::Malformed;
    if (result.ec == std::errc::result_out_of_range) {
        if (scanned.place >= 0)
            return Conversion::TooLarge;
        value = scanned.negative ? -Number{0} : Number{0};
        return Conversion::Done;
    }
    return result.ec == std::errc{} ? Conversion::Done : Conversion::Malformed;
}

} // namespace

AgilityReading readAgility(std::string_view text, char localeDecimalSeparator)
{
    const std::optional<Scanned> scanned = scan(text, localeDecimalSeparator);
    if (!scanned)
        return {std::nullopt, AgilityFault::NotANumber};

    Agility agility;
    const Conversion wide = convert(*scanned, agility.wide);
    const Conversion narrow = convert(*scanned, agility.narrow);
    if (wide == Conversion::Malformed || narrow == Conversion::Malformed)
        return {std::nullopt, AgilityFault::NotANumber};
    if (wide == Conversion::TooLarge || narrow == Conversion::TooLarge)
        return {std::nullopt, AgilityFault::OutOfRange};
    return {agility, AgilityFault::NotANumber};
}

} // namespace tavrin
