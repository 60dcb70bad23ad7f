#include "interest/extended_float.h"

#include <bit>
#include <cstdint>

namespace {

// GCC and Clang have it on every 64-bit target: the exact product of two
// significands, and the dividend of a division.
__extension__ typedef unsigned __int128 Uint128;

constexpr uint64_t TOP_BIT = uint64_t{1} << 63;

// kept x 2^exponent plus a fraction of its last bit, rounded to nearest with
// ties to even. The fraction is told by its first bit (half) and by whether
// any bit after it is set (beyond_half).
ExtendedFloat rounded(bool negative, uint64_t kept, int exponent, bool half, bool beyond_half) {
  if (half && (beyond_half || (kept & 1) != 0)) {
    ++kept;
    if (kept == 0) {
      kept = TOP_BIT;
      ++exponent;
    }
  }
  return ExtendedFloat{kept, exponent, negative};
}

int leading_zeros(Uint128 bits) {
  const auto high = static_cast<uint64_t>(bits >> 64);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<uint64_t>(bits));
}

// bits x 2^exponent, bits not 0, rounded to a 64-bit significand.
ExtendedFloat rounded_wide(bool negative, Uint128 bits, int exponent) {
  const int shift = leading_zeros(bits);
  bits <<= shift;
  const auto kept = static_cast<uint64_t>(bits >> 64);
  const auto rest = static_cast<uint64_t>(bits);
  return rounded(negative, kept, exponent - shift + 64, (rest & TOP_BIT) != 0, (rest << 1) != 0);
}

ExtendedFloat normalised(bool negative, uint64_t magnitude, int exponent) {
  if (magnitude == 0) return ExtendedFloat{};
  const int shift = std::countl_zero(magnitude);
  return ExtendedFloat{magnitude << shift, exponent - shift, negative};
}

bool magnitude_below(const ExtendedFloat& a, const ExtendedFloat& b) {
  if (a.significand == 0 || b.significand == 0) return a.significand < b.significand;
  if (a.exponent != b.exponent) return a.exponent < b.exponent;
  return a.significand < b.significand;
}

}  // namespace

ExtendedFloat extended_from_int(int64_t value) {
  const auto magnitude =
      value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return normalised(value < 0, magnitude, 0);
}

ExtendedFloat extended_from_double(double value) {
  const auto bits = std::bit_cast<uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  // A subnormal has no hidden bit and the exponent of the smallest normal.
  if (biased == 0) return normalised(negative, fraction, -1074);
  return normalised(negative, fraction | (uint64_t{1} << 52), biased - 1075);
}

ExtendedFloat operator*(ExtendedFloat a, ExtendedFloat b) {
  if (a.significand == 0 || b.significand == 0) return ExtendedFloat{};
  Uint128 product = static_cast<Uint128>(a.significand) * b.significand;
  // Two significands of 64 bits give a product of 127 or 128 bits.
  int exponent = a.exponent + b.exponent + 64;
  if ((product >> 127) == 0) {
    product <<= 1;
    --exponent;
  }
  const auto rest = static_cast<uint64_t>(product);
  return rounded(a.negative != b.negative, static_cast<uint64_t>(product >> 64), exponent,
                 (rest & TOP_BIT) != 0, (rest << 1) != 0);
}

ExtendedDivisor::ExtendedDivisor(ExtendedFloat divisor)
    : value(divisor),
      // The largest 128-bit number over the significand, less 2^64; it fits
      // 64 bits since the significand's top bit is set.
      reciprocal(static_cast<uint64_t>(
          ((static_cast<Uint128>(~divisor.significand) << 64) | ~uint64_t{0}) /
          divisor.significand)) {}

ExtendedFloat operator/(ExtendedFloat a, const ExtendedDivisor& b) {
  if (a.significand == 0) return ExtendedFloat{};
  // Both significands lie in [2^63, 2^64): shifting the dividend by 63 or 64
  // bits gives a quotient of exactly 64 bits, and the remainder against half
  // the divisor decides the rounding. The dividend's high word is below the
  // divisor, as the reciprocal's division needs.
  const uint64_t d = b.value.significand;
  const int shift = a.significand >= d ? 63 : 64;
  const uint64_t high = shift == 64 ? a.significand : a.significand >> 1;
  const uint64_t low = shift == 64 ? 0 : a.significand << 63;
  Uint128 estimate = static_cast<Uint128>(b.reciprocal) * high;
  estimate += (static_cast<Uint128>(high) << 64) | low;
  uint64_t quotient = static_cast<uint64_t>(estimate >> 64) + 1;
  uint64_t remainder = low - quotient * d;
  if (remainder > static_cast<uint64_t>(estimate)) {
    --quotient;
    remainder += d;
  }
  if (remainder >= d) {
    ++quotient;
    remainder -= d;
  }
  const uint64_t to_divisor = d - remainder;
  return rounded(a.negative != b.value.negative, quotient, a.exponent - b.value.exponent - shift,
                 remainder >= to_divisor, remainder > to_divisor);
}

ExtendedFloat operator/(ExtendedFloat a, ExtendedFloat b) { return a / ExtendedDivisor(b); }

ExtendedFloat operator+(ExtendedFloat a, ExtendedFloat b) {
  if (b.significand == 0) return a;
  if (a.significand == 0) return b;
  const bool a_larger = !magnitude_below(a, b);
  const ExtendedFloat& large = a_larger ? a : b;
  const ExtendedFloat& small = a_larger ? b : a;

  // Both significands with 63 zero bits below them, the smaller one shifted
  // to the larger one's exponent. Bits shifted out beyond those 63 are kept
  // as a set lowest bit: the result then stays odd and within one unit of
  // the exact sum, far below the bit that decides the rounding, so it rounds
  // as the exact sum would.
  const Uint128 large_bits = static_cast<Uint128>(large.significand) << 63;
  Uint128 small_bits = static_cast<Uint128>(small.significand) << 63;
  const int distance = large.exponent - small.exponent;
  if (distance >= 128) {
    small_bits = 1;
  } else if (distance > 0) {
    const Uint128 lost = small_bits & ((Uint128{1} << distance) - 1);
    small_bits >>= distance;
    if (lost != 0) small_bits |= 1;
  }
  const Uint128 sum =
      large.negative == small.negative ? large_bits + small_bits : large_bits - small_bits;
  if (sum == 0) return ExtendedFloat{};
  return rounded_wide(large.negative, sum, large.exponent - 63);
}

double to_double(ExtendedFloat value) {
  if (value.significand == 0) return 0.0;
  // 53 of the 64 bits are kept.
  ExtendedFloat kept =
      rounded(value.negative, value.significand >> 11, value.exponent + 11,
              (value.significand & (uint64_t{1} << 10)) != 0, (value.significand & 0x3FF) != 0);
  if (kept.significand == (uint64_t{1} << 53)) {
    kept.significand >>= 1;
    ++kept.exponent;
  }
  // kept.significand lies in [2^52, 2^53): its top bit is the double's hidden bit.
  const auto biased = static_cast<uint64_t>(kept.exponent + 52 + 1023);
  const uint64_t bits = (kept.negative ? TOP_BIT : 0) | (biased << 52) |
                        (kept.significand & ((uint64_t{1} << 52) - 1));
  return std::bit_cast<double>(bits);
}
