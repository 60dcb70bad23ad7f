// What a real terminal shows for the bytes a program wrote, read through
// libvterm. Rows and columns count from 1.
#pragma once

#include <vterm.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

class TerminalScreen {
 public:
  enum class AlternateScreen { off, on };

  explicit TerminalScreen(int rows = 25, int columns = 80,
                          AlternateScreen alternate = AlternateScreen::off)
      : rows_(rows), columns_(columns) {
    vt_ = vterm_new(rows, columns);
    vterm_set_utf8(vt_, 1);
    // The program never asks the terminal anything; whatever the emulator
    // would answer is dropped rather than fed back as keys.
    vterm_output_set_callback(vt_, discard_output, nullptr);
    screen_ = vterm_obtain_screen(vt_);
    // Like xterm: a program that switched to the alternate screen and back
    // would leave the original screen showing.
    if (alternate == AlternateScreen::on) vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    state_ = vterm_obtain_state(vt_);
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
    feed_processed(translated);
  }
  // Bytes that have already been through the terminal's output processing,
  // as read from the master side of a pseudo-terminal.
  void feed_processed(std::string_view bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
  }

  // The window resized, as a terminal emulator's is; what no longer fits is
  // cut off.
  void resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(vt_, rows, columns);
  }
  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // A double-width character belongs to its first column; its second column
  // reads as "".
  std::string glyph(int row, int column) const {
    const VTermScreenCell cell = cell_at(row, column);
    if (cell.chars[0] == static_cast<uint32_t>(-1)) return "";
    if (cell.chars[0] == 0) return " ";
    std::string out;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      append_utf8(out, cell.chars[i]);
    }
    return out;
  }
  // Columns [column, column + width), a double-width character counted as its
  // two columns.
  std::string text(int row, int column, int width) const {
    std::string out;
    for (int c = column; c < column + width && c <= columns_;) {
      out += glyph(row, c);
      c += cell_at(row, c).width == 2 ? 2 : 1;
    }
    return out;
  }
  // The whole row without its trailing blanks.
  std::string row(int row) const {
    std::string out = text(row, 1, columns_);
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
  }
  // Of a double-width character, its first column holds the attributes.
  bool reverse(int row, int column) const { return cell_at(row, column).attrs.reverse != 0; }
  // Row and column.
  std::pair<int, int> cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(state_, &position);
    return {position.row + 1, position.col + 1};
  }
  // The whole screen with row numbers and the cursor, for failure messages.
  std::string dump() const {
    const auto [cursor_row, cursor_column] = cursor();
    std::ostringstream out;
    out << "screen, cursor at (row " << cursor_row << ", column " << cursor_column << "):\n";
    for (int r = 1; r <= rows_; ++r) {
      out << (r < 10 ? " " : "") << r << " |" << row(r) << "\n";
    }
    return out.str();
  }

 private:
  VTermScreenCell cell_at(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }

  static void discard_output(const char*, size_t, void*) {}

  static void append_utf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  int rows_;
  int columns_;
  VTerm* vt_;
  VTermScreen* screen_;
  VTermState* state_;
};
