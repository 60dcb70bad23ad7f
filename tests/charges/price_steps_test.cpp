// The price steps: the tables, the search's steps over them, and the check
// of a typed price against them.
#include "charges/price_steps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "charges/position_check.h"
#include "rules/price_steps.h"
#include "rules/rules_1997.h"
#include "rules/rules_2026.h"

namespace {

struct NamedSteps {
  const char* name;
  const PriceSteps* steps;
};
constexpr NamedSteps TODAYS_TABLES[] = {{"ordinary", &PRICE_STEPS_ORDINARY},
                                        {"TOPIX500", &PRICE_STEPS_TOPIX500}};

// Every price on the table's steps from the lowest up to `top` tenths, by
// the definition: a multiple of the step of its own band.
std::vector<int64_t> prices_on_steps(const PriceSteps& steps, int64_t top) {
  std::vector<int64_t> prices;
  for (int64_t t = steps.lowest; t <= top; ++t) {
    if (on_step(steps, Price::of_tenths(t))) prices.push_back(t);
  }
  return prices;
}

TEST(PriceSteps, TodaysTablesJoinTheirBandsOnBothSteps) {
  for (const NamedSteps& table : TODAYS_TABLES) {
    SCOPED_TRACE(table.name);
    const PriceSteps& s = *table.steps;
    ASSERT_GE(s.band_count, 2);
    EXPECT_EQ(s.bands[s.band_count - 1].up_to, NO_PRICE_BOUND);
    // The lowest price is the first step: 1 yen, or 0.1 yen.
    EXPECT_EQ(s.lowest, s.bands[0].step);
    for (int i = 0; i + 1 < s.band_count; ++i) {
      SCOPED_TRACE(i);
      EXPECT_LT(s.bands[i].up_to, s.bands[i + 1].up_to);
      EXPECT_LT(s.bands[i].step, s.bands[i + 1].step);
      EXPECT_EQ(s.bands[i].up_to % s.bands[i].step, 0);
      EXPECT_EQ(s.bands[i].up_to % s.bands[i + 1].step, 0);
    }
  }
}

// From every price on the steps, a step up or down leads to the next price
// on them, and the trials counted at one step are those a walk takes before
// its step changes.
TEST(PriceSteps, TheSearchWalksEveryPriceOnTodaysSteps) {
  for (const NamedSteps& table : TODAYS_TABLES) {
    SCOPED_TRACE(table.name);
    const PriceSteps& s = *table.steps;
    // Past the fourth band of both tables: 50,000 yen.
    const std::vector<int64_t> prices = prices_on_steps(s, 500'000);
    ASSERT_GT(prices.size(), 1'000u);
    for (size_t i = 0; i + 1 < prices.size(); ++i) {
      const Price low = Price::of_tenths(prices[i]);
      const Price high = Price::of_tenths(prices[i + 1]);
      ASSERT_EQ(prices[i] + step_beyond(s, low, true), prices[i + 1]) << prices[i];
      ASSERT_EQ(prices[i + 1] - step_beyond(s, high, false), prices[i]) << prices[i + 1];
    }
    for (const bool up : {true, false}) {
      SCOPED_TRACE(up ? "up" : "down");
      for (size_t i = 1; i + 1 < prices.size(); i += 37) {
        const Price start = Price::of_tenths(prices[i]);
        const int64_t step = step_beyond(s, start, up);
        int64_t walked = 0;
        Price at = start;
        while (walked < 1'000'000 && step_beyond(s, at, up) == step && at.tenths() > 0) {
          at = Price::of_tenths(at.tenths() + (up ? step : -step));
          ++walked;
        }
        const int64_t counted = trials_at_step(s, start, up);
        // Downward in the first band the step never changes.
        if (at.tenths() <= 0) {
          EXPECT_EQ(counted, UNBOUNDED_TRIALS) << prices[i];
        } else {
          EXPECT_EQ(counted, walked) << prices[i];
        }
      }
    }
  }
}

// The 1997 table gives the steps of the search as it always was, from any
// whole price, below zero too: up by 1 yen below 1,000, 10 below 10,000 and
// 100 above; down by 1 yen to 1,000, 10 to 10,000 and 100 above.
TEST(PriceSteps, The1997TableStepsAsTheOldSearchDid) {
  const PriceSteps& s = PRICE_STEPS_1997;
  for (int64_t yen = -2'000; yen <= 20'000; ++yen) {
    const Price p = Price::of_yen(yen);
    const int64_t up = yen < 1000 ? 1 : yen < 10000 ? 10 : 100;
    const int64_t down = yen <= 1000 ? 1 : yen <= 10000 ? 10 : 100;
    ASSERT_EQ(step_beyond(s, p, true), up * 10) << yen;
    ASSERT_EQ(step_beyond(s, p, false), down * 10) << yen;
    const int64_t trials_up = yen < 1000 ? 1000 - yen : yen < 10000 ? (9999 - yen) / 10 + 1 : -1;
    const int64_t trials_down = yen <= 1000    ? -1
                                : yen <= 10000 ? (yen - 1001) / 10 + 1
                                               : (yen - 10001) / 100 + 1;
    ASSERT_EQ(trials_at_step(s, p, true), trials_up < 0 ? UNBOUNDED_TRIALS : trials_up) << yen;
    ASSERT_EQ(trials_at_step(s, p, false), trials_down < 0 ? UNBOUNDED_TRIALS : trials_down) << yen;
  }
  EXPECT_EQ(s.lowest, NO_LOWEST_PRICE);
}

// A typed price under today's rules: refused off its band's step, with the
// step in the reason; under 1997 every whole price stands.
TEST(PriceSteps, ATypedPriceMustStandOnItsBandsStep) {
  struct Case {
    const PriceSteps* steps;
    int64_t tenths;
    const char* reason;  // "accepted", or the refusal
  };
  const Case cases[] = {
      {&PRICE_STEPS_ORDINARY, 25'920, "accepted"},
      {&PRICE_STEPS_ORDINARY, 25'925, "not on the 1-yen step"},
      {&PRICE_STEPS_ORDINARY, 30'000, "accepted"},
      {&PRICE_STEPS_ORDINARY, 30'010, "not on the 5-yen step"},
      {&PRICE_STEPS_ORDINARY, 30'050, "accepted"},
      {&PRICE_STEPS_ORDINARY, 50'050, "not on the 10-yen step"},
      {&PRICE_STEPS_ORDINARY, 300'100, "not on the 50-yen step"},
      {&PRICE_STEPS_ORDINARY, 30'005'000, "not on the 5,000-yen step"},
      {&PRICE_STEPS_ORDINARY, 500'500'000, "not on the 100,000-yen step"},
      {&PRICE_STEPS_ORDINARY, 501'000'000, "accepted"},
      {&PRICE_STEPS_TOPIX500, 1, "accepted"},
      {&PRICE_STEPS_TOPIX500, 9'999, "accepted"},
      {&PRICE_STEPS_TOPIX500, 10'001, "not on the 0.5-yen step"},
      {&PRICE_STEPS_TOPIX500, 25'925, "accepted"},
      {&PRICE_STEPS_TOPIX500, 25'923, "not on the 0.5-yen step"},
      {&PRICE_STEPS_TOPIX500, 30'001, "not on the 1-yen step"},
      {&PRICE_STEPS_TOPIX500, 30'010, "accepted"},
      {&PRICE_STEPS_TOPIX500, 100'010, "not on the 5-yen step"},
      {&PRICE_STEPS_TOPIX500, 10'000'500, "not on the 500-yen step"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tenths);
    const Price price = Price::of_tenths(c.tenths);
    const Refusal refusal = check_open_price(price, *c.steps, RULES_2026);
    EXPECT_EQ(refusal_reason(refusal, 0, MAX_CONTRACT_AMOUNT, step_at(*c.steps, price)), c.reason);
    EXPECT_EQ(check_close_price(price, 1, *c.steps, RULES_2026), refusal);
    if (price.whole()) {
      EXPECT_EQ(check_open_price(price, *RULES_1997.prices.ordinary, RULES_1997), Refusal::NONE);
    }
  }
  // A price past the amount limit is refused as such, whatever its step.
  EXPECT_EQ(check_open_price(Price::of_tenths(10'000'000'001), PRICE_STEPS_ORDINARY, RULES_2026),
            Refusal::OPEN_AMOUNT_TOO_LARGE);
  EXPECT_EQ(check_close_price(Price::of_yen(30'001), 100'000, PRICE_STEPS_ORDINARY, RULES_2026),
            Refusal::CLOSE_AMOUNT_TOO_LARGE);
}

// What a typed price stands for: a point and one digit only where the rules
// take tenths.
TEST(PriceSteps, APriceEntryTakesOneDecimalDigitUnderTodaysRules) {
  struct Case {
    int64_t whole;
    const char* fraction;  // nullptr: no point
    bool ok_1997;
    bool ok_2026;
    int64_t tenths;
  };
  const Case cases[] = {
      {2592, nullptr, true, true, 25'920},
      {2592, "5", false, true, 25'925},
      {2592, "0", false, true, 25'920},
      {2592, "50", false, false, 0},
      {2592, "", false, false, 0},
      {0, "5", false, true, 5},
      {2592, "x", false, false, 0},
      // Past every limit, still refused as too large rather than wrapped.
      {INT64_MAX, nullptr, true, true, INT64_MAX / 100 * 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.whole) + (c.fraction ? std::string(".") + c.fraction : ""));
    const std::string_view fraction = c.fraction ? c.fraction : "";
    const std::string_view* f = c.fraction ? &fraction : nullptr;
    Price price;
    EXPECT_EQ(price_of_entry(c.whole, f, RULES_1997, price), c.ok_1997);
    if (c.ok_1997) {
      EXPECT_EQ(price.tenths(), c.tenths);
    }
    EXPECT_EQ(price_of_entry(c.whole, f, RULES_2026, price), c.ok_2026);
    if (c.ok_2026) {
      EXPECT_EQ(price.tenths(), c.tenths);
    }
  }
  Price huge;
  ASSERT_TRUE(price_of_entry(INT64_MAX, nullptr, RULES_2026, huge));
  EXPECT_EQ(check_open_price(huge, PRICE_STEPS_TOPIX500, RULES_2026),
            Refusal::OPEN_AMOUNT_TOO_LARGE);
}

TEST(PriceSteps, AmountsOfWholeUnitsAreWholeYen) {
  EXPECT_EQ(amount_of(Price::of_tenths(25'925), 1'000), 2'592'500);
  EXPECT_EQ(amount_of(Price::of_tenths(1), 100), 10);
  // A part of a yen is truncated toward zero, on both sides of it.
  EXPECT_EQ(amount_of(Price::of_tenths(25'925), 1), 2'592);
  EXPECT_EQ(amount_of(Price::of_tenths(-25'925), 1), -2'592);
  EXPECT_EQ(amount_of(Price::of_tenths(-25'925), 10), -25'925);
  // A billion yen a share, less a tenth, times the largest share count still
  // fits.
  EXPECT_EQ(amount_of(Price::of_tenths(9'999'999'999), INT32_MAX),
            int64_t{999'999'999} * INT32_MAX + 9 * int64_t{INT32_MAX} / 10);
  EXPECT_EQ(amount_of(Price::of_tenths(-9'999'999'999), INT32_MAX),
            -(int64_t{999'999'999} * INT32_MAX + 9 * int64_t{INT32_MAX} / 10));
}

// The amount is the product's tenth where the product fits 64 bits and is
// formed in two parts beyond; both must truncate as the exact product does,
// on either side of where one gives way to the other.
TEST(PriceSteps, AmountsAgreeWithTheExactProductOnBothSidesOfTheWidePath) {
  constexpr int64_t wide_price = int64_t{1} << 34;
  constexpr int64_t wide_shares = int64_t{1} << 29;
  const int64_t tenths[] = {0,
                            1,
                            9,
                            11,
                            25'925,
                            wide_price - 1,
                            wide_price,
                            wide_price + 7,
                            -1,
                            -9,
                            -11,
                            -25'925,
                            -wide_price + 1,
                            -wide_price,
                            -wide_price - 7,
                            9'999'999'999,
                            -9'999'999'999};
  const int64_t shares[] = {1,
                            3,
                            100,
                            150,
                            wide_shares - 1,
                            wide_shares,
                            wide_shares + 3,
                            INT32_MAX,
                            -1,
                            -wide_shares + 1,
                            -wide_shares};
  for (const int64_t t : tenths) {
    for (const int64_t n : shares) {
      const __int128 exact = static_cast<__int128>(t) * n / 10;
      if (exact > INT64_MAX || exact < INT64_MIN) continue;
      SCOPED_TRACE(testing::Message() << t << " tenths x " << n);
      EXPECT_EQ(amount_of(Price::of_tenths(t), n), static_cast<int64_t>(exact));
    }
  }
}

}  // namespace
