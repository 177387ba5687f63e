#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace oak {

// Business dates are YYMMDD with a two-digit year: 00-79 are 2000-2079, 80-99 are
// 1980-1999. These helpers are pure functions of their arguments, except the three
// that read the clock and ListNewestFiles, which searches a directory.

// True for a leap year (four-digit year).
bool IsLeapYear(int year);
// Days of month 1..12 in the two-digit year yy (February 29 in a leap year).
int DaysInMonth(int month, int yy);
// True when the YYMMDD number names a calendar day.
bool IsValidDate(std::int32_t d);
// "19" or "20" + s when s has exactly 6 characters; any other text unchanged.
std::string FullYearDate(const std::string& s);

// A 10-character system date (MM-DD-YYYY, any separators) as YYMMDD text.
std::string SystemDateToYYMMDD(const std::string& s);
// Today from the clock as the system date text "MM-DD-YYYY".
std::string SystemDateText();
// The time of day from the clock as "HH:MM:SS".
std::string SystemTimeText();
// Today from the clock as YYMMDD text.
std::string TodayYYMMDD();

// "Dec 31, 1999" for YYMMDD text or a 10-character system date; "Invalid Date" for
// anything that is not a calendar day.
std::string FormatLongDate(const std::string& s);
// "HHMM" or "HH:MM:SS" as 7 characters of 12-hour time (" 9:30am", "12:00pm").
std::string FormatTime12(const std::string& t);
// Day number of YYMMDD text; consecutive days have consecutive numbers.
std::int32_t DaySerial(const std::string& s);
// "Sun" .. "Sat" for YYMMDD text.
std::string WeekdayName(const std::string& s);
// True when the date number d is on or before the YYMMDD date that s starts with.
bool DateNotAfter(std::int32_t d, const std::string& s);
// The day before an MM/DD/YY date, as YYMMDD text.
std::string PreviousDay(const std::string& s);
// Replaces the YYMMDD text s by the date n days earlier (n >= 1).
void DaysBefore(int n, std::string& s);
// The latest YYMMDD date on or before d that falls on dayName ("Sun" .. "Sat").
// A dayName that is no weekday name gives d itself.
std::string LastWeekdayOnOrBefore(std::int32_t d, const std::string& dayName);

// Six-digit text of a date number, with leading zeros (101 gives "000101").
std::string DateNumberText(std::int32_t d);

// Fills names(1..count) with the newest files matching mask (a DOS pattern such as
// ReportsDir + "??????" + ".JOU"), oldest first, each prefixed with its century
// ("19" or "20"). The capacity is the upper bound of names: names.size() - 1
// (element 0 is not used and left empty).
void ListNewestFiles(const std::string& mask, std::vector<std::string>& names, int& count);

} // namespace oak
