// The one position under calculation and all its derived figures.
#pragma once

#include <cstdint>

#include "record/date.h"

// A money amount in whole yen.
using Yen = int32_t;

// 0 for a margin buy (buy to open, sell to close), 1 for a margin sell.
using Side = uint8_t;
constexpr Side SIDE_BUY = 0;
constexpr Side SIDE_SELL = 1;

struct Position {
  Date open_trade_date = 0;
  Date open_settle_date = 0;
  Yen open_price = 0;
  Date close_trade_date = 0;
  Date close_settle_date = 0;
  Yen close_price = 0;
  int32_t shares = 0;
  Yen open_amount = 0;
  Yen close_amount = 0;
  Yen open_commission = 0;
  Yen close_commission = 0;
  Yen management_fee = 0;
  Yen interest = 0;  // negative for a margin sell: a credit
  Yen transaction_tax = 0;
  Yen assessed_tax = 0;
  Yen withholding_tax = 0;
  Yen buy_side_cost = 0;
  Yen net_sale_proceeds = 0;
  Yen assessed_net_profit = 0;
  Yen profit = 0;
};

// The largest contract amount a position may reach: the top of the commission
// schedule. Keeping typed amounts under it keeps every figure inside 32 bits.
constexpr int64_t MAX_CONTRACT_AMOUNT = 1'000'000'000;
