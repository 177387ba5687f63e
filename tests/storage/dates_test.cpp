/*
 * Checks the storage date functions against tables of worked cases. Dates come as six-digit yymmdd
 * text, as the same digits in a number that loses its leading zeros, or as month-first text with
 * separators. Years 80 to 99 belong to the 1900s and 00 to 79 to the 2000s, so the range runs from
 * 1980 to 2079 and plain number order is not date order. The clock tests set a test clock's time
 * first, and the file-list tests fill a temporary store before they ask for the newest names.
 */
#include "storage/dates.h"

#include <gtest/gtest.h>

#include "support/temp_store.h"

namespace oak {
namespace {

struct LeapCase {
    int year;
    bool leap;
};

TEST(IsLeapYear, CenturyAndFourHundredRules) {
    // 1900 and 2100 divide by 100 but not by 400 and so are common years, while 2000 and 2400
    // divide by 400 and stay leap years.
    const LeapCase cases[] = {{1996, true},  {1999, false}, {2000, true},  {1900, false},
                              {2100, false}, {2024, true},  {2079, false}, {2400, true}};
    for (const auto& c : cases)
        EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
}

struct MonthCase {
    int month;
    int yy;
    int days;
};

TEST(DaysInMonth, MonthTableAndFebruary) {
    // The second figure is the two-digit year, which matters for February alone. Year 0 has to be
    // read as 2000, which gives 29 days; read as 1900 it would give 28.
    const MonthCase cases[] = {{1, 24, 31}, {2, 23, 28}, {2, 24, 29}, {2, 0, 29},
                               {2, 1, 28},  {2, 96, 29}, {2, 99, 28}, {2, 84, 29},
                               {3, 5, 31},  {4, 5, 30},  {6, 5, 30},  {7, 5, 31},
                               {8, 5, 31},  {9, 5, 30},  {11, 5, 30}, {12, 5, 31}};
    for (const auto& c : cases)
        EXPECT_EQ(DaysInMonth(c.month, c.yy), c.days) << c.month << "/" << c.yy;
}

struct ValidCase {
    std::int32_t d;
    bool valid;
};

TEST(IsValidDate, MonthDayAndLeapDay) {
    // A date number is yymmdd without its leading zeros: 229 stands for 000229, the leap day of
    // 2000, and 10229 for 010229, which 2001 does not have. Month 0, day 0 and negative numbers
    // are refused.
    const ValidCase cases[] = {{229, true},     {10229, false},  {991231, true},  {991301, false},
                               {990001, false}, {990100, false}, {990132, false}, {240229, true},
                               {230229, false}, {240431, false}, {240430, true},  {0, false},
                               {800101, true},  {791231, true},  {960229, true},  {-10101, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsValidDate(c.d), c.valid) << c.d;
}

struct TextCase {
    std::string in;
    std::string out;
};

TEST(FullYearDate, CenturyAtSeventyNineEighty) {
    // Only a text of exactly six characters gains a century. Shorter, longer and empty texts come
    // back unchanged, and so does a file name with its extension.
    const TextCase cases[] = {{"791231", "20791231"},
                              {"800101", "19800101"},
                              {"000101", "20000101"},
                              {"991231", "19991231"},
                              {"24010", "24010"},
                              {"2401055", "2401055"},
                              {"", ""},
                              {"240105.JOU", "240105.JOU"}};
    for (const auto& c : cases)
        EXPECT_EQ(FullYearDate(c.in), c.out) << c.in;
}

TEST(SystemDateToYYMMDD, AnySeparators) {
    EXPECT_EQ(SystemDateToYYMMDD("12-31-1999"), "991231");
    EXPECT_EQ(SystemDateToYYMMDD("01/05/2024"), "240105");
    EXPECT_EQ(SystemDateToYYMMDD("01.05.2024"), "240105");
}

TEST(FormatLongDate, DatesAndInvalidTexts) {
    // Both yymmdd and mm-dd-yyyy texts are accepted. A text of another length, or one whose month
    // or day does not exist, gives the fixed invalid text instead of a partly formatted date.
    const TextCase cases[] = {{"000229", "Feb 29, 2000"},     {"010105", "Jan 05, 2001"},
                              {"991231", "Dec 31, 1999"},     {"791231", "Dec 31, 2079"},
                              {"800101", "Jan 01, 1980"},     {"240105", "Jan 05, 2024"},
                              {"12-31-1999", "Dec 31, 1999"}, {"02-29-2000", "Feb 29, 2000"},
                              {"010229", "Invalid Date"},     {"991301", "Invalid Date"},
                              {"", "Invalid Date"},           {"0105", "Invalid Date"},
                              {"ABCDEF", "Invalid Date"},     {"02-30-2000", "Invalid Date"},
                              {"2401050", "Invalid Date"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FormatLongDate(c.in), c.out) << c.in;
        if (c.out != "Invalid Date") {
            // The day keeps its leading zero so that the width stays the same: 3 for the month, 2
            // for the day, 4 for the year and 3 for blanks and comma make 12.
            EXPECT_EQ(FormatLongDate(c.in).size(), 12u);
        }
    }
}

TEST(FormatTime12, MorningNoonAndEvening) {
    // Hour 0 shows as 12am and hour 12 as 12pm. Seconds are dropped, not rounded, and short digit
    // texts count from the right, so "930" is 9:30 and "5" is five minutes past midnight. A
    // one-digit hour gets a leading blank, which holds the width at 7.
    const TextCase cases[] = {{"0930", " 9:30am"},     {"0000", "12:00am"}, {"1200", "12:00pm"},
                              {"1745", " 5:45pm"},     {"2359", "11:59pm"}, {"1159", "11:59am"},
                              {"12:30:45", "12:30pm"}, {" 930", " 9:30am"}, {"00:05:00", "12:05am"},
                              {"13:00:59", " 1:00pm"}, {"0100", " 1:00am"}, {"930", " 9:30am"},
                              {"5", "12:05am"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FormatTime12(c.in), c.out) << "[" << c.in << "]";
        EXPECT_EQ(FormatTime12(c.in).size(), 7u);
    }
}

TEST(DaySerial, KnownValuesAndWeekdays) {
    // The two serials must be neighbours although the year text falls from 99 to 00. Divided by 7
    // they leave 5 and 6, which are Friday and Saturday when Sunday counts as 0.
    EXPECT_EQ(DaySerial("991231"), 730455);
    EXPECT_EQ(DaySerial("000101"), 730456);
    const TextCase weekdays[] = {{"991231", "Fri"}, {"000101", "Sat"}, {"000229", "Tue"},
                                 {"240105", "Fri"}, {"800101", "Tue"}, {"791231", "Sun"},
                                 {"020105", "Sat"}, {"261222", "Tue"}};
    for (const auto& c : weekdays)
        EXPECT_EQ(WeekdayName(c.in), c.out) << c.in;
}

// Walks the calendar independently and checks that every day's serial is one more than
// the day before's, across month, year, leap-day and century ends of the whole range.
TEST(DaySerial, ConsecutiveOverTheWholeRange) {
    int y = 1980, m = 1, d = 1;
    // Captures y, m and d by reference, so each call gives the text of the day the walk has
    // reached. The year is cut to two digits, as DaySerial expects.
    auto text = [&] {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%02d%02d%02d", y % 100, m, d);
        return std::string(buf);
    };
    std::int32_t previous = DaySerial(text());
    const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    while (y < 2080) {
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        const int last = monthDays[m - 1] + (m == 2 && leap ? 1 : 0);
        // After December 31, 1999 the day becomes 32, which is past 31, so it returns to 1; the
        // month becomes 13 and returns to 1, and the year moves on to 2000.
        if (++d > last) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
        // January 1, 2080 would be written "800101", which means 1980, so the walk must stop
        // before that text is compared.
        if (y == 2080) break;
        const std::int32_t serial = DaySerial(text());
        ASSERT_EQ(serial, previous + 1) << text();
        previous = serial;
    }
}

struct NotAfterCase {
    std::int32_t d;
    std::string s;
    bool notAfter;
};

TEST(DaySerial, DamagedTextsGiveAnAnswer) {
    for (std::string text : {"9E9999", "1E+300", "-1E300", "", "ABCDEF", "&HFFFFF"}) {
        const std::string name = WeekdayName(text);
        // An empty name would be found at position 0 by the search below, so the length has to be
        // checked as well.
        EXPECT_EQ(name.size(), 3u) << text;
        EXPECT_NE(std::string("SunMonTueWedThuFriSat").find(name), std::string::npos) << text;
        EXPECT_EQ(FormatLongDate(text), "Invalid Date") << text;
    }
    // A value no date number can hold counts as 0, like a text that is no number.
    for (std::string text : {"9E9999", "1E+300", "-1E300", "ABCDEF"}) {
        EXPECT_EQ(DaySerial(text), DaySerial("000000")) << text;
    }
}

TEST(DateNotAfter, CenturyAwareComparison) {
    // As plain numbers 991231 is greater than 101, yet 1999 comes before 2000, so the first case
    // is true. Equal dates count as not after, and a file name's extension does not disturb the
    // comparison.
    const NotAfterCase cases[] = {{991231, "000101", true},     {101, "991231", false},
                                  {240105, "240105", true},     {240106, "240105", false},
                                  {240105, "240106.JOU", true}, {791231, "800101", false},
                                  {800101, "791231", true},     {5, "000005", true}};
    for (const auto& c : cases)
        EXPECT_EQ(DateNotAfter(c.d, c.s), c.notAfter) << c.d << " vs " << c.s;
}

TEST(PreviousDay, MonthYearAndCenturyEnds) {
    // The input is mm/dd/yy but the result is yymmdd. The day before 01/01/80 comes out as
    // "791231", digits that FullYearDate reads as 2079.
    const TextCase cases[] = {{"01/01/00", "991231"}, {"03/01/00", "000229"},
                              {"03/01/01", "010228"}, {"03/01/96", "960229"},
                              {"05/01/24", "240430"}, {"01/15/24", "240114"},
                              {"01/01/80", "791231"}, {"08/01/24", "240731"},
                              {"01/01/24", "231231"}, {"12/10/99", "991209"}};
    for (const auto& c : cases)
        EXPECT_EQ(PreviousDay(c.in), c.out) << c.in;
}

struct BeforeCase {
    int n;
    std::string in;
    std::string out;
};

TEST(DaysBefore, StepsBackOverEnds) {
    const BeforeCase cases[] = {{7, "000107", "991231"}, {1, "000101", "991231"},
                                {1, "240301", "240229"}, {3, "230302", "230227"},
                                {6, "240105", "231230"}, {1, "240115", "240114"}};
    for (const auto& c : cases) {
        // DaysBefore changes its text in place, so it works on a copy and the case keeps its input
        // for the failure message.
        std::string s = c.in;
        DaysBefore(c.n, s);
        EXPECT_EQ(s, c.out) << c.n << " before " << c.in;
    }
}

struct WeekdayCase {
    std::int32_t d;
    std::string day;
    std::string out;
};

TEST(LastWeekdayOnOrBefore, FindsTheLatestMatchingDay) {
    // December 31, 1999 is a Friday: asking for "Fri" gives the date itself, while "Sat" goes back
    // six days to the 25th, the longest distance possible.
    const WeekdayCase cases[] = {{991231, "Fri", "991231"}, {991231, "Sat", "991225"},
                                 {101, "Thu", "991230"},    {101, "Sat", "000101"},
                                 {240301, "Wed", "240228"}, {240105, "Sun", "231231"}};
    for (const auto& c : cases)
        EXPECT_EQ(LastWeekdayOnOrBefore(c.d, c.day), c.out) << c.d << " " << c.day;
}

TEST(LastWeekdayOnOrBefore, UnknownDayNameEndsAtTheDateItself) {
    EXPECT_EQ(LastWeekdayOnOrBefore(240105, "Xyz"), "240105");
    EXPECT_EQ(LastWeekdayOnOrBefore(240105, ""), "240105");
}

TEST(DateNumberText, LeadingZeros) {
    EXPECT_EQ(DateNumberText(101), "000101");
    EXPECT_EQ(DateNumberText(991231), "991231");
    EXPECT_EQ(DateNumberText(0), "000000");
}

TEST(SystemDate, ReadThroughTheClock) {
    test::ScopedTestClock clock;
    // Single-digit month, day, hour, minute and second show whether the clock texts keep their
    // leading zeros.
    clock->now = DateTime{2002, 1, 5, 9, 7, 3, 0};
    EXPECT_EQ(SystemDateText(), "01-05-2002");
    EXPECT_EQ(SystemTimeText(), "09:07:03");
    EXPECT_EQ(TodayYYMMDD(), "020105");
    EXPECT_EQ(FormatLongDate(SystemDateText()), "Jan 05, 2002");
    EXPECT_EQ(FormatTime12(SystemTimeText()), " 9:07am");
    clock->now = DateTime{1999, 12, 31, 23, 59, 59, 0};
    EXPECT_EQ(TodayYYMMDD(), "991231");
    EXPECT_EQ(FormatTime12(SystemTimeText()), "11:59pm");
}

void Touch(const test::TempStore& store, const std::string& relative) {
    store.Write(relative, "x");
}

TEST(ListNewestFiles, KeepsTheNewestAcrossTheCentury) {
    test::TempStore store;
    for (const char* name : {"991230", "000102", "991231", "000101"})
        Touch(store, std::string("REPORTS/") + name + ".JOU");
    // This would be the newest date of all, but its extension does not match the pattern, so it
    // must not take a place in the list.
    Touch(store, "REPORTS/000103.TIM");
    // Element 0 is not used for a name, so a vector of 4 holds 3. The four matching files then
    // force the oldest, 991230, out.
    std::vector<std::string> names(4); // capacity 3
    int count = -1;
    ListNewestFiles("REPORTS\\??????.JOU", names, count);
    ASSERT_EQ(count, 3);
    // The names come back with four-digit years and run from oldest to newest, starting at element
    // 1.
    EXPECT_EQ(names[1], "19991231.JOU");
    EXPECT_EQ(names[2], "20000101.JOU");
    EXPECT_EQ(names[3], "20000102.JOU");
}

TEST(ListNewestFiles, FewerFilesThanCapacityAndNone) {
    test::TempStore store;
    Touch(store, "BREAD/240105.BRD");
    Touch(store, "BREAD/790101.BRD");
    Touch(store, "BREAD/850101.BRD");
    store.MakeDir("BREAD/200101.BRD"); // a directory is no posted file
    // The filler shows that places behind the last name found are cleared, not left with old text.
    std::vector<std::string> names(11, "stale");
    int count = 0;
    ListNewestFiles("BREAD\\??????.BRD", names, count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(names[1], "19850101.BRD");
    EXPECT_EQ(names[2], "20240105.BRD");
    EXPECT_EQ(names[3], "20790101.BRD");
    EXPECT_EQ(names[4], "");

    // The same vector is used again, so the names of the previous call have to disappear when
    // nothing matches.
    ListNewestFiles("BREAD\\??????.JOU", names, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(names[1], "");

    std::vector<std::string> none(1); // capacity 0 keeps nothing
    ListNewestFiles("BREAD\\??????.BRD", none, count);
    EXPECT_EQ(count, 0);
}

} // namespace
} // namespace oak
