// Binary floating point with a 64-bit significand and rounding to nearest,
// ties to even: the extended format the interest is defined in, done in
// integer arithmetic so that every machine and every compiler setting gives
// the same bits. It has exactly the operations the interest uses.
//
// Range: only finite values far inside the limits of the extended and the
// double formats, and zero (kept without a sign, which no truncated figure
// can show). The interest never leaves that range: its operands are a 32-bit
// amount, a 16-bit rate, a day count below 2^16 (the longest stretch the
// calendars reach, 1995 to 2099, is about 38,000 days) and the constants
// 10000 and 365, so each value of a stretch is 0 or has a magnitude between
// 2^-22 (one yen at a rate of 1 for one day, about 2.7e-7 yen) and 2^49 (2^31
// yen at a rate of 2^15 for 2^16 days, before the division by 365), and a
// running sum that cancels keeps the finest bit of its terms, so it is 0 or
// above 2^-90. A double underflows below 2^-1022 and overflows at 2^1024:
// there are no infinities, NaNs, subnormals or overflows to round, and none
// are handled.
#pragma once

#include <cstdint>

struct ExtendedFloat {
  // The value is significand x 2^exponent, negated if negative. The
  // significand has its top bit set, or is 0 for the value 0.
  uint64_t significand = 0;
  int exponent = 0;
  bool negative = false;
};

// Exact: every 64-bit integer fits in the significand.
ExtendedFloat extended_from_int(int64_t value);

// Exact: a double's 53-bit significand fits. The double must be finite.
ExtendedFloat extended_from_double(double value);

// A divisor (not 0) with the reciprocal of its significand, worked out once
// for the divisions by it: each is then two multiplications and a correction
// in place of a division of 128 bits (T. Granlund and N. Möller, "Improved
// division by invariant integers", IEEE Transactions on Computers 60(2),
// 2011, its algorithm 4), giving the same quotient and remainder.
struct ExtendedDivisor {
  explicit ExtendedDivisor(ExtendedFloat divisor);

  ExtendedFloat value;
  uint64_t reciprocal;
};

// Each rounds the exact result once to a 64-bit significand. Taken by value:
// the two words travel in registers.
ExtendedFloat operator*(ExtendedFloat a, ExtendedFloat b);
ExtendedFloat operator/(ExtendedFloat a, const ExtendedDivisor& b);
ExtendedFloat operator/(ExtendedFloat a, ExtendedFloat b);  // b not 0
ExtendedFloat operator+(ExtendedFloat a, ExtendedFloat b);

// Rounds to the double's 53-bit significand.
double to_double(ExtendedFloat value);
