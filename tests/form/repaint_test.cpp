// Painting the screen again (Ctrl-L, a resize, the return from a stop) from
// the calculator's state: the same screen, cell for cell, wherever it comes.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "form/calculator.h"
#include "form/form_view.h"
#include "form/money_text.h"
#include "form/result_panel.h"
#include "form/rules_line.h"
#include "rules/rules_1997.h"
#include "rules/rules_2026.h"
#include "support/position_fixture.h"
#include "support/scripted_console.h"
#include "support/terminal_screen.h"
#include "support/whole_screen.h"

namespace {

TEST(Repaint, ShowsTheSameScreenWhereverItComes) {
  struct Case {
    const char* what;
    std::string keys;  // typed before the repaint; '\f' stands for it
  };
  const Case cases[] = {
      {"selector", ""},
      {"selector, second line highlighted", "x"},
      {"empty trade date", "\r"},
      {"trade date half typed", "\r9704"},
      {"digits erased again", "\r97\b\b"},
      {"opening price after the dates", "\r970415\r"},
      {"share count typed", "\r970415\r1000\r25"},
      {"closing date after stepping back with digits left", "\r970415\r1000\r\r970520\r12^"},
      {"closing price after a result", "\r970415\r1000\r\r970520\r1100\r"},
      {"next closing price half typed", "\r970415\r1000\r\r970520\r1100\r98"},
      {"stepped back to the shares, panel still shown", "\r970415\r1000\r\r970520\r1100\r^^3"},
      {"opening date again, settlement kept", "\r970415\r1000\r\r970520\r1100\r^^^^"},
      {"refused price blanked", "\r970415\r1000\r\r970520\r1100\r0\r"},
      {"margin sell after a result", "x\r970415\r1000\r\r970520\r900\r"},
      {"two repaints in a row", "\r970415\r1000\r\f"},
      // The screen as the walk left it, where an earlier text reached further
      // than the one that replaced it: the repaint must show the same.
      {"closing price typed and erased, then stepped back", "\r970415\r1000\r\r970520\r1100\r5\b^"},
      {"long interest text replaced by a shorter one",
       "\r950109\r1000000\r\r970415\r1000000\r^950301\r1000000\r"},
      {"margin sell's long interest text replaced by a shorter one",
       "x\r950109\r1000000\r\r970415\r1000000\r^950301\r1000000\r"},
      {"margin sell's wide buying cost replaced by a narrow one",
       "x\r950109\r1000000\r\r970415\r1000000\r2000\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedConsole console;
    console.type(c.keys);
    console.press(KEY_REDRAW);
    console.type("7");  // a key read after the repaint: the entry goes on
    RateTable rates = rate_table_of("950106 250 166\n");
    Calculator calculator(console, rates, RULES_1997);
    calculator.run();
    const size_t redraw_wait = console.waits() - 3;  // waits for the repaint, the 7, the end
    const std::string before = console.output_at_wait(redraw_wait);
    const std::string after = console.output_at_wait(redraw_wait + 1);
    // It is a whole repaint: the screen cleared first.
    EXPECT_EQ(after.substr(before.size()).rfind("\033[2J", 0), 0u);
    EXPECT_EQ(screen_of(after), screen_of(before));
    // Painted over a screen that was written all over, it is still the same.
    EXPECT_EQ(screen_of(std::string(2000, '#') + after.substr(before.size())), screen_of(before));
  }
}

// Random sessions of the walk, under both rule sets, with a repaint here and
// there: the screen the drawings left cell by cell, each over the one before,
// is the screen painted whole from the state. Each session types plausible
// entries for the fields in their order, with refusals, steps back, new
// calculations and, under today's rules, the hold page's inputs in between.
TEST(Repaint, FindsTheScreenThatEachStepDrew) {
  struct Case {
    const char* rules_name;
    const RuleSet& rules;
    YearMonthDay today;
    const char* rates;
    std::vector<std::string> open_dates;
    std::vector<std::string> close_dates;
  };
  const Case cases[] = {
      {"1997",
       RULES_1997,
       {1997, 4, 15},
       "950106 250 166\n",
       {"970415", "970416", "970107", "960820", "15", "970406"},
       {"970520", "970602", "980105", "971226", "", "970503"}},
      // No interest at all: the interest cell changes by its day count alone.
      {"1997 without interest",
       RULES_1997,
       {1997, 4, 15},
       "950106 0 0\n",
       {"970415", "970107", "15"},
       {"970520", "970602", "971226", "", "970418"}},
      {"2026",
       RULES_2026,
       {2026, 12, 18},
       "241227 280 110 20\n",
       {"250616", "20250617", "251001", "1215", "250614"},
       {"251205", "251110", "20251120", "260105", "", "251231"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rules_name);
    RateTable rates;
    ASSERT_TRUE(parse_rate_table(c.rates, c.today, rates, c.rules).ok);
    for (unsigned seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(seed);
      std::mt19937 random(seed);
      const auto below = [&random](unsigned n) { return static_cast<unsigned>(random() % n); };
      const auto one_of = [&](const std::vector<std::string>& texts) {
        return texts[below(static_cast<unsigned>(texts.size()))];
      };
      const auto price = [&] {
        std::string text = std::to_string(1 + below(below(4) == 0 ? 10'000'000 : 3'000));
        if (below(5) == 0) text += "." + std::to_string(below(10));
        return text;
      };
      std::string script;
      // Now and then a key of no entry, a step back or a repaint.
      const auto aside = [&] {
        const std::string keys[] = {"^", "\f", "\f", "5\b", "\t", "-3\r", "x"};
        script += keys[below(7)];
      };
      script += below(3) == 0 ? "x\r" : "\r";
      for (int calculation = 0; calculation < 3; ++calculation) {
        script += one_of(c.open_dates) + "\r" + price() + "\r";
        script += one_of({"", "1000", "100", "300", "150"}) + "\r";
        script += one_of(c.close_dates) + "\r";
        for (unsigned n = 4 + below(12); n > 0; --n) {
          script += price() + (below(6) == 0 ? "\f" : "") + "\r";
          if (below(4) == 0) aside();
          // The hold page: record dates, amounts a share and the account.
          if (below(5) == 0) {
            // From its first field, each field in its order.
            script += "\t^^^^^^^";
            const std::vector<std::string> entries[] = {{"251125", "250926", "", "0"},
                                                        {"12.5", "", "0", "30"},
                                                        {"260326", "251226", "", "0"},
                                                        {"0.05", "", "8"},
                                                        {"", "0.5", "0"},
                                                        {"100000", "3000000", "", "0"},
                                                        {"", "25", "0", "100"},
                                                        {"", "-500000", "0", "1200000"}};
            for (const std::vector<std::string>& field : entries) {
              if (below(5) == 0) break;
              script += one_of(field) + "\r";
              if (below(3) == 0) script += "\f";
              if (below(6) == 0) aside();
            }
            script += "\t";
          }
        }
        script += below(2) == 0 ? "~\r" : "?x\r";
      }
      ScriptedConsole console({}, c.today);
      console.type(script);
      Calculator calculator(console, rates, c.rules);
      calculator.run();
      // The key read at each wait is the script's next: the screen at a
      // repaint's wait, against the one it painted by the next wait.
      ASSERT_EQ(console.keys_read(), script.size());
      size_t repaints = 0;
      for (size_t wait = 0; wait + 1 < console.waits(); ++wait) {
        if (script[wait] != '\f') continue;
        ++repaints;
        const std::string before = screen_of(console.output_at_wait(wait));
        const std::string after = screen_of(console.output_at_wait(wait + 1));
        if (after != before) {
          ADD_FAILURE() << "at key " << wait << ":\n" << before << "repainted as\n" << after;
          break;
        }
      }
      EXPECT_GT(repaints, 0u);
    }
  }
}

TEST(FormDrawing, AShorterTextPutsBackTheFormWhereTheLongerOneWas) {
  RateTable rates = rate_table_of("950106 300 200\n");
  {
    // The interest on a billion yen over two years, then over 54 days: the
    // first text runs over the border of row 17, the second fits its cell.
    ScriptedConsole console;
    console.type("\r950109\r1000000\r\r970415\r1000000\r^950301\r1000000\r");
    Calculator(console, rates, RULES_1997).run();
    TerminalScreen screen;
    screen.feed(console.output_at_wait(console.waits() - 1));
    EXPECT_EQ(screen.row(17), "    |  金利(日数)|                | ¥4,438,356 (54)|")
        << screen.dump();
  }
  {
    // A margin sell buys back a billion yen's worth, then two million: the
    // first cost runs over the narrow cell's border and half of "損".
    ScriptedConsole console;
    console.type("x\r950109\r1000000\r\r970415\r1000000\r2000\r");
    Calculator(console, rates, RULES_1997).run();
    TerminalScreen screen;
    screen.feed(console.output_at_wait(console.waits() - 1));
    EXPECT_EQ(screen.text(19, 18, 3), "|損") << screen.dump();
  }
}

TEST(Repaint, KeepsTheRulesLine) {
  ScriptedConsole console;
  console.type("\r970415\r\f");
  RateTable rates = rate_table_of("950106 250 166\n");
  Calculator calculator(console, rates, RULES_1997, "rules: 1997");
  calculator.run();
  TerminalScreen screen;
  screen.feed(console.output());
  EXPECT_EQ(screen.row(2), "rules: 1997");
  EXPECT_EQ(screen_of(console.output_at_wait(console.waits() - 2)),
            screen_of(console.output_at_wait(console.waits() - 1)));
}

TEST(Repaint, EntryGoesOnAfterIt) {
  ScriptedConsole console;
  console.type("\r9704");
  console.press(KEY_REDRAW);
  console.type("15\r");
  RateTable rates = rate_table_of("950106 250 166\n");
  Calculator calculator(console, rates, RULES_1997);
  calculator.run();
  EXPECT_EQ(calculator.position().open_trade_date, 19970415);
  TerminalScreen screen;
  screen.feed(console.output());
  EXPECT_EQ(screen.text(7, OPEN_COLUMN, 16), "1997/04/15 (tue)");
}

TEST(FormSize, HoldsEveryCellTheFormWrites) {
  // The widest interest text ends in the last column the form needs.
  const std::string widest = format_yen(-1'000'000'000) + " (99999)";
  EXPECT_EQ(display_width(widest), MAX_INTEREST_TEXT_WIDTH);
  EXPECT_EQ(FORM_COLUMNS, CLOSE_COLUMN + display_width(widest) - 1);
  EXPECT_EQ(FORM_COLUMNS, 58);
  EXPECT_EQ(FORM_ROWS, 23);
  // Every form line ends at column 52, within the need.
  for (const std::string_view text : form_texts()) {
    EXPECT_LE(display_width(text.substr(0, text.find('\n'))), 52) << text;
  }
}

TEST(FormSize, RulesLineFitsTheFormWhateverTheTariffPath) {
  struct Case {
    const char* what;
    std::optional<std::string> path;
    std::string shown;  // row 2 as the form shows it
  };
  const std::string long_name(300, 'd');
  const Case cases[] = {
      {"no tariff file", std::nullopt, "rules 2026: no KZ.FEE found, every commission is 0 yen"},
      {"found here", "KZ.FEE", "rules 2026: commissions by the tariff in KZ.FEE"},
      {"just fits", "/tmp/hhh/a/KZ.FEE",
       "rules 2026: commissions by the tariff in /tmp/hhh/a/KZ.FEE"},
      {"one byte too long", "/tmp/hhhh/a/KZ.FEE",
       "rules 2026: commissions by the tariff in .../hhhh/a/KZ.FEE"},
      {"in the configuration directory", "/tmp/h/.config/kz97/KZ.FEE",
       "rules 2026: commissions by the tariff in ...ig/kz97/KZ.FEE"},
      {"very long, with bytes the screen must not take", "/" + long_name + "/\033[2J\n\xe5.FEE",
       "rules 2026: commissions by the tariff in ...ddd/?[2J??.FEE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string line = rules_line(RULES_2026, c.path);
    EXPECT_EQ(line, c.shown);
    EXPECT_LE(display_width(line), FORM_COLUMNS);
    // In a window just as wide as the form, row 2 stays on its row and the
    // selector below it is whole, after a repaint too.
    ScriptedConsole console;
    console.press(KEY_REDRAW);
    RateTable rates = rate_table_of("950106 250 166\n");
    Calculator calculator(console, rates, RULES_2026, line);
    calculator.run();
    TerminalScreen screen(FORM_ROWS + 1, FORM_COLUMNS);
    screen.feed(console.output());
    ScriptedConsole plain_console;
    Calculator plain(plain_console, rates, RULES_2026, "");
    plain.run();
    TerminalScreen plain_screen(FORM_ROWS + 1, FORM_COLUMNS);
    plain_screen.feed(plain_console.output());
    EXPECT_EQ(screen.row(2), c.shown) << screen.dump();
    for (int row = 3; row <= FORM_ROWS; ++row) {
      EXPECT_EQ(screen.row(row), plain_screen.row(row)) << "row " << row << "\n" << screen.dump();
    }
  }
}

}  // namespace

namespace {

// The rows whose labels the rules may give, as the form shows them with a
// position's figures, and again after a repaint: under today's rules a margin
// sell's holding cost is its lending fee, and the two bottom figures are the
// profit after and before tax, which both accounts pay alike. The 1997 form
// keeps its own labels.
TEST(FormLabels, NameWhatTheRowsShowUnderEachRuleSet) {
  struct Case {
    const char* what;
    const RuleSet& rules;
    const char* keys;
    std::string row_17_label;  // columns 5 to 18
    std::string row_19_label;  // columns 21 to 35
    std::string row_20_label;
  };
  const Case cases[] = {
      {"1997, buy", RULES_1997, "\r970415\r1000\r\r970520\r1100\r", "|  金利(日数)|",
       "|     源泉徴集|", "|     申告分離|"},
      {"1997, sell", RULES_1997, "x\r970415\r1000\r\r970520\r900\r", "|  金利(日数)|",
       "|     源泉徴集|", "|     申告分離|"},
      {"2026, buy", RULES_2026, "\r970415\r1000\r\r970520\r1100\r", "|  金利(日数)|",
       "|   税引後損益|", "|   税引前損益|"},
      {"2026, sell", RULES_2026, "x\r970415\r1000\r\r970520\r900\r", "|貸株料(日数)|",
       "|   税引後損益|", "|   税引前損益|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedConsole console;
    console.type(c.keys);
    console.press(KEY_REDRAW);
    RateTable rates = rate_table_of("950106 250 166\n");
    Calculator calculator(console, rates, c.rules);
    calculator.run();
    ASSERT_NE(calculator.figures(), nullptr);
    for (const size_t wait : {console.waits() - 2, console.waits() - 1}) {
      SCOPED_TRACE(wait);
      TerminalScreen screen;
      screen.feed(console.output_at_wait(wait));
      EXPECT_EQ(screen.text(17, 5, 14), c.row_17_label) << screen.dump();
      EXPECT_EQ(screen.text(19, 21, 15), c.row_19_label) << screen.dump();
      EXPECT_EQ(screen.text(20, 21, 15), c.row_20_label) << screen.dump();
    }
  }
}

// Under today's rules, where the rate file in use is the installed sample,
// row 2 says so and where the user's own rates belong, in place of where the
// commission comes from; the 1997 rules leave row 2 empty.
TEST(RulesLine, SaysWhenTheRatesAreTheInstalledSample) {
  struct Case {
    const char* what;
    const RuleSet& rules;
    std::optional<std::string> tariff_path;
    std::optional<SampleRates> sample;
    std::string shown;
  };
  const Case cases[] = {
      {"the sample, no tariff", RULES_2026, std::nullopt, SampleRates{"~/.config/kz97/"},
       "rules 2026: sample KZ.ITR; yours belong in ~/.config/kz97/"},
      {"the sample beside a tariff", RULES_2026, "KZ.FEE", SampleRates{"~/.config/kz97/"},
       "rules 2026: sample KZ.ITR; yours belong in ~/.config/kz97/"},
      {"the sample, a long folder", RULES_2026, std::nullopt,
       SampleRates{"/srv/users/someone/settings/kz97/"},
       "rules 2026: sample KZ.ITR; yours belong in ...ttings/kz97/"},
      {"the sample, no folder to name", RULES_2026, std::nullopt, SampleRates{""},
       "rules 2026: sample KZ.ITR, not your broker's rates"},
      {"the user's own rates", RULES_2026, "KZ.FEE", std::nullopt,
       "rules 2026: commissions by the tariff in KZ.FEE"},
      {"the sample under the 1997 rules", RULES_1997, std::nullopt, SampleRates{"~/.config/kz97/"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string line = rules_line(c.rules, c.tariff_path, c.sample);
    EXPECT_EQ(line, c.shown);
    EXPECT_LE(display_width(line), FORM_COLUMNS);
  }
}

}  // namespace
