// A rule set: the rules of trade that one run of the calculator follows. It
// is plain data, chosen at start and passed to every computation with the
// rate table; the functions that apply a rule live in the folder of its
// subject (the calendar, the charges, the interest).
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "record/date.h"
#include "record/position.h"
#include "rules/price_steps.h"

// A rate as an integer fraction: a figure is amount x numerator / denominator,
// the product formed before the division, truncated toward zero.
struct Fraction {
  int64_t numerator;
  int64_t denominator;
};

// Which days the exchange trades and how far its day numbers reach.
enum class CalendarLaw : uint8_t {
  // Thirteen holidays from a fixed table (the equinoxes computed each year),
  // the Monday after a Sunday holiday, 31 December to 3 January and 4 May;
  // as far as its 16-bit day numbers from 1992 reached: to the end of 2080.
  EXCHANGE_1997,
  // Japan's national holidays as the holiday law stood in each year, and 31
  // December to 3 January; right up to 2099.
  HOLIDAY_LAW_OF_EACH_YEAR,
};

// The forms a typed or rate-file date may take.
enum class DateForms : uint8_t {
  // 0 (today), D, MMDD, and YYMMDD with the years 92-99 and 01-10.
  TWO_DIGIT_YEARS_TO_2010,
  // 0 (today), D, MMDD, YYMMDD with the years 92-99 and 01-91, and YYYYMMDD
  // from 1995-01-01 to 2099-12-31.
  YEARS_TO_2099,
};

// A trade settles `days` business days after its trade date, or `later_days`
// after it for trade dates from `later_from` on.
struct SettlementCycle {
  int days;
  Date later_from;
  int later_days;
};

// A date later than every date the calendar handles.
constexpr Date NEVER = std::numeric_limits<Date>::max();

struct CalendarRules {
  CalendarLaw law;
  SettlementCycle settlement;
  DateForms date_forms;
};

// An amount that no tier bound stops: the "*" of the last tier.
constexpr int64_t NO_BOUND = std::numeric_limits<int64_t>::max();

// Amounts up to and including `up_to` (and above the tier before) bear a base
// commission of amount x multiplier / divisor + addend.
struct CommissionTier {
  int64_t up_to;
  int64_t multiplier;
  int64_t divisor;
  int64_t addend;
};

constexpr int MAX_TARIFF_TIERS = 32;

// A brokerage commission tariff. Amounts of 0 and below fall in the first
// tier; amounts above the last bound continue the last tier (the amount limit
// keeps a position from reaching them).
struct Tariff {
  std::array<CommissionTier, MAX_TARIFF_TIERS> tiers{};
  int tier_count = 0;
  // A base commission above 0 and below the minimum is raised to it.
  int64_t minimum = 0;
  // Every base commission above the maximum is cut to it.
  int64_t maximum = NO_BOUND;

  constexpr int64_t top() const { return tier_count > 0 ? tiers[tier_count - 1].up_to : 0; }
};

// How the net profit after the capital-gains tax is formed.
enum class NetProfit : uint8_t {
  // Its own share of a positive profit, truncated apart from the tax, so
  // that the two may fall a yen short of the profit.
  OWN_SHARE,
  // The profit less the tax.
  PROFIT_LESS_TAX,
};

struct Taxes {
  // On the commissions and the management fee.
  Fraction consumption;
  // Securities transaction tax, on the selling trade's amount.
  Fraction transaction;
  // Capital-gains tax in a withholding account, on the closing trade's
  // amount; 0 where a withholding account pays the same tax as self-assessment.
  Fraction withholding;
  // The capital-gains tax on a positive profit: the sum of these parts, each
  // truncated on its own.
  std::array<Fraction, 2> capital_gains;
  NetProfit net_profit;
  // The net profit's share of a positive profit, for OWN_SHARE.
  Fraction net_share;

  // Whether a withholding account is taxed apart from self-assessment, so
  // that the form compares the two.
  constexpr bool withholding_differs() const { return withholding.numerator != 0; }
};

// How the months that a position pays the management fee for are counted.
enum class MonthsHeld : uint8_t {
  // By the month-day numbers of the two trade dates, years ignored: a month
  // counts once its day of the month is reached, whole years drop out.
  MONTH_DAY_NUMBERS,
  // Every month completed since the opening trade date, whole years
  // included: a month is complete on the same day of a later month (that
  // month's last day when it has no such day), or on the business day before
  // that day when it is not a business day.
  COMPLETED_MONTHS,
};

