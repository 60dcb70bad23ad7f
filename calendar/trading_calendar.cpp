#include "calendar/trading_calendar.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>

#include "calendar/calendar.h"
#include "calendar/calendar_1997.h"
#include "calendar/calendar_2026.h"
#include "calendar/date_entry.h"
#include "calendar/date_entry_2026.h"

namespace {

// What a calendar law says of its days: of one Date, and of 64 days from a
// day number on at once.
struct LawDays {
  bool (*is_business_day)(Date date);
  uint64_t (*business_days)(int32_t first_day);
};

// Which days a law trades, one bit a day over the day numbers of the years
// every position meets, each word of 64 days taken from the law's own
// business days the first time a day in it is asked about. Settlement and
// the business day before are then a few operations on bits, not a walk
// that works out every day's weekday and holidays afresh; the law stays the
// one definition of its days. The words are filled at most once each and
// read lock-free, so that any thread may ask.
class BusinessDayBits {
 public:
  explicit constexpr BusinessDayBits(LawDays law) : law_(law) {}

  // The days `first` to `first` + 63 as bits, the first day the lowest; false
  // where they pass the table's day numbers.
  bool window(int32_t first, uint64_t& bits) {
    if (first < 0 || first > DAYS - 64) return false;
    const auto index = static_cast<uint32_t>(first) / 64;
    const auto shift = static_cast<uint32_t>(first) % 64;
    bits = word(index) >> shift;
    if (shift != 0) bits |= word(index + 1) << (64 - shift);
    return true;
  }

  // The law's own answer, for a day the bits do not hold.
  bool is_business_day(Date date) const { return law_.is_business_day(date); }

 private:
  // Day numbers 0 to 40,959 (1991-12-31 to 2104-02-20): past both laws'
  // last year and the settlement of its last days.
  static constexpr int32_t WORDS = 640;
  static constexpr int32_t DAYS = WORDS * 64;

  uint64_t word(uint32_t index) {
    const size_t at = index;
    if (!filled_[at].load(std::memory_order_acquire)) fill(at);
    return words_[at].load(std::memory_order_relaxed);
  }

  [[gnu::noinline]] void fill(size_t at) {
    words_[at].store(law_.business_days(static_cast<int32_t>(at) * 64), std::memory_order_relaxed);
    filled_[at].store(true, std::memory_order_release);
  }

  LawDays law_;
  std::array<std::atomic<uint64_t>, WORDS> words_{};
  std::array<std::atomic<bool>, WORDS> filled_{};
};

constinit BusinessDayBits bits_1997{{is_business_day_1997, business_days_1997}};
constinit BusinessDayBits bits_2026{{is_business_day_2026, business_days_2026}};

// What a calendar law contributes: its business days and its reach.
struct Law {
  BusinessDayBits* bits;
  int last_year;

