#include "terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// How long the terminal must stay quiet after an ESC before it counts as the
// ESC key rather than the start of a sequence, unless ESCDELAY says otherwise.
constexpr int ESC_DELAY_MS = 40;
// Longer than this, a lone ESC would seem not to work at all.
constexpr int MAX_ESC_DELAY_MS = 10000;

// Normal video and the cursor at column 1 of the last row the program needs,
// which it keeps free for the shell to go on writing: every way out leaves it
// there. Written by the fault handler too, so it is made once beforehand.
char below_the_screen[32] = "\033[m";
volatile sig_atomic_t below_the_screen_length = 3;

// The first signal that asked the program to end, or 0.
volatile sig_atomic_t caught_ending = 0;
volatile sig_atomic_t caught_stop = 0;
volatile sig_atomic_t caught_continue = 0;
volatile sig_atomic_t caught_resize = 0;
// The write end of a pipe that wakes the key wait when a signal comes, even one
// that arrives just before the wait begins.
volatile sig_atomic_t wake_fd = -1;
int wake_read_fd = -1;

// What a fault's handler needs to give the terminal back on its own: the
// modes to restore and where, while raw mode is on.
termios fault_modes{};
volatile sig_atomic_t fault_fd = -1;
volatile sig_atomic_t fault_output_fd = -1;

// Signals sent by the terminal or another process whose default action ends
// the process: each makes the program leave the screen tidy and then end by
// that same signal. (SIGPIPE is ignored instead: a reader gone away shows up
// as a failed write, which the program survives to put the terminal right.)
std::vector<int> ending_signals() {
  std::vector<int> signals{SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM,
                           SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR};
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
  for (int n = SIGRTMIN; n <= SIGRTMAX; ++n) signals.push_back(n);
  return signals;
}

// The program's own faults, and a trap or a bad system call, which end it with
// a core as they do: the terminal is given back at once, and the fault then
// takes its course (the sanitizers' report, or the default action).
constexpr std::array<int, 7> FAULT_SIGNALS{SIGSEGV, SIGBUS,  SIGFPE, SIGILL,
                                           SIGABRT, SIGTRAP, SIGSYS};

constexpr std::array<int, 3> SESSION_SIGNALS{SIGTSTP, SIGCONT, SIGWINCH};

std::array<struct sigaction, NSIG> previous_actions{};
std::array<bool, NSIG> handled{};

void wake_up() {
  const int fd = wake_fd;
  if (fd >= 0) {
    const char byte = 0;
    if (write(fd, &byte, 1) < 0) {
      // The pipe is full: a wake-up is already waiting.
    }
  }
}

void on_signal(int signal_number) {
  const int saved_errno = errno;
  switch (signal_number) {
    case SIGTSTP:
      caught_stop = 1;
      break;
    case SIGCONT:
      caught_continue = 1;
      break;
    case SIGWINCH:
      caught_resize = 1;
      break;
    default:
      if (caught_ending == 0) caught_ending = signal_number;
      break;
  }
  wake_up();
  errno = saved_errno;
}

void on_fault(int signal_number, siginfo_t* info, void*) {
  const int fd = fault_fd;
  if (fd >= 0) {
    tcsetattr(fd, TCSANOW, &fault_modes);
    if (write(fault_output_fd, below_the_screen, static_cast<size_t>(below_the_screen_length)) <
        0) {
      // Nothing more can be done for the screen.
    }
  }
  sigaction(signal_number, &previous_actions[signal_number], nullptr);
  // A fault of the program's own happens again on return, now to the handler
  // that was there before; one sent (or raised by abort) is sent again.
  if (info == nullptr || info->si_code <= 0) raise(signal_number);
}

void set_handler(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  // One signal's handler at a time.
  sigfillset(&action.sa_mask);
  // No SA_RESTART: the key wait must return to look at the flags.
  action.sa_flags = 0;
  sigaction(signal_number, &action, nullptr);
}

