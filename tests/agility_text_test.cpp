#include "agility_text.h"
#include "reference_agility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>

using tavrin::AgilityFault;
using tavrin::readAgility;

TEST(AgilityText, AcceptsTheUsualFormsOfANumber)
{
    struct Case {
        const char* text;
        char separator;
        double wide;
        float narrow;
    };
    const Case cases[] = {
        {"0", '.', 0.0, 0.0f},
        {"12", '.', 12.0, 12.0f},
        {"7.5", '.', 7.5, 7.5f},
        {"7.5", ',', 7.5, 7.5f},
        {"7,5", ',', 7.5, 7.5f},
        {"  7.5\t", '.', 7.5, 7.5f},
        {"+3", '.', 3.0, 3.0f},
        {"-5", '.', -5.0, -5.0f},
        {".5", '.', 0.5, 0.5f},
        {"5.", '.', 5.0, 5.0f},
        {"1e2", '.', 100.0, 100.0f},
        {"2.5E-1", '.', 0.25, 0.25f},
        {"-1e+3", '.', -1000.0, -1000.0f},
        // The two conversions round on their own: 0.1 is not 0.1f.
        {"0.1", '.', 0.1, 0.1f},
        // The largest float, and a value just too small for any float.
        {"3.4028234e38", '.', 3.4028234e38, std::numeric_limits<float>::max()},
        {"1e-50", '.', 1e-50, 0.0f},
        {"1e-400", '.', 0.0, 0.0f},
    };
    for (const Case& c : cases) {
        const auto reading = readAgility(c.text, c.separator);
        ASSERT_TRUE(reading.value.has_value()) << '"' << c.text << "\" with '" << c.separator << "'";
        EXPECT_EQ(reading.value->wide, c.wide) << c.text;
        EXPECT_EQ(reading.value->narrow, c.narrow) << c.text;
    }
}

TEST(AgilityText, TinyNegativesKeepTheirSign)
{
    const auto reading = readAgility("-1e-50", '.');
    ASSERT_TRUE(reading.value.has_value());
    EXPECT_TRUE(std::signbit(reading.value->narrow));
    EXPECT_LT(reading.value->wide, 0.0);
}

