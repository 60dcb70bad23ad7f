#include "calendar/trading_calendar.h"

#include <cstdint>

#include "calendar/calendar.h"
#include "calendar/calendar_2026.h"
#include "calendar/date_entry.h"
#include "calendar/date_entry_2026.h"

namespace {

// Every settlement cycle ends within a month of business days; the bound only
// stops a walk from a date outside the calendar, which must still end.
constexpr int MAX_SETTLEMENT_STEPS = 31;

// The day on which the k-th month since the opening trade date is complete:
// the same day k months on, or that month's last day when it has none; the
// business day before it when it is not a business day.
Date month_completed_on(Date open_trade_date, int64_t k, const CalendarRules& calendar) {
  const int64_t months = open_trade_date / 10000 * 12 + (open_trade_date / 100 % 100 - 1) + k;
  const auto year = static_cast<int32_t>(months / 12);
  const auto month = static_cast<int16_t>(months % 12 + 1);
  const int16_t length = month_length(year, month, calendar);
  const int day = open_trade_date % 100 < length ? open_trade_date % 100 : length;
  Date date = year * 10000 + month * 100 + day;
  // A week of closed days at most stands before any day.
  for (int step = 0; step < 31 && !is_business_day(date, calendar); ++step) {
    date = previous_day(date, calendar);
  }
  return date;
}

// Every month completed by the closing trade date, whole years included.
int64_t completed_months_walked(Date open_trade_date, Date close_trade_date,
                                const CalendarRules& calendar) {
  const auto month_index = [](Date date) { return int64_t{date / 10000} * 12 + date / 100 % 100; };
  // The month after the closing one may already be complete, when its day
  // falls on a closed day that the business day before brings back.
  int64_t k = month_index(close_trade_date) - month_index(open_trade_date) + 1;
  while (k > 0 && month_completed_on(open_trade_date, k, calendar) > close_trade_date) --k;
  return k;
}

}  // namespace

int last_calendar_year(const CalendarRules& rules) {
  switch (rules.law) {
    case CalendarLaw::EXCHANGE_1997:
      return 2080;
    case CalendarLaw::HOLIDAY_LAW_OF_EACH_YEAR:
      return LAST_DATE_2026 / 10000;
  }
  return 0;
}

int16_t weekday_of(Date date, const CalendarRules& rules) {
  switch (rules.law) {
    case CalendarLaw::EXCHANGE_1997:
      return weekday_of(date);
    case CalendarLaw::HOLIDAY_LAW_OF_EACH_YEAR:
      return weekday_of_2026(date);
  }
  return 0;
}

bool is_business_day(Date date, const CalendarRules& rules) {
  switch (rules.law) {
    case CalendarLaw::EXCHANGE_1997:
      return is_business_day(date);
    case CalendarLaw::HOLIDAY_LAW_OF_EACH_YEAR:
      return is_business_day_2026(date);
  }
  return false;
}

Date next_day(Date date, const CalendarRules& rules) {
  switch (rules.law) {
    case CalendarLaw::EXCHANGE_1997:
      return next_day(date);
    case CalendarLaw::HOLIDAY_LAW_OF_EACH_YEAR:
      return next_day_2026(date);
  }
  return 0;
}

Date previous_day(Date date, const CalendarRules& rules) {
  switch (rules.law) {
    case CalendarLaw::EXCHANGE_1997:
      break;
    case CalendarLaw::HOLIDAY_LAW_OF_EACH_YEAR:
      return previous_day_2026(date);
  }
  // The 1997 calendar's own arithmetic, for a real date of its years.
  const int year = date / 10000;
  const int month = date / 100 % 100;
  const int day = date % 100;
  if (day > 1) return date - 1;
  if (month > 1) {
    return year * 10000 + (month - 1) * 100 +
           month_length(static_cast<int16_t>(year), static_cast<int16_t>(month - 1));
  }
  return (year - 1) * 10000 + 1231;
}

int16_t month_length(int32_t year, int16_t month, const CalendarRules& rules) {
  switch (rules.law) {
    case CalendarLaw::EXCHANGE_1997:
      return month_length(static_cast<int16_t>(year), month);
    case CalendarLaw::HOLIDAY_LAW_OF_EACH_YEAR:
      return month_length_2026(year, month);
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

int32_t completed_months(Date open_trade_date, Date close_trade_date, const CalendarRules& rules) {
  switch (rules.law) {
    case CalendarLaw::EXCHANGE_1997:
      break;
    case CalendarLaw::HOLIDAY_LAW_OF_EACH_YEAR:
      return completed_months_2026(open_trade_date, close_trade_date);
  }
  return static_cast<int32_t>(completed_months_walked(open_trade_date, close_trade_date, rules));
}

int32_t day_count(Date a, Date b, const CalendarRules& rules) {
  switch (rules.law) {
    case CalendarLaw::EXCHANGE_1997:
      return day_count(a, b);
    case CalendarLaw::HOLIDAY_LAW_OF_EACH_YEAR:
      return day_count_2026(a, b);
  }
  return 0;
}

Date parse_date_entry(int32_t entry, const YearMonthDay& today, const CalendarRules& rules) {
  switch (rules.date_forms) {
    case DateForms::TWO_DIGIT_YEARS_TO_2010:
      return parse_date_entry(entry, today);
    case DateForms::YEARS_TO_2099:
      return parse_date_entry_2026(entry, today);
  }
  return 0;
}
