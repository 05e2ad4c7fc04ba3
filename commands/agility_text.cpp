#include "agility_text.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

namespace tavrin {
namespace {

// What a terminal or a spreadsheet copies around a value: the ASCII white
// space, line ends included.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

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
    std::string_view rest = text;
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
    long long leading = -1;  // index of the first non-zero digit, if any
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
