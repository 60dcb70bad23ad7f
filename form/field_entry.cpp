#include "form/field_entry.h"

#include <string>
#include <string_view>

#include "form/form_layout.h"

namespace {

constexpr int CELL_WIDTH = WIDE_CELL;

bool ends_entry(KeyCode key, const EntryForm& form) {
  return key == KEY_ENTER || key == KEY_UP || key == KEY_HOME || key == KEY_HELP ||
         (key == KEY_TAB && form.turns_page) || is_exit_key(key);
}

// Blanks over a whole cell.
constexpr std::string_view BLANK_CELL = "                ";
static_assert(BLANK_CELL.size() == CELL_WIDTH);

}  // namespace

void show_entry_digits(Console& console, int row, int column, const std::string& digits) {
  console.move_cursor(row, column);
  console.write_line_part(BLANK_CELL, CELL_WIDTH);
  console.move_cursor(row, column);
  console.write(digits);
}

FieldEntry read_number_field(Console& console, const std::function<void()>& repaint,
                             EntryForm form) {
  const CursorPosition start = console.cursor_position();
  std::string digits;
  bool wrote_cell = false;
  for (;;) {
    const KeyCode key = console.read_key();
    if (ends_entry(key, form)) {
      FieldEntry entry;
      entry.key = key;
      if (key == KEY_ENTER) {
        for (const char digit : digits) {
          if (digit == '-') continue;
          if (digit == '.') break;
          entry.number = entry.number * 10 + (digit - '0');
        }
        if (!digits.empty() && digits[0] == '-') entry.number = -entry.number;
      }
      entry.digits = digits;
      entry.wrote_cell = wrote_cell;
      return entry;
    }
    const int n = static_cast<int>(digits.size());
    if (key == KEY_REDRAW) {
      if (repaint) repaint();
      if (n > 0) {
        show_entry_digits(console, start.row, start.column, digits);
        wrote_cell = true;
      } else {
        console.move_cursor(start.row, start.column);
      }
    } else if (is_digit_key(key) || key == KeyCode{'.'} || key == KeyCode{'-'}) {
      const size_t point = digits.find('.');
      const bool after_digit = n > 0 && digits.back() != '-';
      if (n == MAX_ENTRY_DIGITS) continue;
      if (key == KeyCode{'-'} && (!form.takes_sign || n > 0)) continue;
      if (key == KeyCode{'.'} && (form.decimals == 0 || !after_digit || point != digits.npos)) {
        continue;
      }
      // As many digits after the point as the field takes: a price's tenth.
      if (point != digits.npos && digits.size() - point > static_cast<size_t>(form.decimals)) {
        continue;
      }
      console.move_cursor(start.row, start.column + n);
      // The first digit clears what the cell showed before.
      if (n == 0) console.write_line_part(BLANK_CELL, CELL_WIDTH);
      console.move_cursor(start.row, start.column + n);
      digits += static_cast<char>(key & 0xFF);
      // A digit, the point or the minus: one column.
      console.write_line_part(std::string_view(digits).substr(digits.size() - 1), 1);
      wrote_cell = true;
    } else if (key == KEY_BACKSPACE && n > 0) {
      digits.pop_back();
      console.move_cursor(start.row, start.column + n - 1);
      console.write_line_part(" ", 1);
      console.move_cursor(start.row, start.column + n - 1);
    }
  }
}
