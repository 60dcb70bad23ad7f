// The form's hold page as a user meets it under `--rules 2026`: Tab turns to
// it and back, its inputs are typed in, and the first page's figures take
// them; it is painted again as the first page is. The 1997 form has none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/form_screen.h"
#include "e2e/pty_screen.h"

namespace e2e {
namespace {

// Today Friday 2026-12-18; 2.80 % a year for a buy from 1995, again from the
// trades of 4 January this year; no tariff file, so every commission is 0.
LaunchOptions in_2026(std::vector<std::string> arguments = {"--rules", "2026"}) {
  LaunchOptions options;
  options.today = "2026-12-18 12:00:00";
  options.rate_file_text = "950106 280 110\n104 280 110\n";
  options.arguments = std::move(arguments);
  return options;
}

// A margin buy of 1,000 shares at 1,000 yen from Monday 2026-03-02 to Monday
// 2026-04-06 at 1,100: the profit is 100,000 - 110 (management fee) - 2,761
// (36 days at 2.80 %) = 97,129, its tax 14,875 + 4,856 = 19,731.
const Trade BUY_OVER_MARCH{"20260302", "1000", "1000", "20260406", "1100"};

std::string right(std::string_view text) { return right_aligned(text, CELL_WIDTH); }

// From the form's closing price to the hold page.
void open_hold_page(PtyScreen& screen) {
  screen.send("\t");
  ASSERT_TRUE(shows(screen, 5, 1, "                      【入力】         【結果】"));
  ASSERT_TRUE(shows(screen, 3, 45, "Tab:損益計算"));
  ASSERT_TRUE(cursor_at(screen, 7, OPEN_COLUMN));
}

// Over the record date Tuesday 2026-03-31 with 30 yen a share, a premium of
// 0.50 a share, a deposit of 500,000 and a loss of 120,000 so far this year
// (worked by hand in the form's unit tests): the dividend adjustment of
// 25,406 received, the transfer fee of 550 and the premium of 500 received
// make the profit 122,485; the year's total from -120,000 to 2,485 bears 504.
TEST(HoldPage, ItsInputsMoveTheFirstPagesFigures) {
  PtyScreen screen(in_2026());
  choose_side(screen, Side::buy);
  ASSERT_TRUE(shows(screen, 3, 45, "Tab:保有条件"));
  enter_trade(screen, BUY_OVER_MARCH);
  ASSERT_TRUE(shows_in_cell(screen, 20, CLOSE_COLUMN, "¥97,129"));
  ASSERT_TRUE(shows_in_cell(screen, 15, CLOSE_COLUMN, "¥19,731"));
  const std::string first_page = screen.snapshot();

  ASSERT_NO_FATAL_FAILURE(open_hold_page(screen));
  EXPECT_EQ(screen.row(7), "    |  権利確定日|                |                |");
  EXPECT_TRUE(shows(screen, 14, OPEN_COLUMN, right("20%")));
  type_entry(screen, 7, OPEN_COLUMN, "20260331");
  ASSERT_TRUE(shows(screen, 7, CLOSE_COLUMN, "2026/03/27 (fri)"));
  type_entry(screen, 8, OPEN_COLUMN, "30");
  ASSERT_TRUE(shows(screen, 8, CLOSE_COLUMN, right("¥-25,406")));
  screen.send("\r\r");
  ASSERT_TRUE(cursor_at(screen, 12, OPEN_COLUMN));
  type_entry(screen, 12, OPEN_COLUMN, "0.5");
  ASSERT_TRUE(shows(screen, 12, CLOSE_COLUMN, right("¥-500")));
  type_entry(screen, 13, OPEN_COLUMN, "500000");
  ASSERT_TRUE(shows(screen, 13, CLOSE_COLUMN, right("充足")));
  screen.send("\r");
  ASSERT_TRUE(cursor_at(screen, 15, OPEN_COLUMN));
  type_entry(screen, 15, OPEN_COLUMN, "-120000");
  ASSERT_TRUE(shows(screen, 15, CLOSE_COLUMN, right("¥504")));
  EXPECT_TRUE(shows(screen, 14, CLOSE_COLUMN, right("49.65%")));
  EXPECT_TRUE(shows(screen, 17, CLOSE_COLUMN, right("¥550")));
  EXPECT_TRUE(shows(screen, 18, CLOSE_COLUMN, right("¥300,000")));
  EXPECT_TRUE(shows(screen, 19, CLOSE_COLUMN, right("¥803")));
  EXPECT_TRUE(shows(screen, 20, CLOSE_COLUMN, right("¥62.43")));

  // Back on the first page, to the closing price it was left in: the profit
  // before tax, the tax and what it leaves take the hold's inputs.
  screen.send("\t");
  ASSERT_TRUE(shows(screen, 5, 1, HEADER_BUY));
  ASSERT_TRUE(cursor_at(screen, 9, CLOSE_COLUMN));
  EXPECT_TRUE(shows_in_cell(screen, 20, CLOSE_COLUMN, "¥122,485"));
  EXPECT_TRUE(shows_in_cell(screen, 15, CLOSE_COLUMN, "¥504"));
  EXPECT_TRUE(shows_in_cell(screen, 19, CLOSE_COLUMN, "¥121,981"));

  // Another closing price takes them too: at 1,000 the trade gains nothing,
  // and the hold's 25,356 less the costs of 2,871 is the profit.
  type_entry(screen, 9, CLOSE_COLUMN, "1000");
  EXPECT_TRUE(shows_in_cell(screen, 20, CLOSE_COLUMN, "¥22,485"));

  // Home starts a new calculation without them.
  screen.send("\x1b[H");
  ASSERT_TRUE(selector_with_highlight(screen, 1));
  screen.send("\r");
  enter_trade(screen, BUY_OVER_MARCH);
  ASSERT_TRUE(shows_in_cell(screen, 20, CLOSE_COLUMN, "¥97,129"));
  EXPECT_EQ(screen.snapshot(), first_page);
}

// Ctrl-L and a resize paint the hold page again as it stood, digits being
// typed included, and the entry goes on.
TEST(HoldPage, IsPaintedAgainAsTheFirstPageIs) {
  PtyScreen screen(in_2026());
  choose_side(screen, Side::buy);
  enter_trade(screen, BUY_OVER_MARCH);
  ASSERT_TRUE(shows_in_cell(screen, 20, CLOSE_COLUMN, "¥97,129"));
  ASSERT_NO_FATAL_FAILURE(open_hold_page(screen));
  type_entry(screen, 7, OPEN_COLUMN, "20260331");
  ASSERT_TRUE(shows(screen, 7, CLOSE_COLUMN, "2026/03/27 (fri)"));
  screen.send("12.");
  ASSERT_TRUE(screen.wait_for_text(8, OPEN_COLUMN, "12."));
  const std::string before = screen.snapshot();

  ASSERT_TRUE(repaints_on_ctrl_l(screen));

  screen.resize(20, 50);
  ASSERT_TRUE(screen.wait_for([&] { return screen.row(1).starts_with("kz97: the window is"); }))
      << screen.dump();
  screen.resize(25, 80);
  ASSERT_TRUE(screen.wait_for([&] { return screen.snapshot() == before; })) << "before:\n"
                                                                            << before << "after:\n"
                                                                            << screen.snapshot();

  screen.send("5\r");
  EXPECT_TRUE(shows(screen, 8, OPEN_COLUMN, right("¥12.5")));
  EXPECT_TRUE(shows(screen, 8, CLOSE_COLUMN, right("¥-10,586")));
  EXPECT_TRUE(cursor_at(screen, 9, OPEN_COLUMN));
}

// Ctrl-Z and fg: the hold page comes back over what the shell wrote.
TEST(HoldPage, ComesBackAfterAStop) {
  const LaunchOptions options = in_a_shell(in_2026({}));
  PtyScreen screen(options);
  ASSERT_TRUE(at_the_prompt(screen));
  screen.send("\"$KZ97\" --rules 2026\r");
  choose_side(screen, Side::buy);
  enter_trade(screen, BUY_OVER_MARCH);
  ASSERT_TRUE(shows_in_cell(screen, 20, CLOSE_COLUMN, "¥97,129"));
  ASSERT_NO_FATAL_FAILURE(open_hold_page(screen));
  type_entry(screen, 7, OPEN_COLUMN, "20260331");
  ASSERT_TRUE(cursor_at(screen, 8, OPEN_COLUMN));
  const std::string before = screen.snapshot();

  ASSERT_TRUE(stops_to_the_shell(screen));
  ASSERT_TRUE(comes_back_over_the_shell(screen, before));
  type_entry(screen, 8, OPEN_COLUMN, "30");
  EXPECT_TRUE(shows(screen, 8, CLOSE_COLUMN, right("¥-25,406")));
  screen.send_esc();
  ASSERT_TRUE(at_the_prompt(screen));
  screen.send("exit\r");
  EXPECT_TRUE(screen.wait_exit().has_value());
}

// Under the 1997 rules Tab is a key without use: nothing on the screen moves,
// and the entry goes on.
TEST(HoldPage, The1997FormHasNone) {
  PtyScreen screen(in_1997());
  choose_side(screen, Side::buy);
  enter_trade(screen, {"970415", "1000", "", "970520", "1100"});
  ASSERT_TRUE(screen.wait_for([&] { return screen.text(21, CLOSE_COLUMN, 16) != BLANK_CELL; }))
      << screen.dump();
  const std::string before = screen.snapshot();
  ASSERT_TRUE(screen.send_and_wait_read("\t")) << screen.dump();
  EXPECT_EQ(screen.snapshot(), before);
  EXPECT_EQ(screen.row(3), "   １：信用買い");
  screen.send("1\t2\r");
  EXPECT_TRUE(shows_in_cell(screen, 9, CLOSE_COLUMN, "¥12"));
}

}  // namespace
}  // namespace e2e