void take_over(int signal_number) {
  if (handled[signal_number]) return;
  sigaction(signal_number, nullptr, &previous_actions[signal_number]);
  handled[signal_number] = true;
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
  caught_ending = 0;
  caught_stop = 0;
  caught_continue = 0;
  caught_resize = 0;
  for (const int n : ending_signals()) {
    // A signal ignored when the program started (nohup, a shell's background
    // job) stays ignored, as it would without the program's handlers.
    take_over(n);
    if (previous_actions[n].sa_handler != SIG_IGN) set_handler(n, on_signal);
  }
  for (const int n : SESSION_SIGNALS) {
    take_over(n);
    set_handler(n, on_signal);
  }
  for (const int n : FAULT_SIGNALS) {
    take_over(n);
    struct sigaction action {};
    action.sa_sigaction = on_fault;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigaction(n, &action, nullptr);
  }
  take_over(SIGPIPE);
  set_handler(SIGPIPE, SIG_IGN);
}

void remove_handlers() {
  for (int n = 1; n < NSIG; ++n) {
    if (!handled[n]) continue;
    sigaction(n, &previous_actions[n], nullptr);
    handled[n] = false;
  }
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

int esc_delay_ms(const char* value) {
  if (value == nullptr || *value == '\0') return ESC_DELAY_MS;
  int ms = 0;
  for (const char* p = value; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return ESC_DELAY_MS;
    ms = ms * 10 + (*p - '0');
    if (ms > MAX_ESC_DELAY_MS) return MAX_ESC_DELAY_MS;
  }
  return ms;
}

ClosedDescriptors open_standard_descriptors() {
  ClosedDescriptors closed;
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    (fd == 0 ? closed.input : fd == 1 ? closed.output : closed.error) = true;
    // The lowest free descriptor is the one that is missing.
    const int opened = open("/dev/null", fd == 2 ? O_WRONLY : O_RDONLY);
    if (opened != fd && opened >= 0) close(opened);
  }
  return closed;
}

std::optional<ScreenSize> terminal_size(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return ScreenSize{size.ws_row, size.ws_col};
}

namespace {

bool fits(const std::optional<ScreenSize>& size, ScreenSize needed) {
  return !size || (size->rows >= needed.rows && size->columns >= needed.columns);
}

std::string size_text(ScreenSize size) {
  return std::to_string(size.columns) + "x" + std::to_string(size.rows);
}

}  // namespace

std::optional<std::string> terminal_unfit(const char* term, ScreenSize needed, int output_fd) {
  if (isatty(output_fd) != 1) return std::nullopt;
  if (term == nullptr || *term == '\0') {
    return "kz97: TERM is not set, so the form cannot be shown on this terminal\n";
  }
  if (std::string_view(term) == "dumb") {
    return "kz97: a dumb terminal (TERM=dumb) cannot show the form\n";
  }
  const std::optional<ScreenSize> size = terminal_size(output_fd);
  if (!fits(size, needed)) {
    return "kz97: the terminal is " + size_text(*size) + " (columns x rows), the form needs " +
           size_text(needed) + "\n";
  }
  return std::nullopt;
}

void end_by_signal(int signal_number) {
  // The program has tidied up; a core dump of it would tell no one anything.
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  std::signal(signal_number, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal_number);
  // Only if the signal did not end the process after all.
  _exit(128 + signal_number);
}

TerminalConsole::TerminalConsole(int input_fd, int output_fd,
                                 const std::vector<std::string_view>& texts_shown,
                                 ScreenSize needed)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      esc_delay_ms_(esc_delay_ms(std::getenv("ESCDELAY"))),
      needed_(needed),
      encoder_(nl_langinfo(CODESET), texts_shown) {
  is_terminal_ = isatty(input_fd_) == 1 && tcgetattr(input_fd_, &saved_modes_) == 0;
  const std::string below =
      needed.rows > 0 ? "\033[m\033[" + std::to_string(needed.rows) + ";1H" : "\033[m";
  below.copy(below_the_screen, sizeof below_the_screen - 1);
  below_the_screen_length = static_cast<sig_atomic_t>(below.size());
  install_handlers();
  enter_raw_mode();
}

