// The date arithmetic every calendar law shares: day numbers, weekdays, month
// lengths, the days either side, day counts and the day names, on the
// Gregorian calendar. A law (calendar_1997.h, calendar_2026.h) only tells
// which days the exchange trades; settlement, completed months and the like
// are worked out over these functions once for every law (trading_calendar.h).
//
// Every function is a pure function of its arguments, defined for every 32-bit
// Date. A Date whose day lies beyond its month, or whose month is 0 or above
// 12, counts on from the first day of its month (of its year for month 0, of
// the next year above 12): 20060229 is 20060301, 19970000 is 19961231; every
// function treats it as the real date it counts to. Leap years are
// Gregorian, which agrees with the 1997 rule of every fourth year from 1901
// to 2099.
#pragma once

#include <array>
#include <cstdint>

#include "record/date.h"

// The names of the days indexed by weekday, 0 = Sunday: the three letters of
// a date's text ("sun") and the whole word of a message ("Sunday").
struct DayName {
  const char* abbreviation;
  const char* word;
};
extern const DayName day_names[7];

// The weekdays the laws name, as weekday_of gives them.
constexpr int16_t SUNDAY = 0;
constexpr int16_t MONDAY = 1;
constexpr int16_t SATURDAY = 6;

// Length of the month (1 to 12) in that year; 0 for any other month.
int16_t month_length(int32_t year, int16_t month);

// The day before the first of each month of the years every position meets,
// as a day number, indexed by the Date's year and month digits less the
// first year's (YYYYMM - 199200), one place past the last: such a date's
// number is one division by a constant, a look-up and an addition, and its
// month's length the difference to the next place. Month 0 holds its year's
// first month's place and months 13 to 99 the next year's, as the days of
// such a month count on from those, so that no place is left out and every
// month beyond 12 has a length of 0.
namespace month_starts {
constexpr int32_t FIRST_YEAR = 1992;
constexpr int32_t LAST_YEAR = 2199;
constexpr uint32_t PLACES = (LAST_YEAR - FIRST_YEAR + 1) * 100;
extern const std::array<int32_t, PLACES + 1> TABLE;
// The day number of a date the table does not hold.
int32_t untabled_day_number(Date date);
}  // namespace month_starts

// Days counted from 1992-01-01, which is day 1. A position asks for some ten
// of them, so the table's look-up stands where it is asked.
inline int32_t day_number(Date date) {
  const int32_t year_and_month = date / 100;
  const auto place = static_cast<uint32_t>(year_and_month - month_starts::FIRST_YEAR * 100);
  if (place < month_starts::PLACES) {
    return month_starts::TABLE[place] + (date - year_and_month * 100);
  }
  return month_starts::untabled_day_number(date);
}

// The real date of a day number (the inverse of day_number).
Date date_of_day_number(int32_t day);

// The parts of the real date of a day number: of any Date's day number, and
// of a few weeks either side.
YearMonthDay parts_of_day_number(int32_t day);

// Whether the parts name a real day: a month of 1 to 12, a day within it.
inline bool is_real_day(int32_t year, int month, int day) {
  return month >= 1 && month <= 12 && day >= 1 &&
         (day <= 28 || day <= month_length(year, static_cast<int16_t>(month)));
}

// Whether the Date names a real day, and then its day number: both from
// one look at the table of month starts where it holds the date.
inline bool real_day_number(Date date, int32_t& day) {
  const int32_t year_and_month = date / 100;
  const auto place = static_cast<uint32_t>(year_and_month - month_starts::FIRST_YEAR * 100);
  const int32_t day_of_month = date - year_and_month * 100;
  if (place < month_starts::PLACES) {
    const int32_t start = month_starts::TABLE[place];
    day = start + day_of_month;
    return static_cast<uint32_t>(day_of_month - 1) <
           static_cast<uint32_t>(month_starts::TABLE[place + 1] - start);
  }
  day = month_starts::untabled_day_number(date);
  const int32_t year = year_and_month / 100;
  return is_real_day(year, year_and_month - year * 100, day_of_month);
}

// Whether the Date names a real day: a month of 1 to 12, a day within it.
inline bool is_real_date(Date date) {
  int32_t day = 0;
  return real_day_number(date, day);
}

// The parts of the real date a Date counts to (20060229 gives 2006, 3, 1).
// Two divisions by constants give every part of a real date; a position asks
// for several, so they are worked out where they are asked.
inline YearMonthDay parts_of(Date date) {
  const int32_t year_and_month = date / 100;
  const int32_t year = year_and_month / 100;
  const int month = year_and_month - year * 100;
  const int day = date - year_and_month * 100;
  if (is_real_day(year, month, day)) return {year, month, day};
  return parts_of_day_number(day_number(date));
}

// 0 = Sunday ... 6 = Saturday.
int16_t weekday_of(Date date);
int16_t weekday_of_day_number(int32_t day);

// The opening's day of the month `months` on, back or forth (that month's
// last day when it is shorter), as a real date.
Date date_months_on(const YearMonthDay& opening, int32_t months);

// The following and the preceding calendar day, as a real date.
Date next_day(Date date);
Date previous_day(Date date);

// Days from the earlier to the later date, both included; equal dates give 1.
inline int32_t day_count(Date a, Date b) {
  int64_t difference = int64_t{day_number(a)} - day_number(b);
  if (difference < 0) difference = -difference;
  return static_cast<int32_t>(difference + 1);
}
