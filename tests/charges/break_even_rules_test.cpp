// The fast break-even search under rule sets other than the one its proof
// was first written for.
#include <gtest/gtest.h>

#include <cstdint>

#include "charges/break_even.h"
#include "rules/rules_1997.h"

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

RuleSet with_tiers(std::initializer_list<CommissionTier> tiers, int64_t minimum = 0) {
  RuleSet rules = RULES_1997;
  rules.tariff = Tariff{};
  for (const CommissionTier& tier : tiers) rules.tariff.tiers[rules.tariff.tier_count++] = tier;
  rules.tariff.minimum = minimum;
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

}  // namespace
