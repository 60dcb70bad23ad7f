// Turning a typed (or rate-file) number into a date.
#pragma once

#include <cstdint>

#include "calendar/calendar.h"

// Interprets an entry as a day (D, DD), a month and day (MDD, MMDD) or a
// two-digit-year date (YMMDD, YYMMDD), completed from today; 0 means today.
// Returns 0 for anything that is not a valid date of 1995 or later.
Date parse_date_entry(int32_t entry, const YearMonthDay& today);
