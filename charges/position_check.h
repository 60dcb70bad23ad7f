// The rules an input must meet to stand in the position, one check a field in
// the order the form walks them, each telling why it refuses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "calendar/calendar.h"
#include "interest/rate_table.h"
#include "record/position.h"
#include "record/price.h"
#include "rules/price_steps.h"
#include "rules/rule_set.h"

enum class Refusal : uint8_t {
  NONE,
  NOT_A_NUMBER,         // text that is no number of digits
  NOT_A_DATE,           // no real date of 1995 or later
  NOT_A_BUSINESS_DAY,   // a weekend or an exchange holiday
  BEFORE_OPENING,       // a closing trade before the opening one
  AFTER_LAST_DAY,       // a closing trade after the last day to close
  BEFORE_FIRST_PERIOD,  // settles before the rate file has a rate
  AFTER_LAST_PERIOD,    // settles after the rate file's last period ends
  INTEREST_TOO_LARGE,   // the interest would pass MAX_INTEREST either way
  PRICE_NOT_POSITIVE,
  OFF_STEP,                // a price between two of its band's steps
  NOT_WHOLE_UNITS,         // a share count that is not a whole number of trading units
  OPEN_AMOUNT_TOO_LARGE,   // the opening amount would pass MAX_CONTRACT_AMOUNT
  CLOSE_AMOUNT_TOO_LARGE,  // the closing amount would pass MAX_CONTRACT_AMOUNT
};

// Why the value was refused, for a message: "not a business day (Saturday)".
// The date is the one the reason names: the refused one for its day, the
// last day to close for a closing after it. The limit is the rule set's
// amount limit, which the amounts would pass; the step (in tenths of a yen)
// that of the band of a price off its step; the unit the rule set's share
// unit, of which a share count is no whole number.
std::string refusal_reason(Refusal refusal, Date date = 0,
                           int64_t amount_limit = MAX_CONTRACT_AMOUNT, int64_t price_step = 0,
                           int32_t share_unit = 1);

// A date as refusals write it: YYYY-MM-DD.
std::string iso_date(Date date);

// A trade date that was checked: its settlement date when accepted.
struct TradeDateCheck {
  Refusal refusal = Refusal::NONE;
  Date settle_date = 0;
  // For a closing date accepted or refused as after it: the position's last
  // day to close (0: none).
  Date last_day = 0;
};

// Each check by the rule set's calendar, date forms, amount limit and default
// share count.

// A typed number taken as a date, completed from today as the form's date
// fields take it; 0 when it is none.
Date date_of_entry(int64_t number, const YearMonthDay& today, const RuleSet& rules);

// The opening trade date: a business day whose settlement the rates cover.
TradeDateCheck check_open_trade_date(Date trade_date, const RateTable& rates, const RuleSet& rules);

// The price a typed entry stands for: its whole yen, and the digits typed
// after a point (fraction, when one was typed). A point is taken only where
// the rules take prices in tenths, and then with exactly one digit after it:
// 2592 and 5 give 2,592.5 yen, 0 gives 2,592. False when it is no price. A
// whole part past every limit gives a price that every limit refuses.
bool price_of_entry(int64_t whole, const std::string_view* fraction, const RuleSet& rules,
                    Price& price);

// The opening price as typed (never negative): above 0, an amount a position
// can hold with one share at least, and where the rules ask it, on the step
// of its band in the position's steps.
Refusal check_open_price(Price price, const PriceSteps& steps, const RuleSet& rules);

// The share count a typed number stands for: 0 (nothing typed) is the rule
// set's trading unit (1,000 shares under the 1997 rules).
int64_t shares_of_entry(int64_t number, const RuleSet& rules);

// The share count (as shares_of_entry gives it): a whole number of the rule
// set's share unit, then against the opening price.
Refusal check_shares(int64_t shares, Price open_price, const RuleSet& rules);

// Whether the hold's amounts a share, the dividends together and the premium
// charge, stay within the largest contract amount at that share count, so
// that every figure they give stays in range (the form checks them against
// the share count whichever of the two is entered last).
bool hold_within_limit(const HoldInputs& hold, int64_t shares);

// The most a share's dividends together, or its premium charge, may reach
// in sen at that share count (at least 1): their total over the shares then
// stays within the largest contract amount.
int64_t hold_limit_a_share(int64_t shares);

// The last trade date on which the position may be closed (返済期限): for
// standard margin under rules by which it falls due; 0 when it has none.
Date repayment_deadline(const Position& position, const RuleSet& rules);

// The closing trade date against the opening trade of the position (its trade
// and settlement dates, price, shares and margin kind): a business day, not
// before the opening, not after its repayment deadline, covered by the
// rates, and with an interest the figures can hold.
TradeDateCheck check_close_trade_date(const Position& position, Date trade_date,
                                      const RateTable& rates, const RuleSet& rules);

// The closing price as typed (never negative) for the position's shares,
// held to the steps as the opening price is.
Refusal check_close_price(Price price, int32_t shares, const PriceSteps& steps,
                          const RuleSet& rules);
