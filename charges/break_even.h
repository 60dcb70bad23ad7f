// The break-even closing price: from the opening price, stepping the way that
// improves the profit, the first trial price whose profit is 0 or more.
#pragma once

#include <cstdint>

#include "interest/rate_table.h"
#include "record/position.h"
#include "rules/rule_set.h"

struct BreakEven {
  bool found = false;  // false when the search ran out of the amounts a position can hold
  Yen price = 0;       // when not found, the last price tried (the opening price if none)
  int64_t trials = 0;  // trial prices tried
  // The position with the derived figures of that price, when a price was
  // tried; otherwise the position as given.
  Position figures;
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

// Reads the position's inputs and leaves the position itself alone. The search
// gives up before a trial whose closing amount would lie beyond the rule
// set's amount limit, or below -MAX_CONTRACT_AMOUNT, and at a trial whose
// figures do not fit their 32-bit fields.
BreakEven find_break_even(const Position& position, Side side, const RateTable& rates,
                          const RuleSet& rules);
// The same with the rule set's premises worked out beforehand, for many
// searches under one rule set.
BreakEven find_break_even(const Position& position, Side side, const RateTable& rates,
                          const RuleSet& rules, const SearchPremises& premises);

// The same search done plainly, one full computation per trial price; kept as
// the reference that the fast search must agree with.
BreakEven find_break_even_plain(const Position& position, Side side, const RateTable& rates,
                                const RuleSet& rules);

// Both by the 1997 rules.
BreakEven find_break_even(const Position& position, Side side, const RateTable& rates);
BreakEven find_break_even_plain(const Position& position, Side side, const RateTable& rates);
