// Any 32-bit number as a typed date, and as a Date handed to the calendar,
// under the 1997 rules and under today's: nothing undefined, and for every
// date accepted, a calendar that holds together.
//
// Input: four bytes of the number (little-endian), then three bytes from
// which today is made.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "calendar/calendar.h"
#include "calendar/calendar_2026.h"
#include "calendar/trading_calendar.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_dates.h"
#include "rules/rules_1997.h"
#include "rules/rules_2026.h"

namespace {

// Whatever the number, each function returns.
void run_calendar_on(Date number) {
  volatile int sink = 0;
  sink = sink + day_number(number) % 7 + weekday_of(number) + parts_of(number).day;
  sink = sink + next_day(number) % 7 + previous_day(number) % 7;
  sink = sink + day_count(number, 19970415) % 7 + day_count(20261220, number) % 7;
  sink = sink + is_national_holiday(number);
  for (const RuleSet* rules : {&RULES_1997, &RULES_2026}) {
    const CalendarRules& calendar = rules->calendar;
    sink = sink + is_business_day(number, calendar) + settlement_date(number, calendar) % 7;
    sink = sink + business_day_at_or_before(number, calendar) % 7;
    sink = sink + completed_months(number, 20261220, calendar) % 7;
    sink = sink + completed_months(19970415, number, calendar) % 7;
  }
}

// Every date written out lies in the calendar's years (today's rules keep the
// short forms to them too), and the calendar holds together through the
// settlement of the date.
void check_accepted(Date date, int32_t entry, const YearMonthDay& today, const RuleSet& rules) {
  const CalendarRules& calendar = rules.calendar;
  FUZZ_CHECK(is_valid_date(date));
  if (entry > 1231) FUZZ_CHECK(date / 10000 <= last_calendar_year(calendar));
  if (&rules == &RULES_2026) FUZZ_CHECK(date >= FIRST_DATE_2026 && date <= LAST_DATE_2026);
  if (entry == 0) {
    FUZZ_CHECK(date == today.year * 10000 + today.month * 100 + today.day);
  } else if (entry <= 31) {
    FUZZ_CHECK(date == today.year * 10000 + today.month * 100 + entry);
  } else if (entry <= 1231) {
    FUZZ_CHECK(date == today.year * 10000 + entry);
  }
  // Only whole dates written out stand for themselves.
  if (entry > 1231) FUZZ_CHECK(date % 1000000 == entry % 1000000);

  const Date next = next_day(date);
  FUZZ_CHECK(next > date && is_valid_date(next) && previous_day(next) == date);
  FUZZ_CHECK(day_count(date, next) == 2 && day_count(next, date) == 2);
  FUZZ_CHECK(day_count(date, date) == 1);
  FUZZ_CHECK(weekday_of(next) == (weekday_of(date) + 1) % 7);
  const int weekday = weekday_of(date);
  if (weekday == 0 || weekday == 6) FUZZ_CHECK(!is_business_day(date, calendar));
  if (&rules == &RULES_2026 && is_national_holiday(date)) {
    FUZZ_CHECK(!is_business_day(date, calendar));
  }
  const Date before = business_day_at_or_before(date, calendar);
  FUZZ_CHECK(before <= date && is_business_day(before, calendar));
  if (is_business_day(date, calendar)) FUZZ_CHECK(before == date);

  // Settlement: the cycle's business days after, the trade date never counting.
  const SettlementCycle& cycle = calendar.settlement;
  const Date settle = settlement_date(date, calendar);
  FUZZ_CHECK(settle > date && is_business_day(settle, calendar));
  // The checks take both from one look.
  Date settle_of_business_day = 0;
  const bool business = settles_as_business_day(date, calendar, settle_of_business_day);
  FUZZ_CHECK(business == is_business_day(date, calendar));
  if (business) FUZZ_CHECK(settle_of_business_day == settle);
  int business_days = 0;
  for (Date day = next_day(date); day <= settle; day = next_day(day)) {
    business_days += is_business_day(day, calendar) ? 1 : 0;
  }
  FUZZ_CHECK(business_days == (date < cycle.later_from ? cycle.days : cycle.later_days));
  FUZZ_CHECK(day_count(date, settle) == day_number(settle) - day_number(date) + 1);

  // A year to the day is twelve months, whatever closures lie before it.
  FUZZ_CHECK(completed_months(date, date, calendar) == 0);
  const Date year_later = date + 10000;
  if (year_later / 10000 <= last_calendar_year(calendar) && is_valid_date(year_later)) {
    FUZZ_CHECK(completed_months(date, year_later, calendar) == 12);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 7) return 0;
  uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | data[i];
  int32_t entry;
  std::memcpy(&entry, &bits, sizeof entry);
  const YearMonthDay today = today_from(data[4], data[5], data[6]);

  run_calendar_on(entry);
  for (const RuleSet* rules : {&RULES_1997, &RULES_2026}) {
    const Date date = parse_date_entry(entry, today, rules->calendar);
    if (date != 0) check_accepted(date, entry, today, *rules);
  }
  return 0;
}