TerminalConsole::~TerminalConsole() { restore(); }

void TerminalConsole::enter_raw_mode() {
  if (!is_terminal_) return;
  termios raw = saved_modes_;
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  // What is drawn must not depend on the user's output settings (a
  // staircase after stty -onlcr): no output processing, lines end in CR LF.
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  fault_modes = saved_modes_;
  fault_output_fd = output_fd_;
  fault_fd = input_fd_;
  // TCSANOW: keys typed ahead of the program stay in the input.
  set_modes(input_fd_, raw);
  raw_ = true;
}

void TerminalConsole::leave_raw_mode() {
  if (!raw_) return;
  set_modes(input_fd_, saved_modes_);
  fault_fd = -1;
  raw_ = false;
}

void TerminalConsole::restore() {
  if (restored_) return;
  flush();
  leave_raw_mode();
  remove_handlers();
  restored_ = true;
}

void TerminalConsole::emit(std::string_view bytes) {
  // Every line ends in CR LF, with output processing off or on.
  for (;;) {
    const size_t end = bytes.find('\n');
    emit_line_part(bytes.substr(0, end));
    if (end == std::string_view::npos) return;
    output_.append("\r\n");
    bytes.remove_prefix(end + 1);
  }
}

void TerminalConsole::emit_line_part(std::string_view bytes) {
  // UTF-8 goes out as it is, uncopied.
  if (encoder_.passes_utf8()) {
    output_.append(bytes);
  } else {
    output_ += encoder_.convert(bytes);
  }
}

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
  // The shell's notice and prompt go below what was drawn, not over a field.
  emit(std::string_view(below_the_screen, static_cast<size_t>(below_the_screen_length)));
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
  // Whatever ran in the meantime may have written over the screen.
  size_changed_ = true;
}

std::optional<std::string> size_notice(const std::optional<ScreenSize>& size, ScreenSize needed) {
  if (fits(size, needed)) return std::nullopt;
  return "kz97: the window is " + size_text(*size) + ", the form needs " + size_text(needed);
}

bool TerminalConsole::check_size(KeyCode& key) {
  size_changed_ = false;
  // Asked once: the window may change again at any moment, and the answer
  // judged is the one shown.
  if (const std::optional<std::string> notice = size_notice(terminal_size(output_fd_), needed_)) {
    too_small_ = true;
    emit("\033[m\033[2J\033[H");
    emit(*notice);
    return false;
  }
  if (too_small_) {
    // Keys typed while the notice showed are ignored, even those the
    // program has not read yet; only the ones that end it are kept.
    pollfd input{input_fd_, POLLIN, 0};
    while (!end_of_input_ && poll(&input, 1, 0) > 0) read_input();
    while (const std::optional<KeyCode> next = decoder_.next_key()) {
      if (is_exit_key(*next)) kept_keys_.push_back(*next);
    }
  }
  too_small_ = false;
  key = KEY_REDRAW;
  return true;
}

bool TerminalConsole::take_pending_key(KeyCode& key) {
  if (exit_key_ == 0 && !restored_) {
    if (caught_ending != 0) {
      exit_key_ = signal_key(caught_ending);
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
    if (caught_resize) {
      caught_resize = 0;
      size_changed_ = true;
    }
    if (size_changed_ && check_size(key)) return true;
  }
  if (!kept_keys_.empty()) {
    key = kept_keys_.front();
    kept_keys_.pop_front();
    return true;
  }
  while (const std::optional<KeyCode> next = decoder_.next_key()) {
    // Too small a window shows no form to type into.
    if (too_small_ && !is_exit_key(*next)) continue;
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
    const int ready = poll(fds.data(), fds.size(), decoder_.incomplete() ? esc_delay_ms_ : -1);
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
