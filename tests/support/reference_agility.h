#pragma once

// A second, deliberately plain reading of agility texts, for the tests and the
// fuzz target to hold readAgility against. It is written from the grammar
// in the manual page and docs/design.md alone:
//
//     blanks [sign] mantissa [exponent] blanks
//     blanks   = any run of ASCII white space: space \t \n \v \f \r
//     sign     = '+' | '-'
//     mantissa = digits with at most one decimal separator, at least one digit
//     exponent = ('e' | 'E') [sign] digit...
//
// '.' separates decimals everywhere, ',' only where the locale writes a
// decimal comma. Beyond ASCII, a UTF-8 text is first rewritten by a table
// taken from the Unicode Character Database, a run of code points per entry:
// the default-ignorable format characters (Cf) are dropped, the White_Space
// characters become a space, the decimal digits whose NFKC form is an ASCII
// digit become that digit, and U+2212 and the full-width signs, point, comma
// and exponent marks become their ASCII forms. The table is expanded into
// the UTF-8 byte strings of its code points, and a text is rewritten by
// looking its bytes up there: a byte string not in it, malformed UTF-8
// included, refuses the text. The grammar is then checked by a state machine
// over character classes; the value comes from the C library's strtod and
// strtof under the "C" locale, each on its own, and a number is out of range
// when either of them overflows to infinity. It shares nothing with the
// program's conversion, so the two can only agree by both being right.

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <map>
#include <optional>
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
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r': return Class::Blank;
    case '+':
    case '-': return Class::Sign;
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9': return Class::Digit;
    case '.': return Class::Separator;
    case ',': return localeSeparator == ',' ? Class::Separator : Class::Other;
    case 'e':
    case 'E': return Class::Exponent;
    default: return Class::Other;
    }
}

enum class State {
    Lead,         // blanks so far
    Signed,       // a sign, no digit yet
    Whole,        // digits before any separator
    PointNoDigit, // a separator with no digit before it (and none after yet)
    Fraction,     // a separator with at least one digit so far
    ExpMark,      // 'e' or 'E'
    ExpSign,      // the exponent's sign
    ExpDigits,    // at least one exponent digit
    Trail,        // blanks after a complete number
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
    case State::PointNoDigit: return c == Class::Digit ? State::Fraction : State::Reject;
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
    case State::ExpSign: return c == Class::Digit ? State::ExpDigits : State::Reject;
    case State::ExpDigits:
        switch (c) {
        case Class::Digit: return State::ExpDigits;
        case Class::Blank: return State::Trail;
        default: return State::Reject;
        }
    case State::Trail: return c == Class::Blank ? State::Trail : State::Reject;
    case State::Reject: return State::Reject;
    }
    return State::Reject;
}

// A run of code points and what each becomes: Drop, Space, or the ASCII
// characters of `ascii` in turn (one per code point of the run).
struct Rewrite {
    char32_t first;
    char32_t last;
    const char* ascii;
};
constexpr const char* Drop = "";
constexpr const char* Space = " ";

