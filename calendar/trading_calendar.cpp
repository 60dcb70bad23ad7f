#include "calendar/trading_calendar.h"

#include <cstdint>

#include "calendar/calendar.h"
#include "calendar/date_entry.h"

namespace {

// Every settlement cycle ends within a month of business days; the bound only
// stops a walk from a date outside the calendar, which must still end.
constexpr int MAX_SETTLEMENT_STEPS = 31;

}  // namespace

int16_t weekday_of(Date date, const CalendarRules& rules) {
  switch (rules.law) {
    case CalendarLaw::EXCHANGE_1997:
      return weekday_of(date);
  }
  return 0;
}

bool is_business_day(Date date, const CalendarRules& rules) {
  switch (rules.law) {
    case CalendarLaw::EXCHANGE_1997:
      return is_business_day(date);
  }
  return false;
}

Date next_day(Date date, const CalendarRules& rules) {
  switch (rules.law) {
    case CalendarLaw::EXCHANGE_1997:
      return next_day(date);
  }
  return 0;
}

Date settlement_date(Date trade_date, const CalendarRules& rules) {
  const SettlementCycle& cycle = rules.settlement;
  const int days = trade_date < cycle.later_from ? cycle.days : cycle.later_days;
  Date date = trade_date;
  int count = 0;
  for (int step = 0; count < days && step < MAX_SETTLEMENT_STEPS; ++step) {
    date = next_day(date, rules);
    if (is_business_day(date, rules)) ++count;
  }
  return date;
}

int32_t day_count(Date a, Date b, const CalendarRules& rules) {
  switch (rules.law) {
    case CalendarLaw::EXCHANGE_1997:
      return day_count(a, b);
  }
  return 0;
}

Date parse_date_entry(int32_t entry, const YearMonthDay& today, const CalendarRules& rules) {
  switch (rules.date_forms) {
    case DateForms::TWO_DIGIT_YEARS_TO_2010:
      return parse_date_entry(entry, today);
  }
  return 0;
}
