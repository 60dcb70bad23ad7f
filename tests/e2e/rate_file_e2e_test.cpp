// Finding and using the margin interest rate file KZ.ITR.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "e2e/form_screen.h"
#include "e2e/pty_screen.h"

namespace e2e {
namespace {

constexpr std::string_view MISSING_FILE_MESSAGE = "error : can't open KZ.ITR\n";

// The line on where KZ.ITR was looked for, the run's own configuration
// directory among the places.
bool is_search_hint(const std::string& text) {
  const std::string start =
      "kz97: looked for KZ.ITR in the current directory, the directories of PATH, ";
  const std::string end = "/config/kz97 and " + std::string(KZ_DATA_DIR) + "\n";
  return text.size() > start.size() + end.size() && text.starts_with(start) &&
         text.ends_with(end) && text.find('\n') == text.size() - 1;
}

TEST(RateFile, MissingFileEndsTheProgramWithOneMessage) {
  if (rate_file_installed()) {
    GTEST_SKIP() << KZ_DATA_DIR "/KZ.ITR is installed on this machine: a rate file is always found";
  }
  LaunchOptions options;
  options.rate_file = RateFile::none;

  const CommandResult piped = run_command(options);
  EXPECT_TRUE(piped.status.exited_with(1)) << piped.status;
  EXPECT_EQ(piped.out, MISSING_FILE_MESSAGE);
  // Where it was looked for follows on standard error.
  EXPECT_TRUE(is_search_hint(piped.err)) << piped.err;

  // On a terminal: the message where the cursor stood, the screen never
  // cleared, the modes untouched.
  PtyScreen screen(options);
  const std::optional<ExitStatus> status = screen.wait_exit();
  ASSERT_TRUE(status.has_value()) << "still running\n" << screen.dump();
  EXPECT_TRUE(status->exited_with(1)) << *status;
  EXPECT_EQ(screen.received().find("\x1b[2J"), std::string::npos) << screen.dump();
  EXPECT_EQ(screen.row(1), "error : can't open KZ.ITR") << screen.dump();
  // The hint below it, as long as it takes, and the cursor on the next line.
  EXPECT_TRUE(screen.row(2).starts_with("kz97: looked for KZ.ITR in ")) << screen.dump();
  EXPECT_EQ(screen.cursor().column, 1);
  EXPECT_EQ(screen.row(screen.cursor().row), "") << screen.dump();
  EXPECT_NE(screen.row(screen.cursor().row - 1), "") << screen.dump();
  EXPECT_TRUE(same_modes(screen.modes_now(), screen.modes_at_start()))
      << "before: " << describe_modes(screen.modes_at_start())
      << "\nafter:  " << describe_modes(screen.modes_now());
}

TEST(RateFile, FoundInEveryPlaceSearched) {
  const struct {
    RateFile where;
    const char* what;
  } places[] = {
      {RateFile::in_working_directory, "in the working directory"},
      {RateFile::along_path, "along PATH"},
      {RateFile::in_config_home, "in $XDG_CONFIG_HOME/kz97"},
      {RateFile::in_home_config, "in ~/.config/kz97"},
  };
  for (const auto& [where, what] : places) {
    SCOPED_TRACE(what);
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

TEST(RateFile, HugeFilesAreRefusedWithinBounds) {
  // What the program costs with a short file that it takes, against which a
  // 2 GB one may cost only a little more. The bounds are ten times what a
  // decision needs (a few megabytes, a small part of a second), so that a
  // busy machine or the sanitizers do not make the test fail, while reading
  // the whole file (seconds, gigabytes) does.
  constexpr long MEMORY_BOUND_KB = 4096;
  constexpr double TIME_BOUND_SECONDS = 0.5;

  constexpr uint64_t TWO_GB = uint64_t{2} << 30;
  std::string comments;
  while (comments.size() < (size_t{4} << 20)) comments += "; no rates on this line\n";
  struct Case {
    const char* what;
    std::string content;  // at the start of the file; the rest is zero bytes
    const char* message;
  };
  const Case cases[] = {
      // Zero bytes are data lines that read no number: refused at the 30th.
      {"sparse", "", "error : KZ.ITR line 1: more than 29 rate lines\n"},
      // Comments decide nothing, however many; what a reader that stops
      // after 1 MiB sees is comments alone.
      {"comment lines", comments, "error : KZ.ITR: longer than 1 MiB\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LaunchOptions options = in_1997();
    options.rate_file_text = c.content;
    options.rate_file_length = TWO_GB;
    // The peak the system counts for a program includes the memory of the
    // test it was forked from, which has just grown by the file's contents:
    // the short file's run comes right before, with them held as well.
    const CommandResult baseline = run_command(in_1997());
    ASSERT_TRUE(baseline.status.exited_with(0)) << baseline.status;
    const CommandResult result = run_command(options);
    EXPECT_TRUE(result.status.exited_with(1)) << result.status;
    EXPECT_EQ(result.out, c.message);
    EXPECT_LT(result.max_rss_kb - baseline.max_rss_kb, 10 * MEMORY_BOUND_KB)
        << result.max_rss_kb << " kB against " << baseline.max_rss_kb << " kB";
    EXPECT_LT(result.cpu_seconds, 10 * TIME_BOUND_SECONDS);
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
