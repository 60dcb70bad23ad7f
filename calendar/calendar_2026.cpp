#include "calendar/calendar_2026.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "calendar/calendar.h"
#include "calendar/calendar_1997.h"

namespace {

// The year from which a substitute holiday moves on past further holidays
// instead of falling on the Monday only.
constexpr int FIRST_YEAR_OF_MOVING_SUBSTITUTE = 2007;

// A holiday that falls on a Sunday is followed by at most two more (3 to 5
// May), so its substitute lies within a few days of it.
constexpr int MAX_SUBSTITUTE_DISTANCE = 7;

// The n-th Monday of a month falls on the days 7n - 6 to 7n.
bool is_nth_monday(const YearMonthDay& date, int16_t weekday, int n) {
  return weekday == MONDAY && (date.day - 1) / 7 == n - 1;
}

// The equinoxes in 16 bits, as the 1997 calendar computes them; for a year
// no Date of these rules holds the value is of no use but still defined.
int vernal_day(int year) { return equinox_days(static_cast<int16_t>(year)).vernal; }
int autumnal_day(int year) { return equinox_days(static_cast<int16_t>(year)).autumnal; }

// A holiday the law names for that day of its year ("national holiday"
// proper): the days that a substitute or a citizens' holiday is measured from.
// A new holiday is one more condition in its month.
bool is_named_holiday(const YearMonthDay& c, int16_t weekday) {
  const int y = c.year;
  const int d = c.day;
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

// The days a holiday's neighbours are looked at over: a substitute walks
// back over named holidays to the Sunday, a citizens' holiday looks at the
// day after.
constexpr int DAYS_BEFORE = MAX_SUBSTITUTE_DISTANCE;
constexpr int DAYS_AFTER = 1;
constexpr int MOST_DAYS = 64;

struct Day {
  YearMonthDay parts;
  int16_t weekday;
  bool named;
};

// The days from a day number on with their neighbours, each walked to once
// from the day before: its parts and weekday, and whether the law names it.
class DayRun {
 public:
  // The days `first` to `first` + count - 1, count at most MOST_DAYS.
  DayRun(int32_t first, int count) {
    YearMonthDay parts = parts_of_day_number(first - DAYS_BEFORE);
    int16_t weekday = weekday_of_day_number(first - DAYS_BEFORE);
    int16_t length = month_length(parts.year, static_cast<int16_t>(parts.month));
    for (int i = 0; i < DAYS_BEFORE + count + DAYS_AFTER; ++i) {
      days_[static_cast<size_t>(i)] = {parts, weekday, is_named_holiday(parts, weekday)};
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
  }

  // The i-th day of the run, 0 the first; its neighbours from -DAYS_BEFORE
  // to DAYS_AFTER beyond the run.
  const Day& operator[](int i) const { return days_[static_cast<size_t>(i + DAYS_BEFORE)]; }

  bool is_substitute_holiday(int i) const {
    const Day& day = (*this)[i];
    if (day.parts.year < FIRST_YEAR_OF_MOVING_SUBSTITUTE) {
      return day.weekday == MONDAY && (*this)[i - 1].named;
    }
    // The first day after the Sunday holiday that the law does not name: walk
    // back over named holidays to the Sunday.
    for (int step = 1; step <= MAX_SUBSTITUTE_DISTANCE; ++step) {
      const Day& back = (*this)[i - step];
      if (!back.named) return false;
      if (back.weekday == SUNDAY) return true;
    }
    return false;
  }

  bool is_national_holiday(int i) const {
    const Day& day = (*this)[i];
    if (day.named) return true;
    if (is_substitute_holiday(i)) return true;
    // Citizens' holiday.
    return day.weekday != SUNDAY && (*this)[i - 1].named && (*this)[i + 1].named;
  }

  bool is_business_day(int i) const {
    const Day& day = (*this)[i];
    if (day.weekday == SUNDAY || day.weekday == SATURDAY) return false;
    // The year-end closure: 31 December to 3 January.
    const YearMonthDay& parts = day.parts;
    if ((parts.month == 12 && parts.day == 31) || (parts.month == 1 && parts.day <= 3)) {
      return false;
    }
    return !is_national_holiday(i);
  }

 private:
  std::array<Day, DAYS_BEFORE + MOST_DAYS + DAYS_AFTER> days_{};
};

}  // namespace

bool is_national_holiday(Date date) { return DayRun(day_number(date), 1).is_national_holiday(0); }

bool is_business_day_2026(Date date) { return DayRun(day_number(date), 1).is_business_day(0); }

uint64_t business_days_2026(int32_t first_day) {
  const DayRun run(first_day, MOST_DAYS);
  uint64_t bits = 0;
  for (int i = 0; i < MOST_DAYS; ++i) {
    if (run.is_business_day(i)) bits |= uint64_t{1} << i;
  }
  return bits;
}
