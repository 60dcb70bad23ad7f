#include "charges/commission.h"

#include <cstdint>
#include <iterator>

namespace {

struct Tier {
  int64_t upper;  // inclusive
  int64_t multiplier;
  int64_t divisor;
  int64_t addend;
};

constexpr Tier TIERS[] = {
    {1'000'000, 23, 2000, 0},          {5'000'000, 9, 1000, 2'500},
    {10'000'000, 7, 1000, 12'500},     {30'000'000, 23, 4000, 25'000},
    {50'000'000, 3, 800, 85'000},      {100'000'000, 9, 4000, 160'000},
    {300'000'000, 1, 500, 185'000},    {500'000'000, 1, 800, 410'000},
    {1'000'000'000, 1, 1000, 535'000},
};

constexpr int64_t MINIMUM_BASE = 2'500;

}  // namespace

Yen commission(Yen amount) {
  // Amounts above the schedule's top stay in its last tier. The products are
  // 64-bit: a margin sell's break-even trials reach -1,000,000,000, where
  // amount x 23 leaves the 32-bit range.
  const Tier* tier = &TIERS[std::size(TIERS) - 1];
  for (const Tier& t : TIERS) {
    if (amount <= t.upper) {
      tier = &t;
      break;
    }
  }
  int64_t base = int64_t{amount} * tier->multiplier / tier->divisor + tier->addend;
  // A base of 0 or below (tiny or negative amounts) is never raised.
  if (base > 0 && base < MINIMUM_BASE) base = MINIMUM_BASE;
  return static_cast<Yen>(base * 105 / 100);
}
