// What a real terminal shows for the bytes a console wrote, read through
// libvterm.
#pragma once

#include <vterm.h>

#include <string>
#include <string_view>

class TerminalScreen {
 public:
  TerminalScreen(int rows = 25, int columns = 80) : rows_(rows), columns_(columns) {
    vt_ = vterm_new(rows, columns);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~TerminalScreen() { vterm_free(vt_); }
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Bytes as the program wrote them; "\n" reaches the terminal as CR LF, as
  // the terminal's output processing sends it.
  void feed(std::string_view bytes) {
    std::string translated;
    for (const char c : bytes) {
      if (c == '\n') translated += '\r';
      translated += c;
    }
    vterm_input_write(vt_, translated.data(), translated.size());
  }

  // The text of columns [column, column + width) of a row (both from 1), with
  // a double-width character counted as its two columns.
  std::string text(int row, int column, int width) const {
    std::string out;
    for (int col = column; col < column + width && col <= columns_; ++col) {
      VTermScreenCell cell;
      vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
      // The right half of a wide character holds no character of its own.
      if (cell.chars[0] == static_cast<uint32_t>(-1)) continue;
      if (cell.chars[0] == 0) {
        out += ' ';
        continue;
      }
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
        append_utf8(out, cell.chars[i]);
      }
    }
    return out;
  }
  std::string row(int row) const { return text(row, 1, columns_); }

  bool reverse(int row, int column) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell.attrs.reverse != 0;
  }

  // Row and column from 1.
  std::pair<int, int> cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return {pos.row + 1, pos.col + 1};
  }

 private:
  static void append_utf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }

  int rows_;
  int columns_;
  VTerm* vt_;
  VTermScreen* screen_;
};
