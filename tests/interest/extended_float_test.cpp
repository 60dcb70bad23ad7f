#include "interest/extended_float.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

constexpr uint64_t TOP = uint64_t{1} << 63;

void expect_same(const ExtendedFloat& got, const ExtendedFloat& expected) {
  EXPECT_EQ(got.significand, expected.significand);
  if (expected.significand != 0) {
    EXPECT_EQ(got.exponent, expected.exponent);
    EXPECT_EQ(got.negative, expected.negative);
  }
}

TEST(ExtendedFloat, IntegersAndDoublesConvertExactly) {
  expect_same(extended_from_int(0), {});
  expect_same(extended_from_int(1), {TOP, -63, false});
  expect_same(extended_from_int(-10000), {10000ull << 50, -50, true});
  expect_same(extended_from_int(std::numeric_limits<int64_t>::max()),
              {~uint64_t{0} - 1, -1, false});
  expect_same(extended_from_int(std::numeric_limits<int64_t>::min()), {TOP, 0, true});
  expect_same(extended_from_double(0.0), {});
  expect_same(extended_from_double(-0.0), {});
  expect_same(extended_from_double(0.5), {TOP, -64, false});
  expect_same(extended_from_double(-0x1.fffffffffffffp+1), {~uint64_t{0} << 11, -62, true});
  expect_same(extended_from_double(0x0.0000000000001p-1022), {TOP, -1137, false});
}

