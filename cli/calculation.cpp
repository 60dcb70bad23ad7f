#include "cli/calculation.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "calendar/calendar.h"
#include "calendar/trading_calendar.h"
#include "charges/account_figures.h"
#include "charges/position_calc.h"
#include "charges/price_steps.h"

namespace {

// Dates written out in full are taken from 1995, as typed ones are, and only
// as far as the calendar reaches: the 16-bit day numbers from 1992 of the
// 1997 calendar, the holiday law up to 2099 of today's.
constexpr int FIRST_YEAR = 1995;

Date full_date(int32_t year, int32_t month, int32_t day, const CalendarRules& calendar) {
  if (year < FIRST_YEAR || year > last_calendar_year(calendar) || !is_real_day(year, month, day)) {
    return 0;
  }
  return year * 10000 + month * 100 + day;
}

// The value of a digit, or 10 and more for any other character.
uint32_t digit_of(char c) { return static_cast<uint32_t>(static_cast<unsigned char>(c)) - '0'; }

bool all_digits(std::string_view text) {
  for (const char c : text) {
    if (digit_of(c) > 9) return false;
  }
  return !text.empty();
}

int64_t digits_value(std::string_view digits) {
  int64_t value = 0;
  for (const char c : digits) value = value * 10 + digit_of(c);
  return value;
}

// What parse_count takes past plain digits: digits grouped by commas, or as
// many as pass the largest number. Out of line, so that the plain digits'
// path saves no registers.
[[gnu::noinline]] bool parse_grouped_count(std::string_view text, int64_t& number) {
  if (text.empty()) return false;
  // Commas only between groups of three digits, the first of one to three.
  const size_t first_comma = text.find(',');
  if (first_comma != text.npos) {
    if (first_comma == 0 || first_comma > 3) return false;
    for (size_t i = first_comma; i < text.size(); i += 4) {
      if (text[i] != ',' || text.size() - i < 4) return false;
    }
  }
  constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
  int64_t value = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ',' && first_comma != text.npos && (i - first_comma) % 4 == 0) continue;
    const uint32_t digit = digit_of(text[i]);
    if (digit > 9) return false;
    value = value > (MAX - digit) / 10 ? MAX : value * 10 + digit;
  }
  number = value;
  return true;
}

}  // namespace

bool parse_count(std::string_view text, int64_t& number) {
  // Up to 18 plain digits, the common case, cannot pass the largest number.
  if (!text.empty() && text.size() <= 18) {
    int64_t value = 0;
    const char* at = text.data();
    const char* const end = at + text.size();
    for (uint32_t digit = 0; at < end && (digit = digit_of(*at)) <= 9; ++at) {
      value = value * 10 + digit;
    }
    if (at == end) {
      number = value;
      return true;
    }
  }
  return parse_grouped_count(text, number);
}

namespace {

// A price with a point and its tenth; out of line, as parse_grouped_count is.
[[gnu::noinline]] bool parse_price_with_point(std::string_view text, const RuleSet& rules,
                                              Price& price) {
  const size_t point = text.find('.');
  int64_t whole = 0;
  if (point == text.npos || !parse_count(text.substr(0, point), whole)) return false;
  const std::string_view fraction = text.substr(point + 1);
  return price_of_entry(whole, &fraction, rules, price);
}

}  // namespace

bool parse_price_text(std::string_view text, const RuleSet& rules, Price& price) {
  // A whole number of yen, as a count is written; or with a point and its
  // tenth where the rules take one.
  int64_t whole = 0;
  if (parse_count(text, whole)) return price_of_entry(whole, nullptr, rules, price);
  return parse_price_with_point(text, rules, price);
}

bool parse_sen(std::string_view text, Sen& sen) {
  const size_t point = text.find('.');
  int64_t whole = 0;
  if (!parse_count(text.substr(0, point), whole)) return false;
  int64_t hundredths = 0;
  if (point != text.npos) {
    const std::string_view fraction = text.substr(point + 1);
    if (fraction.empty() || fraction.size() > 2 || !all_digits(fraction)) return false;
    hundredths = digits_value(fraction) * (fraction.size() == 1 ? 10 : 1);
  }
  constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
  sen = whole > (MAX - hundredths) / 100 ? MAX : whole * 100 + hundredths;
  return true;
}

bool parse_signed_count(std::string_view text, int64_t& number) {
  const bool negative = text.starts_with('-');
  if (!parse_count(negative ? text.substr(1) : text, number)) return false;
  if (negative) number = -number;
  return true;
}

