// The exchange calendar of today's rules: Japan's national holidays by the
// holiday law as it stood in each year, and the year-end closure. Defined for
// every 32-bit Date (as the real date it counts to, see calendar.h); the
// results are the law's from FIRST_DATE_2026 to LAST_DATE_2026 (the
// settlement of the last days runs into January 2100).
#pragma once

#include <cstdint>

#include "record/date.h"

// The dates these rules cover.
constexpr Date FIRST_DATE_2026 = 19950101;
constexpr Date LAST_DATE_2026 = 20991231;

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

// What is_business_day_2026 says of the 64 days from that day number on
// (calendar.h's day numbers, of any Date), the first day the lowest bit:
// the days are walked once together, each day's parts, weekday and named
// holidays found once for it and its neighbours.
uint64_t business_days_2026(int32_t first_day);
