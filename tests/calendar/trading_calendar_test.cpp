// The calendar of a rule set: each rule set's answers, and the settlement
// cycle read from its data.
#include "calendar/trading_calendar.h"

#include <gtest/gtest.h>

#include "calendar/calendar.h"
#include "calendar/calendar_2026.h"
#include "rules/rules_1997.h"
#include "rules/rules_2026.h"

namespace {

const CalendarRules& OLD = RULES_1997.calendar;
const CalendarRules& NEW = RULES_2026.calendar;

TEST(TradingCalendar, EachRuleSetAnswersByItsOwnCalendar) {
  // Mountain Day, unknown in 1997.
  EXPECT_TRUE(is_business_day(20260811, OLD));
  EXPECT_FALSE(is_business_day(20260811, NEW));
  // 23 December, the Emperor's birthday of the 1997 table, open since 2019.
  EXPECT_FALSE(is_business_day(20261223, OLD));
  EXPECT_TRUE(is_business_day(20261223, NEW));
  // Past the 16-bit day numbers of the 1997 calendar.
  EXPECT_EQ(weekday_of(20991231, NEW), 4);
  EXPECT_EQ(day_count(19950101, 20991231, NEW), day_count_2026(19950101, 20991231));
  EXPECT_EQ(day_count(19970415, 19970520, OLD), 36);
  EXPECT_EQ(parse_date_entry(20251110, {2026, 12, 18}, NEW), 20251110);
  EXPECT_EQ(parse_date_entry(20251110, {2026, 12, 18}, OLD), 0);
  EXPECT_EQ(parse_date_entry(251110, {2026, 12, 18}, OLD), 0);
}

TEST(TradingCalendar, SettlementFollowsTheRuleSetsCycle) {
  struct Case {
    Date trade;
    Date under_1997;
    Date under_2026;
  };
  const Case cases[] = {
      // Friday before the change and Tuesday after it: both on Thursday 07-18
      // under today's rules; Monday 15 July 2019 was Marine Day, unknown in 1997
      {20190712, 20190717, 20190718},
      {20190716, 20190719, 20190718},
      // Golden Week 2026: 3 May a Sunday; 6 May is closed only as today's
      // substitute holiday, so T+3 passes it under 1997 and T+2 skips it
      {20260430, 20260507, 20260507},
      {20260501, 20260508, 20260508},
      // the year end
      {20261230, 20270106, 20270105},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trade);
    EXPECT_EQ(settlement_date(c.trade, OLD), c.under_1997);
    EXPECT_EQ(settlement_date(c.trade, OLD), settlement_date(c.trade));
    EXPECT_EQ(settlement_date(c.trade, NEW), c.under_2026);
  }
}

TEST(TradingCalendar, MonthsCompleteOnTheSameDayOrTheBusinessDayBefore) {
  struct Case {
    Date open;
    Date close;
    int32_t months;
  };
  // Under the 1997 calendar the months are walked with its own business days.
  const Case old_cases[] = {
      {19970117, 19970214, 0},
      {19970117, 19970217, 1},
      // due on Sunday 4 May, itself closed: the business day before is Friday 2 May
      {19970404, 19970502, 1},
      {19970404, 19970501, 0},
      {19970131, 19970228, 1},  // February's last day
      {19960110, 19970310, 14},
  };
  for (const Case& c : old_cases) {
    SCOPED_TRACE(testing::Message() << c.open << " " << c.close);
    EXPECT_EQ(completed_months(c.open, c.close, OLD), c.months);
  }
  EXPECT_EQ(completed_months(20250110, 20260109, NEW), 12);
  EXPECT_EQ(completed_months(20250110, 20260109, NEW), completed_months_2026(20250110, 20260109));
}

}  // namespace
