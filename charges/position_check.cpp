#include "charges/position_check.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "calendar/trading_calendar.h"
#include "charges/price_steps.h"
#include "interest/accrual.h"

namespace {

// Digits in groups of three: 1,000,000,000.
std::string grouped(int64_t amount) {
  std::string digits = std::to_string(amount);
  for (int i = static_cast<int>(digits.size()) - 3; i > (digits[0] == '-' ? 1 : 0); i -= 3) {
    digits.insert(static_cast<size_t>(i), ",");
  }
  return digits;
}

}  // namespace

std::string iso_date(Date date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date / 10000 % 10000, date / 100 % 100,
                date % 100);
  return text;
}

std::string refusal_reason(Refusal refusal, Date date, int64_t amount_limit, int64_t price_step,
                           int32_t share_unit) {
  switch (refusal) {
    case Refusal::NONE:
      return "accepted";
    case Refusal::NOT_A_NUMBER:
      return "not a number";
    case Refusal::NOT_A_DATE:
      return "not a date";
    case Refusal::NOT_A_BUSINESS_DAY: {
      const int weekday = weekday_of(date);
      const bool weekend = weekday == 0 || weekday == 6;
      return std::string("not a business day (") + (weekend ? day_names[weekday].word : "holiday") +
             ")";
    }
    case Refusal::BEFORE_OPENING:
      return "before the opening date";
    case Refusal::AFTER_LAST_DAY:
      return "after the last day to close, " + iso_date(date);
    case Refusal::BEFORE_FIRST_PERIOD:
      return std::string("before the first period of ") + RATE_FILE_NAME;
    case Refusal::AFTER_LAST_PERIOD:
      return std::string("after the last period of ") + RATE_FILE_NAME;
    case Refusal::INTEREST_TOO_LARGE:
      return "the interest would pass " + grouped(MAX_INTEREST) + " yen";
    case Refusal::PRICE_NOT_POSITIVE:
      return "not a price above 0";
    case Refusal::OFF_STEP: {
      std::string reason = "not on the ";
      reason.append(grouped(price_step / 10));
      if (price_step % 10 != 0) {
        reason.push_back('.');
        reason.push_back(static_cast<char>('0' + price_step % 10));
      }
      reason.append("-yen step");
      return reason;
    }
    case Refusal::NOT_WHOLE_UNITS:
      return "not a whole number of " + std::to_string(share_unit) + "-share units";
    case Refusal::OPEN_AMOUNT_TOO_LARGE:
      return "the opening amount would pass " + grouped(amount_limit) + " yen";
    case Refusal::CLOSE_AMOUNT_TOO_LARGE:
      return "the closing amount would pass " + grouped(amount_limit) + " yen";
  }
  return "refused";
}

Date date_of_entry(int64_t number, const YearMonthDay& today, const RuleSet& rules) {
  if (number < 0 || number > INT32_MAX) return 0;
  return parse_date_entry(static_cast<int32_t>(number), today, rules.calendar);
}

TradeDateCheck check_open_trade_date(Date trade_date, const RateTable& rates,
                                     const RuleSet& rules) {
  const CalendarRules& calendar = rules.calendar;
  if (trade_date == 0) return {Refusal::NOT_A_DATE};
  Date settle = 0;
  if (!settles_as_business_day(trade_date, calendar, settle)) return {Refusal::NOT_A_BUSINESS_DAY};
  // The rate table must have a rate for the first day charged.
  if (!rates_cover_opening(rates, settle, rules)) {
    const bool early = rates.periods < 1 || settle <= rates.entries[0].start_date;
    return {early ? Refusal::BEFORE_FIRST_PERIOD : Refusal::AFTER_LAST_PERIOD};
  }
  return {Refusal::NONE, settle};
}

bool price_of_entry(int64_t whole, const std::string_view* fraction, const RuleSet& rules,
                    Price& price) {
  // Past this, no price is within any limit, and the tenths still fit.
  constexpr int64_t BEYOND = INT64_MAX / 100;
  if (whole < 0) return false;
  if (whole > BEYOND) whole = BEYOND;
  if (fraction == nullptr) {
    price = Price::of_yen(whole);
    return true;
  }
  if (rules.prices.entry != PriceEntry::ON_STEPS || fraction->size() != 1) return false;
  const char digit = (*fraction)[0];
  if (digit < '0' || digit > '9') return false;
  price = Price::of_tenths(whole * 10 + (digit - '0'));
  return true;
}

