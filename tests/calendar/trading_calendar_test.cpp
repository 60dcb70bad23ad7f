// The calendar of a rule set: each rule set's answers, and the settlement
// cycle read from its data.
#include "calendar/trading_calendar.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "calendar/calendar_1997.h"
#include "calendar/calendar_2026.h"
#include "rules/rules_1997.h"
#include "rules/rules_2026.h"

namespace {

const CalendarRules& OLD = RULES_1997.calendar;
const CalendarRules& NEW = RULES_2026.calendar;

// Each rule set's calendar beside the law it answers from.
struct LawCase {
  const char* name;
  const CalendarRules& rules;
  bool (*law)(Date);
};
const LawCase LAW_CASES[] = {{"1997", OLD, is_business_day_1997},
                             {"2026", NEW, is_business_day_2026}};

// The business day at or before a date, walked back over the law's own days.
Date walked_day_before_by(bool (*law)(Date), Date date) {
  for (int step = 0; step < 31 && !law(date); ++step) date = previous_day(date);
  return date;
}

TEST(TradingCalendar, EachRuleSetAnswersByItsOwnCalendar) {
  // Mountain Day, unknown in 1997.
  EXPECT_TRUE(is_business_day(20260811, OLD));
  EXPECT_FALSE(is_business_day(20260811, NEW));
  // 23 December, the Emperor's birthday of the 1997 table, open since 2019.
  EXPECT_FALSE(is_business_day(20261223, OLD));
  EXPECT_TRUE(is_business_day(20261223, NEW));
  // The reach of each calendar.
  EXPECT_EQ(last_calendar_year(OLD), 2080);
  EXPECT_EQ(last_calendar_year(NEW), 2099);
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
    EXPECT_EQ(settlement_date(c.trade, NEW), c.under_2026);
  }
}

TEST(TradingCalendar, MonthsCompleteOnTheSameDayOrTheBusinessDayBefore) {
  struct Case {
    Date open;
    Date close;
    int32_t months;
  };
  // Under the 1997 calendar the months are counted with its own business days.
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
  // The business day before a closed day, as each calendar closes it.
  EXPECT_EQ(business_day_at_or_before(19970504, OLD), 19970502);
  EXPECT_EQ(business_day_at_or_before(20260506, NEW), 20260501);
  EXPECT_EQ(business_day_at_or_before(20260506, OLD), 20260506);
  EXPECT_EQ(business_day_at_or_before(20270103, NEW), 20261230);
  EXPECT_EQ(completed_months(20250110, 20260109, NEW), 12);
  // 9 January 2026 is a Friday, 10 January a Saturday: under 1997 too.
  EXPECT_EQ(completed_months(20250110, 20260109, OLD), 12);
  EXPECT_EQ(completed_months(19970404, 19970301, OLD), 0);  // closed before the opening
}

// A standard-margin position falls due on the same day six months on (the
// month's last day where it has none), or the business day before where that
// is closed; its last day to close is the business day before that.
TEST(TradingCalendar, TheLastDayToCloseIsTheBusinessDayBeforeTheDueDate) {
  struct Case {
    const char* name;
    Date open;
    Date last_day;
  };
  const Case cases[] = {
      {"due Tuesday 2026-12-15", 20260615, 20261214},
      {"due Tuesday after Sports Day: the Friday before", 20260413, 20261009},
      {"due on the autumnal equinox: Silver Week closes 19 to 23 September, due Friday the 18th",
       20260323, 20260917},
      {"due Sunday 2027-01-03 in the year-end closure: due Wednesday 30 December", 20260703,
       20261229},
      {"due on Greenery Day: Golden Week and Showa Day, due Friday 30 April", 20261104, 20270428},
      {"the 31st to a month of 30 days", 20260331, 20260929},
      {"the 31st to February 28, a Sunday: due Friday the 26th", 20260831, 20270225},
      {"the 31st to a leap February 29, a Tuesday", 20270831, 20280228},
      {"due Monday 2027-06-14: the Friday before", 20261214, 20270611},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(last_day_to_close(c.open, 6, NEW), c.last_day);
  }
}

