// The taxes of a position, by the rule set's rates: one place for the
// formulas that the position computation and the break-even search share.
#pragma once

#include <cstdint>

#include "record/position.h"
#include "rules/rule_set.h"

// amount x rate, the product formed wide, truncated toward zero.
constexpr int64_t share_of(int64_t amount, const Fraction& rate) {
  return amount * rate.numerator / rate.denominator;
}

// The securities transaction tax on the selling trade's amount.
constexpr int64_t transaction_tax(int64_t selling_amount, const Taxes& taxes) {
  return share_of(selling_amount, taxes.transaction);
}

// The tax of a withholding account, levied on the closing trade's amount on
// both sides (on the buying amount for a margin sell).
constexpr int64_t withholding_tax(int64_t close_amount, const Taxes& taxes) {
  return share_of(close_amount, taxes.withholding);
}

struct CapitalGainsTax {
  Yen tax;
  Yen net_profit;
};

// The self-assessed capital-gains tax on the profit and what it leaves: on a
// positive profit the sum of the tax's parts, each truncated; on 0 or a loss
// no tax and the profit itself.
constexpr CapitalGainsTax capital_gains_tax(Yen profit, const Taxes& taxes) {
  if (profit <= 0) return {0, profit};
  int64_t tax = 0;
  for (const Fraction& part : taxes.capital_gains) tax += share_of(profit, part);
  const int64_t net =
      taxes.net_profit == NetProfit::OWN_SHARE ? share_of(profit, taxes.net_share) : profit - tax;
  return {static_cast<Yen>(tax), static_cast<Yen>(net)};
}
