#include "charges/break_even.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "charges/commission.h"
#include "charges/position_calc.h"
#include "charges/price_steps.h"
#include "charges/taxes.h"
#include "record/price.h"

// Why the fast search may skip trials.
//
// A trial ends the search when a figure does not fit its 32-bit field or the
// profit is 0 or more. Within one band of the step table the trial prices
// form an arithmetic run, and their closing amounts c (the price times the
// shares, truncated to the yen) a monotone one, whose steps differ by a yen
// at most where a step of the price is a fraction of a yen per ten shares.
// Suppose every figure that changes with
// the trial price is monotone in the trial's index from some trial of the run
// to its end, and that trial does not end the search. Then none of the
// stopping conditions holds there, and each can only switch on later, never
// off again: a monotone figure that stands inside its range can leave it once
// at most. The first later trial that ends the search is then found by
// bisection, and the rest of a run whose last trial does not end it can be
// passed over whole.
//
// What follows rests on premises about the rule set, which premises_of checks
// for the tariff and taxes it is given; where one fails, the trials it would
// let the search skip are tried one by one.
//
// (1) The commission never decreases as the amount grows, negative amounts
// included: within a tier the base is a truncated non-negative multiple of the
// amount plus a constant, no tier starts below where the one before ended, and
// the minimum, the maximum and the consumption tax keep the order. The
// withholding and transaction taxes are truncated non-negative multiples of
// the amount, so they never decrease either.
//
// Margin sell: profit = K - c - commission(c), with K fixed, falls strictly as
// c grows (and stays as c stays); buy_side_cost = c + commission(c) rises
// strictly, and
// net_sale_proceeds = N - withholding(c) never rises. As c is monotone in the
// trial's index, every run of a margin sell can be bisected, given (1).
//
// Margin buy: profit = c - commission(c) - tax(c) - K. (2) The tiers join
// without a jump, so the base commission is the truncation of a continuous
// piecewise-linear function whose slope is at most s, the steepest tier's
// rate, except that it jumps to the minimum where the base first reaches 1
// (the first charged amount, 87 yen under the 1997 tariff). Away from that
// jump, for amounts c1 < c2 with d = c2 - c1, each truncation adds less than
// one yen, and the minimum and maximum only flatten the line, so with the
// consumption tax T and the transaction tax t
//   commission(c2) - commission(c1) < T * (s * d + 1) + 1,
//   tax(c2) - tax(c1) < t * d + 1,
// and the profit rises by more than d * (1 - T * s - t) - (T + 2), which is
// 0 or more once d reaches the monotone step amount (4 yen under the 1997
// rules). So a run whose amounts all stand at the first charged amount or
// above and step by that amount or more (the price's step times the shares,
// truncated, is the least step of a run's amounts) has a strictly rising
// profit; the
// others are tried one by one. (3) The buying cost does not change with the
// price, and net_sale_proceeds = c - commission - taxes fits 32 bits for every
// c up to the bound when the charges at the bound stay within the largest
// contract amount, so neither can end such a run early.

namespace {

bool is_buy(Side side) { return side != SIDE_SELL; }

// The prices and closing amounts a trial may reach: up to the rule set's
// amount limit, and down to the lowest price of the steps or, where they
// have none, to the largest contract amount below zero. Prices in tenths.
struct Bound {
  int64_t top;     // yen
  int64_t bottom;  // yen, negative
  int64_t lowest;  // tenths

  Bound(const RuleSet& rules, const PriceSteps& steps)
      : top(rules.amount_limit()),
        bottom(-MAX_CONTRACT_AMOUNT),
        lowest(std::max(steps.lowest, bottom * 10)) {}

