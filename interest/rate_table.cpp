#include "interest/rate_table.h"

#include <cstdint>
#include <string>
#include <utility>

#include "calendar/trading_calendar.h"
#include "datafile/data_file.h"
#include "rules/rules_1997.h"

namespace {

// The longest piece of the file read as one line.
constexpr size_t PIECE_LENGTH = 63;
// Ten years on, same month and day.
constexpr Date SENTINEL_DISTANCE = 100000;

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

RateFileResult refuse_file(const std::string& file_name, std::string_view what) {
  return RateFileResult{false, file_refusal(file_name, what), {}};
}

}  // namespace

RateFileReader::RateFileReader(const YearMonthDay& today, const RateTable& table,
                               const RuleSet& rules, std::string file_name)
    : today_(today),
      rules_(rules),
      file_name_(std::move(file_name)),
      read_(table),
      pieces_(PIECE_LENGTH) {}

RateFileReader::RateFileReader(const YearMonthDay& today, const RateTable& table)
    : RateFileReader(today, table, RULES_1997) {}

bool RateFileReader::feed(std::string_view bytes) {
  if (refused_) return true;
  pieces_.feed(bytes);
  take_pieces();
  // A Ctrl-Z ends the file: what follows it cannot change the table.
  return refused_ || pieces_.ended();
}

void RateFileReader::take_pieces() {
  while (!refused_) {
    const std::optional<TextPieces::Piece> piece = pieces_.next();
    if (!piece) return;
    take_piece(piece->text, piece->line);
  }
}

void RateFileReader::refuse(int line, const char* what) {
  refused_ = true;
  message_ = line_refusal(file_name_, line, what);
}

void RateFileReader::take_piece(std::string_view piece, int line) {
  if (piece.front() == ';' || piece.front() == '\n') return;
  // Where a line must name its date, a line of blanks is only an empty line.
  const bool needs_date = rules_.interest.rate_lines_need_a_date;
  if (needs_date && piece.find_first_not_of(" \t\n") == std::string_view::npos) return;

  if (periods_ == MAX_RATE_PERIODS) return refuse(line, "more than 29 rate lines");
  // Text stops being read at a NUL, as a C string would.
  const std::string_view fields = piece.substr(0, piece.find('\0'));
  size_t p = 0;
  int numbers_read = 0;
  for (int64_t& value : values_) {
    if (!read_number(fields, p, value)) break;
    ++numbers_read;
  }
  if (needs_date && numbers_read == 0) return refuse(line, "no date");

  const int64_t date_entry = values_[0];
  const Date date =
      (date_entry < INT32_MIN || date_entry > INT32_MAX)
          ? 0
          : parse_date_entry(static_cast<int32_t>(date_entry), today_, rules_.calendar);
  if (date == 0) return refuse(line, "date not accepted");
  for (int i = 1; i < 3; ++i) {
    if (values_[i] < INT16_MIN || values_[i] > INT16_MAX) return refuse(line, "rate out of range");
  }
  RateEntry& entry = read_.entries[periods_];
  entry.start_date = settlement_date(date, rules_.calendar);
  // Equal dates are allowed: the later line then replaces the earlier one.
  if (periods_ > 0 && entry.start_date < read_.entries[periods_ - 1].start_date) {
    return refuse(line, "date earlier than the line before");
  }
  entry.buy_rate = static_cast<int16_t>(values_[1]);
  entry.sell_rate = static_cast<int16_t>(values_[2]);
  ++periods_;
}

RateFileResult RateFileReader::finish(RateTable& table) {
  pieces_.finish();
  take_pieces();
  if (refused_) return RateFileResult{false, message_, {}};
  if (periods_ == 0) return refuse_file(file_name_, "no rate line");
  read_.entries[periods_] =
      RateEntry{read_.entries[periods_ - 1].start_date + SENTINEL_DISTANCE, 0, 0};
  read_.periods = periods_;
  table = read_;
  return RateFileResult{true, {}, {}};
}

RateFileResult parse_rate_table(std::string_view text, const YearMonthDay& today, RateTable& table,
                                const RuleSet& rules) {
  RateFileReader reader(today, table, rules);
  reader.feed(text);
  return reader.finish(table);
}

RateFileResult parse_rate_table(std::string_view text, const YearMonthDay& today,
                                RateTable& table) {
  return parse_rate_table(text, today, table, RULES_1997);
}

namespace {

// The rate file at path, or none when it cannot be opened or read; its
// refusals name it by file_name.
std::optional<RateFileResult> read_rate_file(const std::string& path, const std::string& file_name,
                                             const YearMonthDay& today, RateTable& table,
                                             const RuleSet& rules) {
  RateFileReader reader(today, table, rules, file_name);
  switch (read_data_file(path, [&reader](std::string_view chunk) { return reader.feed(chunk); })) {
    case DataFileRead::cannot_open:
      return std::nullopt;
    case DataFileRead::too_large:
      return refuse_file(file_name, TOO_LARGE_REFUSAL);
    case DataFileRead::decided:
    case DataFileRead::whole_file:
      break;
  }
  return reader.finish(table);
}

}  // namespace

RateFileResult load_rate_file(const std::string& path, const YearMonthDay& today, RateTable& table,
                              const RuleSet& rules) {
  // Named by the user, the file is named so in its refusals.
  if (std::optional<RateFileResult> result = read_rate_file(path, path, today, table, rules)) {
    return *result;
  }
  return RateFileResult{false, cannot_open_refusal(path), {}};
}

RateFileResult load_rate_file(const std::string& path, const YearMonthDay& today,
                              RateTable& table) {
  return load_rate_file(path, today, table, RULES_1997);
}

RateFileResult load_rate_table(const DataFileSearch& where, const YearMonthDay& today,
                               RateTable& table) {
  return load_rate_table(where, today, table, RULES_1997);
}

RateFileResult load_rate_table(const DataFileSearch& where, const YearMonthDay& today,
                               RateTable& table, const RuleSet& rules) {
  RateFileResult cannot_open{false, cannot_open_refusal(RATE_FILE_NAME),
                             search_hint(RATE_FILE_NAME, where)};
  const std::optional<std::string> path = find_data_file(RATE_FILE_NAME, where);
  if (!path) return cannot_open;
  if (std::optional<RateFileResult> result =
          read_rate_file(*path, RATE_FILE_NAME, today, table, rules)) {
    return *result;
  }
  // The first file found is the one taken, even when it cannot be read.
  cannot_open.hint = "kz97: cannot read " + *path + "\n";
  return cannot_open;
}
