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
#include "calendar/date_entry.h"
#include "calendar/date_entry_2026.h"
#include "calendar/trading_calendar.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_dates.h"
#include "rules/rules_2026.h"

namespace {

// The last day whose day number still fits 16 bits; past it weekdays and day
// counts are not kept.
constexpr Date LAST_NUMBERED_DAY = 20810914;

// Whatever the number, each function returns.
void run_calendar_on(Date number) {
  volatile int sink = 0;
  sink = sink + day_number(number) + weekday_of(number) + is_business_day(number);
  sink = sink + next_day(number) % 7 + settlement_date(number) % 7;
  sink = sink + day_count(number, 19970415) + day_count(20261220, number);
  // Today's rules, in 32 bits.
  sink = sink + day_number_2026(number) % 7 + weekday_of_2026(number) + is_national_holiday(number);
  sink = sink + is_business_day_2026(number) + next_day_2026(number) % 7;
  sink = sink + previous_day_2026(number) % 7 + settlement_date(number, RULES_2026.calendar) % 7;
  sink = sink + day_count_2026(number, 19970415) % 7 + day_count_2026(20261220, number) % 7;
  sink = sink + completed_months_2026(number, 20261220) % 7;
  sink = sink + completed_months_2026(19970415, number) % 7;
}

// Under today's rules every accepted date lies in the calendar's years, and
// the calendar holds together through the settlement of its last day.
void check_accepted_2026(Date date, int32_t entry, const YearMonthDay& today) {
  FUZZ_CHECK(date >= FIRST_DATE_2026 && date <= LAST_DATE_2026 && is_valid_date(date));
  if (entry == 0) FUZZ_CHECK(date == today.year * 10000 + today.month * 100 + today.day);
  if (entry > 1231) FUZZ_CHECK(date % 1000000 == entry % 1000000);

  const Date next = next_day_2026(date);
  FUZZ_CHECK(next > date && previous_day_2026(next) == date);
  FUZZ_CHECK(day_count_2026(date, next) == 2 && day_count_2026(next, date) == 2);
  FUZZ_CHECK(weekday_of_2026(next) == (weekday_of_2026(date) + 1) % 7);
  const int weekday = weekday_of_2026(date);
  if (weekday == 0 || weekday == 6 || is_national_holiday(date)) {
    FUZZ_CHECK(!is_business_day_2026(date));
  }

  const SettlementCycle& cycle = RULES_2026.calendar.settlement;
  const Date settle = settlement_date(date, RULES_2026.calendar);
  FUZZ_CHECK(settle > date && is_business_day_2026(settle));
  int business_days = 0;
  for (Date day = next_day_2026(date); day <= settle; day = next_day_2026(day)) {
    business_days += is_business_day_2026(day) ? 1 : 0;
  }
  FUZZ_CHECK(business_days == (date < cycle.later_from ? cycle.days : cycle.later_days));
  FUZZ_CHECK(day_count_2026(date, settle) == day_number_2026(settle) - day_number_2026(date) + 1);

  // A year to the day is twelve months, whatever closures lie before it.
  FUZZ_CHECK(completed_months_2026(date, date) == 0);
  const Date year_later = date + 10000;
  if (year_later <= LAST_DATE_2026 && is_valid_date(year_later)) {
    FUZZ_CHECK(completed_months_2026(date, year_later) == 12);
  }
}

void check_accepted(Date date, int32_t entry, const YearMonthDay& today) {
  FUZZ_CHECK(is_valid_date(date));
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
  FUZZ_CHECK(next > date && is_valid_date(next));
  if (next > LAST_NUMBERED_DAY) return;
  FUZZ_CHECK(day_count(date, next) == 2 && day_count(next, date) == 2);
  FUZZ_CHECK(day_count(date, date) == 1);
  FUZZ_CHECK(weekday_of(next) == (weekday_of(date) + 1) % 7);
  const int weekday = weekday_of(date);
  if (weekday == 0 || weekday == 6) FUZZ_CHECK(!is_business_day(date));

  // Settlement: the third business day after, the trade date never counting.
  const Date settle = settlement_date(date);
  FUZZ_CHECK(settle > date && is_business_day(settle));
  if (settle > LAST_NUMBERED_DAY) return;
  int business_days = 0;
  for (Date day = next_day(date); day <= settle; day = next_day(day)) {
    business_days += is_business_day(day) ? 1 : 0;
  }
  FUZZ_CHECK(business_days == 3);
  FUZZ_CHECK(day_count(date, settle) >= 4 && day_count(date, settle) == day_count(settle, date));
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
  const Date date = parse_date_entry(entry, today);
  if (date != 0) check_accepted(date, entry, today);
  const Date date_2026 = parse_date_entry_2026(entry, today);
  if (date_2026 != 0) check_accepted_2026(date_2026, entry, today);
  return 0;
}
