#include "charges/break_even.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "charges/commission.h"
#include "charges/management_fee.h"
#include "charges/position_calc.h"
#include "interest/accrual.h"

// Why the fast search may skip trials.
//
// A trial ends the search when a figure does not fit its 32-bit field or the
// profit is 0 or more. Within one band of the step table the trials form an
// arithmetic run of closing amounts c. Suppose every figure that changes with
// the trial price is monotone in the trial's index from some trial of the run
// to its end, and that trial does not end the search. Then none of the
// stopping conditions holds there, and each can only switch on later, never
// off again: a monotone figure that stands inside its range can leave it once
// at most. The first later trial that ends the search is then found by
// bisection, and the rest of a run whose last trial does not end it can be
// passed over whole.
//
// The commission never decreases as the amount grows (negative amounts
// included), and the withholding and transaction taxes are truncated
// multiples of the amount, so they never decrease either.
//
// Margin sell: profit = K - c - commission(c), with K fixed, falls strictly as
// c grows; buy_side_cost = c + commission(c) rises strictly, and
// net_sale_proceeds = N - withholding(c) never rises. As c is monotone in the
// trial's index, every run of a margin sell can be bisected.
//
// Margin buy: profit = c - commission(c) - tax(c) - K. The base commission is
// the truncation of a continuous piecewise-linear function with slopes at most
// 23/2000, except that it jumps to the 2,500 minimum where the base first
// reaches 1 (at 87 yen). Away from that jump, for amounts c1 < c2 with
// d = c2 - c1, truncation adds less than one yen per step, so
//   commission(c2) - commission(c1) < 1.05 * (23/2000 * d + 1) + 1,
//   tax(c2) - tax(c1) < 21/10000 * d + 1,
// and the profit rises by more than 0.985 * d - 3.05, which is positive once
// d >= 4. So a run whose amounts all stand at 87 yen or more and step by 4 yen
// or more has a strictly rising profit; the others (at most 86 trials below 87
// yen, and the one-yen steps of one to three shares below 1,000 yen) are tried
// one by one. The buying cost does not change with the price, and
// net_sale_proceeds = c - commission - taxes always fits for c up to the
// bound, so neither can end such a run early.

namespace {

constexpr int64_t LIMIT = MAX_CONTRACT_AMOUNT;
constexpr int64_t UNBOUNDED = std::numeric_limits<int64_t>::max();
// The smallest amount whose base commission is above 0.
constexpr int64_t FIRST_CHARGED_AMOUNT = 87;
constexpr int64_t MONOTONE_STEP_AMOUNT = 4;
constexpr int64_t LINEAR_TRIALS = 16;

bool is_buy(Side side) { return side != SIDE_SELL; }

int64_t step_of(int64_t price, Side side) {
  if (is_buy(side)) return price < 1000 ? 1 : price < 10000 ? 10 : 100;
  return price <= 1000 ? -1 : price <= 10000 ? -10 : -100;
}

// Trials taken with the step of the band that the price stands in.
int64_t trials_in_band(int64_t price, Side side) {
  if (is_buy(side)) {
    if (price < 1000) return 1000 - price;
    if (price < 10000) return (9999 - price) / 10 + 1;
    return UNBOUNDED;
  }
  if (price <= 1000) return UNBOUNDED;
  if (price <= 10000) return (price - 1001) / 10 + 1;
  return (price - 10001) / 100 + 1;
}

// Whether a trial may be made at this price: both it and its closing amount
// within the amounts a position can hold. The price is tested first, so that
// the product always fits.
bool within_bound(int64_t price, int32_t shares) {
  if (price < -LIMIT || price > LIMIT) return false;
  const int64_t amount = price * shares;
  return amount >= -LIMIT && amount <= LIMIT;
}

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

// Trials from the price on, stepping by step, before one would leave the
// bound; the trials within it form a prefix, since the price is monotone.
int64_t trials_within_bound(int64_t price, int64_t step, int32_t shares) {
  if (!within_bound(price + step, shares)) return 0;
  if (shares >= 1) {
    const int64_t top = LIMIT / shares;  // |price| <= top exactly when |amount| <= LIMIT
    return step > 0 ? (top - price) / step : (price + top) / -step;
  }
  // Surely outside: |step| >= 1 and the first trial is within the bound.
  const int64_t beyond = 2 * LIMIT + 2;
  return first_true(2, beyond, [&](int64_t j) { return !within_bound(price + j * step, shares); }) -
         1;
}

bool fits32(int64_t value) {
  return value >= std::numeric_limits<Yen>::min() && value <= std::numeric_limits<Yen>::max();
}

// The figures of a trial, with everything that does not depend on the trial
// price worked out once.
class Trials {
 public:
  Trials(const Position& position, Side side, const RateTable& rates)
      : buy_(is_buy(side)), shares_(position.shares) {
    const int64_t wide_open_amount = int64_t{position.open_price} * position.shares;
    const auto open_amount = static_cast<Yen>(wide_open_amount);
    open_amount_ = open_amount;
    open_commission_ = commission(open_amount);
    open_tax_ = open_amount_ * 21 / 10000;
    management_fee_ = compute_management_fee(position);
    const int64_t wide_interest = accrue_interest_wide(
        position.open_settle_date, position.close_settle_date, open_amount, side, rates);
    interest_ = static_cast<Yen>(wide_interest);
    opening_fits_ = wide_open_amount == open_amount_ && wide_interest == interest_;
    if (buy_) {
      opening_fits_ =
          opening_fits_ && fits32(open_amount_ + open_commission_ + interest_ + management_fee_);
    }
  }

