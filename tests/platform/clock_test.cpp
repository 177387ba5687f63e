/*
 * Checks the system clock against the C library's own time, then checks that a scoped test clock
 * stands in for it, records its sleeps and gives way again at the end of its scope.
 */
#include "platform/clock.h"

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "support/temp_store.h"

namespace oak {
namespace {

std::time_t AsLocalTime(const DateTime& t) {
    std::tm local{};
    local.tm_year = t.year - 1900;
    local.tm_mon = t.month - 1;
    local.tm_mday = t.day;
    local.tm_hour = t.hour;
    local.tm_min = t.minute;
    local.tm_sec = t.second;
    // A negative flag makes mktime work out daylight saving itself; a fixed 0 would shift summer
    // times by an hour.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

TEST(Clock, TheSystemClockGivesTheLocalDateAndTime) {
    const std::time_t before = std::time(nullptr);
    const DateTime now = SystemClock().Now();
    const std::time_t after = std::time(nullptr);
    EXPECT_GE(now.year, 2000);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.hundredths, 0);
    EXPECT_LE(now.hundredths, 99);
    const std::time_t read = AsLocalTime(now);
    EXPECT_GE(read, before - 1);
    EXPECT_LE(read, after + 1);
}

TEST(Clock, ATestClockReplacesItUntilItIsRemoved) {
    {
        test::ScopedTestClock clock;
        clock->now = DateTime{1999, 12, 31, 23, 59, 58, 50};
        EXPECT_EQ(SystemClock().Now().year, 1999);
        EXPECT_EQ(SystemClock().Now().hundredths, 50);
        SystemClock().Sleep(800);
        SystemClock().Sleep(0);
        // Sleeps of zero are recorded too, in call order.
        EXPECT_EQ(clock->sleeps, (std::vector<int>{800, 0}));
    }
    EXPECT_GE(SystemClock().Now().year, 2000);
}

} // namespace
} // namespace oak
