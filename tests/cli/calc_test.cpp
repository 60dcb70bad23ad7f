#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "charges/taxes.h"
#include "cli/calculation.h"
#include "cli/options.h"
#include "cli/output_format.h"
#include "cli/record.h"
#include "cli/single.h"
#include "form/calculator.h"
#include "form/form_layout.h"
#include "form/money_text.h"
#include "form/rules_line.h"
#include "rules/rules_1997.h"
#include "rules/rules_2026.h"
#include "support/position_figures.h"
#include "support/position_fixture.h"
#include "support/scripted_console.h"
#include "support/shown_row.h"
#include "support/terminal_screen.h"
#include "terminal/text_encoding.h"

namespace {

constexpr YearMonthDay TODAY{1997, 4, 15};

// A position as typed into the form, and the same as calc's options.
struct Worked {
  const char* name;
  const char* rates;
  Side side;
  const char* open_date;
  const char* open_price;
  const char* shares;  // "" for the form's 1,000
  const char* close_date;
  const char* close_price;
  const RuleSet& rules = RULES_1997;
  // Under rules that name it; "" for the default, standard margin.
  const char* margin = "";
};

const Worked WORKED[] = {
    {"margin buy", "950106 250 166\n", SIDE_BUY, "970415", "1000", "", "970520", "1100"},
    {"margin sell", "950106 250 166\n", SIDE_SELL, "970415", "1000", "1000", "970515", "900"},
    {"margin buy off the grid", "950106 250 166\n", SIDE_BUY, "970415", "1005", "", "970520",
     "1100"},
    {"margin sell breaking even below zero", "950106 0 0\n", SIDE_SELL, "970106", "100", "1",
     "971226", "90"},
    {"margin buy with a loss and no advantage", "950106 300 200\n", SIDE_BUY, "960401", "2500",
     "3000", "970401", "2400"},
    {"margin buy that cannot break even", "950106 32767 0\n", SIDE_BUY, "950201", "30000", "",
     "041224", "30000"},
    {"same-day margin sell", "950106 250 166\n", SIDE_SELL, "15", "1000000", "1000", "415", "1"},
    // Today's rules: T+2 from 2019, each year's holidays, 100 shares when
    // none are typed, no transaction tax and no tariff file (commissions of
    // 0 yen), shown on row 2.
    // A standard-margin position shows its last day to close; one held for
    // most of a year is general margin.
    {"margin buy under today's rules", "950106 250 166\n", SIDE_BUY, "970415", "1000", "", "970520",
     "1100", RULES_2026},
    {"margin sell under today's rules", "950106 250 166\n", SIDE_SELL, "040105", "3000", "500",
     "041224", "2500", RULES_2026, "general"},
};

PositionText text_of(const Worked& w) {
  return {w.side == SIDE_SELL ? "sell" : "buy",
          w.open_date,
          w.open_price,
          w.shares,
          w.close_date,
          w.close_price,
          w.margin};
}

// The form, as a user types the position into it.
std::string keys_of(const Worked& w) {
  return std::string(w.side == SIDE_SELL ? " \r" : "\r") + w.open_date + "\r" + w.open_price +
         "\r" + w.shares + "\r" + w.close_date + "\r" + w.close_price + "\r";
}

TEST(Calc, GivesTheFormsFiguresAndScreenForTheWorkedPositions) {
  for (const Worked& w : WORKED) {
    SCOPED_TRACE(w.name);
    const RateTable rates = rate_table_of(w.rates);
    ScriptedConsole console({}, TODAY);
    console.type(keys_of(w));
    const std::string row_2 = rules_line(w.rules, std::nullopt);
    Calculator calculator(
        console, rates, w.rules, row_2,
        std::string_view(w.margin) == "general" ? MarginKind::GENERAL : MarginKind::STANDARD);
    calculator.run();
    TerminalScreen screen;
    // The screen as it stood while the form waited after the closing price.
    screen.feed(console.output_at_wait(console.waits() - 1));

    const Calculation calc = calculate(text_of(w), rates, w.rules, TODAY);
    ASSERT_TRUE(calc.ok) << calc.reason;
    const Position& shown = calculator.position();
    EXPECT_EQ(calc.position.side, shown.side);
    EXPECT_EQ(calc.position.open_trade_date, shown.open_trade_date);
    EXPECT_EQ(calc.position.open_settle_date, shown.open_settle_date);
    EXPECT_EQ(calc.position.open_price, shown.open_price);
    EXPECT_EQ(calc.position.shares, shown.shares);
    EXPECT_EQ(calc.position.close_trade_date, shown.close_trade_date);
    EXPECT_EQ(calc.position.close_settle_date, shown.close_settle_date);
    EXPECT_EQ(calc.position.close_price, shown.close_price);

    // The text output reads as the terminal showed the form, row by row,
    // but for the key to the hold page, which a text has no use for.
    const std::string text =
        single_output(calc, *output_format_named("text", false), "UTF-8", row_2);
    std::string expected;
    for (int r = 1; r <= 22; ++r) {
      std::string row = shown_row(screen, r, 80);
      if (r == 3 && w.rules.margin.terms_named) {
        const std::string key = std::string("   ") + TO_HOLD_PAGE_TEXT;
        ASSERT_EQ(row.substr(row.size() - key.size()), key);
        row.erase(row.size() - key.size());
      }
      expected += row + "\n";
    }
    EXPECT_EQ(text, expected) << screen.dump();

    // The break-even cell and the record's price agree.
    const std::string csv = single_output(calc, *output_format_named("csv", false), "UTF-8");
    const std::string be_cell = screen.text(21, 36, 16);
    if (calc.break_even.found) {
      EXPECT_EQ(be_cell, pad_left(format_price(calc.break_even.price), 16));
    } else {
      EXPECT_EQ(be_cell, pad_left("----", 16));
      EXPECT_NE(csv.find(",," + std::string(w.rules.name) + ","), std::string::npos) << csv;
    }
  }
}

TEST(Calc, TextIsInTheCharacterSetTheFormWouldUse) {
  const RateTable rates = rate_table_of("950106 250 166\n");
  const Calculation calc = calculate(text_of(WORKED[0]), rates, RULES_1997, TODAY);
  ASSERT_TRUE(calc.ok) << calc.reason;
  const OutputFormat& text = *output_format_named("text", false);
  const std::string utf8 = single_output(calc, text, "UTF-8");
  struct Case {
    const char* codeset;
    std::string banner;  // the first line, in the codeset
  };
  const Case cases[] = {
      {"UTF-8", "KZ97.EXE 信用取引手数料計算 Ver.2.3"},
      {"EUC-JP",
       "KZ97.EXE \xBF\xAE\xCD\xD1\xBC\xE8\xB0\xFA\xBC\xEA\xBF\xF4\xCE\xC1\xB7\xD7\xBB\xBB "
       "Ver.2.3"},
      {"SHIFT_JIS",
       "KZ97.EXE \x90\x4D\x97\x70\x8E\xE6\x88\xF8\x8E\xE8\x90\x94\x97\xBF\x8C\x76\x8E\x5A "
       "Ver.2.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codeset);
    const std::string out = single_output(calc, text, c.codeset);
    EXPECT_EQ(out.substr(0, out.find('\n')), c.banner);
    // Byte for byte what the form writes on a terminal of that codeset.
    EXPECT_EQ(out, TextEncoder(c.codeset, form_texts()).convert(utf8));
  }
}

TEST(Calc, RecordsCarryEveryFigureInOrder) {
  const RateTable rates = rate_table_of("950106 250 166\n");
  const Calculation calc = calculate(text_of(WORKED[0]), rates, RULES_1997, TODAY);
  ASSERT_TRUE(calc.ok);
  // The worked margin buy: fee 105 and interest 2,465 over 36 days.
  EXPECT_EQ(single_output(calc, *output_format_named("csv", false), "UTF-8"),
            std::string(CSV_HEADER) +
                "buy,1997-04-15,1997-04-18,1997-05-20,1997-05-23,1000,1100,1000,1000000,1100000,"
                "12075,13020,2310,105,2465,36,70025,14005,56020,11550,1014645,1073120,2455,1030,"
                "1997,,,,,,,,,,,,,,\n");
  EXPECT_EQ(single_output(calc, *output_format_named("json", false), "UTF-8"),
            "{\"side\":\"buy\",\"open_trade_date\":\"1997-04-15\",\"open_settle_date\":"
            "\"1997-04-18\",\"close_trade_date\":\"1997-05-20\",\"close_settle_date\":"
            "\"1997-05-23\",\"open_price\":1000,\"close_price\":1100,\"shares\":1000,"
            "\"open_amount\":1000000,\"close_amount\":1100000,\"open_commission\":12075,"
            "\"close_commission\":13020,\"transaction_tax\":2310,\"management_fee\":105,"
            "\"interest\":2465,\"interest_days\":36,\"profit\":70025,\"assessed_tax\":14005,"
            "\"assessed_net_profit\":56020,\"withholding_tax\":11550,\"buy_side_cost\":1014645,"
            "\"net_sale_proceeds\":1073120,\"withholding_advantage\":2455,"
            "\"break_even_price\":1030,\"rules\":\"1997\",\"margin\":null,\"ticks\":null,"
            "\"repayment_deadline\":null,\"record_dates\":null,\"rights_held\":null,"
            "\"dividend_adjustment\":null,\"transfer_fee\":null,\"premium_charge\":null,"
            "\"required_deposit\":null,\"deposit_covers\":null,\"maintenance_ratio\":null,"
            "\"margin_call_price\":null,\"withheld_tax\":null,\"cost_per_day\":null}\n");

  // A loss leaves the advantage cell blank: empty in CSV, null in JSON.
  const Calculation loss =
      calculate(text_of(WORKED[4]), rate_table_of(WORKED[4].rates), RULES_1997, TODAY);
  ASSERT_TRUE(loss.ok);
  EXPECT_LT(loss.figures.profit, 0);
  EXPECT_NE(single_output(loss, *output_format_named("csv", false), "UTF-8").find(",,"),
            std::string::npos);
  EXPECT_NE(single_output(loss, *output_format_named("json", false), "UTF-8")
                .find("\"withholding_advantage\":null"),
            std::string::npos);
  // A negative figure keeps its minus sign.
  EXPECT_NE(single_output(loss, *output_format_named("csv", false), "UTF-8").find(",-"),
            std::string::npos);
}

TEST(Calc, RefusesWhatTheFormRefusesNamingTheFieldAndWhy) {
  struct Case {
    PositionText text;
    InputField field;
    const char* reason;
  } const cases[] = {
      {{"hold", "970415", "1000", "", "970520", "1100"}, InputField::SIDE, "not buy or sell"},
      {{"Buy", "970415", "1000", "", "970520", "1100"}, InputField::SIDE, "not buy or sell"},
      {{"buy", "", "1000", "", "970520", "1100"}, InputField::OPEN_DATE, "not a date"},
      {{"buy", "1997-02-29", "1000", "", "970520", "1100"}, InputField::OPEN_DATE, "not a date"},
      {{"buy", "1997-4-15", "1000", "", "970520", "1100"}, InputField::OPEN_DATE, "not a date"},
      {{"buy", "941215", "1000", "", "970520", "1100"}, InputField::OPEN_DATE, "not a date"},
      {{"buy", "1997-04-19", "1000", "", "970520", "1100"},
       InputField::OPEN_DATE,
       "not a business day (Saturday)"},
      {{"buy", "19970420", "1000", "", "970520", "1100"},
       InputField::OPEN_DATE,
       "not a business day (Sunday)"},
      {{"buy", "429", "1000", "", "970520", "1100"},
       InputField::OPEN_DATE,
       "not a business day (holiday)"},
      {{"buy", "1995-01-04", "1000", "", "970520", "1100"},
       InputField::OPEN_DATE,
       "before the first period of KZ.ITR"},
      {{"buy", "2005-01-07", "1000", "", "2005-01-07", "1100"},
       InputField::OPEN_DATE,
       "after the last period of KZ.ITR"},
      {{"buy", "970415", "12x", "", "970520", "1100"}, InputField::OPEN_PRICE, "not a number"},
      {{"buy", "970415", "-5", "", "970520", "1100"}, InputField::OPEN_PRICE, "not a number"},
      {{"buy", "970415", "1,00", "", "970520", "1100"}, InputField::OPEN_PRICE, "not a number"},
      {{"buy", "970415", "0", "", "970520", "1100"}, InputField::OPEN_PRICE, "not a price above 0"},
      {{"buy", "970415", "1000000001", "1", "970520", "1100"},
       InputField::OPEN_PRICE,
       "the opening amount would pass 1,000,000,000 yen"},
      // nothing typed is 1,000 shares, which 1,000,001 yen a share passes
      {{"buy", "970415", "1000001", "", "970520", "1100"},
       InputField::SHARES,
       "the opening amount would pass 1,000,000,000 yen"},
      {{"buy", "970415", "1000", "1e3", "970520", "1100"}, InputField::SHARES, "not a number"},
      {{"buy", "970415", "1000", "", "19970520x", "1100"}, InputField::CLOSE_DATE, "not a date"},
      {{"buy", "970415", "1000", "", "970524", "1100"},
       InputField::CLOSE_DATE,
       "not a business day (Saturday)"},
      {{"buy", "970415", "1000", "", "970414", "1100"},
       InputField::CLOSE_DATE,
       "before the opening date"},
      {{"buy", "970415", "1000", "", "2005-01-07", "1100"},
       InputField::CLOSE_DATE,
       "after the last period of KZ.ITR"},
      {{"buy", "970415", "1000", "", "970520", ""}, InputField::CLOSE_PRICE, "not a number"},
      {{"buy", "970415", "1000", "", "970520", "0"},
       InputField::CLOSE_PRICE,
       "not a price above 0"},
      {{"sell", "970415", "1000", "", "970520", "1000001"},
       InputField::CLOSE_PRICE,
       "the closing amount would pass 1,000,000,000 yen"},
      {{"sell", "970415", "1000", "", "970520", "99999999999999999999999"},
       InputField::CLOSE_PRICE,
       "the closing amount would pass 1,000,000,000 yen"},
  };
  const RateTable rates = rate_table_of("950106 250 166\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.text.side << " " << c.text.open_date << " " << c.text.open_price << " x "
                 << c.text.shares << " " << c.text.close_date << " " << c.text.close_price);
    const Calculation calc = calculate(c.text, rates, RULES_1997, TODAY);
    EXPECT_FALSE(calc.ok);
    EXPECT_EQ(calc.field, c.field);
    EXPECT_EQ(calc.reason, c.reason);
  }

  // A tariff that ends below a billion yen sets the amount limit, and the
  // message names it.
  RuleSet short_tariff = RULES_2026;
  short_tariff.tariff.tiers[0] = {500'000'000, 1, 1000, 0};
  short_tariff.tariff.tier_count = 1;
  EXPECT_TRUE(
      calculate({"buy", "970415", "1000", "1000", "970520", "500000"}, rates, short_tariff, TODAY)
          .ok);
  const Calculation past_tariff =
      calculate({"buy", "970415", "1000", "1000", "970520", "500001"}, rates, short_tariff, TODAY);
  EXPECT_EQ(past_tariff.field, InputField::CLOSE_PRICE);
  EXPECT_EQ(past_tariff.reason, "the closing amount would pass 500,000,000 yen");

  // Under today's rules shares are whole 100-share units, checked before the
  // amount they make.
  struct Units {
    const char* shares;
    const char* reason;  // empty: accepted
  } const units[] = {
      {"", ""},
      {"200", ""},
      {"150", "not a whole number of 100-share units"},
      {"1", "not a whole number of 100-share units"},
      {"1000050", "not a whole number of 100-share units"},
      {"1000100", "the opening amount would pass 1,000,000,000 yen"},
  };
  for (const Units& u : units) {
    SCOPED_TRACE(u.shares);
    const Calculation calc =
        calculate({"buy", "970415", "1000", u.shares, "970520", "1100"}, rates, RULES_2026, TODAY);
    EXPECT_EQ(calc.ok, u.reason[0] == '\0');
    if (!calc.ok) {
      EXPECT_EQ(calc.field, InputField::SHARES);
    }
    EXPECT_EQ(calc.reason, u.reason);
    // The 1997 rules take any count the amount allows.
    EXPECT_EQ(
        calculate({"buy", "970415", "1000", u.shares, "970520", "1100"}, rates, RULES_1997, TODAY)
            .ok,
        std::string(u.shares).size() < 7);
  }

  // An interest past a billion yen either way: 327.67 % a year on
  // 40,000,000 yen for nearly ten years.
  const Calculation interest = calculate({"buy", "950201", "40000", "", "041224", "40000"},
                                         rate_table_of("950106 32767 0\n"), RULES_1997, TODAY);
  EXPECT_EQ(interest.field, InputField::CLOSE_DATE);
  EXPECT_EQ(interest.reason, "the interest would pass 1,000,000,000 yen");
}

// Under today's rules a price stands on its stock's steps: with its tenth
// for a TOPIX500 stock, written as a JSON number with one decimal digit
// where it has one; refused off its band's step, naming the step; under the
// 1997 rules a point is no part of a number.
TEST(Calc, PricesOnTheStepsOfTheirStock) {
  const YearMonthDay today{2026, 12, 18};
  RateTable rates_2026;
  ASSERT_TRUE(parse_rate_table("20260104 280 110\n", today, rates_2026, RULES_2026).ok);
  const RateTable rates_1997 = rate_table_of("950106 280 110\n");
  struct Case {
    const RuleSet& rules;
    const char* ticks;
    const char* price;
    const char* close_price;
    const char* expected;  // a part of the record, or the refusal
  };
  const Case cases[] = {
      {RULES_2026, "topix500", "2500", "2592.5",
       "\"open_price\":2500,\"close_price\":2592.5,\"shares\":1000,\"open_amount\":2500000,"
       "\"close_amount\":2592500,"},
      {RULES_2026, "topix500", "999.9", "1000.0", "\"open_price\":999.9,\"close_price\":1000,"},
      {RULES_2026, "topix500", "2500.3", "2592.5", "not on the 0.5-yen step"},
      {RULES_2026, "topix500", "2500", "3000.5", "not on the 1-yen step"},
      {RULES_2026, "", "2500", "2592.5", "not on the 1-yen step"},
      {RULES_2026, "ordinary", "2500.0", "3001", "not on the 5-yen step"},
      {RULES_2026, "ordinary", "2500", "30,010", "not on the 50-yen step"},
      {RULES_2026, "topix500", "2500", "2592.55", "not a number"},
      {RULES_1997, "", "2500", "2592.5", "not a number"},
      {RULES_1997, "", "2500", "2593", "\"open_price\":2500,\"close_price\":2593,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rules.name) + " " + c.ticks + " " + c.price + " " + c.close_price);
    const bool today_s = c.rules.margin.terms_named;
    const PositionText text{"buy",
                            today_s ? "2026-06-15" : "1997-04-15",
                            c.price,
                            "1000",
                            today_s ? "2026-12-18" : "1997-05-20",
                            c.close_price,
                            today_s ? "general" : "",
                            c.ticks};
    const Calculation calc =
        calculate(text, today_s ? rates_2026 : rates_1997, c.rules, today_s ? today : TODAY);
    if (calc.ok) {
      std::string json;
      append_json_record(json, calc);
      EXPECT_NE(json.find(c.expected), std::string::npos) << json;
      std::string csv;
      append_csv_record(csv, calc);
      const Price close = calc.position.close_price;
      const std::string written = std::to_string(close.yen()) +
                                  (close.whole() ? "" : "." + std::to_string(close.tenths() % 10));
      EXPECT_NE(csv.find("," + written + ","), std::string::npos) << csv;
    } else {
      EXPECT_EQ(calc.reason, c.expected);
    }
  }
}

TEST(Calc, ReadsNumbersAndDatesInEveryFormTheyTake) {
  struct Count {
    const char* text;
    bool ok;
    int64_t number;
  } const counts[] = {
      {"0", true, 0},
      {"1000", true, 1000},
      {"1,000", true, 1000},
      {"12,345,678", true, 12'345'678},
      {"001", true, 1},
      {"1,0000", false, 0},
      {",100", false, 0},
      {"1000,", false, 0},
      {"1,,000", false, 0},
      {"1234,567", false, 0},
      {"+5", false, 0},
      {"", false, 0},
      {" 5", false, 0},
      {"5.0", false, 0},
      {"99999999999999999999", true, INT64_MAX},
  };
  for (const Count& c : counts) {
    SCOPED_TRACE(c.text);
    int64_t number = 0;
    EXPECT_EQ(parse_count(c.text, number), c.ok);
    if (c.ok) {
      EXPECT_EQ(number, c.number);
    }
  }

  // A price: a count, and under today's rules a point and one digit.
  struct Priced {
    const char* text;
    bool ok_1997;
    bool ok_2026;
    int64_t tenths;
  } const prices[] = {
      {"2592", true, true, 25'920},    {"2,592", true, true, 25'920},
      {"2592.5", false, true, 25'925}, {"2,592.5", false, true, 25'925},
      {"2592.0", false, true, 25'920}, {"2592.50", false, false, 0},
      {"2592.", false, false, 0},      {".5", false, false, 0},
      {"2.5.1", false, false, 0},      {"2592.x", false, false, 0},
      {"25,92.5", false, false, 0},    {"0.1", false, true, 1},
  };
  for (const Priced& c : prices) {
    SCOPED_TRACE(c.text);
    Price price;
    EXPECT_EQ(parse_price_text(c.text, RULES_1997, price), c.ok_1997);
    if (c.ok_1997) {
      EXPECT_EQ(price.tenths(), c.tenths);
    }
    EXPECT_EQ(parse_price_text(c.text, RULES_2026, price), c.ok_2026);
    if (c.ok_2026) {
      EXPECT_EQ(price.tenths(), c.tenths);
    }
  }

  const YearMonthDay today{2026, 12, 20};
  struct Dated {
    const char* text;
    Date date;
  } const dates[] = {
      {"2026-12-15", 20261215}, {"20261215", 20261215},
      {"15", 20261215},         {"1215", 20261215},
      {"0", 20261220},          {"970415", 19970415},
      {"2026-02-29", 0},        {"2024-02-29", 20240229},
      {"1994-12-30", 0},        {"2081-01-06", 0},
      {"2026/12/15", 0},        {"", 0},
      {"2026-12-1", 0},         {"x", 0},
  };
  for (const Dated& d : dates) {
    SCOPED_TRACE(d.text);
    EXPECT_EQ(parse_date_text(d.text, today, RULES_1997), d.date);
  }
}

// A date written YYYY-MM-DD, whose eight digits are tested and read at once,
// is the date of the same digits written YYYYMMDD, read one by one; with any
// other byte in place of a digit, or of two neighbouring ones, it is none.
TEST(Calc, ReadsADateWithDashesAsItsDigitsWithout) {
  const YearMonthDay today{2026, 12, 20};
  constexpr int DIGITS[] = {0, 1, 2, 3, 5, 6, 8, 9};
  const auto is_digit = [](int byte) { return byte >= '0' && byte <= '9'; };
  for (const RuleSet* rules : {&RULES_1997, &RULES_2026}) {
    for (const std::string base : {"2024-02-29", "1999-12-31", "2025-11-10", "2079-01-01"}) {
      SCOPED_TRACE(std::string(rules->name) + " " + base);
      const auto check = [&](const std::string& text) {
        std::string plain = text;
        plain.erase(7, 1);
        plain.erase(4, 1);
        const bool digits = std::all_of(plain.begin(), plain.end(), is_digit);
        const Date expected = digits ? parse_date_text(plain, today, *rules) : 0;
        if (parse_date_text(text, today, *rules) != expected) {
          ADD_FAILURE() << "\"" << shown_value(text) << "\"";
        }
      };
      check(base);
      EXPECT_NE(parse_date_text(base, today, *rules), 0);
      for (size_t k = 0; k < std::size(DIGITS); ++k) {
        for (int byte = 0; byte < 256; ++byte) {
          std::string text = base;
          text[DIGITS[k]] = static_cast<char>(byte);
          check(text);
          // The next digit too, where it is the next byte: a borrow or a
          // carry between the two.
          if (k + 1 == std::size(DIGITS) || DIGITS[k + 1] != DIGITS[k] + 1) continue;
          for (int next = 0; next < 256; ++next) {
            text[DIGITS[k + 1]] = static_cast<char>(next);
            check(text);
          }
        }
      }
    }
  }
}

}  // namespace

// The hold's inputs under today's rules: a worked buy and sell over a record
// date with a dividend and a premium charge, counted in the profit, and each
// input's refusals, naming the field and the item refused.
TEST(Calc, TakesTheHoldsInputsAndCountsThemInTheProfit) {
  const YearMonthDay today{2026, 12, 18};
  RateTable rates;
  ASSERT_TRUE(parse_rate_table("20260104 280 110\n", today, rates, RULES_2026).ok);
  struct Case {
    const char* name;
    const char* side;
    const char* margin;
    const char* record_dates;
    const char* dividends;
    const char* premium;
    const char* expected;  // a part of the JSON record, or the refusal
    InputField field = InputField::SIDE;
    const char* value = "";
  };
  // 1,000 shares at 1,000 yen from Monday 2026-03-02 to Monday 2026-04-06
  // over the record date 2026-03-31 (last day with rights Friday 03-27):
  // 30 yen a share is 30,000, less 4,594 of tax, 25,406; the transfer fee
  // 10 units x 55; the premium 0.5 yen a share, 500.
  const Case cases[] = {
      {"a buy receives the adjustment and the premium, and pays the fee", "buy", "", "2026-03-31",
       "30", "0.5",
       "\"record_dates\":\"2026-03-31\",\"rights_held\":1,\"dividend_adjustment\":-25406,"
       "\"transfer_fee\":550,\"premium_charge\":-500,"},
      {"a standard sell pays both", "sell", "", "2026-03-31", "30", "0.5",
       "\"rights_held\":1,\"dividend_adjustment\":25406,\"transfer_fee\":0,\"premium_charge\":"
       "500,"},
      {"a general sell pays the dividend whole", "sell", "general", "2026-03-31", "30", "",
       "\"dividend_adjustment\":30000,\"transfer_fee\":0,\"premium_charge\":null,"},
      {"record dates apart by ';', one not held", "buy", "", "2026-03-31;2026-06-30", ";12.5", "",
       "\"record_dates\":\"2026-03-31;2026-06-30\",\"rights_held\":1,\"dividend_adjustment\":0,"
       "\"transfer_fee\":550,"},
      {"none given: every field null", "buy", "", "", "", "",
       "\"repayment_deadline\":\"2026-09-01\",\"record_dates\":null,\"rights_held\":null,"
       "\"dividend_adjustment\":null,\"transfer_fee\":null,\"premium_charge\":null,"},
      {"a record date before the cycle the calendar models", "buy", "", "2026-03-31;2009-11-13", "",
       "", "before 2009-11-16, whose last day with rights is not known", InputField::RECORD_DATE,
       "2009-11-13"},
      {"record dates out of order", "buy", "", "2026-06-30;2026-03-31", "", "",
       "not after the record date before it", InputField::RECORD_DATE, "2026-03-31"},
      {"an empty item is no date", "buy", "", "2026-03-31;", "", "", "not a date",
       InputField::RECORD_DATE, ""},
      {"a dividend of three decimals", "buy", "", "2026-03-31", "1.005", "", "not a number",
       InputField::DIVIDEND, "1.005"},
      {"more dividends than record dates", "buy", "", "2026-03-31", "1;2", "",
       "more dividends than record dates", InputField::DIVIDEND, "2"},
      {"a dividend without a record date", "buy", "", "", "5", "", "without a record date",
       InputField::DIVIDEND, "5"},
      {"dividends the figures cannot hold", "buy", "", "2026-03-31", "1000001", "",
       "the dividends would pass 1,000,000,000 yen", InputField::DIVIDEND, "1000001"},
      {"a premium under general margin", "sell", "general", "", "", "0.5",
       "general margin pays no premium charge", InputField::PREMIUM, "0.5"},
      {"a premium that is no number", "sell", "", "", "", "-1", "not a number", InputField::PREMIUM,
       "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PositionText text{c.side, "2026-03-02", "1000", "1000", "2026-04-06", "1000", c.margin, ""};
    text.record_dates = c.record_dates;
    text.dividends = c.dividends;
    text.premium = c.premium;
    const Calculation calc = calculate(text, rates, RULES_2026, today);
    if (c.field == InputField::SIDE) {
      ASSERT_TRUE(calc.ok) << calc.reason;
      std::string json;
      append_json_record(json, calc);
      EXPECT_NE(json.find(c.expected), std::string::npos) << json;
      // Counted in the profit, as a holding cost is: the same position
      // without them differs by their sum.
      PositionText plain = text;
      plain.record_dates = plain.dividends = plain.premium = {};
      const Calculation without = calculate(plain, rates, RULES_2026, today);
      ASSERT_TRUE(without.ok);
      const Figures& f = calc.figures;
      EXPECT_EQ(int64_t{without.figures.profit} - f.profit,
                int64_t{f.dividend_adjustment} + f.transfer_fee + f.premium_charge);
      EXPECT_EQ(f.assessed_tax, capital_gains_tax(f.profit, RULES_2026.taxes).tax);
    } else {
      EXPECT_FALSE(calc.ok);
      EXPECT_EQ(calc.field, c.field);
      EXPECT_EQ(calc.value, c.value);
      EXPECT_EQ(calc.reason, c.expected);
    }
  }
}

TEST(Calc, RefusesTheHoldsOptionsUnderRulesThatDoNotNameThemAndPairsEachDividend) {
  const auto parsed = [](std::vector<std::string_view> words) { return parse_options(words); };
  const std::vector<std::string_view> position = {"calc",   "--side",        "buy",  "--open",
                                                  "970415", "--price",       "1000", "--close",
                                                  "970520", "--close-price", "1100"};
  std::vector<std::string_view> words = position;
  words.insert(words.end(), {"--record-date", "2026-03-31"});
  EXPECT_EQ(parsed(words).error,
            "--record-date with --rules 1997, which names no record dates or margin account");
  words.insert(words.end(), {"--rules", "2026", "--dividend", "30", "--record-date", "2026-09-30",
                             "--record-date=2027-03-31", "--dividend=12.5"});
  const ParsedOptions ok = parsed(words);
  ASSERT_TRUE(ok.ok) << ok.error;
  EXPECT_EQ(ok.options.record_dates, "2026-03-31;2026-09-30;2027-03-31");
  EXPECT_EQ(ok.options.dividends, "30;;12.5");
  words.insert(words.end(), {"--dividend", "1"});
  EXPECT_EQ(parsed(words).error, "--dividend given twice for one --record-date");
  std::vector<std::string_view> early = position;
  early.insert(early.end(), {"--rules", "2026", "--dividend", "30"});
  EXPECT_EQ(parsed(early).error, "--dividend before any --record-date");
  EXPECT_EQ(parsed({"calc", "--batch", "--rules", "2026", "--premium", "1"}).error,
            "--premium with --batch");
  EXPECT_EQ(parsed({"--rules", "2026", "--deposit", "1"}).error, "unknown option --deposit");
}

namespace {

// Worked by hand: 1,000 shares at 2,500 yen from Monday 2026-06-15 to Monday
// 2026-12-14 at 2,300 (settling 06-17 and 12-16: 183 days of interest, 182
// of premium), 2.80 % for a buyer and a lending fee of 1.10 %, no tariff
// file.
TEST(Calc, WorksTheAccountsFiguresOfWorkedPositions) {
  const YearMonthDay today{2026, 12, 18};
  RateTable rates;
  ASSERT_TRUE(parse_rate_table("20260104 280 110\n", today, rates, RULES_2026).ok);
  struct Case {
    const char* name;
    const char* side;
    const char* ticks;
    const char* deposit;
    const char* maintenance;
    const char* premium;
    const char* ytd_profit;
    const char* expected;  // the record from profit to the end
  };
  const Case cases[] = {
      // The costs so far: the management fee 550 and the interest 35,095.
      // 750,000 required; (1,000,000 - 200,000 - 35,645) / 2,500,000 is
      // 30.5742 %; a loss above 464,355 leaves less than 500,000: 2,035. The
      // loss of 235,645 takes the year from 500,000 to 264,355: 36,089 and
      // 11,782 come back. 2,500,000 x 2.80 % / 365 is 191.78 a day.
      {"a buy at a loss after earlier gains", "buy", "", "1000000", "", "", "500000",
       "\"profit\":-235645,\"assessed_tax\":-47871,\"assessed_net_profit\":-187774,"
       "\"withholding_tax\":0,\"buy_side_cost\":2535645,\"net_sale_proceeds\":2300000,"
       "\"withholding_advantage\":null,\"break_even_price\":2536,\"rules\":\"2026\","
       "\"margin\":\"standard\",\"ticks\":\"ordinary\",\"repayment_deadline\":\"2026-12-14\","
       "\"record_dates\":null,\"rights_held\":null,\"dividend_adjustment\":null,"
       "\"transfer_fee\":null,\"premium_charge\":null,\"required_deposit\":750000,"
       "\"deposit_covers\":true,\"maintenance_ratio\":30.57,\"margin_call_price\":2035,"
       "\"withheld_tax\":-47871,\"cost_per_day\":191.78}"},
      // The costs so far: 550, the fee 13,787 and the premium 3,640: 17,977.
      // A gain counts as no loss: (800,000 - 17,977) / 2,500,000 is
      // 31.2809 %; at 25 % 625,000 must stay, so a loss above 157,023 calls,
      // above 2,657.023 a share: 2,657.5 on the half-yen steps. The gain of
      // 182,023 after a loss of 100,000 raises the year to 82,023: 12,561
      // and 4,101. A day costs the fee's 75.34 and 3,640 over 182 days, 20.
      {"a sell of a TOPIX500 stock at a gain after earlier losses", "sell", "topix500", "800000",
       "25", "3.64", "-100000",
       "\"profit\":182023,\"assessed_tax\":16662,\"assessed_net_profit\":165361,"
       "\"withholding_tax\":0,\"buy_side_cost\":2300000,\"net_sale_proceeds\":2482023,"
       "\"withholding_advantage\":null,\"break_even_price\":2482,\"rules\":\"2026\","
       "\"margin\":\"standard\",\"ticks\":\"topix500\",\"repayment_deadline\":\"2026-12-14\","
       "\"record_dates\":null,\"rights_held\":null,\"dividend_adjustment\":null,"
       "\"transfer_fee\":null,\"premium_charge\":3640,\"required_deposit\":750000,"
       "\"deposit_covers\":true,\"maintenance_ratio\":31.28,\"margin_call_price\":2657.5,"
       "\"withheld_tax\":16662,\"cost_per_day\":95.34}"},
      // A deposit that bears the fall to 1 yen (2,499,000), the costs and the
      // 500,000 that must stay: no price calls the buy.
      {"a buy never called", "buy", "", "3100000", "", "", "",
       "\"required_deposit\":750000,\"deposit_covers\":true,\"maintenance_ratio\":114.57,"
       "\"margin_call_price\":null,\"withheld_tax\":null,\"cost_per_day\":191.78}"},
      // A yen short of the 750,000 required: not covered; 214,354 may be
      // lost, so below 2,285.646 a share is called.
      {"a deposit short of the opening's", "buy", "", "749999", "", "", "",
       "\"required_deposit\":750000,\"deposit_covers\":false,\"maintenance_ratio\":20.57,"
       "\"margin_call_price\":2285,\"withheld_tax\":null,\"cost_per_day\":191.78}"},
      // Without a deposit or a year's profit: only the day's cost.
      {"nothing given", "sell", "", "", "", "", "",
       "\"required_deposit\":null,\"deposit_covers\":null,\"maintenance_ratio\":null,"
       "\"margin_call_price\":null,\"withheld_tax\":null,\"cost_per_day\":75.34}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PositionText text{c.side, "2026-06-15", "2500", "1000", "2026-12-14", "2300", "", c.ticks};
    text.deposit = c.deposit;
    text.maintenance = c.maintenance;
    text.premium = c.premium;
    text.ytd_profit = c.ytd_profit;
    const Calculation calc = calculate(text, rates, RULES_2026, today);
    ASSERT_TRUE(calc.ok) << calc.reason;
    std::string json;
    append_json_record(json, calc);
    EXPECT_TRUE(json.ends_with(std::string(c.expected) + "\n")) << json;
  }
}

}  // namespace
