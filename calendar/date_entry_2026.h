// Turning a typed (or rate-file) number into a date under today's rules.
#pragma once

#include <cstdint>

#include "calendar/calendar_2026.h"

// Interprets an entry as a day (D, DD), a month and day (MDD, MMDD), a
// two-digit-year date (YMMDD, YYMMDD: 92 to 99 mean 1992 to 1999, 01 to 91
// mean 2001 to 2091) or a whole date (YYYYMMDD from 19950101 to 20991231),
// the short forms completed from today; 0 means today. The year 2000 has no
// two-digit form: 000415 arrives as 415, 15 April of this year. Returns 0 for
// anything that is not a valid date from FIRST_DATE_2026 to LAST_DATE_2026.
Date parse_date_entry_2026(int32_t entry, const YearMonthDay& today);
