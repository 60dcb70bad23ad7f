#include "e2e/pty_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

std::string read_whole_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_whole_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The caller's PATH without any directory that holds a KZ.ITR (nor the empty
// entry, which stands for the working directory), so that only the file the
// test puts down can be found.
std::string path_without_rate_files() {
  const char* inherited = std::getenv("PATH");
  std::string source;
  if (inherited != nullptr && *inherited != '\0') {
    source = inherited;
  } else {
    const size_t length = confstr(_CS_PATH, nullptr, 0);
    std::string fallback(length, '\0');
    confstr(_CS_PATH, fallback.data(), length);
    source = fallback.c_str();
  }
  std::string kept;
  std::stringstream entries(source);
  for (std::string entry; std::getline(entries, entry, ':');) {
    std::error_code error;
    if (entry.empty() || fs::exists(fs::path(entry) / "KZ.ITR", error)) continue;
    if (!kept.empty()) kept += ':';
    kept += entry;
  }
  return kept;
}

// Where libfaketime is installed, as the faketime command itself preloads it.
const std::string& faketime_library() {
  static const std::string library = [] {
    std::string found;
    if (FILE* pipe = popen("faketime '2000-01-01 00:00:00' printenv LD_PRELOAD", "r")) {
      char line[4096];
      while (fgets(line, sizeof line, pipe) != nullptr) found += line;
      pclose(pipe);
    }
    while (!found.empty() && (found.back() == '\n' || found.back() == '\r')) found.pop_back();
    if (found.empty()) throw std::runtime_error("faketime is not installed");
    return found;
  }();
  return library;
}

