#include "charges/break_even.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "calendar/trading_calendar.h"
#include "charges/position_calc.h"
#include "interest/rate_table.h"
#include "rules/rules_1997.h"
#include "support/position_figures.h"
#include "support/position_fixture.h"

namespace {

// Runs both searches under the 1997 rules; they must agree in every respect.
// Returns the fast one's result.
BreakEven search_both(Position position, Side side, const RateTable& rates) {
  position.side = side;
  const PositionFormula formula(position, rates, RULES_1997);
  const BreakEven fast = find_break_even(formula, premises_of(RULES_1997));
  const BreakEven plain = find_break_even_plain(formula);
  EXPECT_EQ(fast.found, plain.found);
  EXPECT_EQ(fast.price, plain.price);
  EXPECT_EQ(fast.trials, plain.trials);
  EXPECT_EQ(fast.closing, plain.closing);
  return fast;
}

struct Case {
  const char* name;
  const char* rates;
  Side side;
  Date open_trade;
  Yen open_price;
  int32_t shares;
  Date close_trade;
  bool found;
  Yen price;
  int64_t trials;
  Yen profit;  // at the price found
};

TEST(BreakEven, StepsFromTheOpeningPriceToTheFirstPriceWithoutLoss) {
  const Case cases[] = {
      // fee 105 and interest 2,465: 1,010, 1,020, 1,030
      {"margin buy", "950106 250 166\n", SIDE_BUY, 19970415, 1'000, 1'000, 19970520, true, 1'030, 3,
       834},
      // fee 105 and interest -1,500: 999 down to 975 one yen at a time
      {"margin sell", "950106 250 166\n", SIDE_SELL, 19970415, 1'000, 1'000, 19970515, true, 975,
       25, 448},
      // off the grid of the band and staying off it: 1,015, 1,025, 1,035
      {"margin buy off the grid", "950106 250 166\n", SIDE_BUY, 19970415, 1'005, 1'000, 19970520,
       true, 1'035, 3, 717},
      // fee 1,155, no interest: 100 trials down to 0, then on below zero
      {"margin sell into negative prices", "950106 0 0\n", SIDE_SELL, 19970106, 100, 1, 19971226,
       true, -3'637, 3'737, 0},
      // a year's credit of 300,000 outweighs every charge, yet one step is taken
      {"margin sell already in profit", "950106 250 3000\n", SIDE_SELL, 19961001, 1'000, 1'000,
       19970930, true, 999, 1, 273'608},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RateTable rates = rate_table_of(c.rates);
    Position p = position_of(c.open_trade, c.open_price, c.shares, c.close_trade);
    p.close_price = Price::of_yen(4'321);
    const BreakEven result = search_both(p, c.side, rates);
    EXPECT_EQ(result.found, c.found);
    EXPECT_EQ(result.price, Price::of_yen(c.price));
    EXPECT_EQ(result.trials, c.trials);
    EXPECT_EQ(result.closing.profit, c.profit);

    // The figures returned are the break-even price's own, the typed price
    // playing no part in the search.
    p.side = c.side;
    p.close_price = Price::of_yen(c.price);
    expect_same_figures(PositionFormula(p, rates, RULES_1997).figures(result.closing),
                        compute_position(p, rates, RULES_1997));
  }
}

TEST(BreakEven, GivesUpWhereThePositionCanNoLongerBeHeld) {
  const Case cases[] = {
      // interest of about 974,000,000 yen: breaking even needs a sale above
      // 1,000,000,000 yen, so the search stops at the last price within it
      {"margin buy beyond the top amount", "950106 32767 0\n", SIDE_BUY, 19950201, 30'000, 1'000,
       20041224, false, 1'000'000, 9'700, 0},
      // a negative sell rate charges 1,310,000,000 yen: no buy-back down to
      // -1,000,000,000 yen recovers it; 900 + 900 + 1,001,000 trials
      {"margin sell beyond the bottom amount", "950106 0 -32768\n", SIDE_SELL, 19970415, 100'000,
       1'000, 20010416, false, -1'000'000, 1'002'800, 0},
      // interest beyond 32 bits: the first trial already cannot be held
      {"margin buy with unholdable interest", "950106 32767 0\n", SIDE_BUY, 19950201, 500'000,
       1'000, 20041224, false, 500'100, 1, 0},
      {"margin sell with unholdable interest", "950106 0 -32768\n", SIDE_SELL, 19950201, 500'000,
       1'000, 20041224, false, 499'900, 1, 0},
      // the very first trial would already pass the top amount
      {"margin buy at the top amount", "950106 250 166\n", SIDE_BUY, 19970415, 1'000'000, 1'000,
       19970520, false, 1'000'000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RateTable rates = rate_table_of(c.rates);
    const Position p = position_of(c.open_trade, c.open_price, c.shares, c.close_trade);
    const BreakEven result = search_both(p, c.side, rates);
    EXPECT_EQ(result.found, c.found);
    EXPECT_EQ(result.price, Price::of_yen(c.price));
    EXPECT_EQ(result.trials, c.trials);
  }
}

Date business_day_from(Date date) {
  while (!is_business_day(date, RULES_1997.calendar)) date = next_day(date);
  return date;
}

TEST(BreakEven, FastSearchAgreesWithPlainSearchOverRandomPositions) {
  std::mt19937 random(20240601);
  const auto pick = [&](int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random);
  };
  constexpr Date LAST_CLOSE = 20041228;  // the one-line table's rates end in January 2005
  int found = 0;
  int given_up = 0;
  for (int i = 0; i < 1'500; ++i) {
    // Mostly ordinary rates; now and then an extreme one that drives the
    // search to the bound.
    const bool extreme = i % 50 == 0;
    // A margin buy of a few shares at a few yen whose interest alone puts its
    // break-even price some way up, but below the commission's jump at 87 yen.
    const bool penny = i % 12 == 6;
    const auto buy_rate = extreme ? pick(20'000, 32'767)
                          : penny ? pick(5'000, 32'767)
                                  : pick(-300, 1'500);
    const auto sell_rate = extreme ? pick(-32'768, -20'000) : pick(-1'000, 1'500);
    const RateTable rates = rate_table_of("950106 " + std::to_string(buy_rate) + " " +
                                          std::to_string(sell_rate) + "\n");

    const Date open = business_day_from(
        static_cast<Date>(pick(1995, 2003) * 10000 + pick(2, 12) * 100 + pick(1, 20)));
    Date close = open;
    if (penny) {
      // Whole years, so that no management fee is due.
      close = business_day_from(open + static_cast<Date>(pick(1, 3)) * 10000);
    } else {
      for (int64_t days = i % 4 == 0 ? pick(300, 1'200) : pick(0, 60); days > 0; --days) {
        close = next_day(close);
      }
      close = business_day_from(close);
    }
    if (close > LAST_CLOSE) close = open;

    int32_t shares = 0;
    Yen open_price = 0;
    switch (i % 3) {
      case 0:  // tiny share counts, where the one-yen steps of a margin buy pass the
               // commission's jump from 0 to 2,625 at 87 yen
        shares = static_cast<int32_t>(pick(1, 5));
        open_price = static_cast<Yen>(penny ? pick(1, 5) : pick(1, 100'000));
        break;
      case 1:
        shares = static_cast<int32_t>(pick(1, 20'000));
        open_price = static_cast<Yen>(pick(1, 20'000));
        break;
      default:  // up to the top amount, with a bound close enough to reach
        shares = static_cast<int32_t>(pick(10'000, 400'000));
        open_price = static_cast<Yen>(pick(1, MAX_CONTRACT_AMOUNT / shares));
        break;
    }
    if (extreme && shares < 10'000) shares = 10'000;
    if (int64_t{open_price} * shares > MAX_CONTRACT_AMOUNT) {
      open_price = static_cast<Yen>(MAX_CONTRACT_AMOUNT / shares);
    }
    const Side side = i % 2 ? SIDE_SELL : SIDE_BUY;
    SCOPED_TRACE(testing::Message() << "case " << i << " side " << int{side} << " rates "
                                    << buy_rate << "/" << sell_rate << " " << open << " "
                                    << open_price << " x " << shares << " -> " << close);

    const Position p = position_of(open, open_price, shares, close);
    const BreakEven result = search_both(p, side, rates);
    if (result.found) {
      ++found;
      EXPECT_GE(result.closing.profit, 0);
    } else {
      ++given_up;
    }
  }
  // Both outcomes are exercised.
  EXPECT_GT(found, 1'000);
  EXPECT_GT(given_up, 5);
}

}  // namespace
