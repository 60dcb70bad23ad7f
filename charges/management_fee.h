// Management fee: 105 yen per unit of 1,000 shares per whole month held.
#pragma once

#include <cstdint>

#include "record/position.h"

// Depends only on the two trade dates and the share count; 0 to 11,550 yen.
int16_t compute_management_fee(Date open_trade_date, Date close_trade_date, int32_t shares);
int16_t compute_management_fee(const Position& position);
