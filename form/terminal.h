// The console on a real terminal (or on whatever byte streams stand in for it).
//
// Output is collected and sent in one write just before each key wait. While
// the object lives, a terminal on the input is in raw mode: keys arrive one by
// one, unechoed, with CR kept apart from LF, while output processing stays on
// so "\n" still starts the next row at column 1, and Ctrl-C and Ctrl-Z still
// send their signals. The terminal's modes come back on every way out: the
// destructor, and around a stop by Ctrl-Z. When the input is not a terminal,
// its modes are left alone and keys are read from the byte stream.
//
// SIGINT, SIGTERM and SIGHUP make read_key return KEY_INTERRUPT, KEY_TERMINATE
// or KEY_HANGUP, from then on every time it is asked, so the program can leave
// the screen tidy and exit. Likewise, once a write to the output fails (its
// reader gone: SIGPIPE is ignored while the object lives), nothing more is
// written and read_key returns KEY_OUTPUT_CLOSED every time. Only one
// TerminalConsole may exist at a time: it owns those signals' handlers while it
// lives.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

#include "form/console.h"
#include "form/key_decoder.h"
#include "form/text_encoding.h"

class TerminalConsole : public Console {
 public:
  // Texts are converted to the locale's codeset, so setlocale(LC_CTYPE, "")
  // must have been called first.
  explicit TerminalConsole(int input_fd = 0, int output_fd = 1);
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

 private:
  void enter_raw_mode();
  void leave_raw_mode();
  void suspend();
  void resume();
  // A key already decoded, the key a signal stands for, or none.
  bool take_pending_key(KeyCode& key);
  void read_input();

  int input_fd_;
  int output_fd_;
  bool is_terminal_ = false;
  bool raw_ = false;
  bool restored_ = false;
  bool end_of_input_ = false;
  bool output_gone_ = false;
  KeyCode exit_key_ = 0;
  termios saved_modes_{};
  TextEncoder encoder_;
  KeyDecoder decoder_;
  std::string output_;
};

// Today's date by the local clock.
YearMonthDay local_date();
