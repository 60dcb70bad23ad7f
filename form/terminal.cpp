#include "form/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>

namespace {

// How long the terminal must stay quiet after an ESC before it counts as the
// ESC key rather than the start of a sequence.
constexpr int ESC_DELAY_MS = 40;

volatile sig_atomic_t caught_interrupt = 0;
volatile sig_atomic_t caught_terminate = 0;
volatile sig_atomic_t caught_hangup = 0;
volatile sig_atomic_t caught_stop = 0;
volatile sig_atomic_t caught_continue = 0;
// The write end of a pipe that wakes the key wait when a signal comes, even one
// that arrives just before the wait begins.
volatile sig_atomic_t wake_fd = -1;
int wake_read_fd = -1;

constexpr std::array<int, 5> HANDLED_SIGNALS{SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT};
std::array<struct sigaction, HANDLED_SIGNALS.size()> previous_actions{};
// A reader that has gone away shows up as a failed write, which the program
// survives to put the terminal right, instead of a signal that kills it.
struct sigaction previous_pipe_action {};

void on_signal(int signal_number) {
  const int saved_errno = errno;
  switch (signal_number) {
    case SIGINT:
      caught_interrupt = 1;
      break;
    case SIGTERM:
      caught_terminate = 1;
      break;
    case SIGHUP:
      caught_hangup = 1;
      break;
    case SIGTSTP:
      caught_stop = 1;
      break;
    case SIGCONT:
      caught_continue = 1;
      break;
    default:
      break;
  }
  const int fd = wake_fd;
  if (fd >= 0) {
    const char byte = 0;
    if (write(fd, &byte, 1) < 0) {
      // The pipe is full: a wake-up is already waiting.
    }
  }
  errno = saved_errno;
}

void set_handler(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: the key wait must return to look at the flags.
  action.sa_flags = 0;
  sigaction(signal_number, &action, nullptr);
}

void install_handlers() {
  std::array<int, 2> fds{};
  if (pipe(fds.data()) == 0) {
    for (int fd : fds) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    wake_read_fd = fds[0];
    wake_fd = fds[1];
  }
  caught_interrupt = 0;
  caught_terminate = 0;
  caught_hangup = 0;
  caught_stop = 0;
  caught_continue = 0;
  for (size_t i = 0; i < HANDLED_SIGNALS.size(); ++i) {
    sigaction(HANDLED_SIGNALS[i], nullptr, &previous_actions[i]);
    set_handler(HANDLED_SIGNALS[i], on_signal);
  }
  sigaction(SIGPIPE, nullptr, &previous_pipe_action);
  set_handler(SIGPIPE, SIG_IGN);
}

void remove_handlers() {
  for (size_t i = 0; i < HANDLED_SIGNALS.size(); ++i) {
    sigaction(HANDLED_SIGNALS[i], &previous_actions[i], nullptr);
  }
  sigaction(SIGPIPE, &previous_pipe_action, nullptr);
  const int write_fd = wake_fd;
  wake_fd = -1;
  if (write_fd >= 0) close(write_fd);
  if (wake_read_fd >= 0) close(wake_read_fd);
  wake_read_fd = -1;
}

void drain_wake_pipe() {
  std::array<char, 64> buffer{};
  while (wake_read_fd >= 0 && read(wake_read_fd, buffer.data(), buffer.size()) > 0) {
  }
}

void set_modes(int fd, const termios& modes) {
  while (tcsetattr(fd, TCSANOW, &modes) != 0 && errno == EINTR) {
  }
}

}  // namespace

TerminalConsole::TerminalConsole(int input_fd, int output_fd)
    : input_fd_(input_fd), output_fd_(output_fd), encoder_(nl_langinfo(CODESET)) {
  is_terminal_ = isatty(input_fd_) == 1 && tcgetattr(input_fd_, &saved_modes_) == 0;
  install_handlers();
  enter_raw_mode();
}

