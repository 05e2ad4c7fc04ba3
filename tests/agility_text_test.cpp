#include "agility_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
