// Brokerage commission of one trade, consumption tax included. Defined here,
// so that every trial of the break-even search forms it in line.
#pragma once

#include <cstdint>

#include "record/position.h"
#include "rules/rule_set.h"

// The base commission before the minimum, the maximum and the tax.
inline int64_t base_commission(int64_t amount, const Tariff& tariff) {
  if (tariff.tier_count < 1 || tariff.tier_count > MAX_TARIFF_TIERS) return 0;
  const CommissionTier* tier = &tariff.tiers[tariff.tier_count - 1];
  for (int i = 0; i < tariff.tier_count; ++i) {
    if (amount <= tariff.tiers[i].up_to) {
      tier = &tariff.tiers[i];
      break;
    }
  }
  // The products are 64-bit: a margin sell's break-even trials reach
  // -1,000,000,000, where amount x 23 leaves the 32-bit range.
  return amount * tier->multiplier / tier->divisor + tier->addend;
}

// A base commission after the tariff's minimum and maximum: a base above 0
// is raised to the minimum, every base cut to the maximum.
constexpr int64_t bounded_base(int64_t base, const Tariff& tariff) {
  // A base of 0 or below (tiny or negative amounts) is never raised.
  if (base > 0 && base < tariff.minimum) base = tariff.minimum;
  return base > tariff.maximum ? tariff.maximum : base;
}

// The tariff's commission on a contract amount: the tier's base, raised to
// the minimum when above 0, cut to the maximum, plus consumption tax.
// Negative amounts (a margin sell's break-even trials below zero) fall in the
// first tier; amounts above the last bound continue the last tier.
inline Yen commission(Yen amount, const Tariff& tariff, const Fraction& consumption_tax) {
  const int64_t base = bounded_base(base_commission(amount, tariff), tariff);
  return static_cast<Yen>(base * consumption_tax.numerator / consumption_tax.denominator);
}

inline Yen commission(Yen amount, const RuleSet& rules) {
  return commission(amount, rules.tariff, rules.taxes.consumption);
}
