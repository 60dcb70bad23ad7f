// The exchange's trading calendar: weekdays, business days, settlement dates
// and day counts. Every function is a pure function of its arguments.
#pragma once

#include <cstdint>

#include "record/date.h"

// Days of each month, indexed by month; entry 0 gives month 0 a length of 0.
extern const int16_t month_days[13];

// Three-letter day names indexed by weekday, 0 = Sunday.
extern const char* const day_names[7];

// Length of the month; February of a year divisible by 4 has 29 days.
int16_t month_length(int16_t year, int16_t month);

// Days counted from 1992-01-01, which is day 1; the Date 0 is day 0.
int16_t day_number(Date date);

// 0 = Sunday ... 6 = Saturday.
int16_t weekday_of(Date date);

// The days of March and of September on which the year's two equinox
// holidays fall. Worked out in double arithmetic, which rounds alike on every
// machine as long as no multiply-add is fused.
struct EquinoxDays {
  int16_t vernal;
  int16_t autumnal;
};
EquinoxDays equinox_days(int16_t year);

// True if the exchange trades on that day.
bool is_business_day(Date date);

// The following calendar day.
Date next_day(Date date);

// The third business day after the trade date (the trade date never counts).
Date settlement_date(Date trade_date);

// Days from the earlier to the later date, both included; equal dates give 1.
int16_t day_count(Date a, Date b);
