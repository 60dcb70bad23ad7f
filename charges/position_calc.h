// The one formula of a position's figures, shared by the computation of a
// closing price and every trial of the break-even search.
#pragma once

#include <cstdint>

#include "interest/rate_table.h"
#include "record/position.h"
#include "record/price.h"
#include "rules/rule_set.h"

// A position's figures as its closing price varies. What depends only on the
// opening trade and the dates (the opening amount and commission, the
// management fee, the interest and its day count) is worked out once, when
// the formula is made, with what holding over record dates and the premium
// charge cost; each closing price adds only its own leg. The
// position's close_price is not read.
class PositionFormula {
 public:
  // The formula refers to the position and the rules, which outlive it: it
  // is made for one computation and its search.
  PositionFormula(const Position& position, const RateTable& rates, const RuleSet& rules);
  PositionFormula(Position&& position, const RateTable& rates, const RuleSet& rules) = delete;

  // The figures that move with the closing price, formed in 64 bits.
  struct Closing {
    int64_t close_amount;
    int64_t close_commission;
    int64_t transaction_tax;
    int64_t withholding_tax;
    int64_t buy_side_cost;
    int64_t net_sale_proceeds;
    int64_t profit;
    // Every figure of the position fits its 32-bit field at this price.
    bool fits;

    friend bool operator==(const Closing&, const Closing&) = default;
  };
  // The price times the shares must lie within the amounts a position or a
  // break-even trial may reach (so that the commission's amount is 32-bit).
  Closing closing_at(Price close_price) const;

  // Every figure at that closing leg; a figure that does not fit holds the
  // low 32 bits of its value.
  Figures figures(const Closing& closing) const;
  Figures figures_at(Price close_price) const { return figures(closing_at(close_price)); }

  const Position& position() const { return position_; }
  const RuleSet& rules() const { return rules_; }

 private:
  const Position& position_;
  const RuleSet& rules_;
  bool buy_;
  int64_t open_amount_;
  int64_t open_commission_;
  // The transaction tax of a margin sell, whose selling trade is the opening one.
  int64_t open_transaction_tax_;
  int64_t management_fee_;
  int64_t interest_;
  int32_t interest_days_;
  // Holding over record dates and the premium charge (positive: paid).
  int32_t rights_held_;
  int64_t dividend_adjustment_;
  int64_t transfer_fee_;
  int64_t premium_charge_;
  // The opening trade with the holding costs: a margin buy's buying cost, a
  // margin sell's proceeds before the withholding tax.
  int64_t opening_leg_;
  bool opening_fits_;
};

// The figures of the position at its own closing price.
Figures compute_position(const Position& position, const RateTable& rates, const RuleSet& rules);
