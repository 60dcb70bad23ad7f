#include "calendar/calendar.h"

#include <array>
#include <cstdint>

const DayName day_names[7] = {
    {"sun", "Sunday"},   {"mon", "Monday"}, {"tue", "Tuesday"},  {"wed", "Wednesday"},
    {"thu", "Thursday"}, {"fri", "Friday"}, {"sat", "Saturday"},
};

namespace {

// A 32-bit Date's year reaches 214,748, and its day number some 78 million
// either side of 1992, which 32 bits hold; a count of months on from such a
// date may pass them, so the division is 64-bit.
constexpr int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

bool is_leap_year(int32_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Days from 1 March of the year 0, counted in eras of 400 years (146,097
// days), with March first so that the leap day ends the year: a day number
// in a few divisions by constants, with no walk over the years or months.
constexpr int32_t DAYS_PER_ERA = 146097;

constexpr int32_t days_of_civil(int32_t year, int32_t month, int32_t day) {
  if (month <= 2) --year;
  const auto era = static_cast<int32_t>(floor_div(year, 400));
  const int32_t year_of_era = year - era * 400;
  const int32_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  return era * DAYS_PER_ERA + year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
}

constexpr int32_t DAYS_BEFORE_1992 = days_of_civil(1991, 12, 31);

struct Civil {
  int32_t year;
  int32_t month;
  int32_t day;
};

Civil civil_of_days(int32_t days) {
  const auto era = static_cast<int32_t>(floor_div(days, DAYS_PER_ERA));
  const int32_t day_of_era = days - era * DAYS_PER_ERA;
  const int32_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int32_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int32_t shifted_month = (5 * day_of_year + 2) / 153;  // 0 = March
  const int32_t day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
  const int32_t month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  return {era * 400 + year_of_era + (month <= 2 ? 1 : 0), month, day};
}

}  // namespace

// Each month's place holds the day before its first; months 0 and 13 to 99
// hold those of the months their days count on from.
constexpr std::array<int32_t, month_starts::PLACES + 1> month_starts::TABLE = [] {
  std::array<int32_t, PLACES + 1> starts{};
  for (uint32_t place = 0; place <= PLACES; ++place) {
    int32_t year = FIRST_YEAR + static_cast<int32_t>(place / 100);
    int32_t month = static_cast<int32_t>(place % 100);
    if (month < 1) {
      month = 1;
    } else if (month > 12) {
      month = 1;
      ++year;
    }
    starts[place] = days_of_civil(year, month, 1) - 1 - DAYS_BEFORE_1992;
  }
  return starts;
}();

int32_t month_starts::untabled_day_number(Date date) {
  const int32_t year_and_month = date / 100;
  int32_t year = year_and_month / 100;
  int32_t month = year_and_month - year * 100;
  if (month < 1) {
    month = 1;
  } else if (month > 12) {
    month = 1;
    ++year;
  }
  return days_of_civil(year, month, 1) - 1 + date % 100 - DAYS_BEFORE_1992;
}

namespace {

// Beyond the years a Date can hold the value wraps; it is defined, not used.
Date date_of_days(int32_t days) {
  const Civil civil = civil_of_days(days + DAYS_BEFORE_1992);
  return static_cast<Date>(int64_t{civil.year} * 10000 + civil.month * 100 + civil.day);
}

// A Date that is certainly a real date with that many days before it in its
// month, so that the day either side is one away in its digits.
bool is_plainly_within_month(Date date, int days_before, int days_after) {
  const int month = date / 100 % 100;
  const int day = date % 100;
  return month >= 1 && month <= 12 && day > days_before && day <= 28 - days_after;
}

}  // namespace

int16_t month_length(int32_t year, int16_t month) {
  constexpr int16_t LENGTHS[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && is_leap_year(year) ? 29 : LENGTHS[month];
}

Date date_of_day_number(int32_t day) { return date_of_days(day); }

YearMonthDay parts_of_day_number(int32_t day) {
  const Civil civil = civil_of_days(day + DAYS_BEFORE_1992);
  return {static_cast<int>(civil.year), static_cast<int>(civil.month), static_cast<int>(civil.day)};
}

int16_t weekday_of(Date date) { return weekday_of_day_number(day_number(date)); }

int16_t weekday_of_day_number(int32_t day) {
  // 1992-01-01, day 1, was a Wednesday.
  const int32_t shifted = day + 2;
  return static_cast<int16_t>(shifted - floor_div(shifted, 7) * 7);
}

Date date_months_on(const YearMonthDay& opening, int32_t months) {
  const int64_t month_index = int64_t{opening.month} - 1 + months;
  const int64_t years = floor_div(month_index, 12);
  const int64_t year = opening.year + years;
  const auto month = static_cast<int16_t>(month_index - years * 12 + 1);
  // Every month has the days to the 28th.
  int64_t day = opening.day;
  if (day > 28) {
    const int16_t length = month_length(static_cast<int32_t>(year), month);
    if (day > length) day = length;
  }
  // Beyond the years a Date can hold the value wraps; it is defined, not used.
  return static_cast<Date>(year * 10000 + month * 100 + day);
}

Date next_day(Date date) {
  if (is_plainly_within_month(date, 0, 1)) return date + 1;
  return date_of_days(day_number(date) + 1);
}

Date previous_day(Date date) {
  if (is_plainly_within_month(date, 1, 0)) return date - 1;
  return date_of_days(day_number(date) - 1);
}
