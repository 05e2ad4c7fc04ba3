#pragma once

// A second, deliberately plain reading of agility texts, for the tests and the
// fuzz target to hold readAgility against. It is written from the README's
// grammar alone:
//
//     blanks [sign] mantissa [exponent] blanks
//     blanks   = any run of ASCII white space: space \t \n \v \f \r
//     sign     = '+' | '-'
//     mantissa = digits with at most one decimal separator, at least one digit
//     exponent = ('e' | 'E') [sign] digit...
//
// '.' separates decimals everywhere, ',' only where the locale writes a
// decimal comma. The grammar is checked by a state machine over character
// classes; the value then comes from the C library's strtod and strtof under
// the "C" locale, each on its own, and a number is out of range when either of
// them overflows to infinity. It shares nothing with the program's conversion,
// so the two can only agree by both being right.

#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <string_view>

namespace tavrin::reference {

enum class Verdict { Number, NotANumber, OutOfRange };

struct Reading {
    Verdict verdict = Verdict::NotANumber;
    double wide = 0;
    float narrow = 0;
};

namespace detail {

enum class Class { Blank, Sign, Digit, Separator, Exponent, Other };

inline Class classify(char c, char localeSeparator)
{
    switch (c) {
    case ' ': case '\t': case '\n': case '\v': case '\f': case '\r':
        return Class::Blank;
    case '+': case '-':
        return Class::Sign;
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
        return Class::Digit;
    case '.':
        return Class::Separator;
    case ',':
        return localeSeparator == ',' ? Class::Separator : Class::Other;
    case 'e': case 'E':
        return Class::Exponent;
    default:
        return Class::Other;
    }
}

enum class State {
    Lead,          // blanks so far
    Signed,        // a sign, no digit yet
    Whole,         // digits before any separator
    PointNoDigit,  // a separator with no digit before it (and none after yet)
    Fraction,      // a separator with at least one digit so far
    ExpMark,       // 'e' or 'E'
    ExpSign,       // the exponent's sign
    ExpDigits,     // at least one exponent digit
    Trail,         // blanks after a complete number
    Reject,
};

inline bool complete(State s)
{
    return s == State::Whole || s == State::Fraction || s == State::ExpDigits || s == State::Trail;
}

inline State step(State s, Class c)
{
    switch (s) {
    case State::Lead:
        switch (c) {
        case Class::Blank: return State::Lead;
        case Class::Sign: return State::Signed;
        case Class::Digit: return State::Whole;
        case Class::Separator: return State::PointNoDigit;
        default: return State::Reject;
        }
    case State::Signed:
        switch (c) {
        case Class::Digit: return State::Whole;
        case Class::Separator: return State::PointNoDigit;
        default: return State::Reject;
        }
    case State::Whole:
        switch (c) {
        case Class::Digit: return State::Whole;
        case Class::Separator: return State::Fraction;
        case Class::Exponent: return State::ExpMark;
        case Class::Blank: return State::Trail;
        default: return State::Reject;
        }
    case State::PointNoDigit:
        return c == Class::Digit ? State::Fraction : State::Reject;
    case State::Fraction:
        switch (c) {
        case Class::Digit: return State::Fraction;
        case Class::Exponent: return State::ExpMark;
        case Class::Blank: return State::Trail;
        default: return State::Reject;
        }
    case State::ExpMark:
        switch (c) {
        case Class::Sign: return State::ExpSign;
        case Class::Digit: return State::ExpDigits;
        default: return State::Reject;
        }
    case State::ExpSign:
        return c == Class::Digit ? State::ExpDigits : State::Reject;
    case State::ExpDigits:
        switch (c) {
        case Class::Digit: return State::ExpDigits;
        case Class::Blank: return State::Trail;
        default: return State::Reject;
        }
    case State::Trail:
        return c == Class::Blank ? State::Trail : State::Reject;
    case State::Reject:
        return State::Reject;
    }
    return State::Reject;
}

inline locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

} // namespace detail

inline Reading readAgility(std::string_view text, char localeSeparator)
{
    using namespace detail;
    State state = State::Lead;
    std::string number;
    for (const char c : text) {
        const Class cls = classify(c, localeSeparator);
        state = step(state, cls);
        if (state == State::Reject)
            return {};
        if (cls == Class::Separator)
            number += '.';
        else if (cls != Class::Blank)
            number += c;
    }
    if (!complete(state))
        return {};

    // Both conversions take the whole normalised text, so each rounds once.
    const double wide = strtod_l(number.c_str(), nullptr, cLocale());
    const float narrow = strtof_l(number.c_str(), nullptr, cLocale());
    if (std::isinf(wide) || std::isinf(narrow))
        return {Verdict::OutOfRange, 0, 0};
    return {Verdict::Number, wide, narrow};
}

} // namespace tavrin::reference
