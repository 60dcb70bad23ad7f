// Brokerage commission of one trade, consumption tax included.
#pragma once

#include "record/position.h"

// Tiered commission on a contract amount, raised to the minimum, plus 5 %
// consumption tax. Negative amounts (a margin sell's break-even trials below
// zero) give 0 or less; amounts above 1,000,000,000 continue the last tier.
Yen commission(Yen amount);
