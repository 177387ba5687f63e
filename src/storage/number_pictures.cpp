#include "storage/number_pictures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace oak {

namespace {

struct PatternShape {
    int leftPositions = 0; // digit positions before the point ("#" and ",")
    int decimals = 0;      // "#" after the point
    bool point = false;
    bool grouped = false;
};

constexpr PatternShape ParseShape(std::string_view pattern) {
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

// The program's own patterns, the figures' first, with their shapes worked out once: a
// pattern is read on every number shown.
struct KnownPattern {
    std::string_view pattern;
    PatternShape shape;
};
constexpr KnownPattern Known(std::string_view pattern) {
    return {pattern, ParseShape(pattern)};
}
constexpr KnownPattern KnownPatterns[] = {
    Known(Pictures::Money5), Known(Pictures::Qty4), Known(Pictures::Money6), Known(Pictures::D2),
    Known(Pictures::D4),     Known(Pictures::D6),   Known(Pictures::D7),     Known(Pictures::D1),
    Known(Pictures::D3),     Known(Pictures::D5),   Known(Pictures::Grouped)};

PatternShape ShapeOf(std::string_view pattern) {
    for (const KnownPattern& known : KnownPatterns)
        if (known.pattern == pattern) return known.shape;
    return ParseShape(pattern);
}

// The digits of a magnitude rounded to a pattern's decimals, without a point: "1234" for
// 12.34 with 2 decimals. Large enough for any double printed by "%f".
struct Digits {
    char text[400];
    std::size_t size = 0;
};

// Whole numbers below 1e15 are exact as doubles, and their scaled values round
// back to them: such a number's digits can be taken as they are.
constexpr std::int64_t ExactBound = 1'000'000'000'000'000;

bool IsExact(std::int64_t value) {
    return value > -ExactBound && value < ExactBound;
}

void WholeDigits(Digits& digits, std::uint64_t whole) {
    digits.size = static_cast<std::size_t>(
        std::to_chars(digits.text, digits.text + sizeof digits.text, whole).ptr - digits.text);
}

// |value| rounded to the given decimals, halves away from zero.
void RoundedDigits(Digits& digits, double magnitude, int decimals) {
    // The powers of ten up to 1e15 are exact doubles, as pow gives them.
    static constexpr double Powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double scale =
        decimals >= 0 && decimals < 16 ? Powers[decimals] : std::pow(10.0, decimals);
    const double scaled = magnitude * scale;
    // A whole number below 1e15 is exact in an integer: its digits are those "%.0f" writes.
    if (scaled < 1e15) return WholeDigits(digits, static_cast<std::uint64_t>(std::round(scaled)));
    // Beyond exact doubles the fraction carries nothing; let the library round.
    std::snprintf(digits.text, sizeof digits.text, "%.*f", decimals, magnitude);
    digits.size = std::strlen(digits.text);
    if (char* dot = static_cast<char*>(std::memchr(digits.text, '.', digits.size))) {
        std::memmove(dot, dot + 1, static_cast<std::size_t>(digits.text + digits.size - dot));
        --digits.size;
    }
}

// Appends the digits (of a number below zero when negative) as the pattern shows them,
// width characters or more. Digits no longer than the decimals read as if zeros led them
// up to one whole digit.
void AppendShaped(std::string& out, const Digits& digits, bool negative, const PatternShape& shape,
                  std::size_t width) {
    const auto decimals = static_cast<std::size_t>(shape.decimals);
    const std::size_t zeros = digits.size <= decimals ? decimals + 1 - digits.size : 0;
    const std::size_t fractionStart = zeros + digits.size - decimals;
    negative = negative && std::string_view(digits.text, digits.size).find_first_not_of('0') !=
                               std::string_view::npos;
    std::size_t intLength = fractionStart;
    const bool zeroInteger = intLength == 1 && (zeros > 0 || digits.text[0] == '0');
    if (zeroInteger && shape.leftPositions == 0) intLength = 0;

    const std::size_t commas = shape.grouped && intLength > 0 ? (intLength - 1) / 3 : 0;
    const std::size_t leftSize = (negative ? 1 : 0) + intLength + commas;
    const bool fits = leftSize <= static_cast<std::size_t>(shape.leftPositions);
    const std::size_t bodySize = leftSize + (shape.point ? 1 + decimals : 0);
    const std::size_t lead = !fits ? 1 : (bodySize < width ? width - bodySize : 0);

    const std::size_t start = out.size();
    out.resize(start + lead + bodySize);
    char* at = out.data() + start;
    if (!fits)
        *at++ = '%';
    else
        at = std::fill_n(at, lead, ' ');
    if (negative) *at++ = '-';
    // Digits from .. to of the zero-led digits.
    const auto copyDigits = [&](std::size_t from, std::size_t to) {
        if (from < zeros) {
            at = std::fill_n(at, std::min(to, zeros) - from, '0');
            from = zeros;
        }
        if (from < to) at = std::copy(digits.text + (from - zeros), digits.text + (to - zeros), at);
    };
    // Ahead of the groups of three, what they leave over.
    const std::size_t head = intLength - 3 * commas;
    copyDigits(0, head);
    for (std::size_t group = head; group < intLength; group += 3) {
        *at++ = ',';
        copyDigits(group, group + 3);
    }
    if (shape.point) {
        *at++ = '.';
        copyDigits(fractionStart, fractionStart + decimals);
    }
}

} // namespace

void AppendPicture(std::string& out, double value, std::string_view pattern) {
    const PatternShape shape = ShapeOf(pattern);
    if (!std::isfinite(value)) {
        out += std::isnan(value) ? "%NaN" : (value < 0 ? "%-Inf" : "%Inf");
        return;
    }
    Digits digits;
    RoundedDigits(digits, std::fabs(value), shape.decimals);
    AppendShaped(out, digits, value < 0, shape, pattern.size());
}

void AppendHundredths(std::string& out, std::int64_t hundredths, std::string_view pattern) {
    // hundredths / 100 rounded back to two decimals is the number itself.
    const PatternShape shape = ShapeOf(pattern);
    if (shape.decimals != 2 || !IsExact(hundredths))
        return AppendPicture(out, static_cast<double>(hundredths) / 100.0, pattern);
    Digits digits;
    WholeDigits(digits, static_cast<std::uint64_t>(hundredths < 0 ? -hundredths : hundredths));
    AppendShaped(out, digits, hundredths < 0, shape, pattern.size());
}

std::string FormatPicture(double value, std::string_view pattern) {
    std::string text;
    AppendPicture(text, value, pattern);
    return text;
}

std::string FormatHundredths(std::int64_t hundredths, std::string_view pattern) {
    std::string text;
    AppendHundredths(text, hundredths, pattern);
    return text;
}

std::string ZeroFilled(std::int64_t value, int width) {
    // A "#" pattern of width digits.
    std::string text;
    if (!IsExact(value)) {
        AppendPicture(text, static_cast<double>(value),
                      std::string(static_cast<std::size_t>(std::max(width, 0)), '#'));
    } else {
        PatternShape shape;
        shape.leftPositions = std::max(width, 0);
        Digits digits;
        WholeDigits(digits, static_cast<std::uint64_t>(value < 0 ? -value : value));
        AppendShaped(text, digits, value < 0, shape, static_cast<std::size_t>(shape.leftPositions));
    }
    for (char& c : text)
        if (c == ' ') c = '0';
    return text;
}

} // namespace oak
