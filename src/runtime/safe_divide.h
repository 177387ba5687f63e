#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace oak {

// Every division of the program goes through these helpers. A zero divisor (or a
// floating division whose result is not a finite number) abandons the statement: the
// helper gives no value, so the caller neither assigns its target nor makes the call
// that would use the result:
//
//     if (auto q = Quotient(used, sold)) percent = *q;       // percent keeps its value
//     if (auto q = Quotient(total, days)) PutLine(Format(*q)); // no line without a value
//     Divide(used, sold, percent);                            // the same as the first
//
// Integer operands give integer division truncated toward zero (and its remainder);
// when either operand is floating point the division is floating point. The operands are
// promoted as in any C++ arithmetic (two int16 give an int). An integer
// quotient that does not fit its type (the lowest value divided by -1) is an overflow
// and raises std::overflow_error, like any other overflow.

template <typename T>
concept Arithmetic = std::is_arithmetic_v<T> && !std::same_as<T, bool>;

namespace divide_detail {
template <typename A, typename B>
using Result = std::conditional_t<std::is_floating_point_v<A> || std::is_floating_point_v<B>,
                                  double, decltype(std::declval<A>() / std::declval<B>())>;

template <typename R> std::optional<R> Integer(R a, R b, bool remainder) {
    if (b == 0) return std::nullopt;
    if constexpr (std::is_signed_v<R>) {
        if (a == std::numeric_limits<R>::min() && b == R(-1)) {
            if (remainder) return R(0);
            throw std::overflow_error("integer division overflow");
        }
    }
    return remainder ? R(a % b) : R(a / b);
}
} // namespace divide_detail

template <Arithmetic A, Arithmetic B>
std::optional<divide_detail::Result<A, B>> Quotient(A a, B b) {
    using R = divide_detail::Result<A, B>;
    if constexpr (std::is_floating_point_v<R>) {
        if (b == 0) return std::nullopt;
        const R q = static_cast<R>(a) / static_cast<R>(b);
        if (!std::isfinite(q)) return std::nullopt;
        return q;
    } else {
        return divide_detail::Integer<R>(static_cast<R>(a), static_cast<R>(b), false);
    }
}

// The remainder of the integer division (its sign follows the dividend).
template <std::integral A, std::integral B>
std::optional<divide_detail::Result<A, B>> Remainder(A a, B b) {
    using R = divide_detail::Result<A, B>;
    return divide_detail::Integer<R>(static_cast<R>(a), static_cast<R>(b), true);
}

// target = a / b, unless the statement is abandoned; returns whether it was assigned.
// The quotient is converted with static_cast: a floating quotient given to an integer
// target is truncated, so round it first (Quotient + std::lround) where that matters.
// A floating quotient outside the range of an integer target is an overflow.
template <Arithmetic T, Arithmetic A, Arithmetic B> bool Divide(A a, B b, T& target) {
    auto q = Quotient(a, b);
    if (!q) return false;
    if constexpr (std::is_integral_v<T> &&
                  std::is_floating_point_v<typename decltype(q)::value_type>) {
        // The target takes the truncated quotient: it fits from -2^digits (0 when unsigned)
        // up to 2^digits exclusive, limits that are exact as doubles.
        const double whole = std::trunc(*q);
        const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
        const double lowest = std::is_signed_v<T> ? -limit : 0.0;
        if (!(whole >= lowest && whole < limit)) {
            throw std::overflow_error("quotient out of the range of its target");
        }
    }
    target = static_cast<T>(*q);
    return true;
}

} // namespace oak
