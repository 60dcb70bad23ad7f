#include "terminal/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A console whose keyboard and screen are pipes.
class TerminalConsoleTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(keyboard_.data()), 0);
    ASSERT_EQ(pipe(screen_.data()), 0);
    fcntl(screen_[0], F_SETFL, O_NONBLOCK);
  }
  void TearDown() override {
    for (int fd : {keyboard_[0], keyboard_[1], screen_[0], screen_[1]}) {
      if (fd >= 0) close(fd);
    }
  }

  void type(std::string_view bytes) {
    ASSERT_EQ(::write(keyboard_[1], bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
  void close_keyboard() {
    close(keyboard_[1]);
    keyboard_[1] = -1;
  }
  std::string screen() {
    std::string shown;
    std::array<char, 256> buffer{};
    ssize_t n = 0;
    while ((n = read(screen_[0], buffer.data(), buffer.size())) > 0) {
      shown.append(buffer.data(), static_cast<size_t>(n));
    }
    return shown;
  }

  std::array<int, 2> keyboard_{-1, -1};
  std::array<int, 2> screen_{-1, -1};
};

TEST_F(TerminalConsoleTest, ReadsKeysUntilTheEndOfInput) {
  TerminalConsole console(keyboard_[0], screen_[1]);
  type("4\033[15~2\r\033");
  close_keyboard();
  for (KeyCode expected : {KeyCode{'4'}, KEY_OTHER, KeyCode{'2'}, KEY_ENTER, KEY_ESC,
                           KEY_END_OF_INPUT, KEY_END_OF_INPUT}) {
    EXPECT_EQ(console.read_key(), expected);
  }
}

TEST_F(TerminalConsoleTest, LoneEscIsAKeyWhileTheInputStaysOpen) {
  TerminalConsole console(keyboard_[0], screen_[1]);
  type("\033");
  EXPECT_EQ(console.read_key(), KEY_ESC);
  type("7");
  EXPECT_EQ(console.read_key(), KeyCode{'7'});
}

TEST_F(TerminalConsoleTest, OutputIsOnTheScreenBeforeTheKeyWait) {
  TerminalConsole console(keyboard_[0], screen_[1]);
  console.clear_screen();
  console.move_cursor(7, 20);
  console.write("¥1,234");
  EXPECT_EQ(screen(), "");
  type("1");
  EXPECT_EQ(console.read_key(), KeyCode{'1'});
  EXPECT_EQ(screen(), "\033[2J\033[H\033[7;20H¥1,234");
  console.write("x");
  console.flush();
  EXPECT_EQ(screen(), "x");
}

TEST_F(TerminalConsoleTest, MovesTheCursorByItsRowAndColumnInDecimal) {
  struct Case {
    int row;
    int column;
    const char* sequence;
  };
  const Case cases[] = {
      {1, 1, "\033[1;1H"},       {9, 10, "\033[9;10H"},   {10, 99, "\033[10;99H"},
      {23, 100, "\033[23;100H"}, {100, 9, "\033[100;9H"}, {999, 1000, "\033[999;1000H"},
      {0, 0, "\033[0;0H"},
  };
  TerminalConsole console(keyboard_[0], screen_[1]);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sequence + 1);
    console.move_cursor(c.row, c.column);
    console.flush();
    EXPECT_EQ(screen(), c.sequence);
    EXPECT_EQ(console.cursor_position().row, c.row);
    EXPECT_EQ(console.cursor_position().column, c.column);
  }
}

// Caught here when the console did not take the signal over, so that the
// case fails on the key typed instead of ending the test program.
void not_taken_over(int) {}

TEST_F(TerminalConsoleTest, EndsEveryLineInCrLf) {
  // Output processing is off in raw mode: the console itself returns the
  // cursor to column 1.
  TerminalConsole console(keyboard_[0], screen_[1]);
  console.write("¥1\n\n2\n");
  EXPECT_EQ(console.cursor_position().row, 4);
  EXPECT_EQ(console.cursor_position().column, 1);
  console.flush();
  EXPECT_EQ(screen(), "¥1\r\n\r\n2\r\n");
}

