// The date arithmetic every calendar law shares.
#include "calendar/calendar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

TEST(MonthLength, FollowsTheTableAndTheGregorianLeapYears) {
  struct Case {
    int32_t year;
    int16_t month;
    int16_t length;
  };
  const Case cases[] = {
      {1997, 0, 0},  {1997, 1, 31}, {1997, 2, 28},  {1996, 2, 29},
      {2000, 2, 29}, {2028, 2, 29}, {2100, 2, 28},  // the century rule, past every calendar's reach
      {1997, 4, 30}, {1996, 4, 30}, {1997, 12, 31}, {2026, 13, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
    EXPECT_EQ(month_length(c.year, c.month), c.length);
  }
}

TEST(DayNumber, CountsFromTheFirstDayOf1992) {
  struct Case {
    Date date;
    int32_t day;
  };
  const Case cases[] = {
      {19920101, 1},     {19921231, 366},   {19930101, 367},  {19951231, 1461}, {19960101, 1462},
      {19960228, 1520},  {19960301, 1522},  {20000229, 2982}, {20000301, 2983}, {20120101, 7306},
      {20810914, 32765}, {20810915, 32766}, {19911231, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(day_number(c.date), c.day);
  }
}

TEST(DayNumber, ADayBeyondItsMonthCountsOn) {
  EXPECT_EQ(day_number(20060229), day_number(20060301));
  EXPECT_EQ(day_number(19970431), day_number(19970501));
  EXPECT_EQ(next_day(20060229), 20060302);
  EXPECT_EQ(next_day(20060231), 20060304);
  EXPECT_EQ(previous_day(20270100), 20261230);
  EXPECT_EQ(next_day(19970000), 19970101);
  EXPECT_EQ(next_day(0), 101);
  EXPECT_EQ(parts_of(20060229).month, 3);
  EXPECT_EQ(parts_of(20060229).day, 1);
  EXPECT_EQ(parts_of(19971301).year, 1998);
}

// Every digit pattern of the years around the ones positions meet, past
// either end of the looked-up years: a day beyond its month counts on from
// its first day, and each month's first day follows the last real day of
// the month before.
TEST(DayNumber, EveryMonthAndDayDigitOf1900To2300CountsOnFromTheMonthsFirstDay) {
  int32_t last_real_day = day_number(18991231);
  for (int32_t year = 1900; year <= 2300; ++year) {
    for (int32_t month = 1; month <= 12; ++month) {
      const Date first = year * 10000 + month * 100 + 1;
      ASSERT_EQ(day_number(first), last_real_day + 1) << first;
      for (int32_t day = 0; day <= 99; ++day) {
        ASSERT_EQ(day_number(first - 1 + day), day_number(first) + day - 1) << first - 1 + day;
      }
      ASSERT_EQ(date_of_day_number(day_number(first)), first);
      last_real_day = day_number(first) + month_length(year, static_cast<int16_t>(month)) - 1;
    }
    ASSERT_EQ(day_number(year * 10000), day_number(year * 10000 + 101) - 1);
    ASSERT_EQ(day_number(year * 10000 + 1301), day_number((year + 1) * 10000 + 101));
  }
}

// Every month digit 0 to 99 and day digit 0 to 99 of the years either side of
// the looked-up ones: a Date is real exactly where its month is 1 to 12 and
// its day within the month's length, and its day number is day_number's.
TEST(RealDayNumber, TellsARealDateAndItsDayNumberForEveryDigitPattern) {
  for (int32_t year = 1890; year <= 2300; ++year) {
    for (int32_t month = 0; month <= 99; ++month) {
      const int16_t length = month_length(year, static_cast<int16_t>(month));
      for (int32_t day = 0; day <= 99; ++day) {
        const Date date = year * 10000 + month * 100 + day;
        int32_t number = -1;
        const bool real = real_day_number(date, number);
        ASSERT_EQ(real, day >= 1 && day <= length) << date;
        ASSERT_EQ(is_real_date(date), real) << date;
        ASSERT_EQ(number, day_number(date)) << date;
      }
    }
  }
  int32_t number = 0;
  EXPECT_FALSE(real_day_number(0, number));
  EXPECT_FALSE(real_day_number(-19970415, number));
  EXPECT_TRUE(real_day_number(2147481231, number));
  EXPECT_EQ(number, day_number(2147481231));
}

// Walks from 1992 into 2100 one day at a time: day numbers rise by one, the
// weekday turns, previous_day undoes next_day and parts_of gives the digits.
TEST(NextDay, WalksEveryDayUpTo2100InStepWithTheDayNumber) {
  Date date = 19920101;
  int16_t weekday = 3;
  for (int32_t day = 1; date <= 21000131; ++day) {
    ASSERT_EQ(day_number(date), day) << date;
    ASSERT_EQ(weekday_of(date), weekday) << date;
    const YearMonthDay parts = parts_of(date);
    ASSERT_EQ(parts.year * 10000 + parts.month * 100 + parts.day, date);
    const Date next = next_day(date);
    ASSERT_GT(next, date);
    ASSERT_EQ(previous_day(next), date);
    date = next;
    weekday = static_cast<int16_t>((weekday + 1) % 7);
  }
  EXPECT_EQ(date, 21000201);
}

TEST(NextDay, CrossesMonthAndYearEnds) {
  struct Case {
    Date date;
    Date next;
  };
  const Case cases[] = {
      {19970415, 19970416}, {19970430, 19970501}, {19970131, 19970201},
      {19960228, 19960229}, {19960229, 19960301}, {19970228, 19970301},
      {19971231, 19980101}, {20991231, 21000101}, {21000228, 21000301},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(next_day(c.date), c.next);
    EXPECT_EQ(previous_day(c.next), c.date);
  }
}

TEST(WeekdayOf, NamesTheDayOfTheWeek) {
  struct Case {
    Date date;
    const char* abbreviation;
    const char* word;
  };
  const Case cases[] = {
      {19920101, "wed", "Wednesday"}, {19970415, "tue", "Tuesday"}, {19970305, "wed", "Wednesday"},
      {20000229, "tue", "Tuesday"},   {19960301, "fri", "Friday"},  {20120101, "sun", "Sunday"},
      {19970419, "sat", "Saturday"},  {20810914, "sun", "Sunday"},  {20810915, "mon", "Monday"},
      {20991231, "thu", "Thursday"},  {21000101, "fri", "Friday"},  {20261220, "sun", "Sunday"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    const int16_t weekday = weekday_of(c.date);
    ASSERT_GE(weekday, 0);
    ASSERT_LE(weekday, 6);
    EXPECT_STREQ(day_names[weekday].abbreviation, c.abbreviation);
    EXPECT_STREQ(day_names[weekday].word, c.word);
  }
}

TEST(DayCount, IncludesBothEndsInEitherOrder) {
  struct Case {
    Date a;
    Date b;
    int32_t days;
  };
  const Case cases[] = {
      {19971230, 19980105, 7},
      {19970415, 19970415, 1},
      {19960228, 19960301, 3},
      {19970228, 19970301, 2},
      {19920101, 20810914, 32765},
      {19920101, 20810915, 32766},  // one past what 16 bits hold
      {19950101, 20991231, 105 * 365 + 26},
      {20991231, 21000101, 2},
      {20000228, 20000301, 3},  // 2000 is a leap year
      {20991230, 21000105, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
    EXPECT_EQ(day_count(c.a, c.b), c.days);
    EXPECT_EQ(day_count(c.b, c.a), c.days);
  }
}

// Whatever the Date, every function returns and the weekday names a day.
TEST(DateArithmetic, EveryDateIsHandled) {
  const Date dates[] = {
      0,
      -1,
      20811231,
      99991231,
      19971301,
      19979999,
      19971399,
      -1,
      -19970415,
      -20261220,
      std::numeric_limits<Date>::max(),
      std::numeric_limits<Date>::min(),
  };
  for (const Date date : dates) {
    SCOPED_TRACE(date);
    const int16_t weekday = weekday_of(date);
    EXPECT_GE(weekday, 0);
    EXPECT_LE(weekday, 6);
    EXPECT_EQ(day_count(date, date), 1);
    previous_day(date);
    parts_of(date);
    day_count(date, 19970415);
  }
}

}  // namespace
