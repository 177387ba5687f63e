/*
 * Checks divisions that report failure instead of trapping. Quotient and Remainder return an
 * optional that is empty for a zero divisor, and Divide returns false and leaves its target alone.
 * A result that exists but does not fit its type throws std::overflow_error instead.
 */
#include "runtime/safe_divide.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace oak {
namespace {

// The remainder takes the sign of the dividend: -7 is -3 times 2 plus -1, while 7 is -3 times -2
// plus 1.
TEST(SafeDivide, IntegerDivisionAndRemainderTruncateTowardZero) {
    struct Case {
        std::int32_t a, b, quotient, remainder;
    } cases[] = {{7, 2, 3, 1}, {-7, 2, -3, -1}, {7, -2, -3, 1}, {0, 5, 0, 0}, {6, 3, 2, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Quotient(c.a, c.b), c.quotient) << c.a << "/" << c.b;
        EXPECT_EQ(Remainder(c.a, c.b), c.remainder) << c.a << "%" << c.b;
    }
    // The result has the common type of both operands, checked at compile time.
    static_assert(std::is_same_v<decltype(Quotient(std::int16_t(1), std::int32_t(1)))::value_type,
                                 std::int32_t>);
    static_assert(std::is_same_v<decltype(Quotient(1, 2.0))::value_type, double>);
}

TEST(SafeDivide, AZeroDivisorAbandonsTheStatement) {
    EXPECT_FALSE(Quotient(5, 0));
    EXPECT_FALSE(Remainder(5, 0));
    EXPECT_FALSE(Quotient(5.0, 0.0));
    EXPECT_FALSE(Quotient(0.0, 0.0));
    // The result would be 1e616, far beyond the largest double, and counts as a failed division,
    // not as an overflow.
    EXPECT_FALSE(Quotient(1e308, 1e-308)); // a floating division that fails
    EXPECT_EQ(Quotient(1.0, 4), 0.25);

    int percent = 17; // the target keeps its value
    EXPECT_FALSE(Divide(50, 0, percent));
    EXPECT_EQ(percent, 17);
    EXPECT_TRUE(Divide(50, 4, percent));
    EXPECT_EQ(percent, 12);
    double share = 0;
    EXPECT_TRUE(Divide(50, 4.0, share));
    EXPECT_EQ(share, 12.5);

    // A line whose text holds the quotient is not written; the rest goes on.
    std::vector<std::string> lines;
    for (int total : {10, 0, 4}) {
        if (auto q = Quotient(100, total)) lines.push_back(std::to_string(*q));
        lines.push_back("next");
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"10", "next", "next", "25", "next"}));
}

TEST(SafeDivide, AQuotientThatDoesNotFitIsAnOverflow) {
    // The quotient 2147483648 is one more than an int32 holds. The remainder of the same operands
    // is 0 and has to come back without an exception.
    EXPECT_THROW(Quotient(std::int32_t(-2147483647 - 1), -1), std::overflow_error);
    EXPECT_THROW(Quotient(std::int64_t(INT64_MIN), std::int64_t(-1)), std::overflow_error);
    EXPECT_EQ(Remainder(std::int32_t(-2147483647 - 1), -1), 0);
    EXPECT_EQ(Quotient(std::int16_t(-32768), std::int16_t(-1)), 32768); // int16 operands promote
}

// The fraction is dropped before the range is checked, so 2147483647.9 fits as 2147483647 while
// 2147483648.0 does not.
TEST(SafeDivide, AFloatingQuotientMustFitAnIntegerTarget) {
    struct Case {
        double a, b;
        bool fits;
        std::int32_t value;
    } cases[] = {
        {2147483647.9, 1.0, true, 2147483647},
        {-2147483648.9, 1.0, true, -2147483647 - 1},
        {2147483648.0, 1.0, false, 0},
        {-2147483649.0, 1.0, false, 0},
        {1e30, 1.0, false, 0},
        {-7.5, 2.0, true, -3},
    };
    for (const Case& c : cases) {
        std::int32_t target = 99;
        if (c.fits) {
            EXPECT_TRUE(Divide(c.a, c.b, target)) << c.a;
            EXPECT_EQ(target, c.value) << c.a;
        } else {
            EXPECT_THROW(Divide(c.a, c.b, target), std::overflow_error) << c.a;
            // The range check comes before the store: the target still holds 99 after the
            // exception.
            EXPECT_EQ(target, 99) << c.a;
        }
    }
    std::int16_t small = 0;
    // 35000 is above the int16 limit of 32767, and -3 below the lowest uint8, while 510 / 2 gives
    // exactly 255.
    EXPECT_THROW(Divide(70000, 2.0, small), std::overflow_error);
    std::uint8_t byte = 1;
    EXPECT_THROW(Divide(-3.0, 1.0, byte), std::overflow_error);
    EXPECT_TRUE(Divide(510.0, 2, byte));
    EXPECT_EQ(byte, 255);
}

} // namespace
} // namespace oak
