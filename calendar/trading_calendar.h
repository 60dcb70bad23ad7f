// The trading calendar of a rule set: each question answered by the
// calendar, settlement cycle and date forms that the rules name. Every
// function is a pure function of its arguments.
#pragma once

#include <cstdint>

#include "record/date.h"
#include "rules/rule_set.h"

// The last whole year the calendar reaches: 2080 for the 16-bit day numbers
// of the 1997 calendar, 2099 for the holiday law of each year.
int last_calendar_year(const CalendarRules& rules);

// 0 = Sunday ... 6 = Saturday.
int16_t weekday_of(Date date, const CalendarRules& rules);

// True if the exchange trades on that day.
bool is_business_day(Date date, const CalendarRules& rules);

// The following and the preceding calendar day.
Date next_day(Date date, const CalendarRules& rules);
Date previous_day(Date date, const CalendarRules& rules);

// Length of the month (1 to 12) of that year.
int16_t month_length(int32_t year, int16_t month, const CalendarRules& rules);

// The business day the settlement cycle gives for the trade date (the trade
// date itself never counts).
Date settlement_date(Date trade_date, const CalendarRules& rules);

// Months completed from the opening to the closing trade date, whole years
// included: the n-th is complete once the closing date has reached the
// opening date's day of the n-th month on (that month's last day when it is
// shorter), or the business day before it when that day is not one.
int32_t completed_months(Date open_trade_date, Date close_trade_date, const CalendarRules& rules);

// Days from the earlier to the later date, both included; equal dates give 1.
int32_t day_count(Date a, Date b, const CalendarRules& rules);

// A typed (or rate-file) number as a date by the rules' date forms,
// completed from today; 0 for anything that is not a date they accept.
Date parse_date_entry(int32_t entry, const YearMonthDay& today, const CalendarRules& rules);
