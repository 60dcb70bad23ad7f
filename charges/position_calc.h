// Every derived figure of the position for one closing price.
#pragma once

#include "interest/rate_table.h"
#include "record/position.h"
#include "rules/rule_set.h"

// Fills every derived field of the position for the closing price by the rule
// set; the position's close_price itself is neither read nor written.
void compute_position(Position& position, Yen close_price, Side side, const RateTable& rates,
                      const RuleSet& rules);

// The same, telling besides whether every figure fitted its 32-bit field (one
// that did not holds the low 32 bits of its value).
bool compute_position_checked(Position& position, Yen close_price, Side side,
                              const RateTable& rates, const RuleSet& rules);

// Both by the 1997 rules.
void compute_position(Position& position, Yen close_price, Side side, const RateTable& rates);
bool compute_position_checked(Position& position, Yen close_price, Side side,
                              const RateTable& rates);

// What withholding leaves after its tax, against self-assessment, when it
// leaves more; false when it does not, or the rule set taxes both alike, and
// the form's cell stays blank.
bool withholding_advantage(const Position& position, const RuleSet& rules, int64_t& advantage);
