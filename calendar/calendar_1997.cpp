#include "calendar/calendar_1997.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "calendar/calendar.h"

namespace {

// National holidays as MMDD. The two equinox entries are placeholders: their
// days move from year to year and are worked out for the year being tested.
// New Year's Day is missing on purpose: the year-end closure already shuts it.
constexpr int16_t HOLIDAY_TABLE[] = {115, 211, 300,  429,  503,  505, 720,
                                     915, 900, 1010, 1103, 1123, 1223};
constexpr size_t VERNAL_ENTRY = 2;
constexpr size_t AUTUMNAL_ENTRY = 8;

constexpr int16_t FIRST_OPEN_MMDD = 104;
constexpr int16_t LAST_OPEN_MMDD = 1230;
constexpr int16_t MAY_FOURTH = 504;

// For each MMDD up to the last open one, whether a fixed holiday falls on it
// (CLOSES_THE_DAY) or on the day before it, which closes a Monday
// (CLOSES_A_MONDAY): one look-up in place of a walk over the table.
constexpr uint8_t CLOSES_THE_DAY = 1;
constexpr uint8_t CLOSES_A_MONDAY = 2;
constexpr std::array<uint8_t, LAST_OPEN_MMDD + 1> FIXED_CLOSURES = [] {
  std::array<uint8_t, LAST_OPEN_MMDD + 1> closures{};
  for (size_t i = 0; i < std::size(HOLIDAY_TABLE); ++i) {
    if (i == VERNAL_ENTRY || i == AUTUMNAL_ENTRY) continue;
    closures[HOLIDAY_TABLE[i]] |= CLOSES_THE_DAY;
    closures[HOLIDAY_TABLE[i] + 1] |= CLOSES_A_MONDAY;
  }
  return closures;
}();

}  // namespace

EquinoxDays equinox_days(int16_t year) {
  const auto y = static_cast<int16_t>(year - 1980);
  const int q = y / 4;
  const int vernal = static_cast<int>(y * 0.242194 + 20.8431 - q);
  const int autumnal = static_cast<int>(y * 0.242194 + 23.2488 - q);
  return EquinoxDays{static_cast<int16_t>(vernal), static_cast<int16_t>(autumnal)};
}

namespace {

// Whether the exchange trades on a day of the year given by its own month
// and day digits as MMDD, its weekday given (the real date's).
bool trades_1997(int32_t year, int mmdd, int16_t weekday) {
  if (mmdd < FIRST_OPEN_MMDD || mmdd > LAST_OPEN_MMDD || mmdd == MAY_FOURTH) return false;
  if (weekday == SUNDAY || weekday == SATURDAY) return false;

  // A holiday that fell on Sunday closes the Monday after it.
  const uint8_t closure = FIXED_CLOSURES[mmdd];
  if ((closure & CLOSES_THE_DAY) != 0) return false;
  if (weekday == MONDAY && (closure & CLOSES_A_MONDAY) != 0) return false;
  const int month = mmdd / 100;
  if (month == 3 || month == 9) {
    const EquinoxDays equinoxes = equinox_days(static_cast<int16_t>(year));
    const int equinox = month == 3 ? 300 + equinoxes.vernal : 900 + equinoxes.autumnal;
    if (mmdd == equinox || (weekday == MONDAY && mmdd - 1 == equinox)) return false;
  }
  return true;
}

}  // namespace

bool is_business_day_1997(Date date) {
  return trades_1997(date / 10000, date / 100 % 100 * 100 + date % 100, weekday_of(date));
}

uint64_t business_days_1997(int32_t first_day) {
  uint64_t bits = 0;
  // The days walked one after another, their digits and weekdays counted on.
  YearMonthDay parts = parts_of_day_number(first_day);
  int16_t weekday = weekday_of_day_number(first_day);
  int16_t length = month_length(parts.year, static_cast<int16_t>(parts.month));
  for (int i = 0; i < 64; ++i) {
    if (trades_1997(parts.year, parts.month * 100 + parts.day, weekday)) bits |= uint64_t{1} << i;
    weekday = weekday == SATURDAY ? SUNDAY : static_cast<int16_t>(weekday + 1);
    if (++parts.day > length) {
      parts.day = 1;
      if (++parts.month > 12) {
        parts.month = 1;
        ++parts.year;
      }
      length = month_length(parts.year, static_cast<int16_t>(parts.month));
    }
  }
  return bits;
}