  // No day of a law the rules do not name trades.
  bool is_business_day(Date date) const { return bits != nullptr && bits->is_business_day(date); }
};

Law law_of(const CalendarRules& rules) {
  switch (rules.law) {
    case CalendarLaw::EXCHANGE_1997:
      return {&bits_1997, LAST_YEAR_1997};
    case CalendarLaw::HOLIDAY_LAW_OF_EACH_YEAR:
      return {&bits_2026, LAST_DATE_2026 / 10000};
  }
  return {nullptr, 0};
}

// The last year whose every day a Date holds.
constexpr int32_t LAST_DATE_YEAR = 214747;

// The real date `distance` days from a real date whose day number is `day`,
// past its month's 28th: within its month or in the month either side by its
// digits, else by the day number.
[[gnu::noinline]] Date date_across_month(Date date, int32_t day, int distance) {
  const int day_of_month = date % 100 + distance;
  const int32_t year = date / 10000;
  const int month = date / 100 % 100;
  if (day_of_month > 28) {
    const int length = month_length(year, static_cast<int16_t>(month));
    if (day_of_month <= length) return date + distance;
    // A day of the next month that every month has, within a Date's years.
    const int next_day = day_of_month - length;
    if (next_day <= 28 && year < LAST_DATE_YEAR) {
      return month == 12 ? (year + 1) * 10000 + 100 + next_day : (date / 100 + 1) * 100 + next_day;
    }
  } else if (year >= 1) {
    const int32_t before_year = month == 1 ? year - 1 : year;
    const int before_month = month == 1 ? 12 : month - 1;
    const int before_day =
        month_length(before_year, static_cast<int16_t>(before_month)) + day_of_month;
    if (before_day >= 1) return before_year * 10000 + before_month * 100 + before_day;
  }
  return date_of_day_number(day + distance);
}

// The real date `distance` days from a real date whose day number is `day`.
Date date_at_distance(Date date, int32_t day, int distance) {
  const int day_of_month = date % 100 + distance;
  if (day_of_month >= 1 && day_of_month <= 28) return date + distance;
  return date_across_month(date, day, distance);
}

// The longest run of closed days a walk to a business day may meet (ten in
// 2019; every settlement cycle ends within it); the bound only stops a walk
// from a date outside the calendar, which must still end.
constexpr int MAX_CLOSED_DAYS = 31;

// The business day at or before a real day from the bits, by day numbers;
// false where the bits do not reach it.
bool business_day_from_bits(const Law& law, int32_t day, int32_t& before) {
  uint64_t bits = 0;
  // The day itself is the highest bit.
  if (law.bits == nullptr || !law.bits->window(day - 63, bits) || bits == 0) return false;
  const int back = std::countl_zero(bits);
  before = day - back;
  return back < MAX_CLOSED_DAYS;
}

// The business day at or before the date by the law's own days, one day
// after another (a law reads a Date's own digits).
Date walked_back(const Law& law, Date date) {
  for (int step = 0; step < MAX_CLOSED_DAYS && !law.is_business_day(date); ++step) {
    date = previous_day(date);
  }
  return date;
}

// The business day at or before the date, by its day number.
int32_t business_day_number_at_or_before(const Law& law, Date date) {
  int32_t day = 0;
  if (real_day_number(date, day)) {
    int32_t before = 0;
    if (business_day_from_bits(law, day, before)) return before;
  }
  return day_number(walked_back(law, date));
}

// The day number of the day on which the n-th month after the opening is
// complete.
int32_t month_completed_on(const Law& law, const YearMonthDay& opening, int32_t months) {
  return business_day_number_at_or_before(law, date_months_on(opening, months));
}

}  // namespace

int last_calendar_year(const CalendarRules& rules) { return law_of(rules).last_year; }

bool is_business_day(Date date, const CalendarRules& rules) {
  const Law law = law_of(rules);
  uint64_t bits = 0;
  int32_t day = 0;
  if (law.bits != nullptr && real_day_number(date, day) && law.bits->window(day, bits)) {
    return (bits & 1) != 0;
  }
  return law.is_business_day(date);
}

Date business_day_at_or_before(Date date, const CalendarRules& rules) {
  const Law law = law_of(rules);
  int32_t day = 0;
  if (real_day_number(date, day)) {
    int32_t before = 0;
    if (business_day_from_bits(law, day, before)) return date_at_distance(date, day, before - day);
  }
  return walked_back(law, date);
}

Date settlement_date(Date trade_date, const CalendarRules& rules) {
  const Law law = law_of(rules);
  const SettlementCycle& cycle = rules.settlement;
  const int days = trade_date < cycle.later_from ? cycle.days : cycle.later_days;
  // The days after the trade date are real dates whatever the Date, so their
  // bits answer for any trade date.
  uint64_t bits = 0;
  int32_t trade_day = 0;
  const bool real = real_day_number(trade_date, trade_day);
  if (law.bits != nullptr && days >= 1 && days <= 64 && law.bits->window(trade_day + 1, bits)) {
    for (int found = 1; found < days; ++found) bits &= bits - 1;
    if (bits != 0) {
      const int distance = std::countr_zero(bits) + 1;
      if (distance <= MAX_CLOSED_DAYS) {
        return real ? date_at_distance(trade_date, trade_day, distance)
                    : date_of_day_number(trade_day + distance);
      }
    }
  }
  Date date = trade_date;
  int count = 0;
  for (int step = 0; count < days && step < MAX_CLOSED_DAYS; ++step) {
    date = next_day(date);
    if (law.is_business_day(date)) ++count;
  }
  return date;
}

