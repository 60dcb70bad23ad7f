// The fast break-even search under rule sets other than the one its proof
// was first written for.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "calendar/trading_calendar.h"
#include "charges/break_even.h"
#include "charges/price_steps.h"
#include "charges/tariff_file.h"
#include "datafile/data_file.h"
#include "interest/rate_table.h"
#include "rules/price_steps.h"
#include "rules/rules_1997.h"
#include "rules/rules_2026.h"
#include "support/position_figures.h"

namespace {

TEST(SearchPremises, AreThoseOfTheProofUnderThe1997Rules) {
  const SearchPremises premises = premises_of(RULES_1997);
  EXPECT_TRUE(premises.commission_never_decreases);
  EXPECT_TRUE(premises.buy_runs_rise);
  // 4 x (1 - 1.05 x 23/2000 - 21/10000) > 1.05 + 2 > 3 x (...)
  EXPECT_EQ(premises.monotone_step_amount, 4);
  // 87 x 23 / 2000 = 1, 86 x 23 / 2000 = 0
  EXPECT_EQ(premises.first_charged_amount, 87);
}

// The stocks that trade on one of today's tables of steps.
TickTable ticks_on(const PriceSteps& steps) {
  return &steps == &PRICE_STEPS_TOPIX500 ? TickTable::TOPIX500 : TickTable::ORDINARY;
}

// A position under today's rules, its dates settled as the rules settle them.
Position position_2026(Side side, const PriceSteps& steps, Date open, Yen price, int32_t shares,
                       Date close) {
  Position p;
  p.side = side;
  p.ticks = ticks_on(steps);
  p.open_trade_date = open;
  p.open_settle_date = settlement_date(open, RULES_2026.calendar);
  p.open_price = Price::of_yen(price);
  p.shares = shares;
  p.close_trade_date = close;
  p.close_settle_date = settlement_date(close, RULES_2026.calendar);
  return p;
}

RuleSet with_tiers(std::initializer_list<CommissionTier> tiers, int64_t minimum = 0) {
  RuleSet rules = RULES_1997;
  rules.tariff = Tariff{};
  for (const CommissionTier& tier : tiers) rules.tariff.tiers[rules.tariff.tier_count++] = tier;
  rules.tariff.minimum = minimum;
  return rules;
}

RuleSet with_maximum(RuleSet rules, int64_t maximum) {
  rules.tariff.maximum = maximum;
  return rules;
}

TEST(SearchPremises, FailWhereTheTariffBreaksThem) {
  struct Case {
    const char* name;
    RuleSet rules;
    bool never_decreases;
    bool buy_runs_rise;
  };
  const Case cases[] = {
      {"tiers that join", with_tiers({{1'000'000, 10, 1000, 0}, {NO_BOUND, 5, 1000, 5'000}}), true,
       true},
      // 1,000,000 gives 10,000, 1,000,001 gives 20,000
      {"a tier that jumps up", with_tiers({{1'000'000, 10, 1000, 0}, {NO_BOUND, 10, 1000, 10'000}}),
       true, false},
      // 1,000,000 gives 10,000, 1,000,001 gives 5,000
      {"a tier that starts lower", with_tiers({{1'000'000, 10, 1000, 0}, {NO_BOUND, 5, 1000, 0}}),
       false, false},
      // a rate of 100 %: the commission eats every yen a buy gains
      {"a rate that outgrows the amount", with_tiers({{NO_BOUND, 1, 1, 0}}), true, false},
      // 1,000,000 gives 10,000, 1,000,001 gives 5,000, both cut to 1,000: the
      // commission never falls, but the lines do not join
      {"a fall that the maximum hides",
       with_maximum(with_tiers({{1'000'000, 10, 1000, 0}, {NO_BOUND, 5, 1000, 0}}), 1'000), true,
       false},
      // the last two tiers join, the two before them do not
      {"a jump before tiers that join",
       with_tiers({{800'000, 0, 1000, 0}, {900'000, 0, 1000, 20'000}, {NO_BOUND, 0, 1000, 20'000}}),
       true, false},
      // a jump that lies beyond the amount limit is never met
      {"a jump above the limit",
       with_tiers({{2'000'000'000, 10, 1000, 0}, {NO_BOUND, 10, 1000, 99'999}}), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SearchPremises premises = premises_of(c.rules);
    EXPECT_EQ(premises.commission_never_decreases, c.never_decreases);
    EXPECT_EQ(premises.buy_runs_rise, c.buy_runs_rise);
  }
}

TEST(SearchPremises, FirstChargedAmountFollowsTheFirstTier) {
  // A base of 1 first at 100 yen; with a fixed part the base is above 0 from
  // below zero on; without a minimum above 1 there is no jump to avoid.
  EXPECT_EQ(premises_of(with_tiers({{NO_BOUND, 10, 1000, 0}}, 500)).first_charged_amount, 100);
  EXPECT_EQ(premises_of(with_tiers({{NO_BOUND, 10, 1000, 3}}, 500)).first_charged_amount, -299);
  EXPECT_LT(premises_of(with_tiers({{NO_BOUND, 10, 1000, 0}}, 1)).first_charged_amount,
            -MAX_CONTRACT_AMOUNT);
}

// Tariffs whose commission jumps up by 22,000 yen above 800,000 yen, inside
// the run of 10-yen steps (1-yen steps for TOPIX500 stocks) of a 100-share
// margin buy between 5,000 and 10,000 yen. Its profit reaches 0 at a closing
// amount of 793,999 (7,940 yen a share on either table's steps), falls below
// again past the jump and recovers at 815,999 (8,160): a bisection over the
// run could find the second crossing. What must hold whatever the steps is
// that the fast search finds what trying every step in turn finds.
TEST(BreakEvenRules, ATariffThatJumpsInsideARunIsSearchedOneByOne) {
  struct Case {
    const char* name;
    const char* tariff;
  };
  const Case cases[] = {
      {"the jump at the last bound", "800000 0 0\n* 0 20000\n"},
      // The last two tiers join: the jump before them still counts.
      {"the jump before tiers that join", "800000 0 0\n900000 0 20000\n* 0 20000\n"},
  };
  struct Table {
    const PriceSteps* steps;
    int64_t trials;
  };
  // From 1,000 yen: 2,000 steps of 1 yen to 3,000, 400 of 5 to 5,000 and 294
  // of 10 to 7,940; or 4,000 of 0.5 yen to 3,000 and 4,940 of 1 to 7,940.
  const Table tables[] = {{&PRICE_STEPS_ORDINARY, 2'694}, {&PRICE_STEPS_TOPIX500, 8'940}};
  for (const Case& c : cases) {
    for (const Table& table : tables) {
      SCOPED_TRACE(std::string(c.name) +
                   (table.steps == &PRICE_STEPS_ORDINARY ? ", ordinary" : ", TOPIX500"));
      RuleSet rules = RULES_2026;
      ASSERT_TRUE(parse_tariff(c.tariff, rules.tariff).ok);
      EXPECT_FALSE(premises_of(rules).buy_runs_rise);
      RateTable rates;
      ASSERT_TRUE(parse_rate_table("231201 32767 0\n", {2026, 12, 18}, rates, rules).ok);
      // 2024-01-10 to 2026-02-17, 770 days of 100,000 x 327.67 % = 691,249 yen
      // interest; 25 months of 110 yen fee; 100,000 yen bought: 793,999 to
      // recover.
      const Position p = position_2026(SIDE_BUY, *table.steps, 20240105, 1'000, 100, 20260213);
      const PositionFormula formula(p, rates, rules);
      const BreakEven fast = find_break_even(formula);
      const BreakEven plain = find_break_even_plain(formula);
      const Figures figures = formula.figures(fast.closing);
      EXPECT_EQ(figures.interest, 691'249);
      EXPECT_EQ(figures.management_fee, 2'750);
      EXPECT_TRUE(plain.found);
      EXPECT_EQ(plain.price, Price::of_yen(7'940));
      EXPECT_EQ(plain.trials, table.trials);
      EXPECT_EQ(fast.price, plain.price);
      EXPECT_EQ(fast.trials, plain.trials);
      EXPECT_EQ(fast.closing, plain.closing);
    }
  }
}

// The worked break-even prices of a margin buy of 1,000 shares at 2,500 yen,
// opened on 2026-06-15 and closed on 2026-12-18, at 2.80 % a year: every
// price of 1 yen up to 3,000 is tried, so the first without loss is 2,592
// under the sample tariff and 2,537 without commissions, where the 10-yen
// steps of 1997 gave 2,600 and 2,540. TOPIX500 stocks step by 0.5 yen there:
// 2,591.5 breaks even, 2,536.5 does not.
TEST(BreakEvenRules, TodaysStepsFindTheFirstPriceWithoutLoss) {
  struct Case {
    const char* name;
    const char* tariff;
    const PriceSteps* steps;
    int64_t tenths;
  };
  const Case cases[] = {
      {"the sample tariff", nullptr, &PRICE_STEPS_ORDINARY, 25'920},
      {"no commission", "* 0 0\n", &PRICE_STEPS_ORDINARY, 25'370},
      {"the sample tariff, TOPIX500", nullptr, &PRICE_STEPS_TOPIX500, 25'915},
      {"no commission, TOPIX500", "* 0 0\n", &PRICE_STEPS_TOPIX500, 25'370},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RuleSet rules = RULES_2026;
    if (c.tariff == nullptr) {
      TariffFileReader reader(rules.tariff);
      ASSERT_TRUE(load_data_file(TARIFF_FILE, KZ_SAMPLE_TARIFF_FILE, {}, reader).ok);
    } else {
      ASSERT_TRUE(parse_tariff(c.tariff, rules.tariff).ok);
    }
    RateTable rates;
    ASSERT_TRUE(parse_rate_table("260104 280 110\n", {2026, 12, 18}, rates, rules).ok);
    const Position p = position_2026(SIDE_BUY, *c.steps, 20260615, 2'500, 1'000, 20261218);
    const PositionFormula formula(p, rates, rules);
    const BreakEven fast = find_break_even(formula);
    const BreakEven plain = find_break_even_plain(formula);
    EXPECT_TRUE(fast.found);
    EXPECT_EQ(fast.price, Price::of_tenths(c.tenths));
    EXPECT_EQ(fast.trials, (c.tenths - 25'000) / step_at(*c.steps, p.open_price));
    EXPECT_EQ(fast.price, plain.price);
    EXPECT_EQ(fast.trials, plain.trials);
    EXPECT_EQ(fast.closing, plain.closing);
    // The step before still loses.
    const int64_t step = step_beyond(*c.steps, fast.price, false);
    EXPECT_LT(formula.closing_at(Price::of_tenths(c.tenths - step)).profit, 0);
  }
}

// A margin sell whose charges no buy-back recovers ends at the lowest price
// today's steps have, 1 yen or 0.1 yen, without a price; under 1997 the same
// search went on below zero.
TEST(BreakEvenRules, AMarginSellEndsAtTheLowestPriceOfTodaysSteps) {
  struct Case {
    const PriceSteps* steps;
    int64_t lowest;
    int64_t trials;
  };
  // From 10 yen: 9 steps of 1 yen, or 99 of 0.1 yen.
  const Case cases[] = {{&PRICE_STEPS_ORDINARY, 10, 9}, {&PRICE_STEPS_TOPIX500, 1, 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lowest);
    const RuleSet& rules = RULES_2026;
    RateTable rates;
    // The seller pays a lending fee of 327.67 % a year: far more than 10 yen
    // a share recovers.
    ASSERT_TRUE(parse_rate_table("251201 0 32767\n", {2026, 12, 18}, rates, rules).ok);
    const Position p = position_2026(SIDE_SELL, *c.steps, 20260105, 10, 100'000, 20261201);
    const PositionFormula formula(p, rates, rules);
    for (const BreakEven& result : {find_break_even(formula), find_break_even_plain(formula)}) {
      EXPECT_FALSE(result.found);
      EXPECT_EQ(result.price, Price::of_tenths(c.lowest));
      EXPECT_EQ(result.trials, c.trials);
      EXPECT_LT(result.closing.profit, 0);
    }
  }
}

// A tariff that ends at 1,000,000 yen: a margin buy of 100 shares that
// would break even only above 10,000 yen a share stops there, with no price.
TEST(BreakEvenRules, ASearchEndsAtTheTopOfABoundedTariff) {
  RuleSet rules = RULES_2026;
  ASSERT_TRUE(parse_tariff("1000000 10000 0\n", rules.tariff).ok);
  ASSERT_EQ(rules.amount_limit(), 1'000'000);
  RateTable rates;
  ASSERT_TRUE(parse_rate_table("251201 30000 0\n", {2026, 12, 18}, rates, rules).ok);
  // 900,000 yen at 300 % a year for some five months: a charge of about a
  // million yen, far more than 1,000,000 yen of sale can recover.
  Position p;
  p.open_trade_date = 20260105;
  p.open_settle_date = settlement_date(p.open_trade_date, rules.calendar);
  p.open_price = Price::of_yen(9'000);
  p.shares = 100;
  p.close_trade_date = 20260601;
  p.close_settle_date = settlement_date(p.close_trade_date, rules.calendar);
  const PositionFormula formula(p, rates, rules);
  for (const BreakEven& result : {find_break_even(formula), find_break_even_plain(formula)}) {
    EXPECT_FALSE(result.found);
    EXPECT_EQ(result.price, Price::of_yen(10'000));
    EXPECT_EQ(result.trials, 100);  // 9,010 to 10,000 in steps of 10
  }
}

// A random tariff that the loader accepts: mostly tiers that join at their
// bounds, as brokers' tariffs do, now and then ones that jump up, each pair of
// tiers drawn on its own (a jump may come before tiers that join), with or
// without a minimum and a maximum.
std::string random_tariff_text(std::mt19937& random) {
  const auto pick = [&](int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random);
  };
  std::string text;
  const int tiers = static_cast<int>(pick(1, 6));
  int64_t bound = 0;
  int64_t rate = pick(0, 100'000);
  int64_t plus = pick(0, 3) == 0 ? pick(0, 5'000) : 0;
  for (int i = 0; i < tiers; ++i) {
    const bool last = i + 1 == tiers;
    const int64_t next_bound = bound + pick(1, i == 0 ? 2'000'000 : 200'000'000);
    const bool unbounded = last && pick(0, 2) != 0;
    text += (unbounded ? std::string("*") : std::to_string(next_bound)) + " " +
            std::to_string(rate) + " " + std::to_string(plus) + "\n";
    if (!last) {
      // The next tier starts where this one ends, or above it.
      const int64_t end = next_bound * rate / TARIFF_RATE_UNIT + plus;
      const int64_t next_rate = pick(0, rate);
      const int64_t start_line = next_bound * next_rate / TARIFF_RATE_UNIT;
      const bool joined = pick(0, 3) != 0;
      plus = end - start_line + (joined ? 0 : pick(0, 3'000));
      if (plus > MAX_TARIFF_YEN) plus = MAX_TARIFF_YEN;
      rate = next_rate;
    }
    bound = next_bound;
  }
  if (pick(0, 1) == 0) text += "minimum " + std::to_string(pick(0, 3'000)) + "\n";
  if (pick(0, 2) == 0) text += "maximum " + std::to_string(pick(3'000, 1'000'000)) + "\n";
  return text;
}

TEST(BreakEvenRules, FastSearchAgreesWithPlainSearchUnderBothRuleSetsAndRandomTariffs) {
  std::mt19937 random(20261218);
  const auto pick = [&](int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random);
  };
  int tariffs = 0;
  int found = 0;
  int plain_premises = 0;
  int jumps_past_break_even = 0;
  for (int i = 0; i < 1'200; ++i) {
    const bool under_1997 = i % 6 == 0;
    RuleSet rules = under_1997 ? RULES_1997 : RULES_2026;
    if (!under_1997 && i % 6 != 1) {
      const std::string text = random_tariff_text(random);
      Tariff tariff;
      if (!parse_tariff(text, tariff).ok) continue;
      rules.tariff = tariff;
      ++tariffs;
    }
    const YearMonthDay today{2026, 12, 18};
    RateTable rates;
    const auto buy_rate = pick(-300, 1'500);
    const auto sell_rate = pick(-1'000, 1'500);
    ASSERT_TRUE(parse_rate_table(
                    "950106 " + std::to_string(buy_rate) + " " + std::to_string(sell_rate) + "\n",
                    today, rates, rules)
                    .ok);
    const CalendarRules& calendar = rules.calendar;
    const auto business_day_from = [&](Date date) {
      while (!is_business_day(date, calendar)) date = next_day(date);
      return date;
    };
    const Date open = business_day_from(
        static_cast<Date>(pick(1995, 2003) * 10000 + pick(1, 12) * 100 + pick(1, 20)));
    Date close = open;
    for (int64_t days = pick(0, 400); days > 0; --days) close = next_day(close);
    close = business_day_from(close);

    // Today's prices on either table's steps, the finer ones in tenths.
    const PriceSteps& steps = under_1997  ? PRICE_STEPS_1997
                              : i % 4 < 2 ? PRICE_STEPS_ORDINARY
                                          : PRICE_STEPS_TOPIX500;
    const int64_t limit = rules.amount_limit();
    const auto shares = static_cast<int32_t>(i % 3 == 0   ? pick(1, 5)
                                             : i % 3 == 1 ? pick(1, 200) * 100
                                                          : pick(1, 20'000));
    // A tariff whose top is below the share count leaves no price to open at.
    if (limit / shares < 1) continue;
    Price open_price = Price::of_yen(pick(1, std::min<int64_t>(20'000, limit / shares)));
    if (!under_1997) {
      const Price below = Price::of_tenths(open_price.tenths() - pick(0, 9));
      const int64_t step = step_at(steps, below);
      open_price = Price::of_tenths(std::max(below.tenths() / step * step, steps.lowest));
    }
    Position p;
    if (!under_1997) p.ticks = ticks_on(steps);
    p.open_trade_date = open;
    p.open_settle_date = settlement_date(open, calendar);
    p.open_price = open_price;
    p.shares = shares;
    p.close_trade_date = close;
    p.close_settle_date = settlement_date(close, calendar);
    const Side side = i % 2 ? SIDE_SELL : SIDE_BUY;
    p.side = side;
    // Some buys get a tariff whose commission bends below its first tier
    // and then jumps just past where the profit first reaches 0, its last
    // tiers joining: the profit falls below 0 again for some trials after the
    // break-even, and a line through the trials before the bend aims beyond it.
    if (i % 6 == 4) {
      const auto tier = [](const std::string& up_to, int64_t rate, int64_t plus) {
        return up_to + " " + std::to_string(rate) + " " + std::to_string(plus) + "\n";
      };
      const int64_t steep = pick(10'000, 60'000);
      const int64_t gentle = pick(0, steep / 2);
      const int64_t plus = pick(0, 5'000);
      const int64_t open_amount = amount_of(open_price, shares);
      const int64_t bend = open_amount + pick(0, open_amount / 10);
      const int64_t joined =
          bend * steep / TARIFF_RATE_UNIT + plus - bend * gentle / TARIFF_RATE_UNIT;
      RuleSet bent = rules;
      if (joined <= MAX_TARIFF_YEN) {
        const std::string first = tier(std::to_string(bend), steep, plus);
        ASSERT_TRUE(parse_tariff(first + tier("*", gentle, joined), bent.tariff).ok);
        const BreakEven even = find_break_even_plain(PositionFormula(p, rates, bent));
        const int64_t amount = amount_of(even.price, shares);
        if (even.found && amount > bend) {
          const int64_t jump = std::min<int64_t>(MAX_TARIFF_YEN - joined, shares * pick(20, 200));
          const int64_t bound = amount + pick(0, int64_t{shares} * 10);
          const std::string text =
              first + tier(std::to_string(bound), gentle, joined) +
              tier(std::to_string(bound + pick(1, 2'000'000)), gentle, joined + jump) +
              tier("*", gentle, joined + jump);
          ASSERT_TRUE(parse_tariff(text, rules.tariff).ok) << text;
          ++jumps_past_break_even;
        }
      }
    }
    const SearchPremises premises = premises_of(rules);
    if (!premises.buy_runs_rise) ++plain_premises;
    SCOPED_TRACE(testing::Message()
                 << "case " << i << " rules " << rules.name << " side " << int{side} << " " << open
                 << " " << open_price.tenths() << " tenths x " << shares << " -> " << close);

    const PositionFormula formula(p, rates, rules);
    const BreakEven fast = find_break_even(formula, premises);
    const BreakEven plain = find_break_even_plain(formula);
    ASSERT_EQ(fast.found, plain.found);
    ASSERT_EQ(fast.price, plain.price);
    ASSERT_EQ(fast.trials, plain.trials);
    EXPECT_EQ(fast.closing, plain.closing);
    if (fast.found) ++found;
  }
  // Many tariffs, most searches ending at a price, and some tariffs whose
  // jumps leave the margin buy's runs to be tried one by one.
  EXPECT_GT(tariffs, 700);
  EXPECT_GT(found, 900);
  EXPECT_GT(plain_premises, 20);
  EXPECT_GT(jumps_past_break_even, 100);
}

}  // namespace
