#include "calendar/date_entry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "calendar/calendar.h"

namespace {

struct Case {
  int32_t entry;
  Date date;
};

void expect_dates(const YearMonthDay& today, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE("entry " + std::to_string(c.entry) + ", today " + std::to_string(today.year) +
                 "-" + std::to_string(today.month) + "-" + std::to_string(today.day));
    EXPECT_EQ(parse_date_entry(c.entry, today), c.date);
  }
}

constexpr YearMonthDay APRIL_15_1997 = {1997, 4, 15};

TEST(ParseDateEntry, EmptyEntryIsToday) {
  expect_dates(APRIL_15_1997, {{0, 19970415}});
  expect_dates({1996, 2, 29}, {{0, 19960229}});
  expect_dates({2010, 12, 31}, {{0, 20101231}});
}

TEST(ParseDateEntry, DayAloneIsInTheCurrentMonth) {
  expect_dates(APRIL_15_1997, {{1, 19970401}, {5, 19970405}, {30, 19970430}, {31, 0}, {32, 0}});
  expect_dates({1997, 5, 2}, {{31, 19970531}});
  expect_dates({1996, 2, 10}, {{29, 19960229}, {30, 0}});
  expect_dates({1997, 2, 10}, {{28, 19970228}, {29, 0}});
}

TEST(ParseDateEntry, MonthAndDayAreInTheCurrentYear) {
  expect_dates(APRIL_15_1997, {
                                  {100, 0},
                                  {101, 0},
                                  {102, 19970102},
                                  {199, 0},
                                  {229, 0},
                                  {400, 0},
                                  {415, 19970415},  // 000415: the year 2000 has no two-digit form
                                  {431, 0},
                                  {1200, 0},
                                  {1230, 19971230},
                                  {1231, 0},
                                  {1299, 0},
                                  {1300, 0},
                              });
}

TEST(ParseDateEntry, TwentyninthOfFebruaryDependsOnlyOnTodaysYear) {
  expect_dates({1996, 4, 15}, {{229, 19960229}});
  expect_dates(APRIL_15_1997, {{229, 0}});
  expect_dates({1996, 4, 15}, {{229, 19960229}});
  expect_dates({2004, 1, 10}, {{229, 20040229}, {5, 20040105}});
}

TEST(ParseDateEntry, TwoDigitYearsFrom01To10AreThisCentury) {
  expect_dates(APRIL_15_1997, {
                                  {10101, 0},
                                  {10102, 20010102},
                                  {10229, 0},
                                  {11301, 0},
                                  {40229, 20040229},
                                  {91231, 20091231},
                                  {101230, 20101230},
                                  {101231, 0},
                              });
}

TEST(ParseDateEntry, TwoDigitYearsFrom92To99AreTheNineties) {
  expect_dates(APRIL_15_1997, {
                                  {101232, 0},
                                  {920101, 0},
                                  {920102, 0},
                                  {941230, 0},
                                  {950102, 19950102},
                                  {960229, 19960229},
                                  {970229, 0},
                                  {991230, 19991230},
                                  {991231, 0},
                                  {991232, 0},
                              });
}

TEST(ParseDateEntry, EightDigitDatesAreNotAForm) {
  expect_dates(APRIL_15_1997, {{19970415, 0}, {20010102, 0}, {1000000, 0}});
}

TEST(ParseDateEntry, NegativeEntriesGiveNoDate) {
  expect_dates(
      APRIL_15_1997,
      {{-1, 0}, {-15, 0}, {-415, 0}, {-19970415, 0}, {std::numeric_limits<int32_t>::min(), 0}});
}

TEST(ParseDateEntry, TodayBefore1995GivesNoDateForTheShortForms) {
  expect_dates({1994, 12, 30}, {{0, 0}, {5, 0}, {1230, 0}, {950102, 19950102}});
  expect_dates({1995, 1, 4}, {{0, 19950104}, {31, 19950131}});
}

}  // namespace
