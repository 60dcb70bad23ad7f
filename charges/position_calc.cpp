#include "charges/position_calc.h"

#include <cstdint>
#include <limits>

#include "calendar/trading_calendar.h"
#include "charges/commission.h"
#include "charges/hold_charges.h"
#include "charges/management_fee.h"
#include "charges/taxes.h"
#include "interest/accrual.h"

namespace {

bool fits32(int64_t value) {
  return value >= std::numeric_limits<Yen>::min() && value <= std::numeric_limits<Yen>::max();
}

}  // namespace

PositionFormula::PositionFormula(const Position& position, const RateTable& rates,
                                 const RuleSet& rules)
    : position_(position), rules_(rules), buy_(position.side != SIDE_SELL) {
  const Position& p = position_;
  open_amount_ = amount_of(p.open_price, p.shares);
  // A field that cannot hold its figure keeps the low 32 bits, and the
  // figures formed from it follow from those, as 32-bit fields would give.
  const auto open_amount = static_cast<Yen>(open_amount_);
  open_commission_ = commission(open_amount, rules);
  open_transaction_tax_ = transaction_tax(open_amount, rules.taxes);
  management_fee_ = compute_management_fee(p.open_trade_date, p.close_trade_date, p.shares, rules);
  interest_ = accrue_interest_wide(p.open_settle_date, p.close_settle_date, open_amount, p.side,
                                   rates, rules);
  interest_days_ = day_count(p.open_settle_date, p.close_settle_date);
  const HoldCharges hold = hold_charges(p, rules);
  rights_held_ = hold.rights_held;
  dividend_adjustment_ = hold.dividend_adjustment;
  transfer_fee_ = hold.transfer_fee;
  premium_charge_ = hold.premium_charge;
  opening_fits_ = fits32(open_amount_) && fits32(interest_) && fits32(dividend_adjustment_) &&
                  fits32(premium_charge_) && fits32(transfer_fee_);
  open_amount_ = open_amount;
  interest_ = static_cast<Yen>(interest_);
  // What holding the position costs, beyond the two trades and their taxes.
  // The trade that buys and the one that sells: a margin buy buys when it
  // opens, a margin sell when it closes. A margin buy's holding costs count
  // with its buying trade, a margin sell's with its selling one.
  const int64_t holding =
      management_fee_ + interest_ + dividend_adjustment_ + transfer_fee_ + premium_charge_;
  opening_leg_ = buy_ ? open_amount_ + open_commission_ + holding
                      : open_amount_ - (open_commission_ + open_transaction_tax_ + holding);
}

PositionFormula::Closing PositionFormula::closing_at(Price close_price) const {
  const Taxes& taxes = rules_.taxes;
  Closing c{};
  c.close_amount = amount_of(close_price, position_.shares);
  c.close_commission = commission(static_cast<Yen>(c.close_amount), rules_);
  c.withholding_tax = withholding_tax(c.close_amount, taxes);
  if (buy_) {
    c.transaction_tax = transaction_tax(c.close_amount, taxes);
    c.buy_side_cost = opening_leg_;
    c.net_sale_proceeds =
        c.close_amount - (c.close_commission + c.transaction_tax + c.withholding_tax);
  } else {
    c.transaction_tax = open_transaction_tax_;
    c.buy_side_cost = c.close_amount + c.close_commission;
    c.net_sale_proceeds = opening_leg_ - c.withholding_tax;
  }
  // Before the capital-gains tax, which the withholding tax is a form of.
  c.profit = c.net_sale_proceeds + c.withholding_tax - c.buy_side_cost;
  c.fits = opening_fits_ && fits32(c.close_amount) && fits32(c.buy_side_cost) &&
           fits32(c.net_sale_proceeds) && fits32(c.profit);
  return c;
}

Figures PositionFormula::figures(const Closing& c) const {
  const Taxes& taxes = rules_.taxes;
  Figures f;
  f.open_amount = static_cast<Yen>(open_amount_);
  f.close_amount = static_cast<Yen>(c.close_amount);
  f.open_commission = static_cast<Yen>(open_commission_);
  f.close_commission = static_cast<Yen>(c.close_commission);
  f.management_fee = static_cast<Yen>(management_fee_);
  f.interest = static_cast<Yen>(interest_);
  f.interest_days = interest_days_;
  f.rights_held = rights_held_;
  f.dividend_adjustment = static_cast<Yen>(dividend_adjustment_);
  f.transfer_fee = static_cast<Yen>(transfer_fee_);
  f.premium_charge = static_cast<Yen>(premium_charge_);
  f.transaction_tax = static_cast<Yen>(c.transaction_tax);
  f.withholding_tax = static_cast<Yen>(c.withholding_tax);
  f.buy_side_cost = static_cast<Yen>(c.buy_side_cost);
  f.net_sale_proceeds = static_cast<Yen>(c.net_sale_proceeds);
  f.profit = static_cast<Yen>(c.profit);
  const CapitalGainsTax assessed = capital_gains_tax(f.profit, taxes);
  f.assessed_tax = assessed.tax;
  f.assessed_net_profit = assessed.net_profit;
  // A withholding account taxes the year's running total: given the profit
  // already realised this year, the tax is that of the total's change.
  const HoldInputs& hold = position_.hold;
  if (rules_.hold.named && hold.ytd_profit_given) {
    const int64_t tax =
        withheld_on_year_change(hold.ytd_profit, int64_t{hold.ytd_profit} + f.profit, taxes);
    f.assessed_tax = static_cast<Yen>(tax);
    f.assessed_net_profit = static_cast<Yen>(f.profit - tax);
  }
  // Where a withholding account pays the self-assessed tax, there is nothing
  // to compare.
  const int64_t after_withholding = int64_t{f.net_sale_proceeds} - f.buy_side_cost;
  f.withholding_ahead = taxes.withholding_differs() && after_withholding > f.assessed_net_profit;
  if (f.withholding_ahead) f.withholding_advantage = after_withholding - f.assessed_net_profit;
  return f;
}

Figures compute_position(const Position& position, const RateTable& rates, const RuleSet& rules) {
  return PositionFormula(position, rates, rules).figures_at(position.close_price);
}
