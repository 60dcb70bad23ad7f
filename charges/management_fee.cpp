#include "charges/management_fee.h"

#include <cstdint>

int16_t compute_management_fee(Date open_trade_date, Date close_trade_date, int32_t shares) {
  // Bounded on the full share count; only the bounded value needs 16 bits.
  int32_t tens = shares / 10;
  if (tens < 100) tens = 100;
  if (tens > 1000) tens = 1000;
  const int16_t units = static_cast<int16_t>(tens / 100);

  const int16_t open_month = static_cast<int16_t>(open_trade_date % 10000 / 100);
  const int16_t open_day = static_cast<int16_t>(open_trade_date % 100);
  const int16_t close_month = static_cast<int16_t>(close_trade_date % 10000 / 100);
  const int16_t close_day = static_cast<int16_t>(close_trade_date % 100);

  const int open_number = open_month * 100 + open_day;
  int close_number = close_month * 100 + close_day;
  // The years take no part: a closing month before the opening one lies in the
  // following year.
  if (open_month > close_month) close_number += 1200;
  const int16_t months = static_cast<int16_t>((close_number - open_number) / 100);

  return static_cast<int16_t>(units * months * 105);
}

int16_t compute_management_fee(const Position& position) {
  return compute_management_fee(position.open_trade_date, position.close_trade_date,
                                position.shares);
}
