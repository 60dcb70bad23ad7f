#include "interest/rate_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

#include "calendar/date_entry.h"

namespace {

// The longest piece of the file read as one line.
constexpr size_t PIECE_LENGTH = 63;
// Ten years on, same month and day.
constexpr Date SENTINEL_DISTANCE = 100000;

bool is_regular_file(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One "%ld"/"%d" conversion: leading white space, an optional sign, decimal
// digits. Values beyond the int64 range saturate (they are refused anyway).
// Returns false, consuming nothing, when no number stands at pos.
bool read_number(std::string_view text, size_t& pos, int64_t& value) {
  size_t p = pos;
  while (p < text.size() && is_space(text[p])) ++p;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
    negative = text[p] == '-';
    ++p;
  }
  if (p >= text.size() || text[p] < '0' || text[p] > '9') return false;
  constexpr int64_t LIMIT = INT64_MAX / 10 - 9;
  int64_t magnitude = 0;
  while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
    if (magnitude < LIMIT) magnitude = magnitude * 10 + (text[p] - '0');
    ++p;
  }
  value = negative ? -magnitude : magnitude;
  pos = p;
  return true;
}

std::string line_error(int line, const char* what) {
  return "error : " + std::string(RATE_FILE_NAME) + " line " + std::to_string(line) + ": " + what +
         "\n";
}

RateFileResult refuse(std::string message) { return RateFileResult{false, std::move(message)}; }

}  // namespace

RateFileResult parse_rate_table(std::string_view text, const YearMonthDay& today,
                                RateTable& table) {
  // Filled aside, so that a refused file leaves the table as it was.
  RateTable read = table;
  // The file as text: carriage returns vanish and Ctrl-Z ends it.
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (c == '\x1a') break;
    if (c != '\r') clean.push_back(c);
  }

  // The working values carry over from one data line to the next.
  int64_t values[3] = {0, 0, 0};
  int periods = 0;
  int line = 1;
  size_t pos = 0;
  while (pos < clean.size()) {
    size_t end = clean.find('\n', pos);
    end = end == std::string::npos ? clean.size() : end + 1;
    if (end - pos > PIECE_LENGTH) end = pos + PIECE_LENGTH;
    const std::string_view piece = std::string_view(clean).substr(pos, end - pos);
    const int piece_line = line;
    if (piece.back() == '\n') ++line;
    pos = end;

    if (piece.front() == ';' || piece.front() == '\n') continue;

    if (periods == MAX_RATE_PERIODS) {
      return refuse(line_error(piece_line, "more than 29 rate lines"));
    }
    // Text stops being read at a NUL, as a C string would.
    const std::string_view fields = piece.substr(0, piece.find('\0'));
    size_t p = 0;
    for (int64_t& value : values) {
      if (!read_number(fields, p, value)) break;
    }

    const int64_t date_entry = values[0];
    const Date date = (date_entry < INT32_MIN || date_entry > INT32_MAX)
                          ? 0
                          : parse_date_entry(static_cast<int32_t>(date_entry), today);
    if (date == 0) return refuse(line_error(piece_line, "date not accepted"));
    for (int i = 1; i < 3; ++i) {
      if (values[i] < INT16_MIN || values[i] > INT16_MAX) {
        return refuse(line_error(piece_line, "rate out of range"));
      }
    }
    RateEntry& entry = read.entries[periods];
    entry.start_date = settlement_date(date);
    // Equal dates are allowed: the later line then replaces the earlier one.
    if (periods > 0 && entry.start_date < read.entries[periods - 1].start_date) {
      return refuse(line_error(piece_line, "date earlier than the line before"));
    }
    entry.buy_rate = static_cast<int16_t>(values[1]);
    entry.sell_rate = static_cast<int16_t>(values[2]);
    ++periods;
  }

  if (periods == 0) return refuse("error : " + std::string(RATE_FILE_NAME) + ": no rate line\n");
  read.entries[periods] = RateEntry{read.entries[periods - 1].start_date + SENTINEL_DISTANCE, 0, 0};
  read.periods = periods;
  table = read;
  return RateFileResult{true, {}};
}

std::optional<std::string> find_rate_file(const char* path_env) {
  const std::string name = RATE_FILE_NAME;
  if (is_regular_file(name)) return name;
  if (path_env == nullptr) return std::nullopt;
  const std::string_view path = path_env;
  size_t start = 0;
  while (true) {
    const size_t colon = path.find(':', start);
    const std::string_view dir = path.substr(
        start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
    std::string candidate = dir.empty() ? name : std::string(dir) + "/" + name;
    if (is_regular_file(candidate)) return candidate;
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  return std::nullopt;
}

RateFileResult load_rate_table(const char* path_env, const YearMonthDay& today, RateTable& table) {
  const RateFileResult cannot_open{false,
                                   "error : can't open " + std::string(RATE_FILE_NAME) + "\n"};
  const std::optional<std::string> path = find_rate_file(path_env);
  if (!path) return cannot_open;

  // Non-blocking, and checked again once open, so that whatever replaced the
  // file since the search cannot hold the start-up.
  const int fd = open(path->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return cannot_open;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return cannot_open;
  }
  std::string text;
  char buffer[4096];
  while (true) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      close(fd);
      return cannot_open;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return parse_rate_table(text, today, table);
}
