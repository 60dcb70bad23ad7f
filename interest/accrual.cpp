#include "interest/accrual.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "calendar/calendar.h"
#include "interest/extended_float.h"

namespace {

// The rates' unit (hundredths of a percent) and the days of every year: a
// day's interest is amount x rate / RATE_DAYS yen, exactly.
constexpr int64_t RATE_UNIT = 10'000;
constexpr int64_t DAYS_A_YEAR = 365;
constexpr int64_t RATE_DAYS = RATE_UNIT * DAYS_A_YEAR;
const ExtendedDivisor BY_RATE_UNIT{extended_from_int(RATE_UNIT)};
const ExtendedDivisor BY_DAYS_A_YEAR{extended_from_int(DAYS_A_YEAR)};

// One stretch: n days of amount x rate / 10000 / 365, added to the running
// sum. Every operation rounds to the extended format; the sum itself is kept
// as a double, and storing it rounds once more. The amount times the rate
// (below 2^46) is exact in 64 bits, so its product rounds to itself.
double add_stretch(double sum, Yen amount, int16_t rate, int n) {
  const ExtendedFloat product = extended_from_int(int64_t{amount} * rate);
  const ExtendedFloat per_year = product / BY_RATE_UNIT;
  const ExtendedFloat charged = extended_from_int(n) * per_year;
  const ExtendedFloat share = charged / BY_DAYS_A_YEAR;
  // Nothing is added to a sum of 0: the first stretch's share is the sum.
  const ExtendedFloat total = sum == 0.0 ? share : share + extended_from_double(sum);
  return to_double(total);
}

// The whole yen a stretch's share truncates to, where no rounding can tell:
// n days of amount x rate / 10,000 / 365 is exactly q + r / 3,650,000 yen,
// and the four roundings of add_stretch (three to 64 bits, one to 53) move
// it by less than 2^-52 of itself. Where r keeps the value farther than
// that from both q and q + 1, the share truncates to q, and the extended
// arithmetic need not be done. False where it must: for a product of the
// amount and the rate that is not positive, a value past 64 bits, or one
// that near a whole yen (an exactly whole one among them).
bool truncated_share(Yen amount, int16_t rate, int n, int64_t& yen) {
  const int64_t product = int64_t{amount} * rate;
  if (product <= 0 || n < 0) return false;
  using Wide = unsigned __int128;
  const Wide charged = Wide{static_cast<uint64_t>(product)} * static_cast<uint64_t>(n);
  if (charged >> 64 != 0) return false;
  constexpr auto DENOMINATOR = static_cast<uint64_t>(RATE_DAYS);
  const auto exact = static_cast<uint64_t>(charged);
  const uint64_t remainder = exact % DENOMINATOR;
  if (Wide{remainder} << 52 <= exact || Wide{DENOMINATOR - remainder} << 52 <= exact) return false;
  yen = static_cast<int64_t>(exact / DENOMINATOR);
  return true;
}

int64_t truncate_to_int64(double value) {
  constexpr double LIMIT = 0x1p63;
  if (value != value) return 0;
  if (value >= LIMIT) return std::numeric_limits<int64_t>::max();
  if (value < -LIMIT) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

// The last entry a walk over the table may reach, whatever its period count.
int sentinel_of(const RateTable& rates) { return std::clamp(rates.periods, 0, MAX_RATE_PERIODS); }

// One rate's sum over the position, truncated toward zero: every stretch of
// days between the period starts that fall within it, at the rate in `rate`
// of the period it lies in.
int64_t accrue_sum(Date open_settle_date, Date close_settle_date, Yen open_amount,
                   int16_t RateEntry::*rate, const RateTable& rates, const RuleSet& rules) {
  const auto& entries = rates.entries;
  // The sentinel is the last entry either search may reach, whatever the
  // dates, so nothing behind it is ever read.
  const int sentinel = sentinel_of(rates);

  Date from = open_settle_date;
  int next = 0;
  while (next <= sentinel && entries[next].start_date < from) ++next;
  // The period in force is the last one starting before the first day; a
  // position opened before the table begins is charged at the first rate.
  int current = next > 0 ? next - 1 : 0;

  // Whether the walk moves on to the next entry. Under the 1997 rules a
  // period starting on the closing settlement date itself is not used; the
  // sentinel is never a period.
  const auto moves_on = [&](int following) {
    const Date start = entries[following].start_date;
    return start < close_settle_date || (rules.interest.closing_day_at_its_period_rate &&
                                         following < sentinel && start == close_settle_date);
  };
  // A stretch at 0 % adds exactly nothing to the sum: it is left out, so that
  // a rate no period charges costs no arithmetic, not even its day count.
  // The stretch runs from `first` to `last`, the last day counted or not.
  const auto add = [&](double sum, int entry, Date first, Date last, bool last_counted) {
    const int16_t r = entries[entry].*rate;
    if (r == 0) return sum;
    return add_stretch(sum, open_amount, r, day_count(first, last) - (last_counted ? 0 : 1));
  };
  double sum = 0.0;
  while (current < sentinel && moves_on(current + 1)) {
    const Date next_start = entries[current + 1].start_date;
    sum = add(sum, current, from, next_start, false);
    from = next_start;
    ++current;
  }
  // Where no stretch before added to it (most positions have one stretch),
  // the sum is the last stretch's share alone, which is truncated without
  // its arithmetic where it can be.
  int64_t yen = 0;
  const int16_t last_rate = entries[current].*rate;
  if (sum == 0.0 && last_rate != 0 &&
      truncated_share(open_amount, last_rate, day_count(from, close_settle_date), yen)) {
    return yen;
  }
  return truncate_to_int64(add(sum, current, from, close_settle_date, true));
}

// a - b, held at the ends of the 64-bit range.
int64_t saturating_difference(int64_t a, int64_t b) {
  if (b < 0 && a > std::numeric_limits<int64_t>::max() + b) {
    return std::numeric_limits<int64_t>::max();
  }
  if (b > 0 && a < std::numeric_limits<int64_t>::min() + b) {
    return std::numeric_limits<int64_t>::min();
  }
  return a - b;
}

}  // namespace

int64_t accrue_interest_wide(Date open_settle_date, Date close_settle_date, Yen open_amount,
                             Side side, const RateTable& rates, const RuleSet& rules) {
  const auto sum_of = [&](int16_t RateEntry::*rate) {
    return accrue_sum(open_settle_date, close_settle_date, open_amount, rate, rates, rules);
  };
  if (side != SIDE_SELL) return sum_of(&RateEntry::buy_rate);
  // What the seller pays less what it earns, each truncated to the yen on
  // its own, as a broker charges the one and credits the other.
  return saturating_difference(sum_of(&RateEntry::lending_fee), sum_of(&RateEntry::sell_rate));
}

bool interest_within_limit(Date open_settle_date, Date close_settle_date, Yen open_amount,
                           const RateTable& rates, const RuleSet& rules) {
  // Each stretch adds amount x rate x days / 3,650,000 with five roundings,
  // each off by at most 2^-53 of its value, and there are at most 30 stretches
  // whose days add up to the stretch's day count: the sum exceeds the bound of
  // the largest rate over every day by less than 1e-13 of it. A bound a
  // millionth below the limit leaves the interest within it. A sell's fee and
  // its interest may add up, the one paid and the other earned at a negative
  // rate: its rate is the two together.
  const int64_t amount = open_amount < 0 ? -int64_t{open_amount} : open_amount;
  const int64_t days = day_count(open_settle_date, close_settle_date);
  using Wide = __int128;
  constexpr int64_t WITHIN = RATE_DAYS * (MAX_INTEREST - MAX_INTEREST / 1'000'000);
  // Where not even two of the largest 16-bit rates together reach the
  // limit, the table's own rates need not be read.
  constexpr int64_t ANY_RATE = 2 * 32'768;
  if (Wide{amount} * ANY_RATE * days <= WITHIN) return true;
  const int sentinel = sentinel_of(rates);
  const auto magnitude = [](int64_t rate) { return rate < 0 ? -rate : rate; };
  int64_t top_rate = 0;
  for (int i = 0; i <= sentinel; ++i) {
    const RateEntry& entry = rates.entries[i];
    top_rate = std::max({top_rate, magnitude(entry.buy_rate),
                         magnitude(entry.lending_fee) + magnitude(entry.sell_rate)});
  }
  if (Wide{amount} * top_rate * days <= WITHIN) return true;
  for (const Side side : {SIDE_BUY, SIDE_SELL}) {
    const int64_t interest =
        accrue_interest_wide(open_settle_date, close_settle_date, open_amount, side, rates, rules);
    if (interest > MAX_INTEREST || interest < -MAX_INTEREST) return false;
  }
  return true;
}

bool rates_cover_opening(const RateTable& rates, Date open_settle_date, const RuleSet& rules) {
  if (rates.periods < 1 || rates.periods > MAX_RATE_PERIODS) return false;
  const Date first_start = rates.entries[0].start_date;
  const bool after_first_start = rules.interest.first_period_start_covered
                                     ? open_settle_date >= first_start
                                     : open_settle_date > first_start;
  return after_first_start && open_settle_date <= rates.entries[rates.periods].start_date;
}

bool rates_cover_closing(const RateTable& rates, Date close_settle_date) {
  if (rates.periods < 1 || rates.periods > MAX_RATE_PERIODS) return false;
  return close_settle_date <= rates.entries[rates.periods].start_date;
}

int32_t rate_on(Date day, Side side, const RateTable& rates) {
  const int sentinel = sentinel_of(rates);
  int current = 0;
  while (current + 1 < sentinel && rates.entries[current + 1].start_date <= day) ++current;
  const RateEntry& entry = rates.entries[current];
  if (side != SIDE_SELL) return entry.buy_rate;
  return int32_t{entry.lending_fee} - entry.sell_rate;
}

int64_t interest_a_day(Yen open_amount, Date close_settle_date, Side side, const RateTable& rates) {
  // amount x rate / 10,000 / 365 yen, times 100 for sen.
  return int64_t{open_amount} * rate_on(close_settle_date, side, rates) / (RATE_DAYS / 100);
}
