// The break-even closing price: from the opening price, stepping the way that
// improves the profit by the price steps of the position's stock, the first
// trial price whose profit is 0 or more.
#pragma once

#include <cstdint>

#include "charges/position_calc.h"
#include "record/position.h"
#include "record/price.h"
#include "rules/rule_set.h"

struct BreakEven {
  bool found = false;  // false when the search ran out of the amounts a position can hold
  Price price;         // when not found, the last price tried (the opening price if none)
  int64_t trials = 0;  // trial prices tried
  // The closing leg of that price, when a price was tried: its figures are
  // the formula's figures of it, formed only where they are shown.
  PositionFormula::Closing closing{};
};

// What the fast search may rely on under a rule set (the reasoning is in its
// source). Where a premise fails, it tries those trials one by one.
struct SearchPremises {
  // Else the fast search is the plain one.
  bool commission_never_decreases = false;
  // A margin buy's profit rises strictly along a run whose amounts stand at
  // first_charged_amount or above and step by monotone_step_amount or more.
  bool buy_runs_rise = false;
  int64_t monotone_step_amount = 0;
  int64_t first_charged_amount = 0;
};
SearchPremises premises_of(const RuleSet& rules);

// The search gives up before a trial whose closing amount would lie beyond
// the rule set's amount limit, or below -MAX_CONTRACT_AMOUNT, or whose price
// would lie below the lowest price of the steps, and at a trial
// whose figures do not fit their 32-bit fields. Each trial is the formula's
// closing leg at the trial price; the premises are the formula's rule set's.
BreakEven find_break_even(const PositionFormula& formula, const SearchPremises& premises);
// The same with the premises worked out for this one search.
BreakEven find_break_even(const PositionFormula& formula);

// The same search done plainly, one trial after another; kept as the
// reference that the fast search must agree with.
BreakEven find_break_even_plain(const PositionFormula& formula);