TEST(AgilityText, RefusesWhatIsNotAFiniteNumber)
{
    struct Case {
        const char* text;
        char separator;
        AgilityFault fault;
    };
    const Case cases[] = {
        {"", '.', AgilityFault::NotANumber},
        {"   ", '.', AgilityFault::NotANumber},
        {"abc", '.', AgilityFault::NotANumber},
        {"12abc", '.', AgilityFault::NotANumber},
        {"1 2", '.', AgilityFault::NotANumber},
        {"inf", '.', AgilityFault::NotANumber},
        {"-infinity", '.', AgilityFault::NotANumber},
        {"nan", '.', AgilityFault::NotANumber},
        {"0x10", '.', AgilityFault::NotANumber},
        {"1e", '.', AgilityFault::NotANumber},
        {"+", '.', AgilityFault::NotANumber},
        {"+-5", '.', AgilityFault::NotANumber},
        {"--5", '.', AgilityFault::NotANumber},
        {"1.5.5", '.', AgilityFault::NotANumber},
        // Where the locale writes a decimal point, a comma is neither a
        // decimal separator nor a group separator: "1,5" could mean 1.5 or
        // 15, so it is refused rather than guessed at.
        {"1,5", '.', AgilityFault::NotANumber},
        {"1,000", '.', AgilityFault::NotANumber},
        {"1,5,5", ',', AgilityFault::NotANumber},
        {"1e39", '.', AgilityFault::OutOfRange},
        {"-1e39", '.', AgilityFault::OutOfRange},
        {"3.4028236e38", '.', AgilityFault::OutOfRange},
        {"1e400", '.', AgilityFault::OutOfRange},
    };
    for (const Case& c : cases) {
        const auto reading = readAgility(c.text, c.separator);
        EXPECT_FALSE(reading.value.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(reading.fault, c.fault) << '"' << c.text << '"';
    }
}

namespace {

// Every text the grammar admits, and every way of leaving it, each with its
// value worked out by hand. The same table holds the reference reading used
// by the fuzz target, so the fuzz target's judge is itself checked here.
struct Case {
    const char* name;
    std::string text;
    char separator;
    enum Outcome { Number, NotANumber, OutOfRange } outcome;
    double wide = 0;
    float narrow = 0;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

std::string zeros(std::size_t count)
{
    return std::string(count, '0');
}

const Case Cases[] = {
    // Blanks are all of ASCII white space, on either side.
    {"TrailingLineFeed", "12.5\n", '.', Case::Number, 12.5, 12.5f},
    {"TrailingCarriageReturnLineFeed", "12.5\r\n", '.', Case::Number, 12.5, 12.5f},
    {"VerticalTabFormFeedAndCarriageReturn", " \v\f7.5\r", '.', Case::Number, 7.5, 7.5f},
    {"LineFeedAndTabBeforeASign", "\n\t-3", '.', Case::Number, -3, -3},
    {"LineEndsAroundADecimalComma", "\r\n7,5\r\n", ',', Case::Number, 7.5, 7.5f},
    {"LineEndsAroundATooLargeNumber", "\r\n1e39\r\n", '.', Case::OutOfRange},
    {"NoBreakSpaceIsABlank", "7\xc2\xa0", '.', Case::Number, 7, 7},
    {"NulIsNotABlank", std::string("7\0", 2), '.', Case::NotANumber},
    {"BlankBetweenSignAndDigits", "- 5", '.', Case::NotANumber},
    {"LineFeedInsideTheDigits", "1\n2", '.', Case::NotANumber},
    {"BlankBeforeTheExponent", "1 e5", '.', Case::NotANumber},

    // The shapes of a number.
    {"ExponentWithPlus", "1e+2", '.', Case::Number, 100, 100},
    {"CapitalExponentOfZero", "5E0", '.', Case::Number, 5, 5},
    {"SeparatorLastThenExponent", "5.e1", '.', Case::Number, 50, 50},
    {"SeparatorFirstThenExponent", "-.5e1", '.', Case::Number, -5, -5},
    {"CommaThenExponentInCommaLocale", "2,5e-1", ',', Case::Number, 0.25, 0.25f},
    {"PointInCommaLocale", "2.5", ',', Case::Number, 2.5, 2.5f},
    {"LoneSeparator", ".", '.', Case::NotANumber},
    {"SignAndSeparatorOnly", "-.", '.', Case::NotANumber},
    {"SeparatorAndExponentOnly", ".e5", '.', Case::NotANumber},
    {"SignAndExponentOnly", "-e5", '.', Case::NotANumber},
    {"ExponentMarkOnly", "e5", '.', Case::NotANumber},
    {"ExponentSignWithoutDigits", "1e+", '.', Case::NotANumber},
    {"TwoExponentSigns", "1e+-5", '.', Case::NotANumber},
    {"SeparatorInTheExponent", "1e5.5", '.', Case::NotANumber},
    {"PointAndCommaInCommaLocale", "1.5,5", ',', Case::NotANumber},
    {"CommaInTheExponent", "1e5,", ',', Case::NotANumber},

    // Trailing characters refuse a text whatever its value would be: beyond
    // range in either direction, or in range.
    {"TrailingMinusAfterOverflow", "9e309-", '.', Case::NotANumber},
    {"SecondExponentAfterUnderflow", "9e-400e-45", '.', Case::NotANumber},
    {"TrailingCommaAfterOverflow", "1e999,", '.', Case::NotANumber},
    {"TrailingCommaAfterOverflowInCommaLocale", "1e999,", ',', Case::NotANumber},
    {"TrailingPlusAfterFloatOverflow", ".24e330+", '.', Case::NotANumber},
    {"SecondSeparatorAfterOverflow", "7.0E23020.0", '.', Case::NotANumber},
    {"TrailingPointAfterUnderflow", "33E-962.", '.', Case::NotANumber},
    {"TrailingMinusAfterFloatOverflow", "1e39-", '.', Case::NotANumber},
    {"TrailingMinusAfterANumber", "5-", '.', Case::NotANumber},

    // Copied from web pages and spreadsheets: invisible format characters
    // are left out wherever they stand, Unicode spaces are blanks, and the
    // minus sign and the full-width forms are what they look like.
    {"LeftToRightMarkAfter", "5\u200E", '.', Case::Number, 5, 5},
    {"RightToLeftMarkBefore", "\u200F5", '.', Case::Number, 5, 5},
    {"ZeroWidthSpaceAfter", "5\u200B", '.', Case::Number, 5, 5},
    {"ByteOrderMarkFirst", "\uFEFF12.5", '.', Case::Number, 12.5, 12.5f},
    {"JoinersAndSoftHyphenBetweenDigits", "1\u200D2\u200C.\u00AD5", '.', Case::Number, 12.5, 12.5f},
    {"IsolatesAroundASignedNumber", "\u2066-3\u2069", '.', Case::Number, -3, -3},
    {"WordJoinerBetweenSignAndDigit", "-\u20605", '.', Case::Number, -5, -5},
    {"TagCharactersAfter", "7\U000E0065\U000E007F", '.', Case::Number, 7, 7},
    {"OnlyFormatCharacters", "\u200E\u200B\uFEFF", '.', Case::NotANumber},
    {"NoBreakSpaceBefore", "\u00A05", '.', Case::Number, 5, 5},
    {"ThinIdeographicAndNarrowSpaces", "\u2009\u30002.5\u202F", '.', Case::Number, 2.5, 2.5f},
    {"LineAndParagraphSeparatorsAndNextLine", "\u20288\u2029\u0085", '.', Case::Number, 8, 8},
    {"NarrowNoBreakSpaceAsGroupSeparator", "1\u202F000", '.', Case::NotANumber},
    {"NoBreakSpaceBetweenSignAndDigit", "-\u00A05", '.', Case::NotANumber},
    {"MinusSign", "\u22125", '.', Case::Number, -5, -5},
    {"MinusSignInTheExponent", "2.5e\u22121", '.', Case::Number, 0.25, 0.25f},
    {"MinusSignTwice", "\u2212\u22125", '.', Case::NotANumber},
    {"FullWidthDigit", "\uFF15", '.', Case::Number, 5, 5},
    {"FullWidthNumberThroughout", "\uFF0B\uFF11\uFF12\uFF0E\uFF15\uFF45\uFF0D\uFF11", '.', Case::Number, 1.25, 1.25f},
    {"FullWidthMinusAndCapitalExponent", "\uFF0D\uFF17\uFF25\uFF12", '.', Case::Number, -700, -700},
    {"FullWidthCommaInCommaLocale", "\uFF17\uFF0C\uFF15", ',', Case::Number, 7.5, 7.5f},
    {"FullWidthCommaInPointLocale", "\uFF17\uFF0C\uFF15", '.', Case::NotANumber},
    {"FullWidthDigitsMixedWithAscii", "1\uFF10.5", '.', Case::Number, 10.5, 10.5f},
    {"MathematicalBoldAndMonospaceDigits", "\U0001D7CF\U0001D7FF", '.', Case::Number, 19, 19},
    {"MathematicalDoubleStruckAndSansSerifDigits", "\U0001D7E1\U0001D7E2.\U0001D7F1", '.', Case::Number, 90.5, 90.5f},
    {"SegmentedDigits", "\U0001FBF4\U0001FBF2", '.', Case::Number, 42, 42},
    {"FullWidthTooLarge", "\uFF11\uFF45\uFF13\uFF19", '.', Case::OutOfRange},
    // Anything else outside ASCII is refused: a combining mark stays on its
    // digit under NFKC and changes what is drawn ("5\u0338" is a struck-out
    // 5), superscripts and circled digits are not decimal digits, other
    // scripts' digits and dashes are not what the grammar names, and visible
    // format characters are drawn.
    {"CombiningAcuteOnADigit", "5\u0301", '.', Case::NotANumber},
    {"CombiningLongSolidusOverlay", "5\u0338", '.', Case::NotANumber},
    {"CombiningEnclosingKeycap", "5\uFE0F\u20E3", '.', Case::NotANumber},
    {"SuperscriptTwo", "\u00B2", '.', Case::NotANumber},
    {"SuperscriptAfterDigits", "10\u00B2", '.', Case::NotANumber},
    {"SubscriptDigit", "\u2085", '.', Case::NotANumber},
    {"CircledDigit", "\u2464", '.', Case::NotANumber},
    {"ArabicIndicDigit", "\u0665", '.', Case::NotANumber},
    {"DevanagariDigit", "\u096B", '.', Case::NotANumber},
    {"EnDash", "\u20135", '.', Case::NotANumber},
    {"SmallFullStop", "1\uFE525", '.', Case::NotANumber},
    {"ArabicNumberSign", "\u06005", '.', Case::NotANumber},
    {"FullWidthLetterX", "\uFF10\uFF58\uFF11", '.', Case::NotANumber},
    // Only well-formed UTF-8: no overlong '5', surrogate, value beyond
    // U+10FFFF, stray continuation byte or cut sequence.
    {"OverlongFive", "\xC0\xB5", '.', Case::NotANumber},
    {"OverlongNoBreakSpace",
     "\xE0\x82\xA0"
     "5",
     '.', Case::NotANumber},
    {"EncodedSurrogate", "5\xED\xA0\x80", '.', Case::NotANumber},
    {"BeyondTheLastCodePoint", "5\xF4\x90\x80\x80", '.', Case::NotANumber},
    {"StrayContinuationByte", "5\x80", '.', Case::NotANumber},
    {"CutFullWidthDigit", "5\xEF\xBC", '.', Case::NotANumber},
    {"Latin1NoBreakSpace", "5\xA0", '.', Case::NotANumber},

    // Zero is never out of range, however large its exponent.
    {"NegativeZero", "-0", '.', Case::Number, -0.0, -0.0f},
    {"ZeroWithAHugeExponent", "0e999999", '.', Case::Number, 0, 0},
    {"ZeroWithAnExponentBeyondAnyInteger", "0.000e-99999999999999999999", '.', Case::Number, 0, 0},

    // Too small or too large is a matter of the value, not of the
    // exponent's sign: 400 zeros move the digit as far as an exponent does.
    {"UnderflowWithoutExponent", "0." + zeros(400) + "1", '.', Case::Number, 0, 0},
    {"NegativeUnderflowWithoutExponent", "-0." + zeros(400) + "1", '.', Case::Number, -0.0, -0.0f},
    {"OverflowWithNegativeExponent", "1" + zeros(400) + "e-50", '.', Case::OutOfRange},
    {"LongDigitsBackInRange", "1" + zeros(400) + "e-390", '.', Case::Number, 1e10, 1e10f},
    {"ExponentBeyondAnyInteger", "1e99999999999999999999", '.', Case::OutOfRange},
    {"NegativeExponentBeyondAnyInteger", "-1e-99999999999999999999", '.', Case::Number, -0.0, -0.0f},

    // At the edges of a float. 1e-40 is 71362.38 times 2^-149, the smallest
    // float; 7e-46 lies below half of it, 2^-150 = 7.006e-46.
    {"FloatSubnormal", "1e-40", '.', Case::Number, 1e-40, 0x116C2p-149f},
    {"SmallestFloat", "1.4e-45", '.', Case::Number, 1.4e-45, 0x1p-149f},
    {"BelowHalfTheSmallestFloat", "7e-46", '.', Case::Number, 7e-46, 0},
    {"DoubleSubnormal", "5e-324", '.', Case::Number, 0x1p-1074, 0},
    // The largest float is 2^128 - 2^104; halfway from it to 2^128, at
    // 2^128 - 2^103, a tie rounds to the even side, which is beyond range.
    {"JustBelowHalfwayToTwoTo128", "340282356779733661637539395458142568447", '.', Case::Number, 0x1.ffffffp+127,
     std::numeric_limits<float>::max()},
    {"HalfwayToTwoTo128", "340282356779733661637539395458142568448", '.', Case::OutOfRange},
    {"FloatOverflowWithASign", "+1e39", '.', Case::OutOfRange},
    {"DoubleOverflow", "-1.8e308", '.', Case::OutOfRange},
};

class AgilityGrammar : public testing::TestWithParam<Case> {};

void expectReading(const Case& c, bool accepted, bool outOfRange, double wide, float narrow)
{
    ASSERT_EQ(accepted, c.outcome == Case::Number);
    if (accepted) {
        // Bit for bit: the sign of a zero counts.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(wide), std::bit_cast<std::uint64_t>(c.wide)) << wide;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(narrow), std::bit_cast<std::uint32_t>(c.narrow)) << narrow;
    } else {
        EXPECT_EQ(outOfRange, c.outcome == Case::OutOfRange);
    }
}

TEST_P(AgilityGrammar, ProgramReadsIt)
{
    const Case& c = GetParam();
    const auto reading = readAgility(c.text, c.separator);
    expectReading(c, reading.value.has_value(), reading.fault == AgilityFault::OutOfRange,
                  reading.value ? reading.value->wide : 0, reading.value ? reading.value->narrow : 0);
}

TEST_P(AgilityGrammar, ReferenceReadsIt)
{
    namespace ref = tavrin::reference;
    const Case& c = GetParam();
    const ref::Reading reading = ref::readAgility(c.text, c.separator);
    expectReading(c, reading.verdict == ref::Verdict::Number, reading.verdict == ref::Verdict::OutOfRange, reading.wide,
                  reading.narrow);
}

INSTANTIATE_TEST_SUITE_P(Cases, AgilityGrammar, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// Seeded random texts, mostly made of what numbers are made of, read by the
// program and by the reference: both must agree on every one. The fuzz
// target does the same at length; this keeps a fixed sample in every run.
TEST(AgilityText, AgreesWithTheReferenceOnRandomTexts)
{
    namespace ref = tavrin::reference;
    const std::string_view alphabet = "0123456789012345678900000..,eE+- \t\n\v\f\rx";
    std::mt19937 random(20261218);
    std::uniform_int_distribution<std::size_t> length(0, 12);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);

    int accepted = 0;
    int outOfRange = 0;
    for (int i = 0; i < 200'000; ++i) {
        std::string text;
        for (std::size_t n = length(random); n > 0; --n)
            text += alphabet[pick(random)];
        const char separator = (i & 1) != 0 ? ',' : '.';
        const auto got = readAgility(text, separator);
        const ref::Reading expected = ref::readAgility(text, separator);

        SCOPED_TRACE(testing::Message() << "text \"" << text << "\" with '" << separator << "'");
        ASSERT_EQ(got.value.has_value(), expected.verdict == ref::Verdict::Number);
        if (got.value) {
            ++accepted;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(got.value->wide), std::bit_cast<std::uint64_t>(expected.wide));
            ASSERT_EQ(std::bit_cast<std::uint32_t>(got.value->narrow), std::bit_cast<std::uint32_t>(expected.narrow));
        } else {
            outOfRange += got.fault == AgilityFault::OutOfRange ? 1 : 0;
            ASSERT_EQ(got.fault == AgilityFault::OutOfRange, expected.verdict == ref::Verdict::OutOfRange);
        }
    }
    // The sample is only worth something if it reaches every outcome often.
    EXPECT_GT(accepted, 10'000);
    EXPECT_GT(outOfRange, 1'000);
}

// The same with the characters beyond ASCII: every kind the reading turns
// into ASCII, and near misses of each (a combining mark, a superscript, a
// visible format character, malformed UTF-8), among ASCII digits, signs and
// blanks.
TEST(AgilityText, AgreesWithTheReferenceOnRandomUnicodeTexts)
{
    namespace ref = tavrin::reference;
    const std::string_view pieces[] = {
        "0", "1", "5", "9", "0", ".", ",", "e", "+", "-", " ", "\t", "e99", "\uFF45\uFF19\uFF19",
        // left out
        "\u200E", "\u200F", "\u200B", "\u200D", "\uFEFF", "\u00AD", "\u2066", "\u206F", "\U000E007F",
        // blanks
        "\u00A0", "\u2009", "\u3000", "\u202F", "\u2028", "\u0085", "\u1680",
        // signs, separators, exponents and digits
        "\u2212", "\uFF0B", "\uFF0D", "\uFF0E", "\uFF0C", "\uFF45", "\uFF25", "\uFF10", "\uFF15", "\uFF19",
        "\U0001D7CE", "\U0001D7D7", "\U0001D7FF", "\U0001FBF0", "\U0001FBF9",
        // near misses
        "\u0301", "\u00B2", "\u2070", "\u2460", "\u0665", "\u2013", "\uFE52", "\u0600", "\u2065", "\uFF0F", "\uFF1A",
        "\U0001D7CD", "\U0001FBFA", "\u200A", "\u2010", "\xC0\xB5", "\xED\xA0\x80", "\x80", "\xEF\xBC",
        "\xF4\x90\x80\x80"};
    std::mt19937 random(20270102);
    std::uniform_int_distribution<std::size_t> length(0, 10);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);

    int accepted = 0;
    int acceptedBeyondAscii = 0;
    int outOfRange = 0;
    for (int i = 0; i < 200'000; ++i) {
        std::string text;
        for (std::size_t n = length(random); n > 0; --n)
            text += pieces[pick(random)];
        const char separator = (i & 1) != 0 ? ',' : '.';
        const auto got = readAgility(text, separator);
        const ref::Reading expected = ref::readAgility(text, separator);

        SCOPED_TRACE(testing::Message() << "text \"" << text << "\" with '" << separator << "'");
        ASSERT_EQ(got.value.has_value(), expected.verdict == ref::Verdict::Number);
        if (got.value) {
            ++accepted;
            acceptedBeyondAscii += std::any_of(text.begin(), text.end(), [](char c) { return c & 0x80; }) ? 1 : 0;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(got.value->wide), std::bit_cast<std::uint64_t>(expected.wide));
            ASSERT_EQ(std::bit_cast<std::uint32_t>(got.value->narrow), std::bit_cast<std::uint32_t>(expected.narrow));
        } else {
            outOfRange += got.fault == AgilityFault::OutOfRange ? 1 : 0;
            ASSERT_EQ(got.fault == AgilityFault::OutOfRange, expected.verdict == ref::Verdict::OutOfRange);
        }
    }
    EXPECT_GT(accepted, 5'000) << acceptedBeyondAscii << " " << outOfRange;
    EXPECT_GT(acceptedBeyondAscii, 2'000) << accepted;
    EXPECT_GT(outOfRange, 200) << accepted;
}

// Each character the reading turns into ASCII, alone and beside a digit,
// read by both; and every code point around them stays refused by both, so
// the two tables agree on their edges too.
TEST(AgilityText, AgreesWithTheReferenceOnEveryCodePointNearTheTables)
{
    namespace ref = tavrin::reference;
    using ref::detail::utf8;
    int accepted = 0;
    const std::pair<char32_t, char32_t> blocks[] = {
        {0x0080, 0x0700},   {0x1600, 0x1900},   {0x2000, 0x2300},   {0x3000, 0x3010},   {0xFE00, 0xFFFF},
        {0x1BC90, 0x1BCB0}, {0x1D160, 0x1D180}, {0x1D7C0, 0x1D800}, {0x1FBE0, 0x1FC00}, {0xE0000, 0xE0090}};
    for (const auto& [first, last] : blocks) {
        for (char32_t c = first; c <= last; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            for (const std::string& text : {utf8(c), "1" + utf8(c), utf8(c) + "2", "3" + utf8(c) + "4"}) {
                const auto got = readAgility(text, ',');
                const ref::Reading expected = ref::readAgility(text, ',');
                SCOPED_TRACE(testing::Message()
                             << "U+" << std::hex << static_cast<std::uint32_t>(c) << " in \"" << text << '"');
                ASSERT_EQ(got.value.has_value(), expected.verdict == ref::Verdict::Number);
                if (got.value) {
                    ++accepted;
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(got.value->wide),
                              std::bit_cast<std::uint64_t>(expected.wide));
                }
            }
        }
    }
    // 12 dropped code points and runs of them, 96 tags, 17 spaces, 70
    // digits, 7 signs: several hundred readings accepted.
    EXPECT_GT(accepted, 500);
}

} // namespace