std::vector<char*> c_strings(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// In the child, after fork: only calls that are safe there, then exec.
[[noreturn]] void exec_in(const Sandbox& sandbox, char* const* argv, char* const* environment) {
  if (chdir(sandbox.working_directory().c_str()) != 0) _exit(126);
  execve(argv[0], argv, environment);
  _exit(127);
}

ExitStatus decode(int wait_status) {
  ExitStatus status;
  if (WIFEXITED(wait_status)) {
    status.exited = true;
    status.code = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    status.signal = WTERMSIG(wait_status);
  }
  return status;
}

int milliseconds_left(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
  if (status.exited) return out << "exit status " << status.code;
  if (status.signal != 0) return out << "killed by signal " << status.signal;
  return out << "unknown end";
}

std::ostream& operator<<(std::ostream& out, const Cursor& cursor) {
  return out << "(row " << cursor.row << ", column " << cursor.column << ")";
}

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "kz97-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) fail("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

Sandbox::Sandbox(const LaunchOptions& options) {
  working_directory_ = root_.path() / "work";
  fs::create_directory(working_directory_);
  const fs::path path_directory = root_.path() / "path";
  fs::create_directory(path_directory);

  const std::string rate_text = options.rate_file_text.empty()
                                    ? read_whole_file(KZ_SAMPLE_RATE_FILE)
                                    : options.rate_file_text;
  if (options.rate_file == RateFile::in_working_directory) {
    write_whole_file(working_directory_ / "KZ.ITR", rate_text);
  } else if (options.rate_file == RateFile::along_path) {
    write_whole_file(path_directory / "KZ.ITR", rate_text);
  }

  argv_.push_back(KZ97_BINARY);
  argv_.insert(argv_.end(), options.arguments.begin(), options.arguments.end());

  environment_ = {
      "TERM=xterm-256color",
      "LANG=C.UTF-8",
      "LC_ALL=C.UTF-8",
      "PATH=" + path_directory.string() + ":" + path_without_rate_files(),
  };
  if (!options.today.empty()) {
    // Preloaded into the program itself rather than run through the faketime
    // command, which forks and would stand between the test and the program's
    // signals and exit status. Only the calendar date is faked; the clock the
    // program times its keys with runs as usual.
    environment_.push_back("LD_PRELOAD=" + faketime_library());
    environment_.push_back("FAKETIME=@" + options.today);
    environment_.push_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
  }
  // The sanitizers' settings pass through. libfaketime is preloaded ahead of
  // the sanitizer runtime, which the runtime would otherwise refuse.
  std::string asan_options = "verify_asan_link_order=0";
  if (const char* inherited = std::getenv("ASAN_OPTIONS")) {
    asan_options = std::string(inherited) + ":" + asan_options;
  }
  environment_.push_back("ASAN_OPTIONS=" + asan_options);
  for (const char* name : {"UBSAN_OPTIONS", "LSAN_OPTIONS", "HOME"}) {
    if (const char* value = std::getenv(name))
      environment_.push_back(std::string(name) + "=" + value);
  }
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

std::string describe_modes(const termios& modes) {
  std::ostringstream out;
  out << std::hex << "iflag 0x" << modes.c_iflag << " oflag 0x" << modes.c_oflag << " lflag 0x"
      << modes.c_lflag << std::dec << " VMIN " << int{modes.c_cc[VMIN]} << " VTIME "
      << int{modes.c_cc[VTIME]};
  return out.str();
}

PtyScreen::PtyScreen(const LaunchOptions& options) : sandbox_(options) {
  const std::vector<char*> argv = c_strings(sandbox_.argv());
  const std::vector<char*> environment = c_strings(sandbox_.environment());

  // The child waits on this pipe until the parent has recorded the terminal's
  // modes, so that they are the ones from before the program touched them.
  int go[2];
  if (pipe2(go, O_CLOEXEC) != 0) fail("pipe2");

  winsize size{};
  size.ws_row = ROWS;
  size.ws_col = COLUMNS;
  child_ = forkpty(&master_, nullptr, nullptr, &size);
  if (child_ < 0) fail("forkpty");
  if (child_ == 0) {
    close(go[1]);
    char byte;
    while (read(go[0], &byte, 1) < 0 && errno == EINTR) {
    }
    close(go[0]);
    exec_in(sandbox_, argv.data(), environment.data());
  }
  close(go[0]);

  slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) fail("open the terminal's slave side");
  if (tcgetattr(master_, &modes_at_start_) != 0) fail("tcgetattr");
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  if (write(go[1], "g", 1) != 1) fail("start the child");
  close(go[1]);
}

PtyScreen::~PtyScreen() {
  // A program still running is asked to end first, so that it can tidy up
  // (libfaketime removes its shared memory on a normal exit); only one that
  // does not is killed.
  if (child_ > 0 && !exit_status_) {
    kill(child_, SIGTERM);
    try {
      wait_exit(5s);
    } catch (const std::exception&) {
    }
  }
  if (child_ > 0 && !exit_status_) {
    kill(child_, SIGKILL);
    int ignored;
    while (waitpid(child_, &ignored, 0) < 0 && errno == EINTR) {
    }
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

void PtyScreen::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pump(5ms);
        continue;
      }
      fail("write to the terminal");
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

void PtyScreen::send_esc() {
  send("\x1b");
  // Pacing, not an assertion: the program tells a lone ESC from the start of
  // a sequence by the pause after it.
  const auto until = Clock::now() + 250ms;
  while (Clock::now() < until) pump(25ms);
}

void PtyScreen::pump(std::chrono::milliseconds wait) {
  pollfd fd{master_, POLLIN, 0};
  const int ready = poll(&fd, 1, static_cast<int>(wait.count()));
  if (ready <= 0 || (fd.revents & POLLIN) == 0) {
    if (ready > 0 && (fd.revents & (POLLHUP | POLLERR)) != 0) {
      std::this_thread::sleep_for(wait);
    }
    return;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) break;
    received_.append(buffer, static_cast<size_t>(got));
    screen_.feed_processed(std::string_view(buffer, static_cast<size_t>(got)));
  }
}

bool PtyScreen::wait_for(const std::function<bool()>& condition,
                         std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    pump(0ms);
    if (condition()) return true;
    // A program that has ended shows nothing more after its last output.
    if (reap()) return condition();
    const int left = milliseconds_left(deadline);
    if (left == 0) return false;
    pump(std::chrono::milliseconds(std::min(left, 20)));
  }
}

