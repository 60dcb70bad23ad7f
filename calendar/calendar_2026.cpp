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

// The equinoxes in 16 bits, as the 1997 calendar computes them; for a year
// no Date of these rules holds the value is of no use but still defined.
int vernal_day(int year) { return equinox_days(static_cast<int16_t>(year)).vernal; }
int autumnal_day(int year) { return equinox_days(static_cast<int16_t>(year)).autumnal; }

// The days of a month as bits, bit d - 1 for day d; none for a day outside
// 1 to 31.
uint32_t day_bit(int day) { return day >= 1 && day <= 31 ? uint32_t{1} << (day - 1) : 0; }

// The holidays the law names in a month of its year ("national holidays"
// proper), as day bits (a day past the month's end stands for none), given
// the weekday of the month's first day: the days that a substitute or a
// citizens' holiday is measured from. A new holiday is one more day in its
// month.
uint32_t named_holidays(int y, int month, int16_t first_weekday) {
  // The n-th Monday of the month.
  const auto monday = [&](int n) { return day_bit((8 - first_weekday) % 7 + 1 + 7 * (n - 1)); };
  switch (month) {
    case 1:  // New Year's Day; Coming of Age Day
      return day_bit(1) | (y <= 1999 ? day_bit(15) : monday(2));
    case 2:  // National Foundation Day; the Emperor's Birthday since the accession of 2019
      return day_bit(11) | (y >= 2020 ? day_bit(23) : 0);
    case 3:  // Vernal Equinox Day
      return day_bit(vernal_day(y));
    case 4:  // Greenery Day, since 2007 Showa Day
      return day_bit(29);
    case 5:  // Constitution Day; Greenery Day from 2007; Children's Day; the accession
      return day_bit(3) | day_bit(5) | (y >= 2007 ? day_bit(4) : 0) | (y == 2019 ? day_bit(1) : 0);
    case 7:  // Marine Day, in the Olympic years moved and joined by Sports Day
      if (y == 2020) return day_bit(23) | day_bit(24);
      if (y == 2021) return day_bit(22) | day_bit(23);
      if (y >= 2003) return monday(3);
      return y >= 1996 ? day_bit(20) : 0;
    case 8:  // Mountain Day
      if (y == 2020) return day_bit(10);
      if (y == 2021) return day_bit(8);
      return y >= 2016 ? day_bit(11) : 0;
    case 9:  // Respect for the Aged Day; Autumnal Equinox Day
      return (y <= 2002 ? day_bit(15) : monday(3)) | day_bit(autumnal_day(y));
    case 10: {  // Sports Day (none in October 2020 and 2021); the enthronement ceremony
      const uint32_t enthronement = y == 2019 ? day_bit(22) : 0;
      if (y <= 1999) return enthronement | day_bit(10);
      return enthronement | (y != 2020 && y != 2021 ? monday(2) : 0);
    }
    case 11:  // Culture Day; Labour Thanksgiving Day
      return day_bit(3) | day_bit(23);
    case 12:  // the Emperor's Birthday of the Heisei era
      return y >= 1989 && y <= 2018 ? day_bit(23) : 0;
    default:
      return 0;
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

// Every seventh day from the first.
constexpr DayBits EVERY_SEVENTH = [] {
  DayBits days = 0;
  for (int day = 0; day < 128; day += 7) days |= DayBits{1} << day;
  return days;
}();

// A month's day bits placed in a run whose day `offset` is its first day.
DayBits placed(uint32_t day_bits, int offset) {
  return offset >= 0 ? DayBits{day_bits} << offset : DayBits{day_bits} >> -offset;
}

// The days from a day number on with their neighbours as bits, month by
// month: the days the law names, the weekends, the year-end closure and the
// years before the substitute moved on. The rules that follow from the named
// days are then worked out over all the days at once.
class DayRun {
 public:
  // The days `first` to `first` + count - 1, count at most MOST_DAYS.
  DayRun(int32_t first, int count) {
    const int32_t start = first - DAYS_BEFORE;
    const int days = DAYS_BEFORE + count + DAYS_AFTER;
    const int16_t weekday = weekday_of_day_number(start);
    sundays_ = EVERY_SEVENTH << (7 - weekday) % 7;
    saturdays_ = EVERY_SEVENTH << (13 - weekday) % 7;
    const YearMonthDay parts = parts_of_day_number(start);
    int year = parts.year;
    int month = parts.month;
    for (int offset = 1 - parts.day; offset < days;) {
      const int16_t length = month_length(year, static_cast<int16_t>(month));
      const uint32_t whole_month = (uint32_t{1} << length) - 1;
      const auto first_weekday = static_cast<int16_t>(((weekday + offset) % 7 + 7) % 7);
      named_ |= placed(named_holidays(year, month, first_weekday) & whole_month, offset);
      // The year-end closure: 31 December to 3 January.
      if (month == 12) year_end_ |= placed(day_bit(31), offset);
      if (month == 1) year_end_ |= placed(day_bit(1) | day_bit(2) | day_bit(3), offset);
      if (year < FIRST_YEAR_OF_MOVING_SUBSTITUTE) fixed_substitute_ |= placed(whole_month, offset);
      offset += length;
      if (++month > 12) {
        month = 1;
        ++year;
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
