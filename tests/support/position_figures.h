// The derived figures of a position, to compare whole in tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "record/position.h"

// Every derived figure, in the record's order.
struct Figures {
  Yen open_amount, close_amount, open_commission, close_commission;
  Yen management_fee;
  Yen interest, transaction_tax, assessed_tax, withholding_tax, buy_side_cost, net_sale_proceeds,
      assessed_net_profit, profit;
};

inline Figures figures_of(const Position& p) {
  return {p.open_amount,     p.close_amount,  p.open_commission,   p.close_commission,
          p.management_fee,  p.interest,      p.transaction_tax,   p.assessed_tax,
          p.withholding_tax, p.buy_side_cost, p.net_sale_proceeds, p.assessed_net_profit,
          p.profit};
}

// One expectation a figure, so that a failure names the figure.
inline void expect_figures(const Position& p, const Figures& f) {
  EXPECT_EQ(p.open_amount, f.open_amount);
  EXPECT_EQ(p.close_amount, f.close_amount);
  EXPECT_EQ(p.open_commission, f.open_commission);
  EXPECT_EQ(p.close_commission, f.close_commission);
  EXPECT_EQ(p.management_fee, f.management_fee);
  EXPECT_EQ(p.interest, f.interest);
  EXPECT_EQ(p.transaction_tax, f.transaction_tax);
  EXPECT_EQ(p.assessed_tax, f.assessed_tax);
  EXPECT_EQ(p.withholding_tax, f.withholding_tax);
  EXPECT_EQ(p.buy_side_cost, f.buy_side_cost);
  EXPECT_EQ(p.net_sale_proceeds, f.net_sale_proceeds);
  EXPECT_EQ(p.assessed_net_profit, f.assessed_net_profit);
  EXPECT_EQ(p.profit, f.profit);
}
