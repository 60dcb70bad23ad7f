// Turning a typed (or rate-file) number into a date.
#pragma once

#include <cstdint>

#include "calendar/calendar.h"

// Interprets an entry as a day (D, DD), a month and day (MDD, MMDD) or a
// two-digit-year date (YMMDD, YYMMDD), completed from today; 0 means today.
// Returns 0 for anything that is not a valid date of 1995 or later.
Date parse_date_entry(int32_t entry, const YearMonthDay& today);

// The date the short forms make of an entry, before it is checked: 0 for
// today, D, MMDD, and YYMMDD with 92 to 99 as 1992 to 1999 and 01 up to
// last_short_year as 2001 on. 0 when the entry has none of those forms.
// Formed wide, so that no entry and no today can overflow it.
int64_t short_date_entry(int32_t entry, const YearMonthDay& today, int last_short_year);
