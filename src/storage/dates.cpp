/*
 * Converts, checks, compares and steps YYMMDD dates, formats dates and times for display, and
 * picks the newest files by the date in their names. Texts become numbers through IntValue, and a
 * century is added wherever order matters, because two-digit years alone would put 99 after 00.
 * Stepping back goes through PreviousDay, which takes MM/DD/YY but returns YYMMDD, so its callers
 * rearrange the text before each step.
 */
#include "storage/dates.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/clock.h"
#include "platform/dos_files.h"
#include "storage/number_pictures.h"
#include "storage/sequential_text.h"

namespace oak {

namespace {

constexpr std::string_view MonthNames = "JanFebMarAprMayJunJulAugSepOctNovDec";
constexpr std::string_view WeekdayNames = "SunMonTueWedThuFriSat";
constexpr std::string_view MonthLengths = "303232332323"; // days above 28, January first

// Characters from (1-based) position, count long; blanks where s is too short.
std::string Mid(const std::string& s, std::size_t position, std::size_t count) {
    std::string out(count, ' ');
    for (std::size_t i = 0; i < count; ++i)
        if (position - 1 + i < s.size()) out[i] = s[position - 1 + i];
    return out;
}

// The whole-number value of a date text. Date texts also come from store files, so a
// damaged one (such as "9E9999") gives 0 instead of a value no integer can hold.
std::int32_t IntValue(const std::string& s) {
    const double v = std::floor(NumericValue(s));
    // Casting a double beyond the integer's range is undefined, hence the test first; a NaN fails
    // it too and gives 0.
    return v > -1e9 && v < 1e9 ? static_cast<std::int32_t>(v) : 0;
}

std::string CenturyOf(int twoDigitYear) {
    return twoDigitYear < 80 ? "20" : "19";
}

// YYMMDD text rearranged to the MM/DD/YY form that PreviousDay takes.
std::string AsMonthDayYear(const std::string& yymmdd) {
    return Mid(yymmdd, 3, 2) + "/" + Mid(yymmdd, 5, 2) + "/" + Mid(yymmdd, 1, 2);
}

} // namespace

bool IsLeapYear(int year) {
    if (year % 400 == 0) return true;
    if (year % 100 == 0) return false;
    return year % 4 == 0;
}

int DaysInMonth(int month, int yy) {
    if (month < 1 || month > 12) return 0;
    int days = 28 + (MonthLengths[static_cast<std::size_t>(month - 1)] - '0');
    // The limit of 90 differs from the 80 in CenturyOf, but 1980-1989 and 2080-2089 have their
    // leap years in the same places, so the day counts agree.
    const int year = yy < 90 ? 2000 + yy : 1900 + yy;
    if (month == 2 && IsLeapYear(year)) ++days;
    return days;
}

bool IsValidDate(std::int32_t d) {
    const int yy = d / 10000;
    const int mm = (d / 100) % 100;
    const int dd = d % 100;
    // 240230 splits into 24, 2 and 30, passes here and fails below against 29. Zero and negative
    // numbers fail here on the month.
    if (mm < 1 || mm > 12 || dd < 1 || dd > 31) return false;
    return dd <= DaysInMonth(mm, yy);
}

std::string FullYearDate(const std::string& s) {
    if (s.size() != 6) return s;
    return CenturyOf(IntValue(s.substr(0, 2))) + s;
}

std::string SystemDateToYYMMDD(const std::string& s) {
    // "01-05-2024" gives "24" + "01" + "05".
    return Mid(s, 9, 2) + Mid(s, 1, 2) + Mid(s, 4, 2);
}

std::string SystemDateText() {
    const DateTime now = SystemClock().Now();
    return ZeroFilled(now.month, 2) + "-" + ZeroFilled(now.day, 2) + "-" + ZeroFilled(now.year, 4);
}

std::string SystemTimeText() {
    const DateTime now = SystemClock().Now();
    return ZeroFilled(now.hour, 2) + ":" + ZeroFilled(now.minute, 2) + ":" +
           ZeroFilled(now.second, 2);
}

std::string TodayYYMMDD() {
    return SystemDateToYYMMDD(SystemDateText());
}

std::string FormatLongDate(const std::string& s) {
    const std::string date = s.size() == 10 ? SystemDateToYYMMDD(s) : s;
    // A text shorter than YYMMDD has no day to show, whatever its value.
    if (date.size() < 6) return "Invalid Date";
    const std::int32_t d = IntValue(date);
    if (!IsValidDate(d)) return "Invalid Date";
    const int yy = d / 10000;
    const int mm = (d / 100) % 100;
    return std::string(MonthNames.substr(static_cast<std::size_t>(3 * (mm - 1)), 3)) + " " +
           ZeroFilled(d % 100, 2) + ", " + CenturyOf(yy) + ZeroFilled(yy, 2);
}

std::string FormatTime12(const std::string& t) {
    std::string hhmm = t.size() == 8 ? t.substr(0, 2) + t.substr(3, 2) : t;
    // Short texts are filled on the left: "930" becomes "0930" and shows as 9:30am, and an empty
    // text becomes "0000", which is 12:00am.
    if (hhmm.size() < 4) hhmm.insert(0, 4 - hhmm.size(), ' ');
    std::replace(hhmm.begin(), hhmm.end(), ' ', '0');
    int h = IntValue(hhmm.substr(0, 2));
    std::string suffix = "am";
    if (h > 12) {
        h -= 12;
        suffix = "pm";
    } else if (h == 12) {
        suffix = "pm";
    } else if (h == 0) {
        h = 12;
    }
    return FormatPicture(h, Pictures::D2) + ":" + hhmm.substr(hhmm.size() - 2) + suffix;
}

std::int32_t DaySerial(const std::string& s) {
    const double d = IntValue(s);
    double y = 1900 + std::floor(d / 10000);
    if (y < 1980) y += 100;
    const double m = std::floor(std::fmod(d, 10000) / 100);
    const double day = std::fmod(d, 100);
    // January and February count with the year before (f = 1), so a leap day falls at the end of
    // the counted year. c * 0.75 takes out the century leap days that the Gregorian calendar
    // skips. For "000101", a is 730119, day 1 and b 336, together 730456.
    const double f = m < 3 ? 1 : 0;
    const double c = std::floor((y - f) / 100);
    double a = std::floor((y - f) * 365.25);
    a = std::floor(a - c * 0.75);
    const double b = std::floor(367 * (f + (m - 2) / 12));
    return static_cast<std::int32_t>(a + day + b);
}

std::string WeekdayName(const std::string& s) {
    // Remainder 0 is Sunday: 730456 % 7 is 6, so "000101" is "Sat". The remainder of a negative
    // serial is negative and is moved into 0..6 to keep the index valid.
    int w = DaySerial(s) % 7;
    if (w < 0) w += 7;
    return std::string(WeekdayNames.substr(static_cast<std::size_t>(3 * w), 3));
}

bool DateNotAfter(std::int32_t d, const std::string& s) {
    // With centuries in front, text order is date order: 991231 against "000101" compares
    // "19991231" with "20000101" and gives true.
    return FullYearDate(DateNumberText(d)) <= FullYearDate(s.substr(0, 6));
}

std::string PreviousDay(const std::string& s) {
    // The year is read from the last two characters, so a four-digit year works too. "03/01/24"
    // reaches day 0, goes back to month 2 and gives "240229"; "01/01/00" gives "991231".
    int yy = IntValue(Mid(s, s.size() >= 2 ? s.size() - 1 : 1, 2));
    int mm = IntValue(Mid(s, 1, 2));
    int dd = IntValue(Mid(s, 4, 2)) - 1;
    if (dd == 0) {
        if (--mm == 0) {
            mm = 12;
            if (--yy < 0) yy = 99;
        }
        dd = DaysInMonth(mm, yy);
    }
    return ZeroFilled(yy, 2) + ZeroFilled(mm, 2) + ZeroFilled(dd, 2);
}

void DaysBefore(int n, std::string& s) {
    for (int i = 0; i < n; ++i)
        s = PreviousDay(AsMonthDayYear(s));
}

std::string LastWeekdayOnOrBefore(std::int32_t d, const std::string& dayName) {
    const std::string start = DateNumberText(d);
    std::string a = start;
    // Seven steps reach every weekday; a name that is none of them ends the search.
    for (int step = 0; step < 7; ++step) {
        // The start day itself is tested first. From 240105, a Friday, "Mon" is found four steps
        // back at "240101".
        if (WeekdayName(a) == dayName) return a;
        a = PreviousDay(AsMonthDayYear(a));
    }
    return start;
}

std::string DateNumberText(std::int32_t d) {
    return ZeroFilled(d, 6);
}

void ListNewestFiles(const std::string& mask, std::vector<std::string>& names, int& count) {
    // Without an element 0, names.size() - 1 would wrap to a huge capacity.
    if (names.empty()) names.resize(1);
    const std::size_t capacity = names.size() - 1;
    // The newest names seen so far, as a heap with the oldest on top: a name older than
    // all of them is dropped once the list is full, any other one replaces the oldest.
    std::vector<std::string> kept;
    kept.reserve(capacity);
    const auto newerFirst = std::greater<>();
    for (const auto& entry : dos::FindEntries(mask, false)) {
        // With no capacity, kept stays empty and kept.front() below would be invalid.
        if (capacity == 0) break;
        std::string f = CenturyOf(IntValue(entry.name.substr(0, 2))) + entry.name;
        if (kept.size() < capacity) {
            kept.push_back(std::move(f));
            std::push_heap(kept.begin(), kept.end(), newerFirst);
        } else if (!(f < kept.front())) {
            // pop_heap moves the oldest name to the back, where the new one overwrites it before
            // push_heap restores the heap.
            std::pop_heap(kept.begin(), kept.end(), newerFirst);
            kept.back() = std::move(f);
            std::push_heap(kept.begin(), kept.end(), newerFirst);
        }
    }
    // A heap is only partly ordered, so the sort is what puts the oldest first.
    std::sort(kept.begin(), kept.end());
    count = static_cast<int>(kept.size());
    // Slots beyond count are emptied, so no names from an earlier call remain.
    for (std::size_t i = 1; i < names.size(); ++i)
        names[i] = i <= kept.size() ? std::move(kept[i - 1]) : std::string();
}

} // namespace oak
