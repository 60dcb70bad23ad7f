#include "calendar/calendar.h"

#include <cstdint>

const int16_t month_days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

const char* const day_names[7] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};

namespace {

// National holidays as MMDD. The two equinox entries are placeholders: their
// days move from year to year and are worked out for the year being tested.
// New Year's Day is missing on purpose: the year-end closure already shuts it.
const int16_t holiday_table[13] = {115, 211, 300,  429,  503,  505, 720,
                                   915, 900, 1010, 1103, 1123, 1223};
constexpr int VERNAL_ENTRY = 2;
constexpr int AUTUMNAL_ENTRY = 8;

constexpr int16_t FIRST_OPEN_MMDD = 104;
constexpr int16_t LAST_OPEN_MMDD = 1230;
constexpr int16_t MAY_FOURTH = 504;

// Three business days always follow a trade within a month; the bound only
// stops a walk from a date outside the calendar, which must still end.
constexpr int MAX_SETTLEMENT_STEPS = 31;

// A Date's parts by truncating division: for a negative Date all three are
// negative or zero, and month and day always lie within -99 to 99.
int year_of(Date date) { return date / 10000; }
int month_of(Date date) { return date / 100 % 100; }
int day_of(Date date) { return date % 100; }

}  // namespace

int16_t month_length(int16_t year, int16_t month) {
  if (month < 0 || month > 12) {
    return 0;
  }
  if (month == 2 && year % 4 == 0) {
    return 29;
  }
  return month_days[month];
}

int16_t day_number(Date date) {
  const int year = year_of(date);
  const int month = month_of(date);
  int days = 0;
  if (year > 1992) {
    // 1992 is a leap year, so every fourth whole year from it adds a day.
    const int whole_years = year - 1992;
    days += whole_years * 365 + (whole_years + 3) / 4;
  }
  // The 16-bit year keeps the leap-year parity, since 65536 is divisible by 4.
  const auto short_year = static_cast<int16_t>(year);
  for (int m = 1; m < month; ++m) {
    days += month_length(short_year, static_cast<int16_t>(m));
  }
  days += day_of(date);
  return static_cast<int16_t>(days);
}

int16_t weekday_of(Date date) {
  int weekday = (day_number(date) + 2) % 7;
  // Beyond the covered range the day number wraps negative; the weekday must
  // still name an entry of day_names.
  if (weekday < 0) {
    weekday += 7;
  }
  return static_cast<int16_t>(weekday);
}

EquinoxDays equinox_days(int16_t year) {
  const auto y = static_cast<int16_t>(year - 1980);
  const int q = y / 4;
  const int vernal = static_cast<int>(y * 0.242194 + 20.8431 - q);
  const int autumnal = static_cast<int>(y * 0.242194 + 23.2488 - q);
  return EquinoxDays{static_cast<int16_t>(vernal), static_cast<int16_t>(autumnal)};
}

bool is_business_day(Date date) {
  const auto year = static_cast<int16_t>(year_of(date));
  const int mmdd = month_of(date) * 100 + day_of(date);

  int16_t holidays[13];
  for (int i = 0; i < 13; ++i) {
    holidays[i] = holiday_table[i];
  }
  const EquinoxDays equinoxes = equinox_days(year);
  holidays[VERNAL_ENTRY] = static_cast<int16_t>(300 + equinoxes.vernal);
  holidays[AUTUMNAL_ENTRY] = static_cast<int16_t>(900 + equinoxes.autumnal);

  const int16_t weekday = weekday_of(date);
  if (weekday == 0 || weekday == 6) {
    return false;
  }
  for (const int16_t holiday : holidays) {
    if (mmdd == holiday) {
      return false;
    }
    // A holiday that fell on Sunday closes the Monday after it.
    if (weekday == 1 && mmdd - 1 == holiday) {
      return false;
    }
  }
  if (mmdd < FIRST_OPEN_MMDD || mmdd > LAST_OPEN_MMDD) {
    return false;
  }
  if (mmdd == MAY_FOURTH) {
    return false;
  }
  return true;
}

Date next_day(Date date) {
  // Wide enough for the year after the largest year a Date can hold.
  int64_t year = year_of(date);
  int64_t month = month_of(date);
  int64_t day = day_of(date) + 1;
  if (day > month_length(static_cast<int16_t>(year), static_cast<int16_t>(month))) {
    day = 1;
    ++month;
    if (month > 12) {
      month = 1;
      ++year;
    }
  }
  return static_cast<Date>(year * 10000 + month * 100 + day);
}

Date settlement_date(Date trade_date) {
  Date date = trade_date;
  int count = 0;
  for (int step = 0; count < 3 && step < MAX_SETTLEMENT_STEPS; ++step) {
    date = next_day(date);
    if (is_business_day(date)) {
      ++count;
    }
  }
  return date;
}

int16_t day_count(Date a, Date b) {
  int difference = day_number(a) - day_number(b);
  if (difference < 0) {
    difference = -difference;
  }
  return static_cast<int16_t>(difference + 1);
}