// Results worked out in exact rational arithmetic: roundings up, down and
// both ways of a tie, carries into a new binade and cancellations.
TEST(ExtendedFloat, OperationsRoundOnceToNearestEven) {
  struct Case {
    const char* what;
    char operation;
    ExtendedFloat a;
    ExtendedFloat b;
    ExtendedFloat expected;
  };
  const ExtendedFloat one{TOP, -63, false};
  const ExtendedFloat two_to_64{TOP, 1, false};
  const ExtendedFloat two_to_32_plus_1{((uint64_t{1} << 32) + 1) << 31, -31, false};
  const Case cases[] = {
      {"1 / 3 rounds up", '/', one, {3ull << 62, -62, false}, {0xaaaaaaaaaaaaaaab, -65, false}},
      {"10000 / 365",
       '/',
       {10000ull << 50, -50, false},
       {365ull << 55, -55, false},
       {0xdb2d96cb65b2d96d, -59, false}},
      {"-1 / 10000 rounds down",
       '/',
       {TOP, -63, true},
       {10000ull << 50, -50, false},
       {0xd1b71758e219652c, -77, true}},
      {"1 / -1", '/', one, {TOP, -63, true}, {TOP, -63, true}},
      {"(2^32+1)^2, a tie, stays even",
       '*',
       two_to_32_plus_1,
       two_to_32_plus_1,
       {0x8000000100000000, 1, false}},
      {"(2^32+1)(2^32+3), a tie, goes to even",
       '*',
       two_to_32_plus_1,
       {((uint64_t{1} << 32) + 3) << 31, -31, false},
       {0x8000000200000002, 1, false}},
      {"(2^64-1)^2",
       '*',
       {~uint64_t{0}, 0, false},
       {~uint64_t{0}, 0, true},
       {0xfffffffffffffffe, 64, true}},
      {"0 x -3", '*', {}, {3ull << 62, -62, true}, {}},
      {"2^64-1 + 1 carries", '+', {~uint64_t{0}, 0, false}, one, {TOP, 1, false}},
      {"2^64 + 1, a tie, stays even", '+', two_to_64, one, {TOP, 1, false}},
      {"2^64 + 3, a tie, goes to even",
       '+',
       two_to_64,
       {3ull << 62, -62, false},
       {TOP + 2, 1, false}},
      {"2^64 - 1/2 rounds back up", '+', two_to_64, {TOP, -64, true}, {TOP, 1, false}},
      {"2^63 - 2^-70 rounds back up", '+', {TOP, 0, false}, {TOP, -133, true}, {TOP, 0, false}},
      {"2^64 + 1 + 2^-63, just past a tie, goes up",
       '+',
       two_to_64,
       {TOP + 1, -63, false},
       {TOP + 1, 1, false}},
      {"2^64 - 1/2 - 2^-64, just short of a tie, goes down",
       '+',
       two_to_64,
       {TOP + 1, -64, true},
       {~uint64_t{0}, 0, false}},
      {"2^63 - 2^-200 far below", '+', {TOP, 0, false}, {TOP, -263, true}, {TOP, 0, false}},
      {"(2^63+1) - 2^63 cancels exactly", '+', {TOP + 1, 0, false}, {TOP, 0, true}, one},
      {"x - x is 0", '+', {TOP + 5, 7, true}, {TOP + 5, 7, false}, {}},
      {"0 + x", '+', {}, {TOP + 5, 7, true}, {TOP + 5, 7, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ExtendedFloat got = c.operation == '*'   ? c.a * c.b
                              : c.operation == '/' ? c.a / c.b
                                                   : c.a + c.b;
    expect_same(got, c.expected);
  }
}

TEST(ExtendedFloat, ToDoubleRoundsToNearestEven) {
  struct Case {
    const char* what;
    ExtendedFloat value;
    double expected;
  };
  const Case cases[] = {
      {"exact", {TOP, -63, false}, 1.0},
      {"a tie stays even", {TOP + (1 << 10), 0, false}, 0x1p63},
      {"a tie goes to even", {TOP + (3 << 10), 0, false}, 0x1.0000000000002p63},
      {"below a tie", {TOP + (1 << 10) - 1, 0, true}, -0x1p63},
      {"above a tie", {TOP + (1 << 10) + 1, 0, false}, 0x1.0000000000001p63},
      {"carries into the next binade", {~uint64_t{0}, -64, false}, 1.0},
      {"zero", {}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(to_double(c.value), c.expected);
  }
}

// The hardware's extended format: only where long double is the x87 one.
bool have_x87() { return std::numeric_limits<long double>::digits == 64; }

long double as_long_double(const ExtendedFloat& x) {
  const long double magnitude = std::ldexp(static_cast<long double>(x.significand), x.exponent);
  return x.negative ? -magnitude : magnitude;
}

// Operands over the whole significand, exponents a few binades apart or far
// apart, both signs; many with only a few high bits set, so that ties and
// exact cancellations come up.
ExtendedFloat random_operand(std::mt19937_64& random, int exponent_spread) {
  uint64_t significand = random() | TOP;
  if (random() % 4 == 0) significand &= ~uint64_t{0} << (random() % 64);
  const int exponent = static_cast<int>(random() % (2 * exponent_spread + 1)) - exponent_spread;
  return ExtendedFloat{significand, exponent, random() % 2 == 0};
}

TEST(ExtendedFloatOnX87, EveryOperationEqualsTheHardware) {
  if (!have_x87()) GTEST_SKIP() << "long double here is not the x87 extended format";
  std::mt19937_64 random(20260101);
  for (int i = 0; i < 300'000; ++i) {
    const int spread = i % 3 == 0 ? 80 : 3;
    const ExtendedFloat a = random_operand(random, spread);
    ExtendedFloat b = random_operand(random, spread);
    // Equal or nearly equal magnitudes, for cancellation.
    if (i % 5 == 0) b = ExtendedFloat{a.significand ^ (random() & 0xff), a.exponent, !a.negative};
    // About half a unit of the last place of a, with few or many low bits,
    // for sums just off a tie.
    if (i % 5 == 1) {
      const uint64_t low = random() % 2 == 0 ? random() & 7 : random();
      b = ExtendedFloat{TOP | low, a.exponent - 64 - static_cast<int>(random() % 3),
                        random() % 2 == 0};
    }
    const long double x = as_long_double(a);
    const long double y = as_long_double(b);
    ASSERT_EQ(as_long_double(a * b), x * y) << i;
    ASSERT_EQ(as_long_double(a / b), x / y) << i;
    ASSERT_EQ(as_long_double(a + b), x + y) << i;
    ASSERT_EQ(to_double(a), static_cast<double>(x)) << i;

    const auto integer = static_cast<int64_t>(random() >> (random() % 64)) * (i % 2 ? 1 : -1);
    ASSERT_EQ(as_long_double(extended_from_int(integer)), static_cast<long double>(integer));
    const double real =
        std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(i % 200) - 100);
    ASSERT_EQ(as_long_double(extended_from_double(real)), static_cast<long double>(real));
  }
}

}  // namespace
