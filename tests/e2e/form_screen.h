// What the calculator's screen looks like, and the steps that drive it, shared
// by the end-to-end tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "e2e/pty_screen.h"

namespace e2e {

// The day the tests pretend it is: a Tuesday, a business day.
inline constexpr const char* TODAY = "1997-04-15 12:00:00";

// The two periods of the bundled sample that hold in any year. Its third line
// has a date without a year, which falls before the second line's date when
// today is in 1997.
inline constexpr const char* RATES_1995_1997 =
    "; trade date, buy, sell\n"
    "950106 300 200\n"
    "970602 250 150\n";

// Today pinned to TODAY, with the rate table above.
inline LaunchOptions in_1997() {
  LaunchOptions options;
  options.today = TODAY;
  options.rate_file_text = RATES_1995_1997;
  return options;
}

inline constexpr std::string_view BANNER = "KZ97.EXE 信用取引手数料計算 Ver.2.3";
inline constexpr std::string_view SELECTOR_BUY = "１：信用買い";
inline constexpr std::string_view SELECTOR_SELL = "２：信用売り";
inline constexpr int SELECTOR_COLUMN = 4;
inline constexpr int SELECTOR_WIDTH = 12;  // six double-width characters

// Row 5, without its trailing blanks.
inline constexpr std::string_view HEADER_BUY = "                       【買】           【売】";
inline constexpr std::string_view HEADER_SELL = "                       【売】           【買】";

// Rows 6 to 22.
inline constexpr int FORM_FIRST_ROW = 6;
inline constexpr std::array<std::string_view, 17> FORM_LINES = {
    "    +------------+----------------+----------------+",
    "    |  　　約定日|                |                |",
    "    |　  　受渡日|                |                |",
    "    |        株価|                |                |",
    "    |        株数|                |                |",
    "    +------------+----------------+----------------+",
    "    |    約定代金|                |                |",
    "    |  委託手数料|                |                |",
    "    |      取引税|                |                |",
    "    |  譲渡益課税|                |                |",
    "    |      管理費|                |                |",
    "    |  金利(日数)|                |                |",
    "    +------------+--+-------------+----------------+",
    "    |            |損|     源泉徴集|                |",
    "    |            |  |     申告分離|                |",
    "    |            |益|       分岐値|                |",
    "    +------------+--+-------------+----------------+",
};
inline constexpr std::array<int, 4> BORDER_COLUMNS = {5, 18, 35, 52};

// Value cells: the opening trade from column 19, the closing trade from 36.
inline constexpr int OPEN_COLUMN = 19;
inline constexpr int CLOSE_COLUMN = 36;
inline constexpr int CELL_WIDTH = 16;
inline const std::string BLANK_CELL(CELL_WIDTH, ' ');

enum class Side { buy, sell };

enum class Sign { any, negative, not_negative };

// Yen text as the form shows it: the yen sign, a minus for a negative amount,
// then the digits in groups of three with commas between them.
inline bool is_yen_text(std::string_view text, Sign sign = Sign::any) {
  constexpr std::string_view YEN = "¥";
  if (text.substr(0, YEN.size()) != YEN) return false;
  text.remove_prefix(YEN.size());
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if ((sign == Sign::negative && !negative) || (sign == Sign::not_negative && negative)) {
    return false;
  }
  const size_t first_group = text.size() % 4 == 0 ? 0 : text.size() % 4;
  if (first_group == 0) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool comma_place = i >= first_group && (i - first_group) % 4 == 0;
    const bool ok = comma_place ? text[i] == ',' : (text[i] >= '0' && text[i] <= '9');
    if (!ok) return false;
  }
  return first_group <= 3 && !(first_group > 1 && text[0] == '0');
}

// A right-aligned cell: blanks, then a text that reaches the last column.
inline std::string_view without_leading_blanks(std::string_view cell) {
  const size_t start = cell.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : cell.substr(start);
}

inline bool is_yen_cell(std::string_view cell, Sign sign = Sign::any) {
  return is_yen_text(without_leading_blanks(cell), sign);
}

// The interest cell: yen text, a blank and the day count in parentheses.
inline bool is_interest_cell(std::string_view cell, Sign sign, int days) {
  const std::string_view text = without_leading_blanks(cell);
  const std::string suffix = " (" + std::to_string(days) + ")";
  return text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix &&
         is_yen_text(text.substr(0, text.size() - suffix.size()), sign);
}

inline testing::AssertionResult shows(PtyScreen& screen, int row, int column,
                                      std::string_view expected) {
  if (screen.wait_for_text(row, column, expected)) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "expected \"" << expected << "\" from row " << row << ", column " << column
         << ", found \"" << screen.text(row, column, columns_of(expected)) << "\"\n"
         << screen.dump();
}