// A month's fee is shares x per_share, bounded to [minimum, maximum], counted
// in whole units of `unit` yen, plus consumption tax; the fee is that times
// the months held.
struct ManagementFeeRules {
  MonthsHeld months;
  Fraction per_share;
  int64_t minimum;
  int64_t maximum;
  int64_t unit;
};

// What the rates after the buyer's on a rate-file line are, and so what a
// margin sell's interest figure is: the lending fee it pays less the
// seller's interest it earns, each accrued on its own.
enum class SellerRates : uint8_t {
  // One rate, the seller's interest, credited; a margin sell pays no fee.
  CREDITED,
  // The lending fee (貸株料) a margin sell pays, then optionally the seller's
  // interest (売方金利) credited to it, 0 on a line that leaves it out.
  LENDING_FEE_THEN_CREDITED,
};

// Where the interest walk and the rate file differ between rule sets.
struct InterestRules {
  // Every day, the closing settlement day included, at the rate of the
  // period it falls in; otherwise a period that starts on the closing
  // settlement day is not used.
  bool closing_day_at_its_period_rate;
  // A position whose opening settlement falls on the first period's start
  // is covered; otherwise it must settle after it.
  bool first_period_start_covered;
  // A rate-file data line whose date cannot be read is refused, and a line
  // of blanks is skipped; otherwise such a line, blank or not, repeats the
  // date of the line before (0, today, on the first data line) and every
  // rate it leaves out.
  bool rate_lines_need_a_date;
  SellerRates seller_rates;
};

// Where the commission tariff comes from.
enum class TariffSource : uint8_t {
  BUILT_IN,
  // The user's tariff file KZ.FEE; without one, the rule set's own tariff.
  TARIFF_FILE,
};

// How a typed price is read and which steps it is held to.
enum class PriceEntry : uint8_t {
  // Any whole number of yen; the steps only pace the break-even search.
  WHOLE_YEN,
  // At most one decimal digit, and on the step of its band.
  ON_STEPS,
};

struct PriceRules {
  PriceEntry entry;
  // The steps of ordinary stocks, and of the stocks quoted in finer steps.
  const PriceSteps* ordinary;
  const PriceSteps* finer;
};

// What the margin terms of a position (its kind and its price steps) mean.
struct MarginRules {
  // Whether a position names them: the options --margin and --ticks, the
  // batch's columns, the record's fields and the form's row 3 are the rules'
  // only then; otherwise a position is neither kind and the records leave
  // them empty.
  bool terms_named;
  // The months after its opening trade date at which a standard-margin
  // position falls due; 0: it never does.
  int32_t standard_months;
};

// What a hold over record dates and a margin account cost, where the rules
// name them (the options --record-date, --dividend, --premium, --deposit,
// --maintenance and --ytd-profit, the batch's columns of those names and
// the record's fields after the margin terms).
struct HoldRules {
  bool named;
  // The first record date whose last day with rights the settlement cycle
  // gives; earlier ones are refused.
  Date first_record_date;
  // The tax a dividend would bear, which the dividend adjustment of a margin
  // buy and of a standard-margin sell leaves out.
  Fraction dividend_tax;
  // The transfer fee a margin buy pays for each trading unit held over a
  // record date, tax included.
  int64_t transfer_fee_per_unit;
  int32_t transfer_fee_unit;
  // The maintenance ratio where none is given, in hundredths of a percent.
  int32_t default_maintenance;
};

struct RuleSet {
  // As chosen on the command line; each record names it, so its length is
  // known, not counted.
  std::string_view name;
  CalendarRules calendar;
  Tariff tariff;
  TariffSource tariff_source;
  Taxes taxes;
  ManagementFeeRules management_fee;
  // The share count of an empty or 0 entry: the trading unit.
  int32_t default_shares;
  // Every share count must be a whole number of these (1: any count will do).
  int32_t share_unit;
  InterestRules interest;
  PriceRules prices;
  MarginRules margin;
  HoldRules hold;

  // The largest price and contract amount a position may reach: the top of
  // the tariff, and never more than what keeps every figure in 32 bits.
  constexpr int64_t amount_limit() const {
    return tariff.top() < MAX_CONTRACT_AMOUNT ? tariff.top() : MAX_CONTRACT_AMOUNT;
  }
};
