#include "storage/number_pictures.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace oak {

namespace {

struct PatternShape {
    int leftPositions = 0; // digit positions before the point ("#" and ",")
    int decimals = 0;      // "#" after the point
    bool point = false;
    bool grouped = false;
};

PatternShape ShapeOf(std::string_view pattern) {
    PatternShape shape;
    for (char c : pattern) {
        if (c == '.') {
            shape.point = true;
        } else if (c == '#') {
            if (shape.point)
                ++shape.decimals;
            else
                ++shape.leftPositions;
        } else if (c == ',' && !shape.point) {
            shape.grouped = true;
            ++shape.leftPositions;
        }
    }
    return shape;
}

// Digits of |value| rounded to the given decimals (halves away from zero), without a
// point: "1234" for 12.34 with 2 decimals.
std::string RoundedDigits(double magnitude, int decimals) {
    // The powers of ten up to 1e15 are exact doubles, as pow gives them.
    static constexpr double Powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double scale =
        decimals >= 0 && decimals < 16 ? Powers[decimals] : std::pow(10.0, decimals);
    const double scaled = magnitude * scale;
    char buffer[400];
    // A whole number below 1e15 is exact in an integer: its digits are those "%.0f" writes.
    if (scaled < 1e15) return std::to_string(static_cast<std::uint64_t>(std::round(scaled)));
    // Beyond exact doubles the fraction carries nothing; let the library round.
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, magnitude);
    std::string digits = buffer;
    const auto dot = digits.find('.');
    if (dot != std::string::npos) digits.erase(dot, 1);
    return digits;
}

std::string GroupThousands(const std::string& digits) {
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[static_cast<std::size_t>(i)];
    }
    return out;
}

} // namespace

std::string FormatPicture(double value, std::string_view pattern) {
    const PatternShape shape = ShapeOf(pattern);
    if (!std::isfinite(value)) return std::isnan(value) ? "%NaN" : (value < 0 ? "%-Inf" : "%Inf");

    std::string digits = RoundedDigits(std::fabs(value), shape.decimals);
    if (static_cast<int>(digits.size()) <= shape.decimals)
        digits.insert(0, static_cast<std::size_t>(shape.decimals) + 1 - digits.size(), '0');
    const std::size_t intLength = digits.size() - static_cast<std::size_t>(shape.decimals);
    std::string integer = digits.substr(0, intLength);
    const std::string fraction = digits.substr(intLength);

    const bool negative = value < 0 && digits.find_first_not_of('0') != std::string::npos;
    if (integer == "0" && shape.leftPositions == 0) integer.clear();
    if (shape.grouped) integer = GroupThousands(integer);

    std::string body = (negative ? "-" : "") + integer;
    const bool fits = static_cast<int>(body.size()) <= shape.leftPositions;
    if (shape.point) body += "." + fraction;
    if (!fits) return "%" + body;
    const std::size_t width = pattern.size();
    return body.size() < width ? std::string(width - body.size(), ' ') + body : body;
}

std::string FormatHundredths(std::int64_t hundredths, std::string_view pattern) {
    return FormatPicture(static_cast<double>(hundredths) / 100.0, pattern);
}

std::string ZeroFilled(std::int64_t value, int width) {
    std::string text = FormatPicture(static_cast<double>(value),
                                     std::string(static_cast<std::size_t>(width), '#'));
    for (char& c : text)
        if (c == ' ') c = '0';
    return text;
}

} // namespace oak