// A 16-column value cell holds exactly the text, right-aligned.
inline testing::AssertionResult shows_in_cell(PtyScreen& screen, int row, int column,
                                              std::string_view value) {
  return shows(screen, row, column, right_aligned(value, CELL_WIDTH));
}

inline testing::AssertionResult cursor_at(PtyScreen& screen, int row, int column) {
  const Cursor expected{row, column};
  if (screen.wait_for([&] { return screen.cursor() == expected; })) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "expected the cursor at " << expected << "\n"
                                     << screen.dump();
}

// The screen of a field asked again: its cell blank from its first column,
// the borders on both sides intact, the cursor waiting at the first column.
inline testing::AssertionResult asks_again(PtyScreen& screen, int row, int column) {
  const Cursor start{row, column};
  const bool blank = screen.wait_for([&] {
    return screen.text(row, column, CELL_WIDTH) == BLANK_CELL && screen.cursor() == start;
  });
  if (!blank) {
    return testing::AssertionFailure() << "expected the cell at row " << row << ", column "
                                       << column << " blank with the cursor there\n"
                                       << screen.dump();
  }
  if (screen.glyph(row, column - 1) != "|" || screen.glyph(row, column + CELL_WIDTH) != "|") {
    return testing::AssertionFailure() << "a border of row " << row << " is gone\n"
                                       << screen.dump();
  }
  return testing::AssertionSuccess();
}

// Every form row has a border character at columns 5, 18, 35 and 52,
// counting a double-width character as two columns.
inline testing::AssertionResult borders_intact(const PtyScreen& screen) {
  for (int row = FORM_FIRST_ROW; row < FORM_FIRST_ROW + static_cast<int>(FORM_LINES.size());
       ++row) {
    for (const int column : BORDER_COLUMNS) {
      const std::string found = screen.glyph(row, column);
      if (found != "|" && found != "+") {
        return testing::AssertionFailure()
               << "row " << row << ", column " << column << " shows \"" << found << "\"\n"
               << screen.dump();
      }
    }
  }
  return testing::AssertionSuccess();
}

// Line 1 or line 2 of the selector is the one in reverse video, whole, and
// the other is not.
inline bool highlighted(const PtyScreen& screen, int line) {
  const int lit_row = line == 1 ? 3 : 4;
  const int dark_row = line == 1 ? 4 : 3;
  // Each character's attributes belong to its first column.
  for (int column = SELECTOR_COLUMN; column < SELECTOR_COLUMN + SELECTOR_WIDTH; column += 2) {
    if (!screen.reverse(lit_row, column) || screen.reverse(dark_row, column)) return false;
  }
  return !screen.reverse(lit_row, SELECTOR_COLUMN - 1) &&
         !screen.reverse(lit_row, SELECTOR_COLUMN + SELECTOR_WIDTH);
}

inline testing::AssertionResult selector_with_highlight(PtyScreen& screen, int line) {
  const bool ok = screen.wait_for([&] {
    return screen.row(1) == BANNER &&
           screen.text(3, SELECTOR_COLUMN, SELECTOR_WIDTH) == SELECTOR_BUY &&
           screen.text(4, SELECTOR_COLUMN, SELECTOR_WIDTH) == SELECTOR_SELL &&
           highlighted(screen, line);
  });
  if (ok) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "expected the selector with line " << line << " highlighted\n"
         << screen.dump();
}

// Rows 6 to 22 as today's rules label them: a margin sell's holding row is
// its lending fee, and the two bottom figures of the right column are the
// profit after and before tax.
inline constexpr std::string_view LENDING_FEE_LINE =
    "    |貸株料(日数)|                |                |";
inline constexpr std::string_view NET_PROFIT_LINE =
    "    |            |損|   税引後損益|                |";
inline constexpr std::string_view PROFIT_LINE =
    "    |            |  |   税引前損益|                |";
inline std::string_view form_line(size_t i, Side side, bool todays_rules) {
  if (todays_rules && i == 11 && side == Side::sell) return LENDING_FEE_LINE;
  if (todays_rules && i == 13) return NET_PROFIT_LINE;
  if (todays_rules && i == 14) return PROFIT_LINE;
  return FORM_LINES[i];
}

// The empty form for the side, labelled as the rules that row 2 names label
// it (the 1997 rules leave row 2 empty).
inline testing::AssertionResult form_drawn(PtyScreen& screen, Side side) {
  const std::string_view header = side == Side::buy ? HEADER_BUY : HEADER_SELL;
  const bool ok = screen.wait_for([&] {
    if (screen.row(5) != header) return false;
    const bool todays_rules = screen.row(2).starts_with("rules 2026");
    for (size_t i = 0; i < FORM_LINES.size(); ++i) {
      if (screen.row(FORM_FIRST_ROW + static_cast<int>(i)) != form_line(i, side, todays_rules)) {
        return false;
      }
    }
    return true;
  });
  if (ok) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "expected the empty form for margin " << (side == Side::buy ? "buy" : "sell") << "\n"
         << screen.dump();
}