bool PtyScreen::reap() {
  if (exit_status_) return true;
  int wait_status = 0;
  if (waitpid(child_, &wait_status, WNOHANG) != child_) return false;
  exit_status_ = decode(wait_status);
  drain();
  return true;
}

bool PtyScreen::wait_for_text(int row, int column, std::string_view expected,
                              std::chrono::milliseconds timeout) {
  return wait_for([&] { return text(row, column, columns_of(expected)) == expected; }, timeout);
}

std::string PtyScreen::glyph(int row, int column) const { return screen_.glyph(row, column); }

std::string PtyScreen::text(int row, int column, int width) const {
  return screen_.text(row, column, width);
}

std::string PtyScreen::row(int row) const { return screen_.row(row); }

bool PtyScreen::reverse(int row, int column) const { return screen_.reverse(row, column); }

Cursor PtyScreen::cursor() const {
  const auto [row, column] = screen_.cursor();
  return {row, column};
}

std::string PtyScreen::dump() const { return screen_.dump(); }

void PtyScreen::drain() {
  // The last output may still be on its way through the terminal when the
  // program has ended; take it in until nothing more comes.
  const auto limit = Clock::now() + 3s;
  size_t seen = received_.size();
  auto quiet_since = Clock::now();
  while (Clock::now() < limit && Clock::now() - quiet_since < 150ms) {
    pump(20ms);
    if (received_.size() != seen) {
      seen = received_.size();
      quiet_since = Clock::now();
    }
  }
}

std::optional<ExitStatus> PtyScreen::wait_exit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    pump(0ms);
    if (reap()) return exit_status_;
    if (milliseconds_left(deadline) == 0) return std::nullopt;
    pump(20ms);
  }
}

void PtyScreen::send_signal(int signal_number) {
  if (!exit_status_) kill(child_, signal_number);
}

termios PtyScreen::modes_now() const {
  termios modes{};
  if (tcgetattr(master_, &modes) != 0) fail("tcgetattr");
  return modes;
}

CommandResult run_command(const LaunchOptions& options, std::chrono::milliseconds timeout) {
  const Sandbox sandbox(options);
  const std::vector<char*> argv = c_strings(sandbox.argv());
  const std::vector<char*> environment = c_strings(sandbox.environment());
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    fail("pipe2");
  }
  const pid_t child = fork();
  if (child < 0) fail("fork");
  if (child == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    exec_in(sandbox, argv.data(), environment.data());
  }
  close(in[0]);
  close(in[1]);
  close(out[1]);
  close(err[1]);

  CommandResult result;
  const auto deadline = Clock::now() + timeout;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_pipes = 2;
  while (open_pipes > 0 && milliseconds_left(deadline) > 0) {
    if (poll(fds, 2, milliseconds_left(deadline)) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  if (open_pipes > 0) kill(child, SIGKILL);
  int wait_status = 0;
  while (waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
  }
  result.status = decode(wait_status);
  return result;
}

int columns_of(std::string_view text) {
  int columns = 0;
  for (const char byte : text) {
    const auto b = static_cast<unsigned char>(byte);
    if ((b & 0xC0) == 0x80) continue;
    // Every three- and four-byte character on this screen is double-width.
    columns += b >= 0xE0 ? 2 : 1;
  }
  return columns;
}

std::string right_aligned(std::string_view text, int width) {
  const int columns = columns_of(text);
  std::string out;
  if (columns < width) out.assign(static_cast<size_t>(width - columns), ' ');
  out.append(text);
  return out;
}

}  // namespace e2e
