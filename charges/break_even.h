// The break-even closing price: from the opening price, stepping the way that
// improves the profit, the first trial price whose profit is 0 or more.
#pragma once

#include <cstdint>

#include "interest/rate_table.h"
#include "record/position.h"

struct BreakEven {
  bool found = false;  // false when the search ran out of the amounts a position can hold
  Yen price = 0;       // when not found, the last price tried (the opening price if none)
  int64_t trials = 0;  // trial prices tried
};

// Afterwards the position's derived figures are those of the break-even price.
// The search gives up before a trial whose closing amount would lie beyond
// MAX_CONTRACT_AMOUNT either way, and at a trial whose figures do not fit
// their 32-bit fields; the position then holds the figures of the last price
// tried, if any.
BreakEven find_break_even(Position& position, Side side, const RateTable& rates);

// The same search done plainly, one full computation per trial price; kept as
// the reference that the fast search must agree with.
BreakEven find_break_even_plain(Position& position, Side side, const RateTable& rates);
