// Finding and using the margin interest rate file KZ.ITR.
#include <gtest/gtest.h>

#include <string>

#include "e2e/form_screen.h"
#include "e2e/pty_screen.h"

namespace e2e {
namespace {

constexpr std::string_view MISSING_FILE_MESSAGE = "error : can't open KZ.ITR\n";

TEST(RateFile, MissingFileEndsTheProgramWithOneMessage) {
  LaunchOptions options;
  options.rate_file = RateFile::none;

  const CommandResult piped = run_command(options);
  EXPECT_TRUE(piped.status.exited_with(1)) << piped.status;
  EXPECT_EQ(piped.out, MISSING_FILE_MESSAGE);
  EXPECT_EQ(piped.err, "");

  // On a terminal: the message where the cursor stood, the screen never
  // cleared, the modes untouched.
  PtyScreen screen(options);
  const std::optional<ExitStatus> status = screen.wait_exit();
  ASSERT_TRUE(status.has_value()) << "still running\n" << screen.dump();
  EXPECT_TRUE(status->exited_with(1)) << *status;
  EXPECT_EQ(screen.received().find("\x1b[2J"), std::string::npos) << screen.dump();
  EXPECT_EQ(screen.row(1), "error : can't open KZ.ITR") << screen.dump();
  EXPECT_EQ(screen.cursor(), (Cursor{2, 1}));
  EXPECT_TRUE(same_modes(screen.modes_now(), screen.modes_at_start()))
      << "before: " << describe_modes(screen.modes_at_start())
      << "\nafter:  " << describe_modes(screen.modes_now());
}

TEST(RateFile, FoundInTheWorkingDirectoryOrAlongPath) {
  for (const RateFile where : {RateFile::in_working_directory, RateFile::along_path}) {
    SCOPED_TRACE(where == RateFile::along_path ? "along PATH" : "in the working directory");
    LaunchOptions options = in_1997();
    options.rate_file = where;
    PtyScreen screen(options);
    choose_side(screen, Side::buy);
    screen.send_esc();
    const std::optional<ExitStatus> status = screen.wait_exit();
    ASSERT_TRUE(status.has_value()) << "still running\n" << screen.dump();
    EXPECT_TRUE(status->exited_with(0)) << *status;
  }
}

TEST(RateFile, BundledSampleStarts) {
  // The sample's last line has no year: it means this year by the clock,
  // which keeps its dates in order.
  PtyScreen screen(LaunchOptions{});
  EXPECT_TRUE(selector_with_highlight(screen, 1));
}

TEST(RateFile, TradesSettlingOutsideTheTableAreRefused) {
  // One period starting on 1997/06/05 (the settlement of 1997/06/02); the
  // table's end marker stands ten years later, on 2007/06/05.
  LaunchOptions options;
  options.rate_file_text = "970602 250 150\n";
  options.today = TODAY;
  PtyScreen screen(options);
  choose_side(screen, Side::buy);

  ASSERT_NO_FATAL_FAILURE(refuse_each(screen, 7, OPEN_COLUMN,
                                      {{"970415", "settles 1997/04/18, before the first period"},
                                       {"970602", "settles on the first period's first day"}}));
  type_entry(screen, 7, OPEN_COLUMN, "970603");
  ASSERT_TRUE(cursor_at(screen, 9, OPEN_COLUMN));
  EXPECT_TRUE(shows(screen, 7, OPEN_COLUMN, "1997/06/03 (tue)"));
  EXPECT_TRUE(shows(screen, 8, OPEN_COLUMN, "1997/06/06 (fri)"));
  type_entry(screen, 9, OPEN_COLUMN, "1000");
  ASSERT_TRUE(cursor_at(screen, 10, OPEN_COLUMN));
  type_entry(screen, 10, OPEN_COLUMN, "");
  ASSERT_TRUE(cursor_at(screen, 7, CLOSE_COLUMN));

  // 2007/06/01 settles on 2007/06/06, after the end of the table.
  type_entry(screen, 7, CLOSE_COLUMN, "070601");
  ASSERT_TRUE(asks_again(screen, 7, CLOSE_COLUMN));
  type_entry(screen, 7, CLOSE_COLUMN, "070531");
  ASSERT_TRUE(cursor_at(screen, 9, CLOSE_COLUMN));
  EXPECT_TRUE(shows(screen, 8, CLOSE_COLUMN, "2007/06/05 (tue)"));

  type_entry(screen, 9, CLOSE_COLUMN, "1100");
  // 3,652 days from 1997/06/06 to 2007/06/05, both included.
  EXPECT_TRUE(screen.wait_for([&] {
    return is_interest_cell(screen.text(17, CLOSE_COLUMN, CELL_WIDTH), Sign::not_negative, 3652) &&
           is_yen_cell(screen.text(21, CLOSE_COLUMN, CELL_WIDTH));
  })) << screen.dump();
}

}  // namespace
}  // namespace e2e