  // Whether the trial at this price (within the bound) ends the search.
  bool stops(int64_t price) const {
    const int64_t close_amount = price * shares_;
    const int64_t close_commission = commission(static_cast<Yen>(close_amount));
    const int64_t withholding_tax = close_amount * 21 / 2000;
    int64_t profit = 0;
    bool fits = opening_fits_;
    if (buy_) {
      const int64_t tax = close_amount * 21 / 10000;
      profit = close_amount - (close_commission + tax + management_fee_ + interest_) -
               (open_amount_ + open_commission_);
      fits = fits && fits32(close_amount - (close_commission + tax + withholding_tax));
    } else {
      profit = open_amount_ - (open_commission_ + open_tax_ + management_fee_ + interest_) -
               (close_amount + close_commission);
      fits = fits && fits32(close_amount + close_commission) &&
             fits32(open_amount_ -
                    (open_commission_ + interest_ + open_tax_ + withholding_tax + management_fee_));
    }
    return !(fits && fits32(profit)) || profit >= 0;
  }

 private:
  bool buy_;
  int32_t shares_;
  int64_t open_amount_ = 0;
  int64_t open_commission_ = 0;
  int64_t open_tax_ = 0;
  int64_t management_fee_ = 0;
  int64_t interest_ = 0;
  bool opening_fits_ = true;
};

// The figures of the last price tried, and whether that price is the
// break-even price.
BreakEven settle(const Position& position, Side side, const RateTable& rates, int64_t price,
                 int64_t trials, bool stopped) {
  BreakEven result;
  result.price = static_cast<Yen>(price);
  result.trials = trials;
  result.figures = position;
  if (trials > 0) {
    const bool fits = compute_position_checked(result.figures, result.price, side, rates);
    result.found = stopped && fits && result.figures.profit >= 0;
  }
  return result;
}

}  // namespace

BreakEven find_break_even_plain(const Position& position, Side side, const RateTable& rates) {
  BreakEven result;
  result.figures = position;
  int64_t price = position.open_price;
  while (true) {
    const int64_t next = price + step_of(price, side);
    if (!within_bound(next, position.shares)) break;
    price = next;
    ++result.trials;
    const bool fits =
        compute_position_checked(result.figures, static_cast<Yen>(price), side, rates);
    if (!fits) break;
    if (result.figures.profit >= 0) {
      result.found = true;
      break;
    }
  }
  result.price = static_cast<Yen>(price);
  return result;
}

BreakEven find_break_even(const Position& position, Side side, const RateTable& rates) {
  const Trials trial(position, side, rates);
  const int32_t shares = position.shares;
  int64_t price = position.open_price;
  int64_t trials = 0;

  while (true) {
    const int64_t step = step_of(price, side);
    const auto at = [&](int64_t j) { return price + j * step; };
    const auto stops_at = [&](int64_t j) { return trial.stops(at(j)); };

    // The trials of this band that stay within the bound form a prefix of it.
    const int64_t band = trials_in_band(price, side);
    const int64_t n = std::min(band, trials_within_bound(price, step, shares));
    if (n == 0) return settle(position, side, rates, price, trials, false);

    // Trials tried one by one: where the profit need not be monotone, and the
    // first few of a run, where most searches end. The monotone trials of a
    // run, when there are any, are its last ones.
    const bool steady =
        !is_buy(side) || (shares >= 1 && int64_t{shares} * step >= MONOTONE_STEP_AMOUNT);
    int64_t j = 1;
    bool monotone_tried = false;
    while (j <= n) {
      const bool monotone = steady && !(is_buy(side) && at(j) * shares < FIRST_CHARGED_AMOUNT);
      if (monotone_tried && monotone && j > LINEAR_TRIALS) break;
      if (stops_at(j)) return settle(position, side, rates, at(j), trials + j, true);
      monotone_tried = monotone_tried || monotone;
      ++j;
    }
    // No trial before j ended the search, and the run is monotone from j - 1,
    // which did not end it, to its end.
    if (j <= n && stops_at(n)) {
      const int64_t first = first_true(j, n, stops_at);
      return settle(position, side, rates, at(first), trials + first, true);
    }

    price = at(n);
    trials += n;
    if (n < band) return settle(position, side, rates, price, trials, false);
  }
}
