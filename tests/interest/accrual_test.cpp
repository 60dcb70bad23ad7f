#include "interest/accrual.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>

#include "calendar/calendar.h"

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
  EXPECT_EQ(accrue_interest_wide(c.open, c.close, c.amount, c.side, table), c.expected);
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

// The same walk with every stretch in plain double arithmetic, to show that
// the cases below tell the two apart.
int64_t plain_double_interest(const Case& c, const RateTable& t) {
  const auto stretch = [&](int entry, int days) {
    const int16_t rate =
        c.side == SIDE_SELL ? t.entries[entry].sell_rate : t.entries[entry].buy_rate;
    return days * (static_cast<double>(c.amount) * rate / 10000.0) / 365.0;
  };
  int current = 0;
  while (current + 1 <= t.periods && t.entries[current + 1].start_date < c.open) ++current;
  double sum = 0.0;
  Date from = c.open;
  for (; current < t.periods && t.entries[current + 1].start_date < c.close; ++current) {
    const Date next = t.entries[current + 1].start_date;
    sum = stretch(current, day_count(from, next) - 1) + sum;
    from = next;
  }
  sum = stretch(current, day_count(from, c.close)) + sum;
  return static_cast<int64_t>(c.side == SIDE_SELL ? -sum : sum);
}

// Positions where plain double arithmetic comes out one yen off, and
// positions where keeping the running sum in extended precision, instead of
// rounding it to double after every stretch, does.
TEST(AccrueInterest, ExtendedStretchesWithDoubleSum) {
  const auto table =
      make_table({{19950111, 300, 200}, {19970605, 250, 150}, {19980105, 275, 175}}, 20080105);
  struct OffCase {
    Case c;
    bool double_one_yen_off;
  };
  const OffCase cases[] = {
      {{"double one yen low", 19970510, 19980120, 5'500'000, SIDE_BUY, 99'000}, true},
      {{"double one yen low", 19970420, 19980207, 1'375'000, SIDE_BUY, 28'875}, true},
      {{"double one yen low", 19970315, 19980326, 28'494'400, SIDE_BUY, 783'596}, true},
      {{"double one yen less credit", 19970521, 19980112, 37'019'700, SIDE_SELL, -370'197}, true},
      {{"double and unrounded sum one yen high", 19970317, 19980223, 16'464'000, SIDE_BUY, 411'599},
       true},
      {{"double and unrounded sum one yen more credit", 19970127, 19980512, 9'993'000, SIDE_SELL,
        -219'845},
       true},
      {{"unrounded sum one yen less credit", 19970303, 19980126, 7'160'000, SIDE_SELL, -107'400},
       false},
  };
  for (const OffCase& oc : cases) {
    check(*table, oc.c);
    if (oc.double_one_yen_off) {
      EXPECT_EQ(std::llabs(plain_double_interest(oc.c, *table) - oc.c.expected), 1) << oc.c.what;
    }
  }

  // A single stretch whose exact value is whole: 19,000 at 1.46 % for 25 days
  // is exactly 19 yen, which double arithmetic puts just below.
  const auto one = make_table({{19950111, 146, 146}}, 20050111);
  const Case whole{"whole value, one stretch", 19970520, 19970613, 19'000, SIDE_BUY, 19};
  check(*one, whole);
  EXPECT_EQ(plain_double_interest(whole, *one), 18);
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

  Position p;
  p.open_settle_date = 19920102;
  p.close_settle_date = 20810916;
  p.open_amount = 1'000'000'000;
  // The Yen result is the low 32 bits: 294,148,910,136 - 68 x 2^32.
  EXPECT_EQ(accrue_interest(p, SIDE_BUY, *table), 294'148'910'136 - 68 * 4'294'967'296);
}

TEST(AccrueInterest, PositionFieldsAndSide) {
  const auto table = example_table();
  Position p;
  p.open_settle_date = 19970520;
  p.close_settle_date = 19970620;
  p.open_amount = 1'000'000;
  EXPECT_EQ(accrue_interest(p, SIDE_BUY, *table), 2410);
  EXPECT_EQ(accrue_interest(p, SIDE_SELL, *table), -1534);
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

TEST(RatesCover, OpeningAfterFirstStartClosingUpToSentinel) {
  const auto table = example_table();
  EXPECT_FALSE(rates_cover_opening(*table, 19950111));
  EXPECT_TRUE(rates_cover_opening(*table, 19950112));
  EXPECT_TRUE(rates_cover_opening(*table, 20070605));
  EXPECT_FALSE(rates_cover_opening(*table, 20070606));
  EXPECT_TRUE(rates_cover_closing(*table, 19950111));
  EXPECT_TRUE(rates_cover_closing(*table, 20070605));
  EXPECT_FALSE(rates_cover_closing(*table, 20070606));

  const RateTable empty;
  EXPECT_FALSE(rates_cover_opening(empty, 19970520));
  EXPECT_FALSE(rates_cover_closing(empty, 19970520));
}

}  // namespace
