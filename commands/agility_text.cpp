#include "agility_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace tavrin {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool onlyDigitsSignsPointsExponent(std::string_view text)
{
    for (const char c : text) {
        const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!allowed)
            return false;
    }
    return true;
}

template <typename Number>
std::from_chars_result parseWhole(const std::string& text, Number& value)
{
    const char* const end = text.data() + text.size();
    std::from_chars_result result = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (result.ec == std::errc{} && result.ptr != end)
        result.ec = std::errc::invalid_argument;
    return result;
}

} // namespace

AgilityReading readAgility(std::string_view text, char localeDecimalSeparator)
{
    const AgilityReading notANumber{std::nullopt, AgilityFault::NotANumber};

    std::string number(trimmed(text));
    if (localeDecimalSeparator == ',') {
        for (char& c : number) {
            if (c == ',')
                c = '.';
        }
    }
    // from_chars takes a leading '-' but not '+'.
    if (!number.empty() && number.front() == '+') {
        number.erase(0, 1);
        if (!number.empty() && (number.front() == '-' || number.front() == '+'))
            return notANumber;
    }
    if (number.empty() || !onlyDigitsSignsPointsExponent(number))
        return notANumber;

    double wide = 0;
    const auto wideResult = parseWhole(number, wide);
    if (wideResult.ec == std::errc::invalid_argument)
        return notANumber;
    if (wideResult.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone when it does not fit; tell the
        // two directions apart by the exponent's sign.
        const auto exponent = number.find_first_of("eE");
        const bool tiny = exponent != std::string::npos && number.find('-', exponent) != std::string::npos;
        if (!tiny)
            return {std::nullopt, AgilityFault::OutOfRange};
        wide = number.front() == '-' ? -0.0 : 0.0;
    }

    float narrow = 0;
    const auto narrowResult = parseWhole(number, narrow);
    if (narrowResult.ec == std::errc::result_out_of_range) {
        if (std::fabs(wide) >= 1.0)
            return {std::nullopt, AgilityFault::OutOfRange};
        narrow = std::signbit(wide) ? -0.0f : 0.0f;
    } else if (narrowResult.ec != std::errc{}) {
        return notANumber;
    }

    return {Agility{wide, narrow}, AgilityFault::NotANumber};
}

} // namespace tavrin
