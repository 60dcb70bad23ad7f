// Brokerage commission of one trade, consumption tax included.
#pragma once

#include "record/position.h"
#include "rules/rule_set.h"

// The tariff's commission on a contract amount: the tier's base, raised to
// the minimum when above 0, cut to the maximum, plus consumption tax.
// Negative amounts (a margin sell's break-even trials below zero) fall in the
// first tier; amounts above the last bound continue the last tier.
Yen commission(Yen amount, const Tariff& tariff, const Fraction& consumption_tax);
Yen commission(Yen amount, const RuleSet& rules);

// The commission of the 1997 rules.
Yen commission(Yen amount);

// The base commission before the minimum, the maximum and the tax.
int64_t base_commission(int64_t amount, const Tariff& tariff);