TerminalConsole::~TerminalConsole() { restore(); }

void TerminalConsole::enter_raw_mode() {
  if (!is_terminal_) return;
  termios raw = saved_modes_;
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // TCSANOW: keys typed ahead of the program stay in the input.
  set_modes(input_fd_, raw);
  raw_ = true;
}

void TerminalConsole::leave_raw_mode() {
  if (!raw_) return;
  set_modes(input_fd_, saved_modes_);
  raw_ = false;
}

void TerminalConsole::restore() {
  if (restored_) return;
  flush();
  leave_raw_mode();
  remove_handlers();
  restored_ = true;
}

void TerminalConsole::emit(std::string_view bytes) { output_ += encoder_.convert(bytes); }

void TerminalConsole::flush() {
  size_t written = 0;
  while (!output_gone_ && written < output_.size()) {
    const ssize_t n = ::write(output_fd_, output_.data() + written, output_.size() - written);
    if (n > 0) {
      written += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{output_fd_, POLLOUT, 0};
      poll(&out, 1, -1);
    } else {
      // The screen is gone; there is no one left to show the rest to.
      output_gone_ = true;
    }
  }
  output_.clear();
}

void TerminalConsole::suspend() {
  caught_stop = 0;
  flush();
  leave_raw_mode();
  set_handler(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  // Running again, after the shell has had the terminal.
  set_handler(SIGTSTP, on_signal);
  resume();
}

void TerminalConsole::resume() {
  caught_continue = 0;
  enter_raw_mode();
  const CursorPosition cursor = cursor_position();
  move_cursor(cursor.row, cursor.column);
}

bool TerminalConsole::take_pending_key(KeyCode& key) {
  if (exit_key_ == 0 && !restored_) {
    if (caught_hangup) {
      exit_key_ = KEY_HANGUP;
    } else if (caught_terminate) {
      exit_key_ = KEY_TERMINATE;
    } else if (caught_interrupt) {
      exit_key_ = KEY_INTERRUPT;
    } else if (output_gone_) {
      exit_key_ = KEY_OUTPUT_CLOSED;
    }
  }
  if (exit_key_ != 0) {
    key = exit_key_;
    return true;
  }
  if (!restored_) {
    if (caught_stop) suspend();
    if (caught_continue) resume();
  }
  if (const std::optional<KeyCode> next = decoder_.next_key()) {
    key = *next;
    return true;
  }
  return false;
}

void TerminalConsole::read_input() {
  std::array<char, 256> buffer{};
  const ssize_t n = ::read(input_fd_, buffer.data(), buffer.size());
  if (n > 0) {
    decoder_.feed(std::string_view(buffer.data(), static_cast<size_t>(n)));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
    end_of_input_ = true;
  }
}

KeyCode TerminalConsole::read_key() {
  KeyCode key = 0;
  while (!take_pending_key(key)) {
    flush();
    if (output_gone_ && !restored_) continue;
    if (end_of_input_ || restored_) {
      decoder_.timeout();
      if (const std::optional<KeyCode> last = decoder_.next_key()) return *last;
      return KEY_END_OF_INPUT;
    }
    std::array<pollfd, 2> fds{pollfd{input_fd_, POLLIN, 0}, pollfd{wake_read_fd, POLLIN, 0}};
    const int ready = poll(fds.data(), fds.size(), decoder_.incomplete() ? ESC_DELAY_MS : -1);
    if (ready < 0) {
      if (errno != EINTR && errno != EAGAIN) end_of_input_ = true;
      continue;
    }
    if (ready == 0) {
      decoder_.timeout();
      continue;
    }
    if (fds[1].revents != 0) drain_wake_pipe();
    if (fds[0].revents != 0) read_input();
  }
  return key;
}

YearMonthDay local_date() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return YearMonthDay{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

YearMonthDay TerminalConsole::system_date() { return local_date(); }
