#include "calendar/calendar_2026.h"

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

// One bit a day of a run with its neighbours, the first of the days before
// it the lowest.
__extension__ typedef unsigned __int128 DayBits;

// The days from a day number on with their neighbours, each walked to once
// from the day before, as bits: the days the law names, the weekends, the
// year-end closure and the years before the substitute moved on. The rules
// that follow from the named days are then worked out over all the days at
// once.
class DayRun {
 public:
  // The days `first` to `first` + count - 1, count at most MOST_DAYS.
  DayRun(int32_t first, int count) {
    YearMonthDay parts = parts_of_day_number(first - DAYS_BEFORE);
    int16_t weekday = weekday_of_day_number(first - DAYS_BEFORE);
    int16_t length = month_length(parts.year, static_cast<int16_t>(parts.month));
    DayBits day = 1;
    for (int i = 0; i < DAYS_BEFORE + count + DAYS_AFTER; ++i, day <<= 1) {
      if (is_named_holiday(parts, weekday)) named_ |= day;
      if (weekday == SUNDAY) sundays_ |= day;
      if (weekday == SATURDAY) saturdays_ |= day;
      // The year-end closure: 31 December to 3 January.
      if ((parts.month == 12 && parts.day == 31) || (parts.month == 1 && parts.day <= 3)) {
        year_end_ |= day;
      }
      if (parts.year < FIRST_YEAR_OF_MOVING_SUBSTITUTE) fixed_substitute_ |= day;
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

  // Of the days of the run, the first the lowest bit.
  uint64_t national_holidays() const { return of_the_run(holidays()); }
  uint64_t business_days() const {
    return ~of_the_run(holidays() | sundays_ | saturdays_ | year_end_);
  }

 private:
  static uint64_t of_the_run(DayBits days) { return static_cast<uint64_t>(days >> DAYS_BEFORE); }

  DayBits holidays() const {
    // A substitute holiday: until 2006 the Monday after a named Sunday; from
    // 2007 the first day after it that the law does not name, walked to over
    // the named days that follow it.
    DayBits substitutes = (named_ & sundays_) << 1 & fixed_substitute_;
    DayBits reached = named_ & sundays_;
    for (int step = 1; step <= MAX_SUBSTITUTE_DISTANCE; ++step) {
      reached <<= 1;
      substitutes |= reached & ~fixed_substitute_;
      reached &= named_;
    }
    // Citizens' holidays: between two named days, on no Sunday.
    const DayBits citizens = (named_ << 1) & (named_ >> 1) & ~sundays_;
    return named_ | substitutes | citizens;
  }

  DayBits named_ = 0;
  DayBits sundays_ = 0;
  DayBits saturdays_ = 0;
  DayBits year_end_ = 0;
  DayBits fixed_substitute_ = 0;
};

}  // namespace

bool is_national_holiday(Date date) {
  return (DayRun(day_number(date), 1).national_holidays() & 1) != 0;
}

bool is_business_day_2026(Date date) {
  return (DayRun(day_number(date), 1).business_days() & 1) != 0;
}

uint64_t business_days_2026(int32_t first_day) {
  return DayRun(first_day, MOST_DAYS).business_days();
}