namespace {

// A date as the form's date field takes it, or YYYYMMDD; out of line, as
// parse_grouped_count is.
[[gnu::noinline]] Date parse_typed_date(std::string_view text, const YearMonthDay& today,
                                        const RuleSet& rules) {
  if (!all_digits(text)) return 0;
  if (text.size() == 8) {
    const int64_t value = digits_value(text);
    return full_date(static_cast<int32_t>(value / 10000), static_cast<int32_t>(value / 100 % 100),
                     static_cast<int32_t>(value % 100), rules.calendar);
  }
  int64_t number = 0;
  parse_count(text, number);
  return date_of_entry(number, today, rules);
}

// The eight digits of YYYY-MM-DD as the bytes of one word, the year's first
// digit lowest, each less '0'.
uint64_t iso_digits(const char* d) {
  uint32_t year;
  uint16_t month;
  uint16_t day;
  std::memcpy(&year, d, 4);
  std::memcpy(&month, d + 5, 2);
  std::memcpy(&day, d + 8, 2);
  if constexpr (std::endian::native == std::endian::big) {
    year = __builtin_bswap32(year);
    month = __builtin_bswap16(month);
    day = __builtin_bswap16(day);
  }
  constexpr uint64_t ZEROS = 0x0101'0101'0101'0101 * '0';
  return (year | uint64_t{month} << 32 | uint64_t{day} << 48) - ZEROS;
}

// Whether every byte of the word is a digit's value, 0 to 9: a byte above 9
// reaches its top bit with 0x76 added, one above 0x7F has it already, and
// one below '0' took it in the subtraction of iso_digits. A carry or a
// borrow leaves the byte it comes from marked.
bool all_digit_values(uint64_t digits) {
  constexpr uint64_t ONES = 0x0101'0101'0101'0101;
  return (((digits + ONES * 0x76) | digits) & ONES * 0x80) == 0;
}

}  // namespace

Date parse_date_text(std::string_view text, const YearMonthDay& today, const RuleSet& rules) {
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    const uint64_t digits = iso_digits(text.data());
    if (all_digit_values(digits)) {
      // Each pair of digits as one number, in the low byte of its 16 bits:
      // the year's two, the month and the day.
      const uint64_t pairs = (digits * 10 + (digits >> 8)) & 0x00FF'00FF'00FF'00FF;
      return full_date(static_cast<int32_t>((pairs & 0xFF) * 100 + (pairs >> 16 & 0xFF)),
                       static_cast<int32_t>(pairs >> 32 & 0xFF), static_cast<int32_t>(pairs >> 48),
                       rules.calendar);
    }
  }
  return parse_typed_date(text, today, rules);
}

