// The console on a real terminal (or on whatever byte streams stand in for it).
//
// Output is collected and sent in one write just before each key wait; each
// "\n" goes out as CR LF. While the object lives, a terminal on the input is
// in raw mode: keys arrive one by one, unechoed, with CR kept apart from LF,
// output processing is off (so that the user's output settings do not change
// what is drawn), and Ctrl-C, Ctrl-\ and Ctrl-Z still send their signals. The terminal's modes come
// back on every way out: the destructor, and around a stop by Ctrl-Z. When the input is not a
// terminal, its modes are left alone and keys are read from the byte stream.
//
// SIGINT, SIGTERM, SIGHUP, SIGQUIT and every other signal whose default action
// ends the process make read_key return that signal's key (signal_key), from
// then on every time it is asked, so the program can leave the screen tidy and
// then end by the signal (end_by_signal). A signal that was ignored when the
// console was made stays ignored. The program's own faults (SIGSEGV, SIGABRT,
// ...) give the terminal its modes back at once and then take their course. Likewise, once a write
// to the output fails (its reader gone: SIGPIPE is ignored while the object lives), nothing more is
// written and read_key returns KEY_OUTPUT_CLOSED every time. Only one
// TerminalConsole may exist at a time: it owns those signals' handlers while it
// lives.
#pragma once

#include <termios.h>

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/console.h"
#include "terminal/key_decoder.h"
#include "terminal/text_encoding.h"

// A terminal's size, in rows and columns.
struct ScreenSize {
  int rows = 0;
  int columns = 0;
};

// The size of the terminal on the descriptor; none when it is no terminal or
// does not say.
std::optional<ScreenSize> terminal_size(int fd);

class TerminalConsole : public Console {
 public:
  // Texts are converted to the locale's codeset, so setlocale(LC_CTYPE, "")
  // must have been called first; a codeset other than UTF-8 and Shift_JIS is
  // used only if it takes every one of the texts shown.
  //
  // The program keeps the last row of the size needed free: on a stop and on
  // a fault the cursor is put at its column 1, so that the shell writes below
  // what the program drew. While the terminal on the output is smaller than
  // the size needed, the screen shows a one-line notice instead, and read_key passes on only the
  // keys that end the program; once it is large enough again, and after
  // the program was stopped and continued, read_key returns KEY_REDRAW.
  explicit TerminalConsole(int input_fd = 0, int output_fd = 1,
                           const std::vector<std::string_view>& texts_shown = {},
                           ScreenSize needed = {});
  // Flushes the output and restores the terminal and the signal handlers.
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  KeyCode read_key() override;
  YearMonthDay system_date() override;

  // Sends everything emitted so far.
  void flush();
  // Flushes and gives the terminal back its own modes, for good: call it on the
  // way out, before the exit status is returned.
  void restore();

 protected:
  void emit(std::string_view bytes) override;
  void emit_line_part(std::string_view bytes) override;

 private:
  void enter_raw_mode();
  void leave_raw_mode();
  void suspend();
  void resume();
  // After a resize or a stop: the notice while the terminal is too small, or
  // KEY_REDRAW once it is not.
  bool check_size(KeyCode& key);
  // A key already decoded, the key a signal stands for, or none.
  bool take_pending_key(KeyCode& key);
  void read_input();

  int input_fd_;
  int output_fd_;
  int esc_delay_ms_;
  bool is_terminal_ = false;
  bool raw_ = false;
  bool restored_ = false;
  bool end_of_input_ = false;
  ScreenSize needed_;
  bool size_changed_ = false;
  bool too_small_ = false;
  // Keys that end the program, typed while the window was too small.
  std::deque<KeyCode> kept_keys_;
  bool output_gone_ = false;
  KeyCode exit_key_ = 0;
  termios saved_modes_{};
  TextEncoder encoder_;
  KeyDecoder decoder_;
  std::string output_;
};

// The one-line notice the screen shows while the terminal (of that size, or
// none when it does not say) is smaller than the size needed; none when it
// is large enough or does not say.
std::optional<std::string> size_notice(const std::optional<ScreenSize>& size, ScreenSize needed);

// Today's date by the local clock.
YearMonthDay local_date();

// The wait for the rest of a sequence after an ESC, in milliseconds, from the
// value of ESCDELAY as curses programs read it: a whole number of
// milliseconds; anything else, or none, leaves the default of 40.
int esc_delay_ms(const char* value);

// Which of the standard descriptors the program was started without.
struct ClosedDescriptors {
  bool input = false;
  bool output = false;
  bool error = false;
};

// Opens /dev/null on whichever of the descriptors 0, 1 and 2 is closed, so
// that no file the program opens later is taken for them: a closed input
// reads as its end, a closed standard error takes what is written (there is
// nowhere left to say anything), and a closed standard output is opened for
// reading only, so that every write to it fails as it would have
// (EBADF) and is reported where it is made. Call it before anything else
// opens a file.
ClosedDescriptors open_standard_descriptors();

// Why the terminal on the output cannot show the form, as one line ending in
// "\n", given the value of TERM and the size the form needs: none when the
// output is no terminal, or one that can. A dumb terminal (or none named)
// cannot move its cursor.
std::optional<std::string> terminal_unfit(const char* term, ScreenSize needed, int output_fd = 1);

// Ends the process by the signal with its default action, as if the program
// had not handled it, so that whoever started it sees it was interrupted.
[[noreturn]] void end_by_signal(int signal_number);
