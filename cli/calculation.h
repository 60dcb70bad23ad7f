// One position from text, as the command line and a batch line give it:
// checked by the form's own rules, computed, and its break-even price found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "charges/break_even.h"
#include "charges/position_check.h"
#include "interest/rate_table.h"
#include "record/position.h"
#include "record/price.h"
#include "rules/rule_set.h"

// The inputs in the order the form walks them, after the side; then the
// margin terms, which the form takes from the command line and which are
// checked after the side, before the dates; then the hold's inputs, checked
// after the closing price.
enum class InputField : uint8_t {
  SIDE,
  OPEN_DATE,
  OPEN_PRICE,
  SHARES,
  CLOSE_DATE,
  CLOSE_PRICE,
  MARGIN,
  TICKS,
  RECORD_DATE,
  DIVIDEND,
  PREMIUM,
  DEPOSIT,
  MAINTENANCE,
  YTD_PROFIT,
};

// The names of the margin terms on the command line, in a batch and in a
// record: "standard", "general"; "ordinary", "topix500".
template <typename Value>
struct NamedValue {
  std::string_view name;
  Value value;
};
inline constexpr NamedValue<MarginKind> MARGIN_KINDS[] = {{"standard", MarginKind::STANDARD},
                                                          {"general", MarginKind::GENERAL}};
inline constexpr NamedValue<TickTable> TICK_TABLES[] = {{"ordinary", TickTable::ORDINARY},
                                                        {"topix500", TickTable::TOPIX500}};

// The value of that name, or nullptr when there is none.
template <typename Value, size_t N>
constexpr const Value* value_named(const NamedValue<Value> (&values)[N], std::string_view name) {
  for (const NamedValue<Value>& named : values) {
    if (named.name == name) return &named.value;
  }
  return nullptr;
}

// The name of the value.
template <typename Value, size_t N>
constexpr std::string_view name_of(const NamedValue<Value> (&values)[N], Value value) {
  for (const NamedValue<Value>& named : values) {
    if (named.value == value) return named.name;
  }
  return values[0].name;
}

// The names apart by `between`, the last two by `before_last`: "standard or
// general", "standard|general".
template <typename Value, size_t N>
std::string names_of(const NamedValue<Value> (&values)[N], std::string_view between,
                     std::string_view before_last) {
  std::string names;
  for (size_t i = 0; i < N; ++i) {
    if (i > 0) names += i + 1 == N ? before_last : between;
    names += values[i].name;
  }
  return names;
}

struct PositionText {
  std::string_view side;
  std::string_view open_date;
  std::string_view open_price;
  std::string_view shares;  // empty: the rule set's trading unit, as on the form
  std::string_view close_date;
  std::string_view close_price;
  // Empty: standard margin, ordinary price steps. Read only under rules that
  // name them.
  std::string_view margin = {};
  std::string_view ticks = {};
  // The hold's inputs, empty where not given. Several record dates apart by
  // ';', their dividends likewise and in the same order (one left out or
  // empty: none).
  std::string_view record_dates = {};
  std::string_view dividends = {};
  std::string_view premium = {};
  std::string_view deposit = {};
  std::string_view maintenance = {};
  std::string_view ytd_profit = {};
};

// Each input's text in a PositionText, in the order of InputField.
inline constexpr std::string_view PositionText::*INPUT_TEXTS[] = {
    &PositionText::side,        &PositionText::open_date,  &PositionText::open_price,
    &PositionText::shares,      &PositionText::close_date, &PositionText::close_price,
    &PositionText::margin,      &PositionText::ticks,      &PositionText::record_dates,
    &PositionText::dividends,   &PositionText::premium,    &PositionText::deposit,
    &PositionText::maintenance, &PositionText::ytd_profit};
static_assert(std::size(INPUT_TEXTS) == static_cast<size_t>(InputField::YTD_PROFIT) + 1);

struct Calculation {
  bool ok = false;
  // When refused: the first field that the form's walk would refuse, and why
  // (what was read before it is left as read, and no figure is worked out).
  InputField field = InputField::SIDE;
  std::string_view value;
  std::string reason;
  // When ok: the position as given, the figures of its closing price, and
  // the break-even search's result.
  Position position;
  Figures figures;
  BreakEven break_even;
  // The last day to close it, 0 for none (see repayment_deadline).
  Date last_day = 0;
  // The figures of the account, where their inputs were given.
  AccountFigures account;
  const RuleSet* rules = nullptr;  // the rules it was worked out under
};

// The break-even search's premises may be given, worked out once for many
// positions under the same rules.
Calculation calculate(const PositionText& text, const RateTable& rates, const RuleSet& rules,
                      const YearMonthDay& today, const SearchPremises* premises = nullptr);

// A number of yen or shares: digits, optionally grouped by commas in threes
// ("1,000"). A number too long for 64 bits stands as INT64_MAX, which every
// limit refuses. False for anything else.
bool parse_count(std::string_view text, int64_t& number);

// A price per share: a number as parse_count takes it, and where the rules
// take prices in tenths, a point and one digit ("2,592.5"; "2592.0" is
// 2,592). False for anything else.
bool parse_price_text(std::string_view text, const RuleSet& rules, Price& price);

// An amount a share in yen with at most two decimals ("12.5", "0.05",
// "1,250"), in hundredths of a yen. A number too long for 64 bits stands as
// INT64_MAX. False for anything else.
bool parse_sen(std::string_view text, Sen& sen);

// A number of yen that may be negative: parse_count's with an optional '-'.
bool parse_signed_count(std::string_view text, int64_t& number);

// A date: YYYY-MM-DD, YYYYMMDD, or a number as the form's date field takes it
// under the rules (completed from today). 0 when it is none.
Date parse_date_text(std::string_view text, const YearMonthDay& today, const RuleSet& rules);
