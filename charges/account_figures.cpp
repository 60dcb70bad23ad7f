#include "charges/account_figures.h"

#include <cstdint>

#include "charges/hold_charges.h"
#include "charges/margin_call.h"
#include "charges/price_steps.h"
#include "interest/accrual.h"

namespace {

int64_t paid(int64_t charge) { return charge > 0 ? charge : 0; }

}  // namespace

int64_t costs_so_far(const Figures& f) {
  return int64_t{f.open_commission} + f.management_fee + paid(f.interest) + paid(f.premium_charge) +
         paid(f.transfer_fee) + paid(f.dividend_adjustment);
}

AccountFigures account_figures(const PositionFormula& formula, const Figures& f, Price close_price,
                               const RateTable& rates) {
  AccountFigures a;
  const Position& p = formula.position();
  const RuleSet& rules = formula.rules();
  if (!rules.hold.named) return a;
  const HoldInputs& hold = p.hold;
  if (hold.deposit_given) {
    a.deposit_given = true;
    const MarginTerms terms{
        .deposit = hold.deposit,
        .maintenance = hold.maintenance_given ? hold.maintenance : rules.hold.default_maintenance,
        .costs = costs_so_far(f)};
    a.required_deposit = static_cast<Yen>(required_opening_deposit(f.open_amount));
    a.deposit_covers = hold.deposit >= a.required_deposit;
    const int64_t loss = valuation_loss(p.side, f.open_amount, close_price, p.shares);
    a.maintenance_ratio = maintenance_ratio(deposit_left(terms, loss), f.open_amount);
    const MarginCall call =
        find_margin_call(p, price_steps_of(p, rules), rules.amount_limit(), terms);
    a.margin_call_found = call.found;
    a.margin_call_price = call.price;
  }
  if (hold.ytd_profit_given) {
    a.ytd_given = true;
    // The figures' tax is the year's where the year's profit is given.
    a.withheld_tax = f.assessed_tax;
  }
  a.cost_per_day_given = true;
  a.cost_per_day = interest_a_day(f.open_amount, p.close_settle_date, p.side, rates);
  // The premium's average over the days it is charged for, where it is.
  if (hold.premium_given && f.premium_charge != 0) {
    const int32_t days = premium_days(p);
    if (days > 0) {
      const int64_t sen = hold.premium * p.shares / days;
      a.cost_per_day += f.premium_charge > 0 ? sen : -sen;
    }
  }
  return a;
}