bool settles_as_business_day(Date trade_date, const CalendarRules& rules, Date& settle_date) {
  const Law law = law_of(rules);
  const SettlementCycle& cycle = rules.settlement;
  const int days = trade_date < cycle.later_from ? cycle.days : cycle.later_days;
  uint64_t bits = 0;
  int32_t day = 0;
  if (law.bits != nullptr && days >= 1 && real_day_number(trade_date, day)) {
    if (law.bits->window(day, bits)) {
      if ((bits & 1) == 0) return false;
      // The days after the trade date.
      bits >>= 1;
      for (int found = 1; found < days && bits != 0; ++found) bits &= bits - 1;
      const int distance = bits != 0 ? std::countr_zero(bits) + 1 : MAX_CLOSED_DAYS + 1;
      if (distance <= MAX_CLOSED_DAYS) {
        settle_date = date_at_distance(trade_date, day, distance);
        return true;
      }
    }
  }
  if (!is_business_day(trade_date, rules)) return false;
  settle_date = settlement_date(trade_date, rules);
  return true;
}

int32_t completed_months(Date open_trade_date, Date close_trade_date, const CalendarRules& rules) {
  int32_t closing_day = 0;
  const bool closing_is_real = real_day_number(close_trade_date, closing_day);
  if (closing_day <= day_number(open_trade_date)) return 0;
  const Law law = law_of(rules);
  const YearMonthDay opening = parts_of(open_trade_date);
  // A month is complete by the closing date when its day comes before the
  // first business day after it: the business day at or before that day is
  // then the closing date or earlier. One look at the bits finds that
  // business day; the months before its month are complete, and its own
  // month where the opening's day (the month's last where it is shorter)
  // comes before it.
  uint64_t bits = 0;
  if (law.bits != nullptr && closing_is_real && law.bits->window(closing_day + 1, bits) &&
      bits != 0 && std::countr_zero(bits) < MAX_CLOSED_DAYS) {
    const YearMonthDay next =
        parts_of(date_at_distance(close_trade_date, closing_day, std::countr_zero(bits) + 1));
    int day = opening.day;
    if (day > 28) {
      const int length = month_length(next.year, static_cast<int16_t>(next.month));
      if (day > length) day = length;
    }
    const int64_t months = (int64_t{next.year} - opening.year) * 12 + next.month - opening.month -
                           (day < next.day ? 0 : 1);
    return months > 0 ? static_cast<int32_t>(months) : 0;
  }
  // A month can be complete up to a closure before its day, so the count may
  // run one past the calendar months between the two dates; the month before
  // the closing one is always complete, so no more than three are tried. The
  // count is within some five million months whatever the two Dates.
  const YearMonthDay closing = parts_of(close_trade_date);
  const auto most = static_cast<int32_t>((int64_t{closing.year} - opening.year) * 12 +
                                         closing.month - opening.month + 1);
  for (int32_t months = most; months > 0 && months > most - 3; --months) {
    if (month_completed_on(law, opening, months) <= closing_day) return months;
  }
  return 0;
}

// The rule as the brokers publish it for standard margin: SBI証券, 「返済期限」
// (search.sbisec.co.jp/v2/popwin/help/trade_stock_11_07.html): the business
// day before the sixth month's same-date day (the month's last day where it
// has none), two business days before where that day is a holiday; 野村證券
// FAQ 「オンライン信用取引の建玉の決済期日はいつですか?」 (faq.nomura.co.jp); 内藤証券,
// 「信用取引 返済」 (naito-sec.co.jp/japan/margin/repayment.html), where the
// broker closes it on the due date.
Date last_day_to_close(Date open_trade_date, int32_t months, const CalendarRules& rules) {
  const Law law = law_of(rules);
  const Date day_of_month = date_months_on(parts_of(open_trade_date), months);
  // The due date is the day the last of those months is complete, the
  // business day at or before that day; the last day to close is the
  // business day before it: the second one at or before that day, in one
  // look at the bits.
  uint64_t bits = 0;
  int32_t day = 0;
  if (law.bits != nullptr && real_day_number(day_of_month, day)) {
    // The day itself is the highest bit.
    if (law.bits->window(day - 63, bits) && bits != 0) {
      const int to_due = std::countl_zero(bits);
      bits &= ~(uint64_t{1} << (63 - to_due));
      if (bits != 0 && to_due < MAX_CLOSED_DAYS) {
        const int back = std::countl_zero(bits);
        if (back - to_due - 1 < MAX_CLOSED_DAYS) return date_at_distance(day_of_month, day, -back);
      }
    }
  }
  const Date due = business_day_at_or_before(day_of_month, rules);
  return business_day_at_or_before(previous_day(due), rules);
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
