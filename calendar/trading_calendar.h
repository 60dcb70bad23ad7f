// The trading calendar of a rule set: the law that the rules name answers
// which days the exchange trades and how far it reaches; settlement, the
// business day before and the completed months are worked out here, once for
// every law, over the one date arithmetic of calendar.h. Every function is a
// pure function of its arguments.
#pragma once

#include <cstdint>

#include "calendar/calendar.h"
#include "record/date.h"
#include "rules/rule_set.h"

// The last whole year the calendar reaches: 2080 for the 16-bit day numbers
// of the 1997 calendar, 2099 for the holiday law of each year.
int last_calendar_year(const CalendarRules& rules);

// True if the exchange trades on that day.
bool is_business_day(Date date, const CalendarRules& rules);

// The date itself when it is a business day, else the business day before it.
Date business_day_at_or_before(Date date, const CalendarRules& rules);

// The business day the settlement cycle gives for the trade date (the trade
// date itself never counts).
Date settlement_date(Date trade_date, const CalendarRules& rules);

// Whether the trade date is a business day, and then its settlement date:
// is_business_day and settlement_date together, from one look at the bits.
bool settles_as_business_day(Date trade_date, const CalendarRules& rules, Date& settle_date);

// Months completed from the opening to the closing trade date, whole years
// included: the n-th is complete once the closing date has reached the
// opening date's day of the n-th month on (that month's last day when it is
// shorter), or the business day before it when that day is not one. 0 when
// the closing date is not after the opening.
int32_t completed_months(Date open_trade_date, Date close_trade_date, const CalendarRules& rules);

// The last trade date on which a margin position that falls due `months`
// after its opening trade date may still be closed by its holder (返済期限).
// It falls due (期日) on the opening date's day of the month that many months
// on (that month's last day when it is shorter), or on the business day before
// that day when it is not one; the last day to close is the business day
// before the due date: after it the broker closes the position itself.
Date last_day_to_close(Date open_trade_date, int32_t months, const CalendarRules& rules);

// A typed (or rate-file) number as a date by the rules' date forms,
// completed from today; 0 for anything that is not a date they accept.
Date parse_date_entry(int32_t entry, const YearMonthDay& today, const CalendarRules& rules);
