// The exchange calendar of the 1997 rules: which days it trades, and how far
// it reaches. Its day numbers counted from 1992 in 16 bits, so its last whole
// year is 2080 (the numbers end on 2081-09-14); dates beyond are refused.
#pragma once

#include <cstdint>

#include "record/date.h"

constexpr int LAST_YEAR_1997 = 2080;

// The days of March and of September on which the year's two equinox
// holidays fall. Worked out in double arithmetic, which rounds alike on every
// machine as long as no multiply-add is fused.
struct EquinoxDays {
  int16_t vernal;
  int16_t autumnal;
};
EquinoxDays equinox_days(int16_t year);

// True if the exchange trades on that day: Monday to Friday, none of the
// thirteen holidays of its table (the equinoxes worked out for the year) nor
// the Monday after one that fell on Sunday, not 31 December to 3 January,
// and not 4 May. The weekday is the real date's; the holidays are compared
// with the Date's own month and day.
bool is_business_day_1997(Date date);

// What is_business_day_1997 says of the 64 real days from that day number on
// (calendar.h's day numbers, of any Date), the first day the lowest bit, each
// day's digits and weekday counted on from the day before.
uint64_t business_days_1997(int32_t first_day);
