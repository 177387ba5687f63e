/*
 * Checks how numbers are turned into fixed-width text by a pattern of # signs, by hundredths held
 * as whole numbers, and by zero filling. A figure that fits is set to the right of its field; one
 * that does not is written in full behind a percent sign, so no digit is lost but the column
 * grows. The hundredths functions are held to the same output as FormatPicture on the divided
 * value, and the append functions put the same figures behind existing text.
 */
#include "storage/number_pictures.h"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace oak {
namespace {

struct PictureCase {
    double value;
    std::string pattern;
    std::string out;
};

TEST(FormatPicture, EveryPatternInUse) {
    // A minus sign uses up a place of the field, so -5 just fits "##" and -999.99 just fills
    // "####.##". A leading comma groups the digits in threes and counts towards the width:
    // ",##########" is 11 wide, and 1,234,567,890 needs 13, hence the percent sign.
    const PictureCase cases[] = {
        {7, "#", "7"},
        {0, "#", "0"},
        {12, "##", "12"},
        {5, "##", " 5"},
        {0, "##", " 0"},
        {-5, "##", "-5"},
        {999, "###", "999"},
        {40, "####", "  40"},
        {1999, "####", "1999"},
        {12345, "#####", "12345"},
        {240105, "######", "240105"},
        {101, "######", "   101"},
        {1234567, "#######", "1234567"},
        {12.35, "####.##", "  12.35"},
        {0.5, "####.##", "   0.50"},
        {-999.99, "####.##", "-999.99"},
        {9999.99, "####.##", "9999.99"},
        {1234.5, "#####.##", " 1234.50"},
        {-0.5, "#####.##", "   -0.50"},
        {99999.99, "#####.##", "99999.99"},
        {0, "#####.##", "    0.00"},
        {123456.78, "######.##", "123456.78"},
        {-12.3, "######.##", "   -12.30"},
        {1234567, ",##########", "  1,234,567"},
        {999, ",##########", "        999"},
        {1000, ",##########", "      1,000"},
        {0, ",##########", "          0"},
        {-1234, ",##########", "     -1,234"},
        {1234567890, ",##########", "%1,234,567,890"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatPicture(c.value, c.pattern), c.out) << c.value << " in " << c.pattern;
}

TEST(FormatPicture, RoundsToThePatternDecimals) {
    // A half rounds away from zero, so 8.5 gives 9 and not the even 8. A negative value that
    // rounds to zero loses its minus sign, and rounding can add a digit, as when 99.999 becomes
    // 100.00.
    const PictureCase cases[] = {
        {12.346, "####.##", "  12.35"},
        {12.344, "####.##", "  12.34"},
        {0.004, "####.##", "   0.00"},
        {-0.004, "####.##", "   0.00"},
        {-0.006, "####.##", "  -0.01"},
        {9.996, "####.##", "  10.00"},
        {2.6, "##", " 3"},
        {-2.6, "##", "-3"},
        {0.4, "#", "0"},
        {8.5, "###", "  9"},
        {99.999, "####.##", " 100.00"},
        {1234.5678, ",##########", "      1,235"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatPicture(c.value, c.pattern), c.out) << c.value << " in " << c.pattern;
}

TEST(FormatPicture, TooWideShowsPercentAndEveryDigit) {
    // The sign counts here too: -1 needs two places and overflows "#", although its digit alone
    // would fit.
    const PictureCase cases[] = {
        {123456.78, "#####.##", "%123456.78"},
        {10, "#", "%10"},
        {-1, "#", "%-1"},
        {100, "##", "%100"},
        {-10, "##", "%-10"},
        {-1000, "####.##", "%-1000.00"},
        {10000, "####.##", "%10000.00"},
        {1234567, "######", "%1234567"},
    };
    for (const auto& c : cases) {
        const std::string text = FormatPicture(c.value, c.pattern);
        EXPECT_EQ(text, c.out) << c.value << " in " << c.pattern;
        EXPECT_GT(text.size(), c.pattern.size());
    }
}

TEST(FormatPicture, FieldIsAsWideAsThePattern) {
    for (std::string pattern : {"#", "##", "###", "####", "#####", "######", "#######", "####.##",
                                "#####.##", "######.##", ",##########"}) {
        EXPECT_EQ(FormatPicture(0, pattern).size(), pattern.size()) << pattern;
        EXPECT_EQ(FormatPicture(1, pattern).size(), pattern.size()) << pattern;
    }
}

struct HundredthsCase {
    std::int64_t hundredths;
    std::string pattern;
    std::string out;
};

TEST(FormatHundredths, StoredQuantitiesAndMoney) {
    // The last two digits are the decimals, so 1 is 0.01. The largest 32-bit value becomes
    // 21474836.47, whose eight digits before the point exceed the six the pattern offers.
    const HundredthsCase cases[] = {
        {1235, "####.##", "  12.35"},
        {123450, "#####.##", " 1234.50"},
        {-50, "#####.##", "   -0.50"},
        {1, "####.##", "   0.01"},
        {-1, "####.##", "  -0.01"},
        {99999999, "######.##", "999999.99"},
        {2147483647, "######.##", "%21474836.47"},
        {0, "####.##", "   0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatHundredths(c.hundredths, c.pattern), c.out) << c.hundredths;
}

// Hundredths are formatted from their digits where they are exact; the figures must be
// those of the number divided by 100, on both sides of the bound and at the extremes.
TEST(FormatHundredths, AgreesWithTheDividedNumber) {
    // 9,007,199,254,740,993 is 2 to the power 53 plus 1, the first whole number a double cannot
    // hold. The smallest 64-bit value has no positive counterpart in its type, so its sign cannot
    // simply be turned round.
    const std::int64_t values[] = {0,
                                   1,
                                   -1,
                                   99,
                                   -100,
                                   123456,
                                   999'999'999'999'999,
                                   -999'999'999'999'999,
                                   1'000'000'000'000'000,
                                   -1'000'000'000'000'000,
                                   9'007'199'254'740'993,
                                   std::numeric_limits<std::int64_t>::max(),
                                   std::numeric_limits<std::int64_t>::min()};
    // The patterns ask for more decimals than hundredths have, for none at all, which needs
    // rounding, and for no digit before the point.
    for (const char* pattern : {"####.##", "#####.##", ",######.##", "##.###", "###", ".##"}) {
        for (std::int64_t value : values)
            EXPECT_EQ(FormatHundredths(value, pattern),
                      FormatPicture(static_cast<double>(value) / 100.0, pattern))
                << value << " in " << pattern;
    }
    EXPECT_EQ(FormatHundredths(999'999'999'999'999, Pictures::Money5), "%9999999999999.99");
    // Doubles of this size lie 16 apart, so 92233720368547758.08 is rounded to 92233720368547760
    // and the exact digits must not appear.
    EXPECT_EQ(FormatHundredths(std::numeric_limits<std::int64_t>::min(), Pictures::Money5),
              "%-92233720368547760.00");
}

// Patterns outside the program's own list are read as they come.
TEST(FormatPicture, AnyPattern) {
    // Without a # before the point the leading zero is left out, so 0.25 fills ".##" exactly and
    // -0.25 is one place too wide. An empty pattern has no room for any digit, and a character
    // such as x is not shown although its place still counts.
    const PictureCase cases[] = {
        {-0.25, ".##", "%-.25"},
        {0.25, ".##", ".25"},
        {1234.5678, ",###.###", "%1,234.568"},
        {123.5, ",####.#", "  123.5"},
        {12345.6, ",######.#", " 12,345.6"},
        {7, "", "%7"},
        {7, "x#", " 7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatPicture(c.value, c.pattern), c.out) << c.value << " in " << c.pattern;
}

TEST(AppendPicture, AddsTheFigureAfterTheText) {
    std::string line = "Total: $";
    AppendHundredths(line, -123450, Pictures::Money5);
    AppendPicture(line, 42, Pictures::D4);
    AppendHundredths(line, 5, Pictures::Qty4);
    // No separator is added between figures: -1234.50 fills its 8 places, and the blanks before 42
    // and 0.05 come from their own fields of 4 and 7.
    EXPECT_EQ(line, "Total: $-1234.50  42   0.05");
}

struct ZeroCase {
    std::int64_t value;
    int width;
    std::string out;
};

TEST(ZeroFilled, DatesAndBreadNumbers) {
    // Zeros are put in front of the finished text, sign included, so -5 in width 3 becomes "0-5".
    // A text longer than the width is kept whole behind a percent sign.
    const ZeroCase cases[] = {{3, 2, "03"},
                              {20, 2, "20"},
                              {101, 6, "000101"},
                              {991231, 6, "991231"},
                              {0, 6, "000000"},
                              {7, 4, "0007"},
                              {123, 2, "%123"},
                              {-5, 3, "0-5"},
                              {5, 0, "%5"},
                              {-1234567, 4, "%-1234567"},
                              // A width below 0 is taken as 0.
                              {5, -3, "%5"}};
    for (const auto& c : cases)
        EXPECT_EQ(ZeroFilled(c.value, c.width), c.out) << c.value;
}

} // namespace
} // namespace oak
