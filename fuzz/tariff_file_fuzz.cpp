// Any bytes as the tariff file KZ.FEE: either a tariff or exactly one of the
// refusals, the same however the bytes arrive; an accepted tariff's commission
// never falls as the amount grows, and the fast break-even search finds under
// it exactly what the plain one finds, on both tables of today's price steps.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/trading_calendar.h"
#include "charges/break_even.h"
#include "charges/commission.h"
#include "charges/price_steps.h"
#include "charges/tariff_file.h"
#include "fuzz/fuzz_check.h"
#include "interest/rate_table.h"
#include "rules/rules_2026.h"

namespace {

bool is_refusal(std::string_view message) {
  if (message == "error : KZ.FEE: no tier line\n") return true;
  constexpr std::string_view LINE = "error : KZ.FEE line ";
  if (message.substr(0, LINE.size()) != LINE) return false;
  message.remove_prefix(LINE.size());
  size_t digits = 0;
  while (digits < message.size() && message[digits] >= '0' && message[digits] <= '9') ++digits;
  if (digits == 0 || message[0] == '0') return false;
  message.remove_prefix(digits);
  for (const std::string_view reason : {
           "cannot be read",
           "more than 32 tier lines",
           "tier after the one without a bound",
           "bound outside 1 to 1,000,000,000,000",
           "bound not above the line before",
           "rate outside 0 to 100,000",
           "plus outside 0 to 10,000,000",
           "minimum outside 0 to 10,000,000",
           "maximum outside 0 to 10,000,000",
           "minimum given twice",
           "maximum given twice",
           "maximum below the minimum",
           "tier starts below where the line before ended",
           "line longer than 255 characters",
       }) {
    if (message == ": " + std::string(reason) + "\n") return true;
  }
  return false;
}

bool same_tariff(const Tariff& a, const Tariff& b) {
  if (a.tier_count != b.tier_count || a.minimum != b.minimum || a.maximum != b.maximum) {
    return false;
  }
  for (int i = 0; i < MAX_TARIFF_TIERS; ++i) {
    const CommissionTier& x = a.tiers[i];
    const CommissionTier& y = b.tiers[i];
    if (x.up_to != y.up_to || x.multiplier != y.multiplier || x.divisor != y.divisor ||
        x.addend != y.addend) {
      return false;
    }
  }
  return true;
}

void check_tariff(const Tariff& tariff) {
  FUZZ_CHECK(tariff.tier_count >= 1 && tariff.tier_count <= MAX_TARIFF_TIERS);
  for (int i = 0; i < tariff.tier_count; ++i) {
    const CommissionTier& tier = tariff.tiers[i];
    FUZZ_CHECK(tier.multiplier >= 0 && tier.multiplier <= MAX_TARIFF_RATE);
    FUZZ_CHECK(tier.divisor == TARIFF_RATE_UNIT);
    FUZZ_CHECK(tier.addend >= 0 && tier.addend <= MAX_TARIFF_YEN);
    if (i > 0) FUZZ_CHECK(tier.up_to > tariff.tiers[i - 1].up_to);
    if (i + 1 < tariff.tier_count) FUZZ_CHECK(tier.up_to != NO_BOUND);
  }
  FUZZ_CHECK(tariff.minimum >= 0 && tariff.maximum >= tariff.minimum);
}

// Amounts on either side of every bound, and a spread over the whole range a
// search may reach, in ascending order.
std::vector<int64_t> amounts_tried(const Tariff& tariff, const uint8_t* data, size_t size) {
  std::vector<int64_t> amounts;
  for (int i = 0; i < tariff.tier_count; ++i) {
    const int64_t bound = tariff.tiers[i].up_to;
    if (bound > MAX_CONTRACT_AMOUNT) continue;
    for (int64_t d = -2; d <= 2; ++d) amounts.push_back(bound + d);
  }
  for (int64_t a = -MAX_CONTRACT_AMOUNT; a <= MAX_CONTRACT_AMOUNT; a += 7'654'321) {
    amounts.push_back(a);
  }
  for (int64_t a = -1'000; a <= 300'000; a += 997) amounts.push_back(a);
  for (size_t i = 0; i + 4 <= size && amounts.size() < 2'000; i += 4) {
    const uint32_t raw = uint32_t{data[i]} | uint32_t{data[i + 1]} << 8 |
                         uint32_t{data[i + 2]} << 16 | uint32_t{data[i + 3]} << 24;
    amounts.push_back(int64_t{raw % 2'000'000'001} - MAX_CONTRACT_AMOUNT);
  }
  std::sort(amounts.begin(), amounts.end());
  return amounts;
}

void check_never_falls(const RuleSet& rules, const uint8_t* data, size_t size) {
  const int64_t limit = rules.amount_limit();
  Yen previous = 0;
  bool first = true;
  for (const int64_t amount : amounts_tried(rules.tariff, data, size)) {
    if (amount < -MAX_CONTRACT_AMOUNT || amount > limit) continue;
    const Yen charged = commission(static_cast<Yen>(amount), rules);
    if (!first) FUZZ_CHECK(charged >= previous);
    previous = charged;
    first = false;
  }
}

// Searches that a plain run finishes quickly are compared trial for trial.
constexpr int64_t MAX_PLAIN_TRIALS = 20'000;

void check_searches(const RuleSet& rules, const uint8_t* data, size_t size) {
  RateTable rates;
  if (!parse_rate_table("191202 250 -120\n", {2026, 12, 20}, rates, rules).ok) std::abort();
  const CalendarRules& calendar = rules.calendar;
  const auto byte = [&](size_t i) -> int64_t { return size == 0 ? 0 : data[(i * 7) % size]; };
  for (int k = 0; k < 4; ++k) {
    const auto shares = static_cast<int32_t>(100 + byte(k) * 37 + byte(k + 1) % 50);
    const int64_t top_price = rules.amount_limit() / shares;
    if (top_price < 1) continue;
    // On the steps of either table where the rules hold prices to them, the
    // finer one's in tenths.
    const TickTable ticks = k / 2 == 0 ? TickTable::ORDINARY : TickTable::TOPIX500;
    Price open_price = Price::of_tenths((1 + (byte(k + 2) * 97 + byte(k + 3)) % top_price) * 10 -
                                        byte(k + 7) % 10);
    if (rules.prices.entry == PriceEntry::ON_STEPS) {
      Position stock;
      stock.ticks = ticks;
      const PriceSteps& steps = price_steps_of(stock, rules);
      const int64_t step = step_at(steps, open_price);
      open_price = Price::of_tenths(std::max(open_price.tenths() / step * step, steps.lowest));
    } else {
      open_price = Price::of_yen((open_price.tenths() + 9) / 10);
    }
    Date open = 20200106 + static_cast<Date>(byte(k + 4) % 6) * 10000 +
                static_cast<Date>(byte(k + 5) % 11) * 100;
    while (!is_business_day(open, calendar)) open = next_day(open);
    Date close = open;
    for (int64_t days = byte(k + 6) * 2; days > 0; --days) close = next_day(close);
    while (!is_business_day(close, calendar)) close = next_day(close);

    Position p;
    p.open_trade_date = open;
    p.open_settle_date = settlement_date(open, calendar);
    p.open_price = open_price;
    p.ticks = ticks;
    p.shares = shares;
    p.close_trade_date = close;
    p.close_settle_date = settlement_date(close, calendar);
    p.side = k % 2 ? SIDE_SELL : SIDE_BUY;
    const PositionFormula formula(p, rates, rules);
    const BreakEven fast = find_break_even(formula);
    if (fast.trials > MAX_PLAIN_TRIALS) continue;
    const BreakEven plain = find_break_even_plain(formula);
    FUZZ_CHECK(fast.found == plain.found && fast.price == plain.price &&
               fast.trials == plain.trials);
    FUZZ_CHECK(fast.closing == plain.closing);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Tariff untouched;
  untouched.tier_count = 3;
  Tariff tariff = untouched;
  const DataFileResult result = parse_tariff(text, tariff);
  if (result.ok) {
    FUZZ_CHECK(result.message.empty());
    check_tariff(tariff);
  } else {
    FUZZ_CHECK(is_refusal(result.message));
    FUZZ_CHECK(same_tariff(tariff, untouched));
  }

  // Read as the file arrives, in chunks cut where the input's first byte
  // says: the same outcome.
  Tariff chunked = untouched;
  TariffFileReader reader(chunked);
  const size_t cut = size == 0 ? 1 : data[0] % 70 + 1;
  bool decided = false;
  for (size_t i = 0; i < size; i += cut) decided = reader.feed(text.substr(i, cut)) || decided;
  if (decided) FUZZ_CHECK(reader.feed("* 0 0\n"));
  const DataFileResult again = data_file_outcome(reader, TARIFF_FILE_NAME);
  FUZZ_CHECK(again.ok == result.ok && again.message == result.message);
  FUZZ_CHECK(same_tariff(chunked, tariff));

  if (result.ok) {
    RuleSet rules = RULES_2026;
    rules.tariff = tariff;
    check_never_falls(rules, data, size);
    check_searches(rules, data, size);
  }
  return 0;
}
