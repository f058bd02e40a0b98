#pragma once
// A decimal number to the nearest double in one step: w × 10^q, w a whole number of at most 19
// digits, by one or two 64-bit multiplications of w by a 128-bit approximation of 5^q (Eisel and
// Lemire's method), with ties to even as every correct conversion rounds them. The JSON reader's way
// for numbers whose significand or power of ten a double's own arithmetic does not hold exactly.

#include <cstdint>

namespace gw {

// Stores the double nearest to (negative ? -1 : 1) × w × 10^q in `out` and answers true when that
// double is normal and finite; false (out untouched) where it is zero, subnormal or infinite, or where
// the approximation cannot tell which of two doubles is nearer: the caller's full conversion decides.
bool mqDecimalToDouble(uint64_t w, int q, bool negative, double& out) noexcept;

}  // namespace gw