// Sends Ctrl-L: the screen is painted again from the start, to what it showed
// before, cell for cell.
inline testing::AssertionResult repaints_on_ctrl_l(PtyScreen& screen) {
  const std::string before = screen.snapshot();
  const size_t written = screen.received().size();
  screen.send("\x0c");
  if (screen.wait_for([&] {
        return screen.received().find("\x1b[2J", written) != std::string::npos &&
               screen.snapshot() == before;
      })) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "before:\n" << before << "after:\n" << screen.snapshot();
}

// The options of a launch into an interactive shell without the user's
// files, whose prompt is "$ ": the program is then started from it, as a
// user starts it, and the shell owns the terminal.
inline LaunchOptions in_a_shell(LaunchOptions options) {
  options.command = {"/bin/bash", "--norc", "--noprofile", "-i"};
  options.environment = {"PS1=$ ", "HISTFILE=/dev/null"};
  return options;
}

// The shell's prompt stands where the cursor is.
inline testing::AssertionResult at_the_prompt(PtyScreen& screen) {
  if (screen.wait_for([&] { return screen.row(screen.cursor().row) == "$"; })) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << screen.dump();
}

// Under a shell that owns the terminal: Ctrl-Z stops the program, and the
// shell says so and prompts.
inline testing::AssertionResult stops_to_the_shell(PtyScreen& screen) {
  screen.send("\x1a");
  if (screen.wait_for([&] {
        const size_t stopped = screen.received().find("Stopped");
        return stopped != std::string::npos &&
               screen.received().find("$ ", stopped) != std::string::npos;
      })) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << screen.dump();
}

// The shell writes over the screen, then fg brings the program back, which
// paints the screen as it was before the stop.
inline testing::AssertionResult comes_back_over_the_shell(PtyScreen& screen,
                                                          const std::string& before) {
  screen.send("clear; echo something else\r");
  if (!screen.wait_for([&] { return screen.row(1) == "something else"; })) {
    return testing::AssertionFailure() << screen.dump();
  }
  screen.send("fg\r");
  if (screen.wait_for([&] { return screen.snapshot() == before; })) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "before:\n" << before << "after:\n" << screen.snapshot();
}

// From the selector with line 1 highlighted to field 0 of the empty form.
inline void choose_side(PtyScreen& screen, Side side) {
  ASSERT_TRUE(selector_with_highlight(screen, 1));
  if (side == Side::sell) {
    screen.send("\x1b[B");
    ASSERT_TRUE(selector_with_highlight(screen, 2));
  }
  screen.send("\r");
  ASSERT_TRUE(form_drawn(screen, side));
  ASSERT_TRUE(cursor_at(screen, 7, OPEN_COLUMN));
}

// Types the digits into the field whose cell starts at (row, column), waits
// for their echo, then sends RETURN.
inline void type_entry(PtyScreen& screen, int row, int column, std::string_view digits) {
  if (!digits.empty()) {
    screen.send(digits);
    ASSERT_TRUE(shows(screen, row, column, digits));
  }
  screen.send("\r");
}

// An entry the field must refuse, and why.
struct Refused {
  const char* digits;
  const char* why;
};

// Types each entry into the field at (row, column) and checks that the field
// is asked again every time.
inline void refuse_each(PtyScreen& screen, int row, int column,
                        std::initializer_list<Refused> entries) {
  for (const Refused& r : entries) {
    SCOPED_TRACE(r.why);
    type_entry(screen, row, column, r.digits);
    ASSERT_TRUE(asks_again(screen, row, column));
  }
}

struct Trade {
  std::string open_date;
  std::string open_price;
  std::string shares;
  std::string close_date;
  std::string close_price;
};

// Fills the five fields from field 0 on, checking that each one is taken.
inline void enter_trade(PtyScreen& screen, const Trade& trade) {
  ASSERT_TRUE(cursor_at(screen, 7, OPEN_COLUMN));
  type_entry(screen, 7, OPEN_COLUMN, trade.open_date);
  ASSERT_TRUE(cursor_at(screen, 9, OPEN_COLUMN));
  type_entry(screen, 9, OPEN_COLUMN, trade.open_price);
  ASSERT_TRUE(cursor_at(screen, 10, OPEN_COLUMN));
  type_entry(screen, 10, OPEN_COLUMN, trade.shares);
  ASSERT_TRUE(cursor_at(screen, 7, CLOSE_COLUMN));
  type_entry(screen, 7, CLOSE_COLUMN, trade.close_date);
  ASSERT_TRUE(cursor_at(screen, 9, CLOSE_COLUMN));
  type_entry(screen, 9, CLOSE_COLUMN, trade.close_price);
}

}  // namespace e2e
