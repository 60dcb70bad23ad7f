#include "calendar/calendar_2026.h"

#include <cstdint>

#include "calendar/calendar.h"

namespace {

constexpr int16_t SUNDAY = 0;
constexpr int16_t MONDAY = 1;
constexpr int16_t SATURDAY = 6;

// The year from which a substitute holiday moves on past further holidays
// instead of falling on the Monday only.
constexpr int64_t FIRST_YEAR_OF_MOVING_SUBSTITUTE = 2007;

// A holiday that falls on a Sunday is followed by at most two more (3 to 5
// May), so its substitute lies within a few days of it.
constexpr int MAX_SUBSTITUTE_DISTANCE = 7;

// The longest run of closed days a walk to a business day may meet; the bound
// only stops a walk from a date outside the calendar, which must still end.
constexpr int MAX_CLOSED_DAYS = 31;

// Every quantity is formed in 64 bits: a 32-bit Date's year reaches 214,748,
// and its day number some 78 million either side of 1992.
struct Civil {
  int64_t year;
  int64_t month;  // 1 to 12
  int64_t day;    // 1 to the month's length
};

int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

bool is_leap_year(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int64_t length_of_month(int64_t year, int64_t month) {
  constexpr int64_t LENGTHS[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) {
    return 0;
  }
  return month == 2 && is_leap_year(year) ? 29 : LENGTHS[month];
}

// Days of the proleptic Gregorian calendar before 1 January of the year.
int64_t days_before_year(int64_t year) {
  const int64_t years = year - 1;
  return years * 365 + floor_div(years, 4) - floor_div(years, 100) + floor_div(years, 400);
}

const int64_t DAYS_BEFORE_1992 = days_before_year(1992);

int64_t serial_of(int64_t year, int64_t month, int64_t day) {
  int64_t days = days_before_year(year) - DAYS_BEFORE_1992;
  // Months above 12 add nothing more, as in day_number: the day counts on.
  for (int64_t m = 1; m < month && m <= 12; ++m) {
    days += length_of_month(year, m);
  }
  return days + day;
}

int64_t serial_of(Date date) { return serial_of(date / 10000, date / 100 % 100, date % 100); }

Civil civil_of(int64_t serial) {
  // 146,097 days make 400 years; the estimate is off by at most a year.
  int64_t year = 1992 + floor_div((serial - 1) * 400, 146097);
  while (serial_of(year, 1, 1) > serial) {
    --year;
  }
  while (serial_of(year + 1, 1, 1) <= serial) {
    ++year;
  }
  int64_t day = serial - serial_of(year, 1, 1) + 1;
  int64_t month = 1;
  while (day > length_of_month(year, month)) {
    day -= length_of_month(year, month);
    ++month;
  }
  return {year, month, day};
}

// Beyond the years a Date can hold the value wraps; it is defined, not used.
Date date_of(const Civil& civil) {
  return static_cast<Date>(civil.year * 10000 + civil.month * 100 + civil.day);
}

int16_t weekday_of_serial(int64_t serial) {
  // 1992-01-01, day 1, was a Wednesday.
  return static_cast<int16_t>((serial + 2) - floor_div(serial + 2, 7) * 7);
}

// The n-th Monday of a month falls on the days 7n - 6 to 7n.
bool is_nth_monday(const Civil& civil, int16_t weekday, int n) {
  return weekday == MONDAY && (civil.day - 1) / 7 == n - 1;
}

// The equinoxes in 16 bits, as the 1997 calendar computes them; for a year
// no Date of these rules holds the value is of no use but still defined.
int64_t vernal_day(int64_t year) { return equinox_days(static_cast<int16_t>(year)).vernal; }
int64_t autumnal_day(int64_t year) { return equinox_days(static_cast<int16_t>(year)).autumnal; }

// A holiday the law names for that day of its year ("national holiday"
// proper): the days that a substitute or a citizens' holiday is measured from.
bool is_named_holiday(const Civil& c, int16_t weekday) {
  const int64_t y = c.year;
  const int64_t d = c.day;
  switch (c.month) {
    case 1:  // New Year's Day; Coming of Age Day
      return d == 1 || (y <= 1999 ? d == 15 : is_nth_monday(c, weekday, 2));
    case 2:  // National Foundation Day; the Emperor's Birthday since the accession of 2019
      return d == 11 || (y >= 2020 && d == 23);
    case 3:  // Vernal Equinox Day
      return d == vernal_day(y);
    case 4:  // Greenery Day, since 2007 Showa Day
      return d == 29;
    case 5:  // Constitution Day; Greenery Day from 2007; Children's Day; the accession
      return d == 3 || d == 5 || (y >= 2007 && d == 4) || (y == 2019 && d == 1);
    case 7:  // Marine Day, in the Olympic years moved and joined by Sports Day
      if (y == 2020) return d == 23 || d == 24;
      if (y == 2021) return d == 22 || d == 23;
      if (y >= 2003) return is_nth_monday(c, weekday, 3);
      return y >= 1996 && d == 20;
    case 8:  // Mountain Day
      if (y == 2020) return d == 10;
      if (y == 2021) return d == 8;
      return y >= 2016 && d == 11;
    case 9:  // Respect for the Aged Day; Autumnal Equinox Day
      return (y <= 2002 ? d == 15 : is_nth_monday(c, weekday, 3)) || d == autumnal_day(y);
    case 10:  // Sports Day (none in October 2020 and 2021); the enthronement ceremony
      if (y == 2019 && d == 22) return true;
      if (y <= 1999) return d == 10;
      return y != 2020 && y != 2021 && is_nth_monday(c, weekday, 2);
    case 11:  // Culture Day; Labour Thanksgiving Day
      return d == 3 || d == 23;
    case 12:  // the Emperor's Birthday of the Heisei era
      return y >= 1989 && y <= 2018 && d == 23;
    default:
      return false;
  }
}

bool is_named_holiday_serial(int64_t serial) {
  return is_named_holiday(civil_of(serial), weekday_of_serial(serial));
}

bool is_substitute_holiday(int64_t serial, const Civil& civil, int16_t weekday) {
  if (civil.year < FIRST_YEAR_OF_MOVING_SUBSTITUTE) {
    return weekday == MONDAY && is_named_holiday_serial(serial - 1);
  }
  // The first day after the Sunday holiday that the law does not name: walk
  // back over named holidays to the Sunday.
  for (int back = 1; back <= MAX_SUBSTITUTE_DISTANCE; ++back) {
    const int64_t day = serial - back;
    if (!is_named_holiday_serial(day)) {
      return false;
    }
    if (weekday_of_serial(day) == SUNDAY) {
      return true;
    }
  }
  return false;
}

bool is_national_holiday_serial(int64_t serial) {
  const Civil civil = civil_of(serial);
  const int16_t weekday = weekday_of_serial(serial);
  if (is_named_holiday(civil, weekday)) {
    return true;
  }
  if (is_substitute_holiday(serial, civil, weekday)) {
    return true;
  }
  // Citizens' holiday.
  return weekday != SUNDAY && is_named_holiday_serial(serial - 1) &&
         is_named_holiday_serial(serial + 1);
}

bool is_business_day_serial(int64_t serial) {
  const int16_t weekday = weekday_of_serial(serial);
  if (weekday == SUNDAY || weekday == SATURDAY) {
    return false;
  }
  const Civil civil = civil_of(serial);
  // The year-end closure: 31 December to 3 January.
  if ((civil.month == 12 && civil.day == 31) || (civil.month == 1 && civil.day <= 3)) {
    return false;
  }
  return !is_national_holiday_serial(serial);
}

// The day on which the n-th month after the opening is complete.
int64_t month_completed_on(const Civil& opening, int64_t months) {
  const int64_t month_index = opening.month - 1 + months;
  const int64_t year = opening.year + floor_div(month_index, 12);
  const int64_t month = month_index - floor_div(month_index, 12) * 12 + 1;
  const int64_t length = length_of_month(year, month);
  int64_t serial = serial_of(year, month, opening.day < length ? opening.day : length);
  // Closures last a few days at most (ten in 2019); the bound only stops a
  // walk in years no calendar covers.
  for (int step = 0; step < MAX_CLOSED_DAYS && !is_business_day_serial(serial); ++step) {
    --serial;
  }
  return serial;
}

}  // namespace

int16_t month_length_2026(int32_t year, int16_t month) {
  return static_cast<int16_t>(length_of_month(year, month));
}

int32_t day_number_2026(Date date) { return static_cast<int32_t>(serial_of(date)); }

int16_t weekday_of_2026(Date date) { return weekday_of_serial(serial_of(date)); }

Date next_day_2026(Date date) { return date_of(civil_of(serial_of(date) + 1)); }

Date previous_day_2026(Date date) { return date_of(civil_of(serial_of(date) - 1)); }

int32_t day_count_2026(Date a, Date b) {
  int64_t difference = serial_of(a) - serial_of(b);
  if (difference < 0) {
    difference = -difference;
  }
  return static_cast<int32_t>(difference + 1);
}

bool is_national_holiday(Date date) { return is_national_holiday_serial(serial_of(date)); }

bool is_business_day_2026(Date date) { return is_business_day_serial(serial_of(date)); }

int32_t completed_months_2026(Date opening_trade_date, Date closing_trade_date) {
  const int64_t opening_serial = serial_of(opening_trade_date);
  const int64_t closing_serial = serial_of(closing_trade_date);
  if (closing_serial <= opening_serial) {
    return 0;
  }
  const Civil opening = civil_of(opening_serial);
  const Civil closing = civil_of(closing_serial);
  // A month can be complete up to a closure before its day, so the count may
  // run one past the calendar months between the two dates, never two.
  for (int64_t months = (closing.year - opening.year) * 12 + closing.month - opening.month + 1;
       months > 0; --months) {
    if (month_completed_on(opening, months) <= closing_serial) {
      return static_cast<int32_t>(months);
    }
  }
  return 0;
}