namespace {

// A price above 0, whose amount for the shares is within the limit, and on
// its step where the rules ask it.
Refusal check_price(Price price, int32_t shares, const PriceSteps& steps, const RuleSet& rules,
                    Refusal too_large) {
  if (price.tenths() <= 0) return Refusal::PRICE_NOT_POSITIVE;
  // The price is tested first, so that the product always fits.
  const int64_t limit = rules.amount_limit();
  if (price > Price::of_yen(limit) || amount_of(price, shares) > limit) return too_large;
  // An order can only be placed at a price on its band's step.
  if (rules.prices.entry == PriceEntry::ON_STEPS && !on_step(steps, price)) {
    return Refusal::OFF_STEP;
  }
  return Refusal::NONE;
}

}  // namespace

Refusal check_open_price(Price price, const PriceSteps& steps, const RuleSet& rules) {
  // No share count could make a price above the largest amount acceptable.
  return check_price(price, 1, steps, rules, Refusal::OPEN_AMOUNT_TOO_LARGE);
}

int64_t shares_of_entry(int64_t number, const RuleSet& rules) {
  return number == 0 ? rules.default_shares : number;
}

Refusal check_shares(int64_t shares, Price open_price, const RuleSet& rules) {
  if (shares < 0) return Refusal::NOT_A_NUMBER;
  if (rules.share_unit > 1 && shares % rules.share_unit != 0) return Refusal::NOT_WHOLE_UNITS;
  const int64_t limit = rules.amount_limit();
  // Formed so that a share count of any size cannot overflow the product.
  if (shares > limit || amount_of(open_price, shares) > limit) {
    return Refusal::OPEN_AMOUNT_TOO_LARGE;
  }
  return Refusal::NONE;
}

Date repayment_deadline(const Position& p, const RuleSet& rules) {
  const int32_t months = rules.margin.standard_months;
  if (months == 0 || p.margin != MarginKind::STANDARD) return 0;
  return last_day_to_close(p.open_trade_date, months, rules.calendar);
}

TradeDateCheck check_close_trade_date(const Position& p, Date trade_date, const RateTable& rates,
                                      const RuleSet& rules) {
  const CalendarRules& calendar = rules.calendar;
  if (trade_date == 0) return {Refusal::NOT_A_DATE};
  Date settle = 0;
  if (!settles_as_business_day(trade_date, calendar, settle)) return {Refusal::NOT_A_BUSINESS_DAY};
  if (trade_date < p.open_trade_date) return {Refusal::BEFORE_OPENING};
  const Date last_day = repayment_deadline(p, rules);
  if (last_day != 0 && trade_date > last_day) return {Refusal::AFTER_LAST_DAY, 0, last_day};
  if (!rates_cover_closing(rates, settle)) return {Refusal::AFTER_LAST_PERIOD};
  // Interest past a billion yen either way would not fit the figures; either
  // side may be picked for the same opening trade.
  const auto open_amount = static_cast<Yen>(amount_of(p.open_price, p.shares));
  if (!interest_within_limit(p.open_settle_date, settle, open_amount, rates, rules)) {
    return {Refusal::INTEREST_TOO_LARGE};
  }
  return {Refusal::NONE, settle, last_day};
}

Refusal check_close_price(Price price, int32_t shares, const PriceSteps& steps,
                          const RuleSet& rules) {
  return check_price(price, shares, steps, rules, Refusal::CLOSE_AMOUNT_TOO_LARGE);
}

int64_t hold_limit_a_share(int64_t shares) { return MAX_CONTRACT_AMOUNT * 100 / shares; }

bool hold_within_limit(const HoldInputs& hold, int64_t shares) {
  if (shares <= 0) return true;
  const int64_t limit = hold_limit_a_share(shares);
  int64_t dividends = 0;
  for (int32_t i = 0; i < hold.record_date_count; ++i) {
    const Sen dividend = hold.record_dates[i].dividend;
    if (dividend > limit) return false;
    dividends += dividend;
    if (dividends > limit) return false;
  }
  return hold.premium <= limit;
}
