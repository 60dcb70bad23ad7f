#include "charges/position_calc.h"

#include <cstdint>

#include "charges/commission.h"
#include "charges/management_fee.h"
#include "charges/taxes.h"
#include "interest/accrual.h"
#include "rules/rules_1997.h"

namespace {

// Narrows a figure to its 32-bit field, noting whether it had to wrap.
class Narrower {
 public:
  Yen operator()(int64_t value) {
    const auto narrow = static_cast<Yen>(value);
    fits_ = fits_ && narrow == value;
    return narrow;
  }
  bool fits() const { return fits_; }

 private:
  bool fits_ = true;
};

}  // namespace

bool compute_position_checked(Position& p, Yen close_price, Side side, const RateTable& rates,
                              const RuleSet& rules) {
  const Taxes& taxes = rules.taxes;
  const bool buy = side != SIDE_SELL;
  Narrower narrow;
  // Every sum and product is formed in 64 bits from the stored fields; a field
  // that cannot hold its figure keeps the low 32 bits, as 32-bit arithmetic
  // would have left it.
  p.open_amount = narrow(int64_t{p.open_price} * p.shares);
  p.close_amount = narrow(int64_t{p.shares} * close_price);
  p.open_commission = commission(p.open_amount, rules);
  p.close_commission = commission(p.close_amount, rules);
  const int64_t selling_amount = buy ? p.close_amount : p.open_amount;
  p.transaction_tax = static_cast<Yen>(transaction_tax(selling_amount, taxes));
  p.management_fee = compute_management_fee(p.open_trade_date, p.close_trade_date, p.shares, rules);
  // The interest field is the low 32 bits of the wide interest.
  p.interest = narrow(accrue_interest_wide(p.open_settle_date, p.close_settle_date, p.open_amount,
                                           side, rates, rules));

  const int64_t open_amount = p.open_amount;
  const int64_t close_amount = p.close_amount;
  const int64_t open_commission = p.open_commission;
  const int64_t close_commission = p.close_commission;
  const int64_t transaction_tax = p.transaction_tax;
  const int64_t management_fee = p.management_fee;
  const int64_t interest = p.interest;

  if (buy) {
    p.profit =
        narrow(close_amount - (close_commission + transaction_tax + management_fee + interest) -
               (open_amount + open_commission));
  } else {
    p.profit =
        narrow(open_amount - (open_commission + transaction_tax + management_fee + interest) -
               (close_amount + close_commission));
  }
  const CapitalGainsTax assessed = capital_gains_tax(p.profit, taxes);
  p.assessed_net_profit = assessed.net_profit;
  p.assessed_tax = assessed.tax;
  p.withholding_tax = static_cast<Yen>(withholding_tax(close_amount, taxes));
  const int64_t withholding_tax = p.withholding_tax;

  if (buy) {
    p.buy_side_cost = narrow(open_amount + open_commission + interest + management_fee);
    p.net_sale_proceeds =
        narrow(close_amount - (close_commission + transaction_tax + withholding_tax));
  } else {
    p.buy_side_cost = narrow(close_amount + close_commission);
    p.net_sale_proceeds = narrow(open_amount - (open_commission + interest + transaction_tax +
                                                withholding_tax + management_fee));
  }
  return narrow.fits();
}

void compute_position(Position& position, Yen close_price, Side side, const RateTable& rates,
                      const RuleSet& rules) {
  compute_position_checked(position, close_price, side, rates, rules);
}

bool compute_position_checked(Position& position, Yen close_price, Side side,
                              const RateTable& rates) {
  return compute_position_checked(position, close_price, side, rates, RULES_1997);
}

void compute_position(Position& position, Yen close_price, Side side, const RateTable& rates) {
  compute_position(position, close_price, side, rates, RULES_1997);
}

bool withholding_advantage(const Position& p, const RuleSet& rules, int64_t& advantage) {
  if (!rules.taxes.withholding_differs()) return false;
  const int64_t after_withholding = int64_t{p.net_sale_proceeds} - p.buy_side_cost;
  if (after_withholding <= p.assessed_net_profit) return false;
  advantage = after_withholding - p.assessed_net_profit;
  return true;
}
