#include "cli/batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "charges/price_steps.h"
#include "cli/record.h"
#include "rules/rules_1997.h"
#include "rules/rules_2026.h"
#include "support/position_fixture.h"

namespace {

constexpr YearMonthDay TODAY{1997, 4, 15};
constexpr const char* HEADER = "side,open_date,open_price,shares,close_date,close_price\n";

struct BatchRun {
  std::string out;
  std::string err;
  bool any_refused = false;
  bool header_refused = false;
};

// The input fed in pieces of the given size (0: all at once).
BatchRun run_batch_on(std::string_view input, const OutputFormat& format, const RateTable& rates,
                      size_t piece = 0, const RuleSet& rules = RULES_1997) {
  BatchReader reader(format, rates, rules, TODAY);
  BatchRun run;
  if (piece == 0) piece = input.size() + 1;
  for (size_t i = 0; i < input.size(); i += piece) {
    reader.feed(input.substr(i, piece), run.out, run.err);
  }
  reader.finish(run.out, run.err);
  run.any_refused = reader.any_refused();
  run.header_refused = reader.header_refused();
  return run;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The batch record of a computed line: the single record with its line
// number before it and an empty error after it.
std::string batch_record(int line, const Calculation& c) {
  std::string single;
  append_csv_record(single, c);
  single.pop_back();
  return std::to_string(line) + "," + single + ",";
}

// The commas between the empty fields of a refused line (counted when first
// asked, after the header is made).
const std::string& refused_figures() {
  static const std::string commas(std::count(CSV_HEADER.begin(), CSV_HEADER.end(), ','), ',');
  return commas;
}

TEST(Batch, ReadsLinesHoweverTheInputIsWritten) {
  const RateTable rates = rate_table_of("950106 250 166\n");
  const Calculation buy =
      calculate({"buy", "970415", "1000", "", "970520", "1100"}, rates, RULES_1997, TODAY);
  const Calculation sell =
      calculate({"sell", "970415", "1000", "1000", "970515", "900"}, rates, RULES_1997, TODAY);
  ASSERT_TRUE(buy.ok && sell.ok);

  struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> records;  // after the header
    std::vector<std::string> errors;
  } const cases[] = {
      {"plain lines",
       std::string(HEADER) + "buy,970415,1000,,970520,1100\n"
                             "sell,970415,1000,1000,970515,900\n",
       {batch_record(2, buy), batch_record(3, sell)},
       {}},
      {"CRLF line ends, a byte order mark and no end to the last line",
       "\xEF\xBB\xBF"
       "side,open_date,open_price,shares,close_date,close_price\r\n"
       "buy,970415,1000,,970520,1100\r\n"
       "sell,970415,1000,1000,970515,900",
       {batch_record(2, buy), batch_record(3, sell)},
       {}},
      {"quoted fields, spaces, grouped digits and a header in capitals",
       "Side, Open_Date,open_price,shares,close_date,close_price\n"
       "\"buy\" , 970415,\"1,000\",\"\",1997-05-20,\"1,100\"\n"
       "sell,19970415,1000,\"1,000\",970515, 900 \n",
       {batch_record(2, buy), batch_record(3, sell)},
       {}},
      {"blank lines are skipped, their numbers still count",
       std::string(HEADER) + "\n  \nbuy,970415,1000,,970520,1100\n\r\n",
       {batch_record(4, buy)},
       {}},
      {"blank lines before the header too",
       "\r\n \t\n" + std::string(HEADER) + "buy,970415,1000,,970520,1100\n",
       {batch_record(4, buy)},
       {}},
      {"a byte order mark on a blank first line",
       "\xEF\xBB\xBF\r\n" + std::string(HEADER) + "buy,970415,1000,,970520,1100\n",
       {batch_record(3, buy)},
       {}},
      {"blank lines alone", "\n\r\n  \n", {}, {}},
      {"refused lines name their number, field and value",
       std::string(HEADER) + "buy,970415,1000,,970520,12x\n"
                             "buy,970419,1000,,970520,1100\n"
                             "sell,970415,1000,1000,970515,900\n"
                             "buy,970415,1000,1000001,970520,1100\n",
       {"2," + refused_figures() + ",\"close_price \"\"12x\"\": not a number\"",
        "3," + refused_figures() + ",\"open_date \"\"970419\"\": not a business day (Saturday)\"",
        batch_record(4, sell),
        "5," + refused_figures() +
            ",\"shares \"\"1000001\"\": the opening amount would pass 1,000,000,000 yen\""},
       {"kz97: line 2: close_price \"12x\": not a number",
        "kz97: line 3: open_date \"970419\": not a business day (Saturday)",
        "kz97: line 5: shares \"1000001\": the opening amount would pass 1,000,000,000 yen"}},
      {"wrong numbers of fields and broken quotes",
       std::string(HEADER) + "buy,970415,1000,,970520\n"
                             "buy,970415,1000,,970520,1100,\n"
                             "buy\n"
                             "buy,\"970415,1000,,970520,1100\n"
                             "buy,\"970415\"x,1000,,970520,1100\n"
                             "buy,970415,1000,\"\"\"\",970520,1100\n",
       {"2," + refused_figures() + ",\"5 fields, expected 6\"",
        "3," + refused_figures() + ",\"7 fields, expected 6\"",
        "4," + refused_figures() + ",\"1 field, expected 6\"",
        "5," + refused_figures() +
            ",\"a quoted field is not closed, or is followed by more than a comma\"",
        "6," + refused_figures() +
            ",\"a quoted field is not closed, or is followed by more than a comma\"",
        "7," + refused_figures() + ",\"shares \"\"\"\"\"\": not a number\""},
       {"kz97: line 2: 5 fields, expected 6", "kz97: line 3: 7 fields, expected 6",
        "kz97: line 4: 1 field, expected 6",
        "kz97: line 5: a quoted field is not closed, or is followed by more than a comma",
        "kz97: line 6: a quoted field is not closed, or is followed by more than a comma",
        "kz97: line 7: shares \"\"\": not a number"}},
      {"a line too long to keep",
       std::string(HEADER) + "buy,970415,1000,," + std::string(5000, '9') + "\n" +
           "buy,970415,1000,,970520,1100\n",
       {"2," + refused_figures() + ",longer than 1024 bytes", batch_record(3, buy)},
       {"kz97: line 2: longer than 1024 bytes"}},
      // The longest line kept is 1,024 bytes, its line end not counted.
      {"lines of 1,024 and 1,025 bytes",
       std::string(HEADER) + "buy,970415,1000,,970520," + std::string(1024 - 28, ' ') + "1100\n" +
           "buy,970415,1000,,970520," + std::string(1025 - 28, ' ') + "1100\n",
       {batch_record(2, buy), "3," + refused_figures() + ",longer than 1024 bytes"},
       {"kz97: line 3: longer than 1024 bytes"}},
      // However the input is cut, the last line counts though no line end
      // follows it.
      {"a line too long to keep, last and without its end",
       std::string(HEADER) + "buy,970415,1000,,970520,1100\n" + std::string(5000, '9'),
       {batch_record(2, buy), "3," + refused_figures() + ",longer than 1024 bytes"},
       {"kz97: line 3: longer than 1024 bytes"}},
      // An 8-bit CSI would act on a terminal that shows the message.
      {"a C1 control in a refused value",
       std::string(HEADER) + "\xc2\x9b" + ",970415,1000,,970520,1100\n",
       {"2," + refused_figures() + ",\"side \"\"\\xc2\\x9b\"\": not buy or sell\""},
       {"kz97: line 2: side \"\\xc2\\x9b\": not buy or sell"}},
      {"lines of 1,024 and 1,025 bytes ended by CR LF",
       std::string(HEADER) + "buy,970415,1000,,970520," + std::string(1024 - 28, ' ') + "1100\r\n" +
           "buy,970415,1000,,970520," + std::string(1025 - 28, ' ') + "1100\r\n",
       {batch_record(2, buy), "3," + refused_figures() + ",longer than 1024 bytes"},
       {"kz97: line 3: longer than 1024 bytes"}},
      {"blank lines longer than a line may be, before the header and after it",
       std::string(3000, ' ') + "\r\n" + std::string(1025, '\t') + "\n" + HEADER +
           std::string(2000, ' ') + "\n" + "buy,970415,1000,,970520,1100\n" +
           std::string(1500, ' ') + "\r",
       {batch_record(5, buy)},
       {}},
      {"an empty input", "", {}, {}},
      {"the header alone", HEADER, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const size_t piece : {size_t{0}, size_t{1}, size_t{7}}) {
      SCOPED_TRACE(testing::Message() << "pieces of " << piece);
      const BatchRun run = run_batch_on(c.input, *output_format_named("csv", false), rates, piece);
      std::vector<std::string> expected = {
          std::string(BATCH_CSV_HEADER, 0, std::string(BATCH_CSV_HEADER).size() - 1)};
      expected.insert(expected.end(), c.records.begin(), c.records.end());
      EXPECT_EQ(lines_of(run.out), expected);
      EXPECT_EQ(lines_of(run.err), c.errors);
      EXPECT_EQ(run.any_refused, !c.errors.empty());
      EXPECT_FALSE(run.header_refused);
    }
  }
}

TEST(Batch, RefusesAnInputThatDoesNotStartWithTheHeader) {
  const RateTable rates = rate_table_of("950106 250 166\n");
  struct Case {
    std::string input;
    const char* refusal;  // the start of the one message
  };
  const Case cases[] = {
      {"buy,970415,1000,,970520,1100\n", "kz97: line 1: "},
      // The 1997 rules name no margin terms: their columns are no header.
      {"side,open_date,open_price,shares,close_date,close_price,margin\n",
       "kz97: line 1: \"side,open_date,open_price,shares,close_d...\": not the header "
       "side,open_date,open_price,shares,close_date,close_price\n"},
      {"side,open_date,open_price,close_date,close_price\n", "kz97: line 1: "},
      {"side;open_date;open_price;shares;close_date;close_price\n", "kz97: line 1: "},
      {"open_date,side,open_price,shares,close_date,close_price\nbuy,970415,1000,,970520,1100\n",
       "kz97: line 1: "},
      {std::string(2000, 's') + "\n", "kz97: line 1: "},
      // The first line that is not blank is the one that must be the header.
      {"\n\r\nbuy,970415,1000,,970520,1100\n", "kz97: line 3: \"buy,"},
      {"  \n" + std::string(2000, 's') + "\n", "kz97: line 2: not the header"},
      // A CR within a long line is no blank.
      {std::string(1500, ' ') + "\r " + "\n", "kz97: line 1: not the header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const BatchRun run = run_batch_on(c.input, *output_format_named("csv", false), rates, 5);
    EXPECT_TRUE(run.header_refused);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(lines_of(run.err).size(), 1u);
    EXPECT_EQ(run.err.rfind(c.refusal, 0), 0u) << run.err;
  }
}

// Under today's rules a header may go on with the margin terms, in either
// order; a line that leaves them out, or empty, takes the options' ones.
TEST(Batch, TakesTheMarginTermsFromItsColumnsOrTheOptions) {
  RateTable rates;
  ASSERT_TRUE(parse_rate_table("20260105 280 110\n", TODAY, rates, RULES_2026).ok);
  // Opened Monday 2026-06-15: due Tuesday 2026-12-15, the last day the 14th.
  constexpr const char* DUE_DAY = "buy,2026-06-15,1000,,2026-12-15,1100";
  constexpr const char* LAST_DAY = "buy,2026-06-15,1000,,2026-12-14,1100";
  const std::string after_last_day =
      ",\"close_date \"\"2026-12-15\"\": after the last day to close, 2026-12-14\"";
  struct Case {
    const char* name;
    std::string margin, ticks;  // the options'
    std::string input;
    std::vector<std::string> endings;  // of each record after the header
  } const cases[] = {
      {"both columns, filled, empty or left out",
       "",
       "",
       "side,open_date,open_price,shares,close_date,close_price,margin,ticks\n" +
           std::string(LAST_DAY) + ",,\n" + DUE_DAY + ",general,topix500\n" + DUE_DAY + "\n" +
           DUE_DAY + ",general\n",
       {",2026,standard,ordinary,2026-12-14,,,,,,,,,,,7.67,",
        ",2026,general,topix500,,,,,,,,,,,,7.67,", after_last_day,
        ",2026,general,ordinary,,,,,,,,,,,,7.67,"}},
      {"the options' terms for every line that leaves them out",
       "general",
       "topix500",
       "side,open_date,open_price,shares,close_date,close_price,ticks,margin\n" +
           std::string(DUE_DAY) + "\n" + LAST_DAY + ",ordinary,standard\n" + DUE_DAY + ",,\n",
       {",2026,general,topix500,,,,,,,,,,,,7.67,",
        ",2026,standard,ordinary,2026-12-14,,,,,,,,,,,7.67,",
        ",2026,general,topix500,,,,,,,,,,,,7.67,"}},
      {"the six columns alone",
       "general",
       "",
       std::string(HEADER) + DUE_DAY + "\n" + DUE_DAY + ",general\n",
       {",2026,general,ordinary,,,,,,,,,,,,7.67,", ",\"7 fields, expected 6\""}},
      {"a name that is not one, and more fields than the header's",
       "",
       "",
       "side,open_date,open_price,shares,close_date,close_price,margin\n" + std::string(DUE_DAY) +
           ",General\n" + DUE_DAY + ",general,topix500\n",
       {",\"margin \"\"General\"\": not standard or general\"", ",\"8 fields, expected 6 or 7\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BatchReader reader(*output_format_named("csv", false), rates, RULES_2026, TODAY, c.margin,
                       c.ticks);
    std::string out, err;
    reader.feed(c.input, out, err);
    reader.finish(out, err);
    const std::vector<std::string> lines = lines_of(out);
    ASSERT_EQ(lines.size(), c.endings.size() + 1) << out << err;
    EXPECT_TRUE(lines[0].ends_with(
        ",rules,margin,ticks,repayment_deadline,record_dates,rights_held,dividend_adjustment,"
        "transfer_fee,premium_charge,required_deposit,deposit_covers,maintenance_ratio,"
        "margin_call_price,withheld_tax,cost_per_day,error"))
        << lines[0];
    for (size_t i = 0; i < c.endings.size(); ++i) {
      EXPECT_TRUE(lines[i + 1].ends_with(c.endings[i])) << lines[i + 1];
    }
  }

  // A header that names a column twice, or one of its own, is none.
  for (const char* header :
       {"side,open_date,open_price,shares,close_date,close_price,margin,margin",
        "side,open_date,open_price,shares,close_date,close_price,kind"}) {
    SCOPED_TRACE(header);
    const BatchRun run = run_batch_on(std::string(header) + "\n",
                                      *output_format_named("csv", false), rates, 0, RULES_2026);
    EXPECT_TRUE(run.header_refused);
    EXPECT_TRUE(run.err.ends_with(
        ": not the header "
        "side,open_date,open_price,shares,close_date,close_price[,margin][,ticks][,record_date]"
        "[,dividend][,premium][,deposit][,maintenance][,ytd_profit]\n"))
        << run.err;
  }
}

TEST(Batch, WritesJsonLinesWithNullsForARefusedLine) {
  const RateTable rates = rate_table_of("950106 250 166\n");
  const BatchRun run = run_batch_on(std::string(HEADER) +
                                        "buy,970415,1000,,970520,1100\n"
                                        "buy,970415,1000,,970520,\"1\\\"\n"
                                        "\xed\xa0\x80,970415,1000,,970520,1100\n",
                                    *output_format_named("json", false), rates);
  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("{\"line\":2,\"side\":\"buy\",", 0), 0u) << lines[0];
  EXPECT_NE(
      lines[0].find(",\"break_even_price\":1030,\"rules\":\"1997\",\"margin\":null,"
                    "\"ticks\":null,\"repayment_deadline\":null,\"record_dates\":null,"
                    "\"rights_held\":null,\"dividend_adjustment\":null,\"transfer_fee\":null,"
                    "\"premium_charge\":null,\"required_deposit\":null,\"deposit_covers\":null,"
                    "\"maintenance_ratio\":null,\"margin_call_price\":null,\"withheld_tax\":null,"
                    "\"cost_per_day\":null,\"error\":null}"),
      std::string::npos)
      << lines[0];
  EXPECT_EQ(lines[1].rfind("{\"line\":3,\"side\":null,", 0), 0u) << lines[1];
  // The quote and the backslash of the value are escaped.
  EXPECT_NE(
      lines[1].find(",\"rules\":null,\"margin\":null,\"ticks\":null,\"repayment_"
                    "deadline\":null,\"record_dates\":null,\"rights_held\":null,"
                    "\"dividend_adjustment\":null,\"transfer_fee\":null,\"premium_charge\":null,"
                    "\"required_deposit\":null,\"deposit_covers\":null,\"maintenance_ratio\":null,"
                    "\"margin_call_price\":null,\"withheld_tax\":null,\"cost_per_day\":null,"
                    "\"error\":\"close_price \\\"1\\\\\\\": not a number\"}"),
      std::string::npos)
      << lines[1];
  // A surrogate's UTF-8 form is no character: its bytes are shown escaped,
  // never put raw into the JSON text.
  EXPECT_NE(lines[2].find(",\"error\":\"side \\\"\\\\xed\\\\xa0\\\\x80\\\": not buy or sell\"}"),
            std::string::npos)
      << lines[2];
}

TEST(Batch, ShowsUnprintableBytesOfAValueEscaped) {
  EXPECT_EQ(shown_value("12x"), "12x");
  EXPECT_EQ(shown_value("円"), "円");
  EXPECT_EQ(shown_value(std::string("1\0\x1b\x7f", 4)), "1\\x00\\x1b\\x7f");
  // A cut or overlong character, and a lone continuation byte.
  EXPECT_EQ(shown_value("\xe5\x86"), "\\xe5\\x86");
  EXPECT_EQ(shown_value("\xc0\xaf"), "\\xc0\\xaf");
  EXPECT_EQ(shown_value("\x80"), "\\x80");
  EXPECT_EQ(shown_value(std::string(50, '7')), std::string(40, '7') + "...");
}

// Random positions, most of them valid, in one batch: each record is the
// one calc gives for that position alone. Under rules that name the margin
// terms most lines are general margin, so that holds of up to two years are
// computed, and some leave the column empty or are standard margin closed
// after their last day.
TEST(Batch, RecordsEqualTheSinglePositionResults) {
  for (const RuleSet* rules : {&RULES_1997, &RULES_2026}) {
    SCOPED_TRACE(rules->name);
    const bool terms = rules->margin.terms_named;
    const RateTable rates = rate_table_of("950106 250 166\n970602 -300 2500\n");
    std::mt19937 random(20261220);
    const auto pick = [&](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(random);
    };
    // Under rules that hold prices to their steps, most prices stand on them:
    // those of TOPIX500 stocks often with a tenth.
    const auto price = [&](bool finer) {
      const PriceSteps& steps = finer ? *rules->prices.finer : *rules->prices.ordinary;
      const Price drawn = Price::of_tenths(pick(1, 300'000));
      if (rules->prices.entry != PriceEntry::ON_STEPS) return std::to_string(drawn.yen() + 1);
      const int64_t step = step_at(steps, drawn);
      const int64_t tenths = pick(0, 39) == 0 ? drawn.tenths() : drawn.tenths() / step * step;
      const Price p = Price::of_tenths(std::max<int64_t>(tenths, steps.lowest));
      return std::to_string(p.yen()) + (p.whole() ? "" : "." + std::to_string(p.tenths() % 10));
    };
    std::string input =
        terms ? "side,open_date,open_price,shares,close_date,close_price,margin,ticks\n" : HEADER;
    std::vector<std::array<std::string, 8>> rows;
    for (int i = 0; i < 2'400; ++i) {
      const int open_year = pick(1995, 2003);
      char open[16];
      std::snprintf(open, sizeof open, "%04d-%02d-%02d", open_year, pick(1, 12), pick(1, 28));
      char close[16];
      std::snprintf(close, sizeof close, "%04d%02d%02d", open_year + pick(0, 1), pick(1, 12),
                    pick(1, 28));
      const int kind = pick(0, 19);
      const int ticks = terms ? pick(0, 2) : 1;
      // Share counts in whole units, which is all the 2026 rules take.
      const int unit = rules->share_unit;
      const std::array<std::string, 8> row = {
          pick(0, 1) ? "buy" : "sell",
          open,
          price(ticks == 2),
          pick(0, 3) == 0 ? "" : std::to_string((pick(1, 20'000) + unit - 1) / unit * unit),
          close,
          price(ticks == 2),
          !terms      ? ""
          : kind == 0 ? "standard"
          : kind == 1 ? ""
                      : "general",
          !terms       ? ""
          : ticks == 0 ? "ordinary"
          : ticks == 1 ? ""
                       : "topix500"};
      rows.push_back(row);
      input += row[0] + "," + row[1] + "," + row[2] + "," + row[3] + "," + row[4] + "," + row[5] +
               (terms ? "," + row[6] + "," + row[7] : "") + "\n";
    }
    const BatchRun run =
        run_batch_on(input, *output_format_named("csv", false), rates, 4096, *rules);
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), rows.size() + 1);
    int computed = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      const auto& r = rows[i];
      const Calculation single =
          calculate({r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]}, rates, *rules, TODAY);
      const int line = static_cast<int>(i) + 2;
      SCOPED_TRACE(line);
      if (single.ok) {
        ++computed;
        EXPECT_EQ(lines[i + 1], batch_record(line, single));
      } else {
        EXPECT_EQ(lines[i + 1].rfind(std::to_string(line) + "," + refused_figures() + ",", 0), 0u);
        EXPECT_NE(lines[i + 1].find(single.reason), std::string::npos);
      }
    }
    // Both kinds are exercised: weekends, closings before openings and the
    // like are refused.
    EXPECT_GT(computed, 600);
    EXPECT_LT(computed, 1'800);
  }
}

}  // namespace

// Under today's rules a header may go on with the hold's columns, in any
// order and mixed with the margin terms; a batch with today's header reads
// as before, and the 1997 rules take none of them.
TEST(Batch, TakesTheHoldsColumnsAfterTodaysHeader) {
  RateTable rates;
  ASSERT_TRUE(parse_rate_table("20260105 280 110\n", TODAY, rates, RULES_2026).ok);
  // 1,000,000 yen at 2.80 % is 76.71 yen a day, a figure of every position.
  const std::string hold_fields_empty = ",2026-09-01,,,,,,,,,,,76.71,";
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> endings;  // of each record after the header
  } const cases[] = {
      {"two record dates in a cell, their dividends in another",
       "side,open_date,open_price,shares,close_date,close_price,dividend,margin,record_date\n"
       "buy,2026-03-02,1000,1000,2026-04-06,1000,30;5,,2026-03-31;2026-06-30\n"
       "sell,2026-03-02,1000,1000,2026-04-06,1000,30,general,2026-03-31\n"
       "buy,2026-03-02,1000,1000,2026-04-06,1000\n",
       {",2026-09-01,2026-03-31;2026-06-30,1,-25406,550,,,,,,,76.71,",
        // a sell's lending fee of 1.10 %: 30.13 yen a day
        ",2026,general,ordinary,,2026-03-31,1,30000,0,,,,,,,30.13,", hold_fields_empty}},
      {"the premium, the deposit, the ratio and the year's profit read",
       "side,open_date,open_price,shares,close_date,close_price,premium,deposit,maintenance,"
       "ytd_profit\n"
       "sell,2026-03-02,1000,1000,2026-04-06,1000,1.25,500000,25,-30000\n"
       "sell,2026-03-02,1000,1000,2026-04-06,1000,,,101,\n",
       // the costs so far: the fee of 1,084 yen, the management fee 110 and the
       // premium 1,250; (500,000 - 2,444) / 1,000,000 is 49.7556 %; 300,000
       // must stay, so a loss above 197,556 calls, at 1,198 yen; the loss of
       // 2,444 after a year's losses bears no tax; a day costs the fee's
       // 30.13 and the premium's 1,250 yen over 35 days, 35.71
       {",2026-09-01,,,,,1250,300000,true,49.75,1198,0,65.84,",
        ",\"maintenance \"\"101\"\": not a percentage above 0 up to 100\""}},
      {"today's header as before",
       std::string(HEADER) + "buy,2026-03-02,1000,1000,2026-04-06,1000\n",
       {hold_fields_empty}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BatchReader reader(*output_format_named("csv", false), rates, RULES_2026, TODAY);
    std::string out, err;
    reader.feed(c.input, out, err);
    reader.finish(out, err);
    const std::vector<std::string> lines = lines_of(out);
    ASSERT_EQ(lines.size(), c.endings.size() + 1) << out << err;
    for (size_t i = 0; i < c.endings.size(); ++i) {
      EXPECT_TRUE(lines[i + 1].ends_with(c.endings[i])) << lines[i + 1];
    }
  }
  // Each column once, and none under the 1997 rules.
  for (const auto& [header, rules] :
       {std::pair{"side,open_date,open_price,shares,close_date,close_price,premium,premium",
                  &RULES_2026},
        std::pair{"side,open_date,open_price,shares,close_date,close_price,record_date",
                  &RULES_1997}}) {
    SCOPED_TRACE(header);
    const BatchRun run = run_batch_on(std::string(header) + "\n",
                                      *output_format_named("csv", false), rates, 0, *rules);
    EXPECT_TRUE(run.header_refused);
  }
}

// Every number of a record is its decimal digits, as the standard library
// writes them: the line number over every count of digits and at each
// power of ten, and the figures at the ends of their ranges.
TEST(Batch, WritesEveryNumberAsItsDigits) {
  std::vector<int64_t> lines;
  for (int64_t line = 0; line < 1'000'000; ++line) lines.push_back(line);
  for (int64_t power = 10; power <= INT64_MAX / 10; power *= 10) {
    for (const int64_t near : {power - 1, power, power + 1}) lines.push_back(near);
  }
  std::mt19937_64 random(20261220);
  for (int i = 0; i < 200'000; ++i) {
    lines.push_back(static_cast<int64_t>(random() % 100'000'000));
    lines.push_back(static_cast<int64_t>(random() >> (random() % 64)));
  }
  lines.push_back(INT64_MAX);
  std::string out;
  for (const int64_t line : lines) {
    out.clear();
    append_batch_csv_record(out, line, nullptr, {});
    ASSERT_EQ(out.substr(0, out.find(',')), std::to_string(line));
  }

  // The figures, prices and hundredths of a record by their field's name.
  struct Case {
    const char* field;
    int64_t value;
    const char* written;
  };
  const Case cases[] = {
      {"open_amount", INT32_MAX, "2147483647"},
      {"open_amount", INT32_MIN, "-2147483648"},
      {"profit", -1, "-1"},
      {"profit", -100'000'000, "-100000000"},
      {"profit", 99'999'999, "99999999"},
      {"withholding_advantage", INT64_MAX, "9223372036854775807"},
      {"withholding_advantage", INT64_MIN, "-9223372036854775808"},
      {"withholding_advantage", 0, "0"},
      {"open_price", 25'925, "2592.5"},
      {"open_price", 10'000'000'000, "1000000000"},
      {"open_price", 1, "0.1"},
      {"maintenance_ratio", 5, "0.05"},
      {"maintenance_ratio", 1'250, "12.50"},
      {"maintenance_ratio", -3'057, "-30.57"},
      {"maintenance_ratio", 100, "1"},
  };
  const std::vector<std::string> names = [] {
    std::vector<std::string> names;
    std::string header = CSV_HEADER.substr(0, CSV_HEADER.size() - 1);
    for (size_t start = 0;;) {
      const size_t comma = header.find(',', start);
      names.push_back(header.substr(start, comma - start));
      if (comma == std::string::npos) return names;
      start = comma + 1;
    }
  }();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
    Calculation calc;
    calc.ok = true;
    calc.rules = &RULES_2026;
    calc.position.open_trade_date = 20260302;
    calc.figures.open_amount =
        static_cast<Yen>(std::string_view(c.field) == "open_amount" ? c.value : 0);
    calc.figures.profit = static_cast<Yen>(std::string_view(c.field) == "profit" ? c.value : 0);
    calc.figures.withholding_ahead = std::string_view(c.field) == "withholding_advantage";
    calc.figures.withholding_advantage = calc.figures.withholding_ahead ? c.value : 0;
    calc.position.open_price =
        Price::of_tenths(std::string_view(c.field) == "open_price" ? c.value : 0);
    calc.account.deposit_given = std::string_view(c.field) == "maintenance_ratio";
    calc.account.maintenance_ratio = calc.account.deposit_given ? c.value : 0;
    std::string record;
    append_csv_record(record, calc);
    std::vector<std::string> fields;
    for (size_t start = 0;;) {
      const size_t comma = record.find_first_of(",\n", start);
      fields.push_back(record.substr(start, comma - start));
      if (comma == std::string::npos || record[comma] == '\n') break;
      start = comma + 1;
    }
    ASSERT_EQ(fields.size(), names.size());
    const size_t at =
        static_cast<size_t>(std::find(names.begin(), names.end(), c.field) - names.begin());
    ASSERT_LT(at, names.size());
    EXPECT_EQ(fields[at], c.written);
    EXPECT_EQ(fields[1], "2026-03-02");
  }
}
