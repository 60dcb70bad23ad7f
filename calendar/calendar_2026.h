// The trading calendar of today's rules: Japan's national holidays by the
// holiday law as it stood in each year, business days and day arithmetic in
// 32 bits (the settlement cycle is the rule set's, walked over these days). The twin of calendar.h,
// whose 1997 rules stay as they are. Every function is a pure function of its arguments and is
// defined for every 32-bit Date; the results are the law's from FIRST_DATE_2026 to LAST_DATE_2026
// (the settlement of the last days runs into January 2100).
//
// A Date whose day lies beyond its month, or whose month is 0 or above 12,
// counts on from the first day of its year the way day_number does (20060229
// is 20060301, 19970000 is 19961231); every function treats it as the real
// date it counts to. Leap years are Gregorian, which agrees with the 1997
// rule of every fourth year from 1901 to 2099.
#pragma once

#include <cstdint>

#include "record/date.h"

// The dates these rules cover.
constexpr Date FIRST_DATE_2026 = 19950101;
constexpr Date LAST_DATE_2026 = 20991231;

// Length of the month (1 to 12) in that year; 0 for any other month.
int16_t month_length_2026(int32_t year, int16_t month);

// Days counted from 1992-01-01, which is day 1, in 32 bits: the same numbers
// as day_number from 1992-01-01 to 2081-09-14, and right beyond them.
int32_t day_number_2026(Date date);

// 0 = Sunday ... 6 = Saturday, for any date.
int16_t weekday_of_2026(Date date);

// The following and the preceding calendar day, as a real date.
Date next_day_2026(Date date);
Date previous_day_2026(Date date);

// Days from the earlier to the later date, both included; equal dates give 1.
int32_t day_count_2026(Date a, Date b);

// True if the date is a national holiday by the law of its year: a holiday
// the law names (with the special days of 2019, 2020 and 2021), a substitute
// holiday for one that fell on a Sunday (until 2006 the Monday after it; from
// 2007 the first day after it that is not itself a named holiday), or a
// citizens' holiday (a day that is neither a named holiday nor a Sunday,
// between two named holidays).
bool is_national_holiday(Date date);

// True if the exchange trades on that day: Monday to Friday, not a national
// holiday, and not 31 December to 3 January.
bool is_business_day_2026(Date date);

// Months completed from the opening trade date to the closing trade date,
// whole years included. The n-th month is complete once the closing date has
// reached the opening date's day of the n-th month after it (that month's
// last day when it is shorter), or, when that day is not a business day, the
// business day before it. 0 when the closing date is not after the opening.
int32_t completed_months_2026(Date opening_trade_date, Date closing_trade_date);
