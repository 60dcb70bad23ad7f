#include "calendar/calendar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <string>

namespace {

TEST(MonthLength, FollowsTheTableAndTheDivisibleByFourRule) {
  struct Case {
    int16_t year;
    int16_t month;
    int16_t length;
  };
  const Case cases[] = {
      {1997, 0, 0},  {1997, 1, 31}, {1997, 2, 28},  {1996, 2, 29},
      {2000, 2, 29}, {2100, 2, 29},  // no century rule: every fourth year is a leap year
      {1997, 4, 30}, {1996, 4, 30}, {1997, 12, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
    EXPECT_EQ(month_length(c.year, c.month), c.length);
  }
}

TEST(DayNumber, CountsFromTheFirstDayOf1992) {
  struct Case {
    Date date;
    int16_t day;
  };
  const Case cases[] = {
      {19920101, 1},    {19921231, 366},  {19930101, 367},   {19951231, 1461},
      {19960101, 1462}, {19960228, 1520}, {19960301, 1522},  {20000229, 2982},
      {20000301, 2983}, {20120101, 7306}, {20810914, 32765}, {0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(day_number(c.date), c.day);
  }
}

TEST(DayNumber, DayBeyondTheMonthCountsOnIntoTheNextMonth) {
  EXPECT_EQ(day_number(20060229), day_number(20060301));
  EXPECT_EQ(day_number(19970431), day_number(19970501));
}

// Every day of the covered range, reached one next_day at a time, has the
// next day number and the next weekday; the walk ends exactly on the last day.
TEST(NextDay, WalksTheWholeCalendarInStepWithTheDayNumber) {
  Date date = 19920101;
  int16_t expected_weekday = 3;
  for (int day = 1; day <= 32765; ++day) {
    ASSERT_EQ(day_number(date), day) << date;
    ASSERT_EQ(weekday_of(date), expected_weekday) << date;
    if (day < 32765) {
      date = next_day(date);
      expected_weekday = static_cast<int16_t>((expected_weekday + 1) % 7);
    }
  }
  EXPECT_EQ(date, 20810914);
}

TEST(NextDay, CrossesMonthAndYearEnds) {
  struct Case {
    Date date;
    Date next;
  };
  const Case cases[] = {
      {19970415, 19970416}, {19970430, 19970501}, {19970131, 19970201},
      {19960228, 19960229}, {19960229, 19960301}, {19970228, 19970301},
      {19971231, 19980101}, {20060229, 20060301}, {0, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(next_day(c.date), c.next);
  }
}

TEST(NextDay, LeapFebruaryLeavesNoTrace) {
  EXPECT_EQ(next_day(19960228), 19960229);
  EXPECT_EQ(next_day(19970228), 19970301);
  EXPECT_EQ(next_day(19960228), 19960229);
  EXPECT_EQ(month_length(1997, 2), 28);
}

TEST(WeekdayOf, NamesTheDayOfTheWeek) {
  struct Case {
    Date date;
    const char* name;
  };
  const Case cases[] = {
      {19920101, "wed"}, {19970415, "tue"}, {19970305, "wed"}, {20000229, "tue"}, {19960301, "fri"},
      {20120101, "sun"}, {19970419, "sat"}, {20810914, "sun"}, {0, "tue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    const int16_t weekday = weekday_of(c.date);
    ASSERT_GE(weekday, 0);
    ASSERT_LE(weekday, 6);
    EXPECT_STREQ(day_names[weekday], c.name);
  }
}

struct BusinessDayCase {
  Date date;
  bool open;
};

void expect_business_days(const BusinessDayCase* begin, const BusinessDayCase* end) {
  for (const BusinessDayCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->date);
    EXPECT_EQ(is_business_day(c->date), c->open);
  }
}

TEST(IsBusinessDay, WeekdaysOpenAndWeekendsClose) {
  const BusinessDayCase cases[] = {
      {19970415, true}, {19970418, true}, {19970421, true}, {19970419, false}, {19970420, false},
  };
  expect_business_days(std::begin(cases), std::end(cases));
}

TEST(IsBusinessDay, FixedHolidaysClose) {
  const BusinessDayCase cases[] = {
      {19970115, false}, {19970211, false}, {19970429, false}, {19970505, false},
      {19970915, false}, {19971010, false}, {19971223, false}, {19960722, true},
      {19970722, true},  {19970916, true},  {19971222, true},
  };
  expect_business_days(std::begin(cases), std::end(cases));
}

TEST(IsBusinessDay, MondayAfterASundayHolidayCloses) {
  const BusinessDayCase cases[] = {
      {19950116, false},  // 15 January
      {19960212, false},  // 11 February
      {19960506, false},  // 5 May
      {19970721, false},  // 20 July
      {19960916, false},  // 15 September
      {19961104, false},  // 3 November
      {19971124, false},  // 23 November
      {20011224, false},  // 23 December
      {19990322, false},  // the vernal equinox
      {19970506, true},   // 5 May fell on Monday: Tuesday stays open
      {19960722, true},   // 20 July fell on Saturday: no substitute
      {19980323, true},   // the vernal equinox fell on Saturday
      {19990104, true},   // 3 January fell on Sunday: the closure has no substitute
  };
  expect_business_days(std::begin(cases), std::end(cases));
}

// The equinoxes of each year as the exchange observed them:
// vernal 1995 21, 1996 20, 1997 20, 1998 21, 1999 21, 2000 20, 2012 20;
// autumnal 23 in each of those years except 2012, which had 22.
TEST(IsBusinessDay, EquinoxesAreComputedForEachYear) {
  const BusinessDayCase cases[] =
      {
          {19950320, true},  {19950321, false},
          {19950922, true},  {19960320, false},
          {19960321, true},  {19960923, false},
          {19960924, true},  {19970320, false},
          {19970321, true},  {19970922, true},
          {19970923, false}, {19980320, true},
          {19980922, true},  {19980923, false},
          {19990319, true},  {19990922, true},
          {19990923, false}, {20000320, false},
          {20000321, true},  {20000922, true},
          {20120320, false}, {20120321, true},
          {20120921, true},  {20120924, true},  // 23 September 2012 was a plain Sunday
      };
  expect_business_days(std::begin(cases), std::end(cases));
}

TEST(IsBusinessDay, YearEndClosureRunsFrom31DecemberTo3January) {
  const BusinessDayCase cases[] = {
      {19971230, true}, {19971231, false}, {19970103, false}, {19980102, false},
      {19981230, true}, {19981231, false}, {19990104, true},  {20000104, true},
  };
  expect_business_days(std::begin(cases), std::end(cases));
}

TEST(IsBusinessDay, FourthOfMayClosesOnEveryWeekday) {
  const BusinessDayCase cases[] = {
      {19950504, false}, {19990504, false}, {19980504, false}, {20000504, false}, {19980506, true},
  };
  expect_business_days(std::begin(cases), std::end(cases));
}

TEST(SettlementDate, IsTheThirdBusinessDayAfterTheTrade) {
  struct Case {
    Date trade;
    Date settlement;
  };
  const Case cases[] = {
      {19970415, 19970418}, {19970418, 19970423},
      {19970419, 19970423},  // a Saturday trade date is not counted either
      {19970420, 19970423}, {19970428, 19970502},
      {19970502, 19970508}, {19971226, 19980105},
      {19960228, 19960304}, {0, 108},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trade);
    EXPECT_EQ(settlement_date(c.trade), c.settlement);
  }
}

TEST(DayCount, IncludesBothEndsInEitherOrder) {
  struct Case {
    Date a;
    Date b;
    int16_t days;
  };
  const Case cases[] = {
      {19971230, 19980105, 7}, {19970415, 19970415, 1},     {19960228, 19960301, 3},
      {19970228, 19970301, 2}, {19920101, 20810914, 32765}, {0, 19920101, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
    EXPECT_EQ(day_count(c.a, c.b), c.days);
    EXPECT_EQ(day_count(c.b, c.a), c.days);
  }
}

// Dates that no entry produces must still give a weekday that names a day and
// a settlement date that is found in a few steps.
TEST(Calendar, DatesOutsideTheCalendarStayWellBehaved) {
  const Date dates[] = {
      20810915,
      20811231,
      99991231,
      19971301,
      19979999,
      -1,
      -19970415,
      std::numeric_limits<Date>::max(),
      std::numeric_limits<Date>::min(),
  };
  for (const Date date : dates) {
    SCOPED_TRACE(date);
    const int16_t weekday = weekday_of(date);
    EXPECT_GE(weekday, 0);
    EXPECT_LE(weekday, 6);
    is_business_day(date);
    next_day(date);
    settlement_date(date);
    day_count(date, 19970415);
  }
}

}  // namespace