TEST_F(TerminalConsoleTest, SignalsEndTheInput) {
  struct Case {
    int signal_number;
    KeyCode key;
  };
  // Every signal whose default action would end the program, as sent by the
  // terminal, another process or a limit (ulimit -t gives SIGXCPU, -f SIGXFSZ).
  std::vector<Case> cases = {
      {SIGINT, KEY_INTERRUPT},
      {SIGTERM, KEY_TERMINATE},
      {SIGHUP, KEY_HANGUP},
      {SIGQUIT, KEY_QUIT},
      {SIGUSR1, signal_key(SIGUSR1)},
      {SIGUSR2, signal_key(SIGUSR2)},
      {SIGALRM, signal_key(SIGALRM)},
      {SIGVTALRM, signal_key(SIGVTALRM)},
      {SIGPROF, signal_key(SIGPROF)},
      {SIGXCPU, signal_key(SIGXCPU)},
      {SIGXFSZ, signal_key(SIGXFSZ)},
      {SIGIO, signal_key(SIGIO)},
      {SIGPWR, signal_key(SIGPWR)},
#ifdef SIGSTKFLT
      {SIGSTKFLT, signal_key(SIGSTKFLT)},
#endif
  };
  for (int n = SIGRTMIN; n <= SIGRTMAX; ++n) cases.push_back({n, signal_key(n)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal_number);
    signal(c.signal_number, not_taken_over);
    TerminalConsole console(keyboard_[0], screen_[1]);
    type("5");
    // A signal that cannot be raised would leave the console waiting for ever.
    ASSERT_EQ(raise(c.signal_number), 0);
    // Not the 5, which would leave the next read waiting.
    ASSERT_EQ(console.read_key(), c.key);
    EXPECT_EQ(console.read_key(), c.key);
    console.restore();
    EXPECT_EQ(console.read_key(), c.key);
    // The key typed before the signal stays unread for the next console.
    std::array<char, 8> rest{};
    EXPECT_EQ(read(keyboard_[0], rest.data(), rest.size()), 1);
    EXPECT_TRUE(is_exit_key(c.key));
    EXPECT_FALSE(is_digit_key(c.key));
    EXPECT_EQ(signal_of_key(c.key), c.signal_number);
    signal(c.signal_number, SIG_DFL);
  }
}

TEST_F(TerminalConsoleTest, SignalIgnoredAtTheStartStaysIgnored) {
  // As under nohup: the program was told not to end on it.
  signal(SIGHUP, SIG_IGN);
  {
    TerminalConsole console(keyboard_[0], screen_[1]);
    raise(SIGHUP);
    type("5");
    EXPECT_EQ(console.read_key(), KeyCode{'5'});
  }
  struct sigaction after {};
  sigaction(SIGHUP, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
  signal(SIGHUP, SIG_DFL);
}

TEST(SizeNotice, JudgesTheOneAnswerItIsGiven) {
  struct Case {
    const char* what;
    std::optional<ScreenSize> size;
    std::optional<std::string> notice;
  };
  constexpr ScreenSize NEEDED{23, 58};
  const Case cases[] = {
      {"large enough", ScreenSize{25, 80}, std::nullopt},
      {"just large enough", ScreenSize{23, 58}, std::nullopt},
      {"a column too narrow", ScreenSize{23, 57},
       "kz97: the window is 57x23, the form needs 58x23"},
      {"a row too short", ScreenSize{22, 80}, "kz97: the window is 80x22, the form needs 58x23"},
      // A terminal that no longer tells its size (it went away, or says
      // 0x0) is not judged too small.
      {"no answer", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(size_notice(c.size, NEEDED), c.notice);
  }
}

TEST(EscDelay, TakenFromTheEnvironmentAsCursesDoes) {
  struct Case {
    const char* value;
    int ms;
  };
  const Case cases[] = {
      {nullptr, 40},
      {"", 40},
      {"100", 100},
      {"0", 0},
      {"1000", 1000},
      {"-5", 40},
      {"25ms", 40},
      {" 25", 40},
      {"10000", 10000},
      // Any longer and a lone ESC would seem not to work at all.
      {"99999999999999999999", 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
    EXPECT_EQ(esc_delay_ms(c.value), c.ms);
  }
}

TEST_F(TerminalConsoleTest, EscDelayDecidesWhenEscIsALoneEsc) {
  // The longest delay, so that however late a busy machine runs the second
  // half, it still comes within the wait.
  setenv("ESCDELAY", "10000", 1);
  TerminalConsole console(keyboard_[0], screen_[1]);
  unsetenv("ESCDELAY");
  // The arrow key's second half comes at least 100 ms late, as over a slow
  // link: with the default it would be ESC and then "[A".
  std::thread late_half([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    type("[A");
  });
  type("\033");
  EXPECT_EQ(console.read_key(), KEY_UP);
  late_half.join();
}

}  // namespace