  // The price is tested first, so that the amount always fits.
  bool holds(Price price, int32_t shares) const {
    if (price.tenths() < lowest || price.tenths() > top * 10) return false;
    const int64_t amount = amount_of(price, shares);
    return amount >= bottom && amount <= top;
  }
};

// First index in [low, high] at which pred holds, given that it holds at high
// and, once it holds, holds at every later index.
template <typename Pred>
int64_t first_true(int64_t low, int64_t high, Pred pred) {
  while (low < high) {
    const int64_t middle = low + (high - low) / 2;
    if (pred(middle)) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return high;
}

// Trials from the price on, stepping by step (in tenths), before one would
// leave the bound; the trials within it form a prefix, since the price and
// the amount are monotone.
int64_t trials_within_bound(const Bound& bound, Price price, int64_t step, int32_t shares) {
  const int64_t p = price.tenths();
  if (!bound.holds(Price::of_tenths(p + step), shares)) return 0;
  if (shares >= 1) {
    // The prices whose amount, truncated to the yen, lies within the bound:
    // p x shares / 10 < top + 1 above zero, > bottom - 1 below it.
    if (step > 0) {
      const int64_t highest = std::min(bound.top * 10, (bound.top * 10 + 9) / shares);
      return (highest - p) / step;
    }
    const int64_t lowest = std::max(bound.lowest, -((9 - bound.bottom * 10) / shares));
    return (p - lowest) / -step;
  }
  // Surely outside: |step| >= 1 tenth and the first trial is within the bound.
  const int64_t beyond = (bound.top - bound.bottom) * 10 + 2;
  return first_true(
             2, beyond,
             [&](int64_t j) { return !bound.holds(Price::of_tenths(p + j * step), shares); }) -
         1;
}

bool is_rate(const Fraction& f) { return f.numerator >= 0 && f.denominator > 0; }

// The largest amount a base commission may be formed of, and more: the search
// never goes past the bound, which is within it.
constexpr int64_t AMOUNT_SPAN = MAX_CONTRACT_AMOUNT + 1;

}  // namespace

SearchPremises premises_of(const RuleSet& rules) {
  SearchPremises premises;
  const Tariff& tariff = rules.tariff;
  const Taxes& taxes = rules.taxes;
  const Fraction& consumption = taxes.consumption;
  if (tariff.tier_count < 1 || tariff.tier_count > MAX_TARIFF_TIERS) return premises;
  if (!is_rate(consumption) || !is_rate(taxes.transaction) || !is_rate(taxes.withholding)) {
    return premises;
  }
  if (tariff.minimum < 0 || tariff.maximum < 0) return premises;

  // (1) The base never falls within a tier or from one tier to the next. The
  // amounts beyond the bound are never reached, and neither are tiers above it.
  const int64_t top = rules.amount_limit();
  bool joined = true;
  for (int i = 0; i < tariff.tier_count; ++i) {
    const CommissionTier& tier = tariff.tiers[i];
    if (tier.multiplier < 0 || tier.divisor <= 0 || tier.multiplier > AMOUNT_SPAN ||
        tier.divisor > AMOUNT_SPAN || tier.addend < -AMOUNT_SPAN || tier.addend > AMOUNT_SPAN) {
      return premises;
    }
    if (i + 1 == tariff.tier_count || tier.up_to >= top) break;
    const CommissionTier& next = tariff.tiers[i + 1];
    if (next.up_to <= tier.up_to) return premises;
    if (next.multiplier < 0 || next.divisor <= 0 || next.multiplier > AMOUNT_SPAN ||
        next.divisor > AMOUNT_SPAN || next.addend < -AMOUNT_SPAN || next.addend > AMOUNT_SPAN) {
      return premises;
    }
    // After the minimum and the maximum, as the commission is formed: a fall
    // that the maximum cuts away leaves the commission never decreasing.
    const int64_t end =
        bounded_base(tier.up_to * tier.multiplier / tier.divisor + tier.addend, tariff);
    const int64_t start =
        bounded_base((tier.up_to + 1) * next.multiplier / next.divisor + next.addend, tariff);
    if (start < end) return premises;
    // (2) The two lines meet at the bound, in exact arithmetic.
    using Wide = __int128;
    const Wide u = tier.up_to;
    joined = joined && Wide{tier.multiplier} * u * next.divisor +
                               Wide{tier.addend} * tier.divisor * next.divisor ==
                           Wide{next.multiplier} * u * tier.divisor +
                               Wide{next.addend} * tier.divisor * next.divisor;
  }
  premises.commission_never_decreases = true;

  // (3) The charges of a sale at the bound stay within the largest amount.
  const int64_t charges_at_top = int64_t{commission(static_cast<Yen>(top), rules)} +
                                 transaction_tax(top, taxes) + withholding_tax(top, taxes);
  if (!joined || charges_at_top > MAX_CONTRACT_AMOUNT) return premises;

  // (2) The smallest step of amounts, d, with d * (1 - T * s - t) >= T + 2
  // for every tier's slope s, all in integers:
  // d * (Td * sd * td - Tn * sn * td - tn * Td * sd) >= (Tn + 2 * Td) * sd * td.
  using Wide = __int128;
  Wide step = 1;
  for (int i = 0; i < tariff.tier_count; ++i) {
    const CommissionTier& tier = tariff.tiers[i];
    const Wide rise =
        Wide{consumption.denominator} * tier.divisor * taxes.transaction.denominator -
        Wide{consumption.numerator} * tier.multiplier * taxes.transaction.denominator -
        Wide{taxes.transaction.numerator} * consumption.denominator * tier.divisor;
    if (rise <= 0) return premises;
    const Wide need = (Wide{consumption.numerator} + 2 * Wide{consumption.denominator}) *
                      tier.divisor * taxes.transaction.denominator;
    const Wide d = (need + rise - 1) / rise;
    if (d > step) step = d;
    if (tier.up_to >= top) break;
  }
  if (step > AMOUNT_SPAN) return premises;
  premises.buy_runs_rise = true;
  premises.monotone_step_amount = static_cast<int64_t>(step);

  // Where the base first reaches 1 and a minimum above 1 makes it jump; the
  // base never falls, so the amounts from there on form a suffix.
  if (tariff.minimum > 1) {
    const auto charged = [&](int64_t amount) { return base_commission(amount, tariff) > 0; };
    premises.first_charged_amount = charged(top) ? first_true(-AMOUNT_SPAN, top, charged) : top + 1;
  } else {
    premises.first_charged_amount = -AMOUNT_SPAN;
  }
  return premises;
}

namespace {

// Whether the trial at this price (within the bound) ends the search.
bool stops(const PositionFormula::Closing& trial) { return !trial.fits || trial.profit >= 0; }

// The closing leg of the last price tried, and whether that price is the
// break-even price.
BreakEven settle(Price price, int64_t trials, const PositionFormula::Closing& closing) {
  BreakEven result;
  result.price = price;
  result.trials = trials;
  if (trials > 0) {
    result.closing = closing;
    result.found = closing.fits && closing.profit >= 0;
  }
  return result;
}

// Where the line through two profits, at indices i0 < i1 and the later one
// below 0, reaches 0: the first index at or past that point, or -1 when the
// profit does not rise between them.
int64_t aim(int64_t i0, int64_t p0, int64_t i1, int64_t p1) {
  if (p1 <= p0) return -1;
  const double at = static_cast<double>(i1) + static_cast<double>(-p1) *
                                                  static_cast<double>(i1 - i0) /
                                                  static_cast<double>(p1 - p0);
  return at >= 0x1p62 ? int64_t{1} << 62 : static_cast<int64_t>(std::ceil(at));
}

// A trial that ends the search, and its index; where none does, index 0 and
// the trial at the last index, which was tried.
struct Stop {
  int64_t index = 0;
  PositionFormula::Closing closing{};
};

// The first index from low + 1 to high whose trial ends the search, given
// that the trial at low (profit low_profit) does not, that a trial ending it
// is followed only by trials that do, and that the profit rises; the profit
// at low - 1 (a trial, or the run's starting price) is earlier_profit. Within
// a run the profit is all but a straight line of the index, so each probe
// goes where the line through the last two profits reaches 0: most searches
// end after two probes. Until a trial ends the search the probes at least
// double their stride, and a probe that does not halve what is left is
// followed by a bisection, so that none takes more than about twice the
// probes of a bisection.
template <typename Trial>
Stop first_stop(int64_t low, int64_t low_profit, int64_t earlier_profit, int64_t high,
                const Trial& trial) {
  int64_t earlier = low - 1;
  int64_t stride = 1;
  Stop stop;
  while (stop.index == 0) {
    const int64_t aimed = aim(earlier, earlier_profit, low, low_profit);
    const int64_t m = aimed < 0 ? high : std::clamp(aimed, std::min(low + stride, high), high);
    const PositionFormula::Closing closing = trial(m);
    if (stops(closing)) {
      stop = {m, closing};
    } else {
      if (m == high) return {0, closing};
      stride = 2 * (m - low);
      earlier = low;
      earlier_profit = low_profit;
      low = m;
      low_profit = closing.profit;
    }
  }
  bool bisect = false;
  while (stop.index - low > 1) {
    const int64_t width = stop.index - low;
    int64_t m = low + width / 2;
    if (!bisect && stop.closing.profit > low_profit) {
      // Where the line between the two ends reaches 0.
      const double at = static_cast<double>(width) * static_cast<double>(-low_profit) /
                        static_cast<double>(stop.closing.profit - low_profit);
      m = std::clamp(low + static_cast<int64_t>(std::ceil(at)), low + 1, stop.index - 1);
    }
    const PositionFormula::Closing closing = trial(m);
    if (stops(closing)) {
      stop = {m, closing};
    } else {
      low = m;
      low_profit = closing.profit;
    }
    bisect = 2 * (stop.index - low) > width;
  }
  return stop;
}

}  // namespace

BreakEven find_break_even_plain(const PositionFormula& formula) {
  const Position& position = formula.position();
  const PriceSteps& steps = price_steps_of(position, formula.rules());
  const Bound bound(formula.rules(), steps);
  const bool up = is_buy(position.side);
  Price price = position.open_price;
  int64_t trials = 0;
  PositionFormula::Closing closing{};
  while (true) {
    const int64_t step = step_beyond(steps, price, up);
    const Price next = Price::of_tenths(price.tenths() + (up ? step : -step));
    if (!bound.holds(next, position.shares)) break;
    price = next;
    ++trials;
    closing = formula.closing_at(price);
    if (stops(closing)) break;
  }
  return settle(price, trials, closing);
}

BreakEven find_break_even(const PositionFormula& formula) {
  return find_break_even(formula, premises_of(formula.rules()));
}

BreakEven find_break_even(const PositionFormula& formula, const SearchPremises& premises) {
  if (!premises.commission_never_decreases) return find_break_even_plain(formula);
  const Position& position = formula.position();
  const bool up = is_buy(position.side);
  const PriceSteps& steps = price_steps_of(position, formula.rules());
  const Bound bound(formula.rules(), steps);
  const int32_t shares = position.shares;
  Price price = position.open_price;
  int64_t trials = 0;
  // The trial at price once there has been one (the opening price is none).
  PositionFormula::Closing at_price{};

  while (true) {
    // In tenths of a yen, signed the way the search goes.
    const int64_t step = up ? step_beyond(steps, price, true) : -step_beyond(steps, price, false);
    const auto at = [&](int64_t j) { return Price::of_tenths(price.tenths() + j * step); };
    const auto trial = [&](int64_t j) { return formula.closing_at(at(j)); };

    // The trials of this band that stay within the bound form a prefix of it.
    const int64_t band = trials_at_step(steps, price, up);
    const int64_t n = std::min(band, trials_within_bound(bound, price, step, shares));
    if (n == 0) return settle(price, trials, at_price);

    // Trials tried one by one where the profit need not be monotone, and the
    // first monotone one. The monotone trials of a run, when there are any,
    // are its last ones.
    // A buy's amounts rise by the step's share of a yen at least, truncated.
    const bool steady = !up || (premises.buy_runs_rise && shares >= 1 &&
                                int64_t{shares} * step / 10 >= premises.monotone_step_amount);
    int64_t j = 1;
    bool monotone_tried = false;
    PositionFormula::Closing last{};  // the trial at j - 1
    int64_t earlier_profit = 0;       // the profit at j - 2, from the third trial on
    while (j <= n) {
      const bool monotone =
          steady && !(up && amount_of(at(j), shares) < premises.first_charged_amount);
      if (monotone_tried && monotone) break;
      const PositionFormula::Closing closing = trial(j);
      if (stops(closing)) return settle(at(j), trials + j, closing);
      earlier_profit = last.profit;
      last = closing;
      monotone_tried = monotone_tried || monotone;
      ++j;
    }
    // No trial before j ended the search, and the run is monotone from j - 1,
    // which did not end it, to its end.
    if (j <= n) {
      // At j - 2 == 0 the run's starting price: the last trial of the run
      // before, or the opening price.
      if (j == 2) earlier_profit = trials > 0 ? at_price.profit : trial(0).profit;
      const Stop stop = first_stop(j - 1, last.profit, earlier_profit, n, trial);
      if (stop.index != 0) return settle(at(stop.index), trials + stop.index, stop.closing);
      last = stop.closing;
    }

    price = at(n);
    trials += n;
    at_price = last;
    if (n < band) return settle(price, trials, at_price);
  }
}
