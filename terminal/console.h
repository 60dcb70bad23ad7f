// The console and keyboard: everything the calculator writes to the screen
// and reads from the keyboard passes through a Console.
//
// Escape sequences the program writes:
//   CR LF                 end a line (the "\n" of a text; output processing is
//                         off in raw mode)
//   ESC [ 2 J ESC [ H     clear the screen, cursor to row 1, column 1
//   ESC [ row ; col H     move the cursor (both from 1)
//   ESC [ 7 m             reverse video
//   ESC [ m               normal video
//
// Keys the program knows (the terminal's byte sequences are mapped in
// key_decoder.cpp):
//   KEY_ENTER      CR, LF, keypad Enter (SS3 M)
//   KEY_BACKSPACE  DEL (0x7F), BS (0x08)
//   KEY_ESC        a lone ESC
//   KEY_UP         CSI A, SS3 A
//   KEY_HOME       CSI H, CSI 1 ~, CSI 7 ~, SS3 H
//   KEY_HELP       F1 (SS3 P, CSI 11 ~, CSI [ A), Help (CSI 28 ~)
//   KEY_REDRAW     Ctrl-L (0x0C)
//   KEY_TAB        Tab (0x09)
//   digits         0 to 9, keypad digits in application mode (SS3 p to SS3 y)
//   the point      '.', the keypad's point in application mode (SS3 n)
#pragma once

#include <csignal>
#include <cstdint>
#include <string>
#include <string_view>

#include "record/date.h"

// Scan code in the high byte, character in the low byte.
using KeyCode = uint16_t;

constexpr KeyCode KEY_ENTER = 0x1C0D;
constexpr KeyCode KEY_BACKSPACE = 0x0E08;
constexpr KeyCode KEY_ESC = 0x001B;
constexpr KeyCode KEY_UP = 0x3A00;
constexpr KeyCode KEY_HOME = 0x3E00;
constexpr KeyCode KEY_HELP = 0x3F00;
// Turns the form's page, where the rules give it a second one.
constexpr KeyCode KEY_TAB = 0x0F09;
// A key the program has no use for (another function key, a kana character).
constexpr KeyCode KEY_OTHER = 0xFF00;

// Ways the input can end other than by a key; each ends the program as ESC
// does, with its own exit status.
constexpr KeyCode KEY_END_OF_INPUT = 0xFE01;  // standard input closed
// A write to the screen failed: whatever read the output has gone.
constexpr KeyCode KEY_OUTPUT_CLOSED = 0xFE05;
// The screen is to be painted again from the program's state: Ctrl-L, or the
// terminal has been resized or handed back after a stop.
constexpr KeyCode KEY_REDRAW = 0xFE06;

// A signal that ends the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT and every
// other whose default action would): KEY_SIGNAL plus 0x40 plus its number, so
// that the character byte is never a digit.
constexpr KeyCode KEY_SIGNAL = 0xFD00;
constexpr KeyCode signal_key(int signal_number) {
  return static_cast<KeyCode>(KEY_SIGNAL + 0x40 + signal_number);
}
constexpr bool is_signal_key(KeyCode key) { return (key & 0xFF00u) == KEY_SIGNAL; }
constexpr int signal_of_key(KeyCode key) { return (key & 0xFF) - 0x40; }

constexpr KeyCode KEY_INTERRUPT = signal_key(SIGINT);  // Ctrl-C
constexpr KeyCode KEY_TERMINATE = signal_key(SIGTERM);
constexpr KeyCode KEY_HANGUP = signal_key(SIGHUP);
constexpr KeyCode KEY_QUIT = signal_key(SIGQUIT);  // Ctrl-\ on the terminal

inline bool is_digit_key(KeyCode key) {
  const unsigned character = key & 0xFFu;
  return character >= '0' && character <= '9';
}

// Keys that end the program.
inline bool is_exit_key(KeyCode key) {
  return key == KEY_ESC || key == KEY_END_OF_INPUT || key == KEY_OUTPUT_CLOSED ||
         is_signal_key(key);
}

struct CursorPosition {
  int row = 1;
  int column = 1;
};

// Columns a UTF-8 text takes on the screen: one for ASCII and the yen sign,
// two for kana, kanji and the full-width forms of the form's texts.
int display_width(std::string_view utf8_text);

// The text right-aligned in a field of the given width, like "%16s" but
// counting columns; a wider text is returned whole.
std::string pad_left(std::string_view utf8_text, int width);

class Console {
 public:
  virtual ~Console() = default;

  void clear_screen();
  void move_cursor(int row, int column);
  void reverse_video();
  void normal_video();
  // UTF-8 text; "\n" ends the line and the next text starts at column 1.
  void write(std::string_view utf8_text);
  // Writes a text of no line break whose columns the caller has measured.
  void write_line_part(std::string_view utf8_text, int width) {
    emit_line_part(utf8_text);
    cursor_.column += width;
  }

  // Known from what the program itself wrote; the terminal is never asked.
  CursorPosition cursor_position() const { return cursor_; }

  // Sends everything written so far, then waits for one key.
  virtual KeyCode read_key() = 0;
  virtual YearMonthDay system_date() = 0;

 protected:
  // Receives the bytes to send: UTF-8 text and escape sequences.
  virtual void emit(std::string_view bytes) = 0;
  // Receives bytes that hold no line break, as the cells and the escape
  // sequences are: a console that ends its lines otherwise need not look for
  // one in them.
  virtual void emit_line_part(std::string_view bytes) { emit(bytes); }

 private:
  CursorPosition cursor_;
};
