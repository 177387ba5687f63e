#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace oak {

// The one number formatter of the program: every number shown on a screen, printed
// in a report or used in a file name goes through a picture pattern.
//   "#"  a digit position; the field is as wide as the pattern, right-aligned;
//   "."  the decimal point; the number is rounded to the decimals of the pattern;
//   ","  left of the point: commas between groups of three digits (counts as a digit
//        position).
// A lone "0" is shown before the point when the integer part is 0; a negative number
// shows "-" before its first digit, taking a digit position; a number that does not
// fit is shown in full with "%" in front (longer than the pattern).
std::string FormatPicture(double value, std::string_view pattern);

// Hundredths (quantities, cents) divided by 100 and formatted with pattern.
std::string FormatHundredths(std::int64_t hundredths, std::string_view pattern);

// What FormatPicture and FormatHundredths give, appended to out: a line of figures is
// built without a string for each figure.
void AppendPicture(std::string& out, double value, std::string_view pattern);
void AppendHundredths(std::string& out, std::int64_t hundredths, std::string_view pattern);

// value in a "#" pattern of width digits with every blank replaced by "0"
// (ZeroFilled(3, 2) gives "03"; a value wider than the field keeps its "%").
std::string ZeroFilled(std::int64_t value, int width);

// The patterns the program uses.
namespace Pictures {
inline constexpr std::string_view D1 = "#";
inline constexpr std::string_view D2 = "##";
inline constexpr std::string_view D3 = "###";
inline constexpr std::string_view D4 = "####";
inline constexpr std::string_view D5 = "#####";
inline constexpr std::string_view D6 = "######";
inline constexpr std::string_view D7 = "#######";
inline constexpr std::string_view Qty4 = "####.##";
inline constexpr std::string_view Money5 = "#####.##";
inline constexpr std::string_view Money6 = "######.##";
inline constexpr std::string_view Grouped = ",##########";
} // namespace Pictures

} // namespace oak
