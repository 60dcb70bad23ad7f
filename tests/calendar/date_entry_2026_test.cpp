#include "calendar/date_entry_2026.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "calendar/date_entry.h"

namespace {

struct Case {
  int32_t entry;
  Date date;
};

void expect_dates(const YearMonthDay& today, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE("entry " + std::to_string(c.entry) + ", today " + std::to_string(today.year) +
                 "-" + std::to_string(today.month) + "-" + std::to_string(today.day));
    EXPECT_EQ(parse_date_entry_2026(c.entry, today), c.date);
  }
}

constexpr YearMonthDay DECEMBER_20_2026 = {2026, 12, 20};

TEST(ParseDateEntry2026, ShortFormsAreCompletedFromToday) {
  expect_dates(DECEMBER_20_2026, {
                                     {0, 20261220},
                                     {1, 20261201},
                                     {31, 20261231},
                                     {32, 0},
                                     {101, 0},
                                     {102, 20260102},
                                     {229, 0},
                                     {415, 20260415},  // 000415: the year 2000 has no short form
                                     {431, 0},
                                     {1230, 20261230},
                                     {1231, 0},
                                     {1300, 0},
                                 });
  expect_dates({2028, 2, 10}, {{229, 20280229}, {29, 20280229}, {30, 0}});
  expect_dates({2026, 11, 5}, {{31, 0}, {30, 20261130}});
}

TEST(ParseDateEntry2026, TwoDigitYearsRunFrom1992To2091) {
  expect_dates(DECEMBER_20_2026,
               {
                   {10101, 0},         {10102, 20010102},  {11231, 20011231},  {40229, 20040229},
                   {10229, 0},         {101231, 20101231},  // the 1997 rules stop at 2010
                   {110104, 20110104}, {251220, 20251220},  // last year
                   {251301, 0},        {250229, 0},        {911230, 20911230}, {911231, 0},
                   {920101, 0},        {920102, 0},  // 1992 to 1994: before the calendar
                   {941230, 0},        {950102, 19950102}, {991230, 19991230}, {991231, 0},
                   {992000, 0},
               });
}

TEST(ParseDateEntry2026, WholeDatesRunFrom1995To2099) {
  expect_dates(DECEMBER_20_2026, {
                                     {19941231, 0},
                                     {19950101, 19950101},
                                     {19970415, 19970415},
                                     {20000229, 20000229},
                                     {20250229, 0},
                                     {20261232, 0},
                                     {20261301, 0},
                                     {20260001, 0},
                                     {20260100, 0},
                                     {20991231, 20991231},
                                     {21000101, 0},
                                     {1000000, 0},
                                     {9999999, 0},
                                     {99991231, 0},
                                 });
}

// The calendar holds from 1995 to 2099: a clock outside those years gives
// no date through the forms that take today's year.
TEST(ParseDateEntry2026, TodayOutsideTheCalendarGivesNoShortDate) {
  expect_dates({1994, 12, 30}, {{0, 0}, {5, 0}, {1230, 0}, {950102, 19950102}});
  expect_dates({2100, 1, 5}, {{0, 0}, {5, 0}, {1230, 0}, {20991230, 20991230}});
  expect_dates({2099, 12, 31}, {{0, 20991231}, {1230, 20991230}});
}

TEST(ParseDateEntry2026, NegativeAndExtremeEntriesGiveNoDate) {
  expect_dates(DECEMBER_20_2026, {
                                     {-1, 0},
                                     {-20261220, 0},
                                     {std::numeric_limits<int32_t>::min(), 0},
                                     {std::numeric_limits<int32_t>::max(), 0},
                                 });
  expect_dates({std::numeric_limits<int>::max(), 12, 31}, {{0, 0}, {31, 0}, {1230, 0}});
}

// The 1997 forms are left as they were.
TEST(ParseDateEntry2026, The1997FormsStayAsTheyWere) {
  constexpr YearMonthDay APRIL_15_1997 = {1997, 4, 15};
  EXPECT_EQ(parse_date_entry(19970415, APRIL_15_1997), 0);
  EXPECT_EQ(parse_date_entry(110104, APRIL_15_1997), 0);
  EXPECT_EQ(parse_date_entry_2026(19970415, APRIL_15_1997), 19970415);
  EXPECT_EQ(parse_date_entry_2026(110104, APRIL_15_1997), 20110104);
}

}  // namespace
