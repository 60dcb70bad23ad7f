#include "calendar/date_entry_2026.h"

#include <cstdint>

#include "calendar/calendar_2026.h"

namespace {

// Formed wide: today's year is only ever four digits, but the function must
// not overflow whatever it is given.
int64_t candidate_of(int32_t entry, const YearMonthDay& today) {
  const int64_t this_year = int64_t{today.year} * 10000;
  if (entry == 0) {
    return this_year + int64_t{today.month} * 100 + today.day;
  }
  if (entry >= 1 && entry <= 31) {
    return this_year + int64_t{today.month} * 100 + entry;
  }
  if (entry >= 102 && entry <= 1230) {
    return this_year + entry;
  }
  if (entry >= 10102 && entry <= 911230) {
    return 20000000 + int64_t{entry};
  }
  if (entry >= 920102 && entry <= 991230) {
    return 19000000 + int64_t{entry};
  }
  if (entry >= FIRST_DATE_2026 && entry <= LAST_DATE_2026) {
    return entry;
  }
  return 0;
}

}  // namespace

Date parse_date_entry_2026(int32_t entry, const YearMonthDay& today) {
  const int64_t candidate = candidate_of(entry, today);
  if (candidate < FIRST_DATE_2026 || candidate > LAST_DATE_2026) {
    return 0;
  }
  const auto year = static_cast<int32_t>(candidate / 10000);
  const auto month = static_cast<int16_t>(candidate / 100 % 100);
  const int64_t day = candidate % 100;
  if (month < 1 || month > 12 || day < 1 || day > month_length_2026(year, month)) {
    return 0;
  }
  return static_cast<Date>(candidate);
}