// The business days, settlement (alone and with the business day) and the
// business day before, against a plain walk over the law's own days, for
// every Date from 1991 into 2105: every real day, and every day beyond its
// month (which a law reads by its own digits), past the ends of the years the
// calendar answers from its table.
TEST(TradingCalendar, EveryDayAnswersAsAWalkOverTheLawsOwnDays) {
  for (const LawCase& c : LAW_CASES) {
    SCOPED_TRACE(c.name);
    // The walks every day's answer used to take, day by day.
    const auto walked_settlement = [&](Date trade_date) {
      const SettlementCycle& cycle = c.rules.settlement;
      const int days = trade_date < cycle.later_from ? cycle.days : cycle.later_days;
      Date date = trade_date;
      for (int count = 0, step = 0; count < days && step < 31; ++step) {
        date = next_day(date);
        if (c.law(date)) ++count;
      }
      return date;
    };
    const auto walked_day_before = [&](Date date) { return walked_day_before_by(c.law, date); };
    for (int32_t year = 1991; year <= 2105; ++year) {
      for (int32_t month = 0; month <= 13; ++month) {
        for (int32_t day = 0; day <= 32; ++day) {
          const Date date = year * 10000 + month * 100 + day;
          ASSERT_EQ(is_business_day(date, c.rules), c.law(date)) << date;
          ASSERT_EQ(settlement_date(date, c.rules), walked_settlement(date)) << date;
          ASSERT_EQ(business_day_at_or_before(date, c.rules), walked_day_before(date)) << date;
          Date settle = 0;
          ASSERT_EQ(settles_as_business_day(date, c.rules, settle), c.law(date)) << date;
          if (c.law(date)) {
            ASSERT_EQ(settle, walked_settlement(date)) << date;
          }
        }
      }
    }
    for (const Date date : {0, -1, 101, INT32_MIN, INT32_MAX, 99991231}) {
      ASSERT_EQ(is_business_day(date, c.rules), c.law(date)) << date;
      ASSERT_EQ(settlement_date(date, c.rules), walked_settlement(date)) << date;
      ASSERT_EQ(business_day_at_or_before(date, c.rules), walked_day_before(date)) << date;
    }
  }
}

// The completed months and the last day to close, which look at the bits
// once, against the months' days and the business days before them walked
// over the law's own days: from every opening date of the calendars' years
// to closing dates a day to forty years on, most of them about a month's
// end or a closure, where a month completes early.
TEST(TradingCalendar, CompletedMonthsAndTheLastDayAnswerAsAWalkOverTheLawsOwnDays) {
  for (const LawCase& c : LAW_CASES) {
    SCOPED_TRACE(c.name);
    const auto walked_day_before = [&](Date date) { return walked_day_before_by(c.law, date); };
    // The months whose business day at or before their day is the closing
    // date or earlier, counted up from none.
    const auto walked_months = [&](Date opening, Date closing) {
      int32_t months = 0;
      while (closing > opening &&
             walked_day_before(date_months_on(parts_of(opening), months + 1)) <= closing) {
        ++months;
      }
      return months;
    };
    for (Date opening = 19950101; opening <= 20791231; opening = next_day(opening)) {
      const Date due = walked_day_before(date_months_on(parts_of(opening), 6));
      ASSERT_EQ(last_day_to_close(opening, 6, c.rules), walked_day_before(previous_day(due)))
          << opening;
      const int32_t shift = opening % 97;
      // Forty years on from every tenth opening date only: the walk is long.
      const int32_t longest = opening % 10 == 0 ? 14600 + shift : 365 + shift;
      for (const int32_t later : {1, 27 + shift % 8, 58 + shift % 8, 365 + shift, longest}) {
        const Date closing = date_of_day_number(day_number(opening) + later);
        ASSERT_EQ(completed_months(opening, closing, c.rules), walked_months(opening, closing))
            << opening << " to " << closing;
      }
    }
  }
}

}  // namespace