// From UnicodeData.txt (general category Cf) and DerivedCoreProperties.txt
// (Default_Ignorable_Code_Point): the format characters both list.
inline constexpr Rewrite Rewrites[] = {
    {0x00AD, 0x00AD, Drop},   // SOFT HYPHEN
    {0x061C, 0x061C, Drop},   // ARABIC LETTER MARK
    {0x180E, 0x180E, Drop},   // MONGOLIAN VOWEL SEPARATOR
    {0x200B, 0x200F, Drop},   // ZERO WIDTH SPACE .. RIGHT-TO-LEFT MARK
    {0x202A, 0x202E, Drop},   // LEFT-TO-RIGHT EMBEDDING .. RIGHT-TO-LEFT OVERRIDE
    {0x2060, 0x2064, Drop},   // WORD JOINER .. INVISIBLE PLUS
    {0x2066, 0x206F, Drop},   // LEFT-TO-RIGHT ISOLATE .. NOMINAL DIGIT SHAPES
    {0xFEFF, 0xFEFF, Drop},   // ZERO WIDTH NO-BREAK SPACE (byte order mark)
    {0x1BCA0, 0x1BCA3, Drop}, // SHORTHAND FORMAT LETTER OVERLAP .. UP STEP
    {0x1D173, 0x1D17A, Drop}, // MUSICAL SYMBOL BEGIN BEAM .. END PHRASE
    {0xE0001, 0xE0001, Drop}, // LANGUAGE TAG
    {0xE0020, 0xE007F, Drop}, // TAG SPACE .. CANCEL TAG
    // PropList.txt, White_Space, beyond ASCII.
    {0x0085, 0x0085, Space}, // NEXT LINE
    {0x00A0, 0x00A0, Space}, // NO-BREAK SPACE
    {0x1680, 0x1680, Space}, // OGHAM SPACE MARK
    {0x2000, 0x200A, Space}, // EN QUAD .. HAIR SPACE
    {0x2028, 0x2028, Space}, // LINE SEPARATOR
    {0x2029, 0x2029, Space}, // PARAGRAPH SEPARATOR
    {0x202F, 0x202F, Space}, // NARROW NO-BREAK SPACE
    {0x205F, 0x205F, Space}, // MEDIUM MATHEMATICAL SPACE
    {0x3000, 0x3000, Space}, // IDEOGRAPHIC SPACE
    // General category Nd with a <wide> or <font> decomposition to a digit.
    {0xFF10, 0xFF19, "0123456789"}, // FULLWIDTH DIGIT ZERO .. NINE
    // MATHEMATICAL BOLD, DOUBLE-STRUCK, SANS-SERIF, SANS-SERIF BOLD and
    // MONOSPACE DIGIT ZERO .. NINE
    {0x1D7CE, 0x1D7FF, "01234567890123456789012345678901234567890123456789"},
    {0x1FBF0, 0x1FBF9, "0123456789"}, // SEGMENTED DIGIT ZERO .. NINE
    {0x2212, 0x2212, "-"},            // MINUS SIGN
    // <wide> decompositions of the number's other characters.
    {0xFF0B, 0xFF0B, "+"}, // FULLWIDTH PLUS SIGN
    {0xFF0C, 0xFF0C, ","}, // FULLWIDTH COMMA
    {0xFF0D, 0xFF0D, "-"}, // FULLWIDTH HYPHEN-MINUS
    {0xFF0E, 0xFF0E, "."}, // FULLWIDTH FULL STOP
    {0xFF25, 0xFF25, "E"}, // FULLWIDTH LATIN CAPITAL LETTER E
    {0xFF45, 0xFF45, "e"}, // FULLWIDTH LATIN SMALL LETTER E
};

inline std::string utf8(char32_t c)
{
    std::string bytes;
    if (c < 0x800) {
        bytes += static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
        bytes += static_cast<char>(0xE0 | (c >> 12));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (c >> 18));
        bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    bytes += static_cast<char>(0x80 | (c & 0x3F));
    return bytes;
}

// The UTF-8 of every code point of the table, and what it becomes.
inline const std::map<std::string, std::string>& rewrites()
{
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> built;
        for (const Rewrite& r : Rewrites) {
            for (char32_t c = r.first; c <= r.last; ++c) {
                const std::string_view ascii(r.ascii);
                built[utf8(c)] = ascii.size() <= 1 ? std::string(ascii) : std::string(1, ascii[c - r.first]);
            }
        }
        return built;
    }();
    return table;
}

// The text in ASCII, or nothing where a byte string outside ASCII is not in
// the table. UTF-8 sequences are two to four bytes long.
inline std::optional<std::string> rewritten(std::string_view text)
{
    std::string ascii;
    std::size_t at = 0;
    while (at < text.size()) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ascii += text[at++];
            continue;
        }
        bool found = false;
        for (std::size_t length = 2; length <= 4 && !found && at + length <= text.size(); ++length) {
            const auto entry = rewrites().find(std::string(text.substr(at, length)));
            if (entry != rewrites().end()) {
                ascii += entry->second;
                at += length;
                found = true;
            }
        }
        if (!found)
            return std::nullopt;
    }
    return ascii;
}

#ifdef _WIN32
// MinGW's C library (msvcrt) has _strtod_l but no _strtof_l, and its strtof
// reads the decimal point of the global locale: the narrow reading takes the
// "C" numeric locale for the call and gives the previous one back. The tests
// read texts on one thread.
inline double readWide(const std::string& number)
{
    static const _locale_t locale = _create_locale(LC_ALL, "C");
    return _strtod_l(number.c_str(), nullptr, locale);
}

inline float readNarrow(const std::string& number)
{
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "C");
    const float value = std::strtof(number.c_str(), nullptr);
    std::setlocale(LC_NUMERIC, previous.c_str());
    return value;
}
#else
inline locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

inline double readWide(const std::string& number)
{
    return strtod_l(number.c_str(), nullptr, cLocale());
}

inline float readNarrow(const std::string& number)
{
    return strtof_l(number.c_str(), nullptr, cLocale());
}
#endif

} // namespace detail

inline Reading readAgility(std::string_view text, char localeSeparator)
{
    using namespace detail;
    const std::optional<std::string> ascii = rewritten(text);
    if (!ascii)
        return {};
    State state = State::Lead;
    std::string number;
    for (const char c : *ascii) {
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
    const double wide = readWide(number);
    const float narrow = readNarrow(number);
    if (std::isinf(wide) || std::isinf(narrow))
        return {Verdict::OutOfRange, 0, 0};
    return {Verdict::Number, wide, narrow};
}

} // namespace tavrin::reference
