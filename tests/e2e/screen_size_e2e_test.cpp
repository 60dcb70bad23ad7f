// The size of the terminal, and painting the screen again: Ctrl-L, a resize
// and the return from a stop.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "e2e/form_screen.h"
#include "e2e/pty_screen.h"

namespace e2e {
namespace {

// What the form needs: 23 rows, and 58 columns for the widest interest text.
constexpr int NEEDED_ROWS = 23;
constexpr int NEEDED_COLUMNS = 58;

const Trade TRADE{"970415", "1000", "1000", "970520", "1100"};

LaunchOptions sized(int rows, int columns) {
  LaunchOptions options = in_1997();
  options.rows = rows;
  options.columns = columns;
  return options;
}

// Waits until the figures of the closing price are all on the screen.
testing::AssertionResult result_shown(PtyScreen& screen) {
  if (!screen.wait_for([&] { return is_yen_cell(screen.text(21, CLOSE_COLUMN, CELL_WIDTH)); })) {
    return testing::AssertionFailure() << "no break-even price\n" << screen.dump();
  }
  return cursor_at(screen, 9, CLOSE_COLUMN);
}

TEST(ScreenSize, TooSmallATerminalIsRefusedUntouched) {
  struct Case {
    const char* what;
    int rows;
    int columns;
  };
  const Case cases[] = {
      {"one row short", NEEDED_ROWS - 1, NEEDED_COLUMNS},
      {"one column short", NEEDED_ROWS, NEEDED_COLUMNS - 1},
      {"60x18", 18, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PtyScreen screen(sized(c.rows, c.columns));
    const std::optional<ExitStatus> status = screen.wait_exit();
    ASSERT_TRUE(status.has_value()) << "still running\n" << screen.dump();
    EXPECT_TRUE(status->exited_with(1)) << *status;
    // One line saying both sizes, and nothing else: no raw mode, nothing drawn.
    EXPECT_EQ(screen.received(), "kz97: the terminal is " + std::to_string(c.columns) + "x" +
                                     std::to_string(c.rows) +
                                     " (columns x rows), the form needs 58x23\r\n");
    EXPECT_TRUE(same_modes(screen.modes_now(), screen.modes_at_start()));
  }
}

TEST(ScreenSize, ExactlyWhatTheFormNeedsAndTheClassicSizeWork) {
  struct Case {
    const char* what;
    int rows;
    int columns;
  };
  const Case cases[] = {
      {"exactly the need", NEEDED_ROWS, NEEDED_COLUMNS},
      {"80x24", 24, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PtyScreen screen(sized(c.rows, c.columns));
    choose_side(screen, Side::buy);
    ASSERT_TRUE(form_drawn(screen, Side::buy));
    enter_trade(screen, TRADE);
    ASSERT_TRUE(result_shown(screen));
    // Nothing scrolled away: the banner still on row 1, the borders in place.
    EXPECT_EQ(screen.row(1), BANNER);
    EXPECT_TRUE(borders_intact(screen));
    EXPECT_TRUE(is_interest_cell(screen.text(17, CLOSE_COLUMN, CELL_WIDTH), Sign::not_negative, 36))
        << screen.dump();
    screen.send_esc();
    const std::optional<ExitStatus> status = screen.wait_exit();
    ASSERT_TRUE(status.has_value()) << "still running\n" << screen.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;
    EXPECT_EQ(screen.cursor(), (Cursor{23, 1})) << screen.dump();
    EXPECT_EQ(screen.row(1), BANNER) << screen.dump();
  }
}

TEST(ScreenSize, ShrinkingShowsANoticeAndGrowingBackPaintsTheSameScreen) {
  PtyScreen screen(sized(24, 80));
  choose_side(screen, Side::buy);
  type_entry(screen, 7, OPEN_COLUMN, TRADE.open_date);
  ASSERT_TRUE(cursor_at(screen, 9, OPEN_COLUMN));
  // Half an entry typed when the window shrinks.
  screen.send("12");
  ASSERT_TRUE(screen.wait_for_text(9, OPEN_COLUMN, "12"));
  const std::string before = screen.snapshot();

  screen.resize(20, 50);
  ASSERT_TRUE(screen.wait_for([&] {
    return screen.row(1) == "kz97: the window is 50x20, the form needs 58x23";
  })) << screen.dump();
  // Other keys are ignored while it waits. They are read before the window
  // grows again, so that they cannot arrive after it.
  ASSERT_TRUE(screen.send_and_wait_read("34\x0c")) << screen.dump();
  screen.resize(24, 80);
  ASSERT_TRUE(screen.wait_for([&] { return screen.snapshot() == before; })) << "before:\n"
                                                                            << before << "after:\n"
                                                                            << screen.snapshot();

  // The entry goes on where it was.
  screen.send("00\r");
  ASSERT_TRUE(cursor_at(screen, 10, OPEN_COLUMN));
  EXPECT_TRUE(shows_in_cell(screen, 9, OPEN_COLUMN, "¥1,200"));

  // A signal ends it while the notice is up, as it does anywhere.
  screen.resize(20, 50);
  ASSERT_TRUE(screen.wait_for([&] { return screen.row(1).starts_with("kz97: the window is"); }));
  screen.send_signal(SIGTERM);
  const std::optional<ExitStatus> status = screen.wait_exit();
  ASSERT_TRUE(status.has_value()) << "still running\n" << screen.dump();
  EXPECT_EQ(status->signal, SIGTERM) << *status;
  EXPECT_TRUE(same_modes(screen.modes_now(), screen.modes_at_start()));
}

TEST(Repaint, CtrlLAfterAResultShowsTheSameScreen) {
  for (const Side side : {Side::buy, Side::sell}) {
    SCOPED_TRACE(side == Side::buy ? "buy" : "sell");
    PtyScreen screen(in_1997());
    choose_side(screen, side);
    enter_trade(screen, TRADE);
    ASSERT_TRUE(result_shown(screen));
    EXPECT_TRUE(repaints_on_ctrl_l(screen));
  }
}

// Job control needs a shell that owns the terminal: a real one, interactive,
// on the pseudo-terminal, which stops and continues the program as a user's
// shell does.
TEST(Repaint, ForegroundAgainAfterAStopPaintsTheFormOverWhatTheShellWrote) {
  const LaunchOptions options = in_a_shell(in_1997());
  PtyScreen screen(options);
  ASSERT_TRUE(at_the_prompt(screen));
  screen.send("\"$KZ97\"\r");
  ASSERT_TRUE(selector_with_highlight(screen, 1));
  choose_side(screen, Side::buy);
  enter_trade(screen, TRADE);
  ASSERT_TRUE(result_shown(screen));
  screen.send("98");
  ASSERT_TRUE(screen.wait_for_text(9, CLOSE_COLUMN, "98"));
  const std::string before = screen.snapshot();

  // Ctrl-Z: the shell takes the terminal back; its notice and prompt come
  // below the form, not over the field the cursor was in.
  ASSERT_TRUE(stops_to_the_shell(screen));
  int stopped_row = 0;
  for (int row = 1; row <= options.rows; ++row) {
    if (screen.row(row).find("Stopped") != std::string::npos) stopped_row = row;
  }
  EXPECT_GE(stopped_row, NEEDED_ROWS) << screen.dump();
  ASSERT_TRUE(comes_back_over_the_shell(screen, before));

  // Running and in raw mode again: the entry goes on, and ESC ends it.
  screen.send("0\r");
  ASSERT_TRUE(screen.wait_for_text(9, CLOSE_COLUMN, right_aligned("¥980", CELL_WIDTH)))
      << screen.dump();
  screen.send_esc();
  ASSERT_TRUE(at_the_prompt(screen));
  screen.send("exit\r");
  const std::optional<ExitStatus> status = screen.wait_exit();
  ASSERT_TRUE(status.has_value()) << "still running\n" << screen.dump();
}

}  // namespace
}  // namespace e2e