namespace {

// A refusal is set on the calculation being worked out, which is returned
// as it stands: the field that the form's walk would refuse, and why.
void refuse(Calculation& c, InputField field, std::string_view value, std::string reason) {
  c.field = field;
  c.value = value;
  c.reason = std::move(reason);
}

void refuse(Calculation& c, InputField field, std::string_view value, Refusal refusal,
            const RuleSet& rules, Date date = 0) {
  refuse(c, field, value, refusal_reason(refusal, date, rules.amount_limit(), 0, rules.share_unit));
}

// A price refused, with the step of its band where it is off its step.
void refuse_price(Calculation& c, InputField field, std::string_view value, Refusal refusal,
                  Price price, const PriceSteps& steps, const RuleSet& rules) {
  refuse(c, field, value, refusal_reason(refusal, 0, rules.amount_limit(), step_at(steps, price)));
}

// Calls take(item, index) for each item of a list apart by ';' (none for an
// empty list) until one returns false; false then.
template <typename Take>
bool each_item(std::string_view list, Take take) {
  if (list.empty()) return true;
  size_t start = 0;
  for (int32_t index = 0;; ++index) {
    size_t end = list.find(';', start);
    if (end == list.npos) end = list.size();
    if (!take(list.substr(start, end - start), index)) return false;
    if (end == list.size()) return true;
    start = end + 1;
  }
}

constexpr int64_t LIMIT = MAX_CONTRACT_AMOUNT;
const std::string LIMIT_TEXT = "1,000,000,000 yen";

// The hold's inputs, after the position's own: false with the refusal set
// where one is refused.
bool read_hold(const PositionText& text, Calculation& c, const RuleSet& rules,
               const YearMonthDay& today) {
  const Position& p = c.position;
  HoldInputs& hold = c.position.hold;
  const auto refuse = [&c](InputField field, std::string_view value, std::string reason) {
    ::refuse(c, field, value, std::move(reason));
    return false;
  };
  const bool dates_read = each_item(text.record_dates, [&](std::string_view item, int32_t) {
    if (hold.record_date_count == MAX_RECORD_DATES) {
      return refuse(InputField::RECORD_DATE, item,
                    "more than " + std::to_string(MAX_RECORD_DATES) + " record dates");
    }
    const Date date = parse_date_text(item, today, rules);
    if (date == 0) return refuse(InputField::RECORD_DATE, item, "not a date");
    if (date < rules.hold.first_record_date) {
      // Before it the last day with rights was a business day earlier than
      // the settlement cycle gives, which the calendar does not model.
      return refuse(InputField::RECORD_DATE, item,
                    "before " + iso_date(rules.hold.first_record_date) +
                        ", whose last day with rights is not known");
    }
    if (hold.record_date_count > 0 && date <= hold.record_dates[hold.record_date_count - 1].date) {
      return refuse(InputField::RECORD_DATE, item, "not after the record date before it");
    }
    // No dividend until one is read for it.
    hold.record_dates[hold.record_date_count++] = {date, 0};
    return true;
  });
  if (!dates_read) return false;
  // Each dividend is that of the record date in the same place; one left
  // out or empty is none.
  const int64_t limit_a_share = hold_limit_a_share(p.shares);
  int64_t dividend_total = 0;
  const bool dividends_read = each_item(text.dividends, [&](std::string_view item, int32_t i) {
    if (i >= hold.record_date_count) {
      return refuse(InputField::DIVIDEND, item,
                    hold.record_date_count == 0 ? "without a record date"
                                                : "more dividends than record dates");
    }
    Sen dividend = 0;
    if (!item.empty() && !parse_sen(item, dividend)) {
      return refuse(InputField::DIVIDEND, item, "not a number");
    }
    // The sum of them all stays within the limit, and so every figure.
    dividend_total = dividend > limit_a_share ? limit_a_share + 1 : dividend_total + dividend;
    if (dividend_total > limit_a_share) {
      return refuse(InputField::DIVIDEND, item, "the dividends would pass " + LIMIT_TEXT);
    }
    hold.record_dates[i].dividend = dividend;
    return true;
  });
  if (!dividends_read) return false;
  if (!text.premium.empty()) {
    if (!parse_sen(text.premium, hold.premium)) {
      return refuse(InputField::PREMIUM, text.premium, "not a number");
    }
    if (p.margin == MarginKind::GENERAL) {
      return refuse(InputField::PREMIUM, text.premium, "general margin pays no premium charge");
    }
    if (hold.premium > limit_a_share) {
      return refuse(InputField::PREMIUM, text.premium,
                    "the premium charge would pass " + LIMIT_TEXT);
    }
    hold.premium_given = true;
  }
  if (!text.deposit.empty()) {
    int64_t deposit = 0;
    if (!parse_count(text.deposit, deposit)) {
      return refuse(InputField::DEPOSIT, text.deposit, "not a number");
    }
    if (deposit > LIMIT) return refuse(InputField::DEPOSIT, text.deposit, "above " + LIMIT_TEXT);
    hold.deposit_given = true;
    hold.deposit = static_cast<Yen>(deposit);
  }
  hold.maintenance = rules.hold.default_maintenance;
  if (!text.maintenance.empty()) {
    Sen hundredths = 0;
    if (!parse_sen(text.maintenance, hundredths)) {
      return refuse(InputField::MAINTENANCE, text.maintenance, "not a number");
    }
    if (hundredths <= 0 || hundredths > 100 * 100) {
      return refuse(InputField::MAINTENANCE, text.maintenance,
                    "not a percentage above 0 up to 100");
    }
    hold.maintenance_given = true;
    hold.maintenance = static_cast<int32_t>(hundredths);
  }
  if (!text.ytd_profit.empty()) {
    int64_t profit = 0;
    if (!parse_signed_count(text.ytd_profit, profit)) {
      return refuse(InputField::YTD_PROFIT, text.ytd_profit, "not a number");
    }
    if (profit > LIMIT || profit < -LIMIT) {
      return refuse(InputField::YTD_PROFIT, text.ytd_profit,
                    "beyond " + LIMIT_TEXT + " either way");
    }
    hold.ytd_profit_given = true;
    hold.ytd_profit = static_cast<Yen>(profit);
  }
  return true;
}

// Works the calculation out in place, or stops at its refusal.
void work_out(const PositionText& text, const RateTable& rates, const RuleSet& rules,
              const YearMonthDay& today, const SearchPremises* premises, Calculation& c) {
  Position& p = c.position;
  if (text.side == "buy") {
    p.side = SIDE_BUY;
  } else if (text.side == "sell") {
    p.side = SIDE_SELL;
  } else {
    return refuse(c, InputField::SIDE, text.side, "not buy or sell");
  }

  // The terms of the whole position, as the form has them before its walk.
  if (rules.margin.terms_named) {
    if (!text.margin.empty()) {
      const MarginKind* margin = value_named(MARGIN_KINDS, text.margin);
      if (margin == nullptr) {
        return refuse(c, InputField::MARGIN, text.margin,
                      "not " + names_of(MARGIN_KINDS, ", ", " or "));
      }
      p.margin = *margin;
    }
    if (!text.ticks.empty()) {
      const TickTable* ticks = value_named(TICK_TABLES, text.ticks);
      if (ticks == nullptr) {
        return refuse(c, InputField::TICKS, text.ticks,
                      "not " + names_of(TICK_TABLES, ", ", " or "));
      }
      p.ticks = *ticks;
    }
  }

  // The fields in the order the form walks them, each by the form's check.
  const Date open_date = parse_date_text(text.open_date, today, rules);
  const TradeDateCheck open_check = check_open_trade_date(open_date, rates, rules);
  if (open_check.refusal != Refusal::NONE) {
    return refuse(c, InputField::OPEN_DATE, text.open_date, open_check.refusal, rules, open_date);
  }
  p.open_trade_date = open_date;
  p.open_settle_date = open_check.settle_date;

  const PriceSteps& steps = price_steps_of(p, rules);
  Price open_price;
  if (!parse_price_text(text.open_price, rules, open_price)) {
    return refuse(c, InputField::OPEN_PRICE, text.open_price, Refusal::NOT_A_NUMBER, rules);
  }
  if (const Refusal r = check_open_price(open_price, steps, rules); r != Refusal::NONE) {
    return refuse_price(c, InputField::OPEN_PRICE, text.open_price, r, open_price, steps, rules);
  }
  p.open_price = open_price;

  int64_t typed_shares = 0;
  if (!text.shares.empty() && !parse_count(text.shares, typed_shares)) {
    return refuse(c, InputField::SHARES, text.shares, Refusal::NOT_A_NUMBER, rules);
  }
  const int64_t shares = shares_of_entry(typed_shares, rules);
  if (const Refusal r = check_shares(shares, p.open_price, rules); r != Refusal::NONE) {
    return refuse(c, InputField::SHARES, text.shares, r, rules);
  }
  p.shares = static_cast<int32_t>(shares);

  const Date close_date = parse_date_text(text.close_date, today, rules);
  const TradeDateCheck close_check = check_close_trade_date(p, close_date, rates, rules);
  if (close_check.refusal != Refusal::NONE) {
    // The last day is the date a refusal after it names.
    return refuse(
        c, InputField::CLOSE_DATE, text.close_date, close_check.refusal, rules,
        close_check.refusal == Refusal::AFTER_LAST_DAY ? close_check.last_day : close_date);
  }
  p.close_trade_date = close_date;
  p.close_settle_date = close_check.settle_date;
  c.last_day = close_check.last_day;

  Price close_price;
  if (!parse_price_text(text.close_price, rules, close_price)) {
    return refuse(c, InputField::CLOSE_PRICE, text.close_price, Refusal::NOT_A_NUMBER, rules);
  }
  if (const Refusal r = check_close_price(close_price, p.shares, steps, rules);
      r != Refusal::NONE) {
    return refuse_price(c, InputField::CLOSE_PRICE, text.close_price, r, close_price, steps, rules);
  }
  p.close_price = close_price;

  if (rules.hold.named && !read_hold(text, c, rules, today)) return;

  const PositionFormula formula(p, rates, rules);
  c.figures = formula.figures_at(p.close_price);
  c.account = account_figures(formula, c.figures, p.close_price, rates);
  c.break_even =
      premises != nullptr ? find_break_even(formula, *premises) : find_break_even(formula);
  c.ok = true;
}

}  // namespace

// One object, worked out where it is returned.
Calculation calculate(const PositionText& text, const RateTable& rates, const RuleSet& rules,
                      const YearMonthDay& today, const SearchPremises* premises) {
  Calculation c;
  c.rules = &rules;
  work_out(text, rates, rules, today, premises, c);
  return c;
}
