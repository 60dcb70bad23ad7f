#include "interest/accrual.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "calendar/calendar.h"
#include "calendar/trading_calendar.h"
#include "interest/extended_float.h"
#include "rules/rules_1997.h"
#include "rules/rules_2026.h"

namespace {

// Periods followed by the sentinel, built on the heap so that a read past the
// table's end is caught by the address sanitizer.
std::unique_ptr<RateTable> make_table(std::initializer_list<RateEntry> periods, Date sentinel) {
  auto table = std::make_unique<RateTable>();
  int n = 0;
  for (const RateEntry& e : periods) table->entries[n++] = e;
  table->entries[n] = RateEntry{sentinel, 0, 0};
  table->periods = n;
  return table;
}

std::unique_ptr<RateTable> example_table() {
  return make_table({{19950111, 300, 200}, {19970605, 250, 150}}, 20070605);
}

struct Case {
  const char* what;
  Date open;
  Date close;
  Yen amount;
  Side side;
  int64_t expected;
};

void check(const RateTable& table, const Case& c) {
  SCOPED_TRACE(c.what);
  EXPECT_EQ(accrue_interest_wide(c.open, c.close, c.amount, c.side, table, RULES_1997), c.expected);
}

TEST(AccrueInterest, ExampleTable) {
  const auto table = example_table();
  const Case cases[] = {
      {"buy across a rate change", 19970520, 19970620, 1'000'000, SIDE_BUY, 2410},
      {"sell truncates toward zero", 19970520, 19970620, 1'000'000, SIDE_SELL, -1534},
      {"one day, buy", 19970520, 19970520, 1'000'000, SIDE_BUY, 82},
      {"one day, sell", 19970520, 19970520, 1'000'000, SIDE_SELL, -54},
      {"zero amount", 19970520, 19970620, 0, SIDE_BUY, 0},
  };
  for (const Case& c : cases) check(*table, c);
}

TEST(AccrueInterest, PeriodStartingOnASettlementDate) {
  // On the opening settlement date the new rate applies from the first day.
  const auto on_open = make_table({{19950111, 300, 200}, {19970520, 250, 150}}, 20070520);
  check(*on_open, {"period starts on opening", 19970520, 19970620, 1'000'000, SIDE_BUY, 2191});
  // On the closing settlement date it is not used at all.
  const auto on_close = make_table({{19950111, 300, 200}, {19970620, 250, 150}}, 20070620);
  check(*on_close, {"period starts on closing", 19970520, 19970620, 1'000'000, SIDE_BUY, 2630});
}

TEST(AccrueInterest, EqualStartDatesLetTheLaterEntryApply) {
  const auto table =
      make_table({{19950111, 300, 200}, {19970605, 250, 150}, {19970605, 400, 100}}, 20070605);
  check(*table, {"equal starts", 19970520, 19970620, 1'000'000, SIDE_BUY, 3068});
}

TEST(AccrueInterest, WholeDaysAndZeroRates) {
  // 1,000,000 at 3.65 % is exactly 100 yen a day.
  const auto flat = make_table({{19950111, 365, 365}}, 20050111);
  const Case flat_cases[] = {
      {"ten days exactly", 19970520, 19970529, 1'000'000, SIDE_BUY, 1000},
      {"ten days, sell", 19970520, 19970529, 1'000'000, SIDE_SELL, -1000},
      {"29 February counted", 20000225, 20000303, 1'000'000, SIDE_BUY, 800},
      {"no 29 February", 19990225, 19990303, 1'000'000, SIDE_BUY, 700},
  };
  for (const Case& c : flat_cases) check(*flat, c);

  // Ten days of a 0 % period in the middle of a month add nothing.
  const auto gap =
      make_table({{19950111, 365, 365}, {19970601, 0, 0}, {19970611, 365, 365}}, 20070611);
  check(*gap, {"zero-rate period", 19970520, 19970630, 1'000'000, SIDE_BUY, 3200});
}

// The accrual's walk over the stretches of a position, with the arithmetic
// of one stretch given as add(sum, amount, rate, days), returning the new sum.
template <typename AddStretch>
int64_t walk_interest(const Case& c, const RateTable& t, AddStretch add) {
  const auto rate = [&](int entry) {
    return c.side == SIDE_SELL ? t.entries[entry].sell_rate : t.entries[entry].buy_rate;
  };
  int current = 0;
  while (current + 1 <= t.periods && t.entries[current + 1].start_date < c.open) ++current;
  double sum = 0.0;
  Date from = c.open;
  for (; current < t.periods && t.entries[current + 1].start_date < c.close; ++current) {
    const Date next = t.entries[current + 1].start_date;
    sum = add(sum, c.amount, rate(current), day_count(from, next) - 1);
    from = next;
  }
  sum = add(sum, c.amount, rate(current), day_count(from, c.close));
  return static_cast<int64_t>(c.side == SIDE_SELL ? -sum : sum);
}

// Ways of doing a stretch's arithmetic other than the program's, in which
// the hard cases below come out one yen off. Each single step is written as
// a double computation would do it: its operands rounded to double, the
// operation in double, the rest of the stretch in the extended format. The
// first step, amount x rate, has no way of its own: the product is below
// 2^46 and exact in double too.
enum Arithmetic : unsigned {
  ALL_IN_DOUBLE = 1u << 0,
  PER_YEAR_IN_DOUBLE = 1u << 1,  // amount x rate / 10000
  CHARGED_IN_DOUBLE = 1u << 2,   // days x that
  SHARE_IN_DOUBLE = 1u << 3,     // that / 365
  SUM_IN_DOUBLE = 1u << 4,       // that + the running sum
};
constexpr std::pair<Arithmetic, const char*> ARITHMETICS[] = {
    {ALL_IN_DOUBLE, "all in double"},
    {PER_YEAR_IN_DOUBLE, "per-year figure in double"},
    {CHARGED_IN_DOUBLE, "days product in double"},
    {SHARE_IN_DOUBLE, "division by 365 in double"},
    {SUM_IN_DOUBLE, "sum in double"},
};

int64_t interest_in(Arithmetic arithmetic, const Case& c, const RateTable& t) {
  if (arithmetic == ALL_IN_DOUBLE) {
    return walk_interest(c, t, [](double sum, Yen amount, int16_t rate, int days) {
      return days * (static_cast<double>(amount) * rate / 10000.0) / 365.0 + sum;
    });
  }
  return walk_interest(c, t, [arithmetic](double sum, Yen amount, int16_t rate, int days) {
    const ExtendedFloat product = extended_from_int(amount) * extended_from_int(rate);
    ExtendedFloat per_year = product / extended_from_int(10000);
    if (arithmetic == PER_YEAR_IN_DOUBLE) {
      per_year = extended_from_double(to_double(product) / 10000.0);
    }
    ExtendedFloat charged = extended_from_int(days) * per_year;
    if (arithmetic == CHARGED_IN_DOUBLE) {
      charged = extended_from_double(days * to_double(per_year));
    }
    ExtendedFloat share = charged / extended_from_int(365);
    if (arithmetic == SHARE_IN_DOUBLE) share = extended_from_double(to_double(charged) / 365.0);
    if (arithmetic == SUM_IN_DOUBLE) return to_double(share) + sum;
    return to_double(share + extended_from_double(sum));
  });
}

// Positions whose exact interest is a whole number of yen, or nearly, where
// any rounding the program does not do moves the figure: the arithmetic in
// double, one step of it in double, or the running sum kept unrounded in
// the extended format instead of rounded to double after every stretch.
// The periods from 1999 on hold the cases that tell each step apart; their
// sell rates are not used.
std::unique_ptr<RateTable> off_case_table() {
  return make_table({{19950111, 300, 200},
                     {19970605, 250, 150},
                     {19980105, 275, 175},
                     {19990104, 434, 434},
                     {19991001, 107, 107},
                     {20000105, 126, 126},
                     {20000901, 365, 365},
                     {20010601, 287, 287},
                     {20020104, 331, 331}},
                    20080105);
}
struct OffCase {
  Case c;
  unsigned one_yen_off;  // the Arithmetic ways in which it is; in no other
};
const OffCase OFF_CASES[] = {
    {{"double one yen low", 19970510, 19980120, 5'500'000, SIDE_BUY, 99'000},
     ALL_IN_DOUBLE | SHARE_IN_DOUBLE | SUM_IN_DOUBLE},
    {{"double one yen low", 19970420, 19980207, 1'375'000, SIDE_BUY, 28'875},
     ALL_IN_DOUBLE | SHARE_IN_DOUBLE | SUM_IN_DOUBLE},
    {{"double one yen low", 19970315, 19980326, 28'494'400, SIDE_BUY, 783'596},
     ALL_IN_DOUBLE | SHARE_IN_DOUBLE | SUM_IN_DOUBLE},
    {{"double one yen less credit", 19970521, 19980112, 37'019'700, SIDE_SELL, -370'197},
     ALL_IN_DOUBLE | SHARE_IN_DOUBLE | SUM_IN_DOUBLE},
    {{"double and unrounded sum one yen high", 19970317, 19980223, 16'464'000, SIDE_BUY, 411'599},
     ALL_IN_DOUBLE | SHARE_IN_DOUBLE | SUM_IN_DOUBLE},
    {{"double and unrounded sum one yen more credit", 19970127, 19980512, 9'993'000, SIDE_SELL,
      -219'845},
     ALL_IN_DOUBLE | SHARE_IN_DOUBLE | SUM_IN_DOUBLE},
    {{"unrounded sum one yen less credit", 19970303, 19980126, 7'160'000, SIDE_SELL, -107'400}, 0},
    // One stretch of 150 days at 4.34 %: exactly 127,596 yen, but the
    // per-year figure of 310,483.6 yen, rounded to double, takes it below.
    {{"per-year figure in double one yen low", 19990201, 19990630, 7'154'000, SIDE_BUY, 127'596},
     PER_YEAR_IN_DOUBLE},
    // One stretch of 25 days at 4.34 %; here the per-year figure alone in
    // double does no harm, its product with the days does.
    {{"days product in double one yen low", 19990301, 19990325, 803'000, SIDE_BUY, 2'387},
     CHARGED_IN_DOUBLE | ALL_IN_DOUBLE},
    // 52 days at 1.07 %, then 211 at 1.26 %.
    {{"division by 365 in double one yen low", 19991114, 20000802, 19'053'000, SIDE_BUY, 167'823},
     SHARE_IN_DOUBLE},
    // 223 days at 3.65 %, 217 at 2.87 %, then 196 at 3.31 %: the third
    // stretch's share, rounded to double before it is added, takes the sum
    // below the whole yen.
    {{"sum in double one yen low", 20001021, 20020718, 28'032'000, SIDE_BUY, 1'601'664},
     SUM_IN_DOUBLE},
};

// A single stretch whose exact value is whole: 19,000 at 1.46 % for 25 days
// is exactly 19 yen, which double arithmetic puts just below.
std::unique_ptr<RateTable> whole_stretch_table() {
  return make_table({{19950111, 146, 146}}, 20050111);
}
const Case WHOLE_STRETCH{"whole value, one stretch", 19970520, 19970613, 19'000, SIDE_BUY, 19};

TEST(AccrueInterest, ExtendedStretchesWithDoubleSum) {
  const auto table = off_case_table();
  for (const OffCase& oc : OFF_CASES) {
    check(*table, oc.c);
    for (const auto& [arithmetic, name] : ARITHMETICS) {
      SCOPED_TRACE(name);
      const int64_t off = interest_in(arithmetic, oc.c, *table) - oc.c.expected;
      EXPECT_EQ(std::llabs(off), (oc.one_yen_off & arithmetic) == 0 ? 0 : 1) << oc.c.what;
    }
  }

  const auto one = whole_stretch_table();
  check(*one, WHOLE_STRETCH);
  EXPECT_EQ(interest_in(ALL_IN_DOUBLE, WHOLE_STRETCH, *one), 18);
}

TEST(AccrueInterest, ExtremeInputsStayExact) {
  // The largest amount, both extreme rates and the longest day count the
  // calendar can give (32,766 days).
  const auto table = make_table({{19920101, 32767, -32768}}, 20900101);
  const Case cases[] = {
      {"top amount, top buy rate", 19920102, 20810916, 1'000'000'000, SIDE_BUY, 294'148'910'136},
      {"top amount, bottom sell rate", 19920102, 20810916, 1'000'000'000, SIDE_SELL,
       294'157'887'123},
      {"bottom amount, top buy rate", 19920102, 20810916, -1'000'000'000, SIDE_BUY,
       -294'148'910'136},
  };
  for (const Case& c : cases) check(*table, c);
}

TEST(AccrueInterest, EachSideAtItsOwnRate) {
  const auto table = example_table();
  check(*table, {"buy", 19970520, 19970620, 1'000'000, SIDE_BUY, 2410});
  check(*table, {"sell", 19970520, 19970620, 1'000'000, SIDE_SELL, -1534});
}

// Positions outside the table are refused by the form; here they must only
// stay inside the table and give a defined figure.
TEST(AccrueInterest, PositionsTheTableDoesNotCover) {
  const auto table = example_table();
  // Before the table begins the first period's rate is charged.
  check(*table, {"opened before the table", 19950105, 19950114, 1'000'000, SIDE_BUY, 821});
  // Beyond the sentinel the days carry no rate: the sentinel's 0.
  check(*table, {"opened beyond the sentinel", 20070606, 20070610, 1'000'000, SIDE_BUY, 0});

  // A full table of 100-yen days: closing beyond the sentinel charges only
  // the days before it.
  auto full = std::make_unique<RateTable>();
  for (int i = 0; i < MAX_RATE_PERIODS; ++i) full->entries[i] = {19970101 + i, 365, 365};
  full->entries[MAX_RATE_PERIODS] = {19970201, 0, 0};
  full->periods = MAX_RATE_PERIODS;
  check(*full, {"closing beyond a full table", 19970102, 19970315, 1'000'000, SIDE_BUY, 3000});
  check(*full, {"both beyond a full table", 19970301, 19970315, 1'000'000, SIDE_SELL, 0});

  const auto empty = std::make_unique<RateTable>();
  check(*empty, {"no periods", 19970520, 19970620, 1'000'000, SIDE_BUY, 0});
}

// The limit's bound must never let through an interest past MAX_INTEREST, nor
// refuse one within it: positions around the limit, on tables whose rates
// differ from period to period and side to side.
TEST(InterestLimit, AgreesWithTheInterestOfBothSides) {
  std::mt19937 random(20261220);
  const auto pick = [&](int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random);
  };
  const auto date = [&](int64_t first_year, int64_t last_year) {
    return static_cast<Date>(pick(first_year, last_year) * 10000 + pick(1, 12) * 100 + pick(1, 28));
  };
  int within = 0;
  int beyond = 0;
  int near = 0;
  for (int i = 0; i < 4'000; ++i) {
    const RuleSet& rules = i % 2 ? RULES_2026 : RULES_1997;
    std::vector<Date> starts;
    const auto periods = static_cast<int>(pick(1, 6));
    for (int k = 0; k <= periods; ++k) starts.push_back(date(1995, 2060));
    std::sort(starts.begin(), starts.end());
    RateTable table;
    table.periods = periods;
    const auto rate = [&] {
      return static_cast<int16_t>(pick(0, 3) ? pick(-300, 1'500) : pick(-32'768, 32'767));
    };
    // Today's rules charge a sell a lending fee beside its interest.
    const bool fee = rules.interest.seller_rates == SellerRates::LENDING_FEE_THEN_CREDITED;
    for (int k = 0; k <= periods; ++k) {
      table.entries[k] = RateEntry{starts[k], rate(), rate(), fee ? rate() : int16_t{0}};
    }
    Date open = date(starts.front() / 10000, starts.back() / 10000);
    Date close = date(open / 10000, starts.back() / 10000);
    if (close < open) std::swap(open, close);
    // An amount whose interest at a typical rate of the table lies around the
    // limit, or any amount.
    const int64_t days = day_count(open, close);
    const int64_t rate_now = std::max<int64_t>(1, std::abs(table.entries[0].buy_rate));
    int64_t amount =
        pick(0, 2) ? MAX_INTEREST * 3'650'000 / (rate_now * days) : pick(1, MAX_CONTRACT_AMOUNT);
    amount = std::clamp<int64_t>(amount * pick(80, 120) / 100, 1, MAX_CONTRACT_AMOUNT);
    const auto open_amount = static_cast<Yen>(amount);

    bool expected = true;
    for (const Side side : {SIDE_BUY, SIDE_SELL}) {
      const int64_t interest = accrue_interest_wide(open, close, open_amount, side, table, rules);
      expected = expected && interest <= MAX_INTEREST && interest >= -MAX_INTEREST;
      if (std::abs(interest) > MAX_INTEREST * 9 / 10 &&
          std::abs(interest) < MAX_INTEREST * 11 / 10) {
        ++near;
      }
    }
    SCOPED_TRACE(testing::Message() << rules.name << " " << open << " to " << close << ", "
                                    << open_amount << " yen, " << periods << " periods");
    ASSERT_EQ(interest_within_limit(open, close, open_amount, table, rules), expected);
    ++(expected ? within : beyond);
  }
  EXPECT_GT(within, 1'000);
  EXPECT_GT(beyond, 500);
  EXPECT_GT(near, 300);
}

// A sell that pays the top fee and earns at the bottom rate pays both: each
// alone stays within the limit, the two together pass it: 30,000,000 yen for
// 3,052 days at 327.67 % is 821,957,950 yen, and at 327.68 % 821,983,035, but
// both 1,643,940,985; half the amount stays within the limit.
TEST(InterestLimit, ASellsFeeAndInterestAddUp) {
  const auto table = make_table({{20260105, 0, -32'768, 32'767}}, 20360105);
  const Date close = 20340515;
  EXPECT_EQ(day_count(20260106, close), 3'052);
  const int64_t sell =
      accrue_interest_wide(20260106, close, 30'000'000, SIDE_SELL, *table, RULES_2026);
  EXPECT_EQ(sell, 1'643'940'985);
  EXPECT_FALSE(interest_within_limit(20260106, close, 30'000'000, *table, RULES_2026));
  EXPECT_TRUE(interest_within_limit(20260106, close, 15'000'000, *table, RULES_2026));
}

TEST(RatesCover, OpeningAfterFirstStartClosingUpToSentinel) {
  const auto table = example_table();
  EXPECT_FALSE(rates_cover_opening(*table, 19950111, RULES_1997));
  EXPECT_TRUE(rates_cover_opening(*table, 19950112, RULES_1997));
  EXPECT_TRUE(rates_cover_opening(*table, 20070605, RULES_1997));
  EXPECT_FALSE(rates_cover_opening(*table, 20070606, RULES_1997));
  EXPECT_TRUE(rates_cover_closing(*table, 19950111));
  EXPECT_TRUE(rates_cover_closing(*table, 20070605));
  EXPECT_FALSE(rates_cover_closing(*table, 20070606));

  const RateTable empty;
  EXPECT_FALSE(rates_cover_opening(empty, 19970520, RULES_1997));
  EXPECT_FALSE(rates_cover_closing(empty, 19970520));
}

// Against the hardware: where long double is the x87 extended format, every
// step of every stretch must come out as it does there, and so must the
// interest.

bool have_x87() { return std::numeric_limits<long double>::digits == 64; }
constexpr const char* NO_X87 = "long double here is not the x87 extended format";

// The six steps of one stretch, in the order the accrual takes them.
struct StretchSteps {
  long double product;
  long double per_year;
  long double charged;
  long double share;
  long double total;
  double sum;
};

StretchSteps x87_stretch(double sum, Yen amount, int16_t rate, int days) {
  StretchSteps s;
  s.product = static_cast<long double>(amount) * static_cast<long double>(rate);
  s.per_year = s.product / 10000.0L;
  s.charged = static_cast<long double>(days) * s.per_year;
  s.share = s.charged / 365.0L;
  s.total = s.share + static_cast<long double>(sum);
  s.sum = static_cast<double>(s.total);
  return s;
}

long double as_long_double(const ExtendedFloat& x) {
  const long double magnitude = std::ldexp(static_cast<long double>(x.significand), x.exponent);
  return x.negative ? -magnitude : magnitude;
}

StretchSteps software_stretch(double sum, Yen amount, int16_t rate, int days) {
  const ExtendedFloat product = extended_from_int(amount) * extended_from_int(rate);
  const ExtendedFloat per_year = product / extended_from_int(10000);
  const ExtendedFloat charged = extended_from_int(days) * per_year;
  const ExtendedFloat share = charged / extended_from_int(365);
  const ExtendedFloat total = share + extended_from_double(sum);
  return {as_long_double(product), as_long_double(per_year), as_long_double(charged),
          as_long_double(share),   as_long_double(total),    to_double(total)};
}

// Walks the position on the hardware, compares each step of each stretch,
// then the interest itself; returns the number of stretches.
int expect_equal_to_x87(const RateTable& table, const Case& c) {
  SCOPED_TRACE(c.what);
  int stretches = 0;
  const int64_t x87 = walk_interest(c, table, [&](double sum, Yen amount, int16_t rate, int days) {
    SCOPED_TRACE(testing::Message() << "stretch " << stretches << ": " << amount << " at " << rate
                                    << " for " << days << " days");
    const StretchSteps hardware = x87_stretch(sum, amount, rate, days);
    const StretchSteps software = software_stretch(sum, amount, rate, days);
    EXPECT_EQ(software.product, hardware.product);
    EXPECT_EQ(software.per_year, hardware.per_year);
    EXPECT_EQ(software.charged, hardware.charged);
    EXPECT_EQ(software.share, hardware.share);
    EXPECT_EQ(software.total, hardware.total);
    EXPECT_EQ(software.sum, hardware.sum);
    ++stretches;
    return hardware.sum;
  });
  EXPECT_EQ(accrue_interest_wide(c.open, c.close, c.amount, c.side, table, RULES_1997), x87);
  return stretches;
}

TEST(AccrueInterestOnX87, HardCasesStepByStep) {
  if (!have_x87()) GTEST_SKIP() << NO_X87;
  const auto table = off_case_table();
  for (const OffCase& oc : OFF_CASES) expect_equal_to_x87(*table, oc.c);
  expect_equal_to_x87(*whole_stretch_table(), WHOLE_STRETCH);
}

// One stretch whose exact value lies on a whole yen or within a hair of it,
// from below and above, for everyday and extreme rates and day counts and
// amounts at both ends of their range: on and near the margin within which
// the share is truncated without the extended arithmetic, each comes out as
// that arithmetic gives it, and as the hardware's where it has the format.
TEST(AccrueInterest, OneStretchNearAWholeYenIsTheExtendedArithmetics) {
  struct Stretch {
    int16_t rate;
    int days;
  };
  const Stretch stretches[] = {{1, 1},      {146, 25},     {434, 150},     {275, 365},
                               {1499, 366}, {32767, 16},   {32767, 38000}, {12345, 29999},
                               {7, 65535},  {32767, 65535}};
  constexpr int64_t VALUE_DENOMINATOR = 10'000 * 365;
  constexpr Date OPEN = 19950112;
  int compared = 0;
  for (const Stretch& s : stretches) {
    const auto table = make_table({{19950111, s.rate, s.rate}}, 22000101);
    const Date close = date_of_day_number(day_number(OPEN) + s.days - 1);
    ASSERT_EQ(day_count(OPEN, close), s.days);
    const int64_t per_yen = int64_t{s.rate} * s.days;
    for (const int64_t first : {int64_t{1}, int64_t{1'000'000}, int64_t{INT32_MAX} - 300'000}) {
      for (int64_t amount = first; amount <= first + 300'000; ++amount) {
        // Below 2^62, as amount, rate and days are below 2^31, 2^15 and 2^16.
        const int64_t exact = amount * per_yen;
        const int64_t remainder = exact % VALUE_DENOMINATOR;
        const int64_t off_whole = std::min(remainder, VALUE_DENOMINATOR - remainder);
        // The roundings move the value by less than 2^-52 of it: the
        // amounts within four times that of a whole yen.
        if (off_whole > 4 * ((exact >> 52) + 1)) continue;
        const auto yen = static_cast<Yen>(amount);
        SCOPED_TRACE(testing::Message() << amount << " yen at " << s.rate << " for " << s.days
                                        << " days, " << off_whole << " off a whole yen");
        const auto extended = static_cast<int64_t>(software_stretch(0.0, yen, s.rate, s.days).sum);
        ASSERT_EQ(accrue_interest_wide(OPEN, close, yen, SIDE_BUY, *table, RULES_1997), extended);
        if (have_x87()) {
          ASSERT_EQ(extended, static_cast<int64_t>(x87_stretch(0.0, yen, s.rate, s.days).sum));
        }
        ++compared;
      }
    }
  }
  RecordProperty("compared", compared);
}

Date random_date(std::mt19937& random, int first_year, int last_year) {
  const int year = first_year + static_cast<int>(random() % (last_year - first_year + 1));
  const int month = 1 + static_cast<int>(random() % 12);
  const int day = 1 + static_cast<int>(random() % month_length(static_cast<int16_t>(year),
                                                               static_cast<int16_t>(month)));
  return year * 10000 + month * 100 + day;
}

// Tables of 1 to 29 periods between 1992 and 2080 with everyday and extreme
// rates; positions inside them of a day to decades, amounts from 1 yen to a
// billion, both sides.
TEST(AccrueInterestOnX87, RandomPositions) {
  if (!have_x87()) GTEST_SKIP() << NO_X87;
  std::mt19937 random(97);
  int positions = 0;
  int stretches = 0;
  while (positions < 20'000) {
    RateTable table;
    table.periods = 1 + static_cast<int>(random() % MAX_RATE_PERIODS);
    std::vector<Date> starts;
    for (int i = 0; i <= table.periods; ++i) starts.push_back(random_date(random, 1992, 2080));
    std::sort(starts.begin(), starts.end());
    const bool extreme_rates = random() % 4 == 0;
    for (int i = 0; i <= table.periods; ++i) {
      const auto rate = [&] {
        return static_cast<int16_t>(extreme_rates ? static_cast<int>(random() % 65536) - 32768
                                                  : static_cast<int>(random() % 1500));
      };
      table.entries[i] = RateEntry{starts[i], rate(), rate()};
    }
    table.entries[table.periods].buy_rate = table.entries[table.periods].sell_rate = 0;

    for (int k = 0; k < 10; ++k) {
      Date open = random_date(random, starts.front() / 10000, starts.back() / 10000);
      Date close = random() % 3 == 0 ? random_date(random, open / 10000, open / 10000)
                                     : random_date(random, open / 10000, starts.back() / 10000);
      if (close < open) std::swap(open, close);
      if (!rates_cover_opening(table, open, RULES_1997) || !rates_cover_closing(table, close))
        continue;
      const int digits = 1 + static_cast<int>(random() % 9);
      auto amount = static_cast<Yen>(random() % static_cast<uint32_t>(std::pow(10, digits)));
      if (random() % 2 == 0) amount = amount / 1000 * 1000;  // a price times shares
      const Side side = random() % 2 == 0 ? SIDE_BUY : SIDE_SELL;
      stretches += expect_equal_to_x87(table, {"random position", open, close, amount, side, 0});
      ++positions;
      if (HasFailure()) {
        FAIL() << "position " << open << " to " << close << ", " << amount << " yen, side " << side;
      }
    }
  }
  RecordProperty("stretches", stretches);
}

}  // namespace
