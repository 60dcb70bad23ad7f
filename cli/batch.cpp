#include "cli/batch.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "cli/csv_fields.h"
#include "cli/record.h"

namespace {

// The six columns every line has, and the margin terms and the hold's
// inputs a header may add.
constexpr int FIELD_COUNT = 6;
constexpr int MAX_FIELDS = MAX_BATCH_COLUMNS;
// Each input's column, in the order of InputField.
constexpr const char* FIELD_NAMES[] = {
    "side",  "open_date",   "open_price", "shares",  "close_date", "close_price", "margin",
    "ticks", "record_date", "dividend",   "premium", "deposit",    "maintenance", "ytd_profit"};
static_assert(std::size(FIELD_NAMES) == static_cast<size_t>(InputField::YTD_PROFIT) + 1);
static_assert(std::size(FIELD_NAMES) == MAX_BATCH_COLUMNS);
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

bool is_blank(std::string_view line) {
  for (const char c : line) {
    if (!csv_blank(c)) return false;
  }
  return true;
}

// A header's name, in capitals or not.
bool names(std::string_view field, std::string_view name) {
  if (field.size() != name.size()) return false;
  for (size_t k = 0; k < name.size(); ++k) {
    const char c = field[k];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != name[k]) return false;
  }
  return true;
}

}  // namespace

bool BatchReader::take_header(std::string_view line) {
  std::string_view fields[MAX_FIELDS];
  const int count = split_fields(line, unquoted_, [&](int i, std::string_view field) {
    if (i < MAX_FIELDS) fields[i] = field;
  });
  if (count < FIELD_COUNT || count > MAX_FIELDS) return false;
  for (int i = 0; i < FIELD_COUNT; ++i) {
    if (!names(fields[i], FIELD_NAMES[i])) return false;
  }
  // The columns are read into column_text_ as they come: a header refused
  // stops the batch, so that no line reads them.
  bool named_before[MAX_FIELDS] = {};
  for (int i = FIELD_COUNT; i < count; ++i) {
    int named = -1;
    for (int f = FIELD_COUNT; f < MAX_FIELDS; ++f) {
      if (names(fields[i], FIELD_NAMES[f])) named = f;
    }
    // Each only under rules that name it, and only once.
    const bool margin_term = named == static_cast<int>(InputField::MARGIN) ||
                             named == static_cast<int>(InputField::TICKS);
    if (named < 0 || named_before[named]) return false;
    if (margin_term ? !rules_.margin.terms_named : !rules_.hold.named) return false;
    named_before[named] = true;
    column_text_[i] = INPUT_TEXTS[named];
  }
  columns_ = count;
  return true;
}

std::string BatchReader::wanted_header() const {
  return std::string(BATCH_INPUT_HEADER) + (rules_.margin.terms_named ? "[,margin][,ticks]" : "") +
         (rules_.hold.named
              ? "[,record_date][,dividend][,premium][,deposit][,maintenance][,ytd_profit]"
              : "");
}

void BatchReader::start_output(std::string& out) {
  if (output_started_) return;
  output_started_ = true;
  out.append(*format_.batch_header);
}

void BatchReader::refuse(std::string_view error, std::string& out, std::string& err) {
  any_refused_ = true;
  format_.batch_record(out, line_number_, nullptr, error);
  err.append("kz97: line ");
  err.append(std::to_string(line_number_));
  err.append(": ");
  err.append(error);
  err.push_back('\n');
}

void BatchReader::take_position(std::string_view line, std::string& out, std::string& err) {
  // The line is split once, each field into its input's place.
  PositionText& text = text_;
  const int count = split_fields(line, unquoted_, [&](int i, std::string_view field) {
    if (i < columns_) text.*column_text_[i] = field;
  });
  if (count < 0) {
    refuse("a quoted field is not closed, or is followed by more than a comma", out, err);
    return;
  }
  // The header's margin terms may be left out of a line.
  if (count < FIELD_COUNT || count > columns_) {
    const std::string wanted = columns_ == FIELD_COUNT       ? "6"
                               : columns_ == FIELD_COUNT + 1 ? "6 or 7"
                                                             : "6 to " + std::to_string(columns_);
    refuse(std::to_string(count) + (count == 1 ? " field" : " fields") + ", expected " + wanted,
           out, err);
    return;
  }
  // A column the line leaves out is empty: a term left out or empty is the
  // options' one; a hold's input left out is not given.
  for (int i = count; i < columns_; ++i) text.*column_text_[i] = {};
  if (text.margin.empty()) text.margin = margin_;
  if (text.ticks.empty()) text.ticks = ticks_;
  const Calculation calculation = calculate(text, rates_, rules_, today_, &premises_);
  if (!calculation.ok) {
    refuse(std::string(FIELD_NAMES[static_cast<int>(calculation.field)]) + " \"" +
               shown_value(calculation.value) + "\": " + calculation.reason,
           out, err);
    return;
  }
  format_.batch_record(out, line_number_, &calculation, {});
}

void BatchReader::take_line(std::string_view line, std::string& out, std::string& err) {
  // Blank lines are skipped wherever they are, before the header too.
  if (is_blank(line)) return;
  if (!header_seen_) {
    if (!take_header(line)) {
      header_refused_ = true;
      err.append("kz97: line " + std::to_string(line_number_) + ": \"" + shown_value(line) +
                 "\": not the header " + wanted_header() + "\n");
      return;
    }
    header_seen_ = true;
    start_output(out);
    return;
  }
  take_position(line, out, err);
}

void BatchReader::keep(std::string_view part) {
  // A line's first bytes are kept, as many as a line may hold and the CR
  // that may end it; of the rest only whether it is blank is noted.
  const size_t room = MAX_BATCH_LINE + 1 - partial_.size();
  partial_.append(part.substr(0, room));
  if (part.size() <= room) return;
  for (const char c : part.substr(room)) {
    // A CR is blank only where it ends the line.
    if (beyond_ends_with_cr_ || (c != ' ' && c != '\t' && c != '\r')) beyond_blank_ = false;
    beyond_ends_with_cr_ = c == '\r';
    beyond_ = true;
  }
}

void BatchReader::end_line(std::string_view line, std::string& out, std::string& err) {
  ++line_number_;
  // The limit counts the line without its line end, LF or CR LF.
  const bool too_long = beyond_ || line.size() - (line.ends_with('\r') ? 1 : 0) > MAX_BATCH_LINE;
  if (!beyond_ && line.ends_with('\r')) line.remove_suffix(1);
  if (line_number_ == 1 && line.starts_with(BYTE_ORDER_MARK)) {
    line.remove_prefix(BYTE_ORDER_MARK.size());
  }
  if (!too_long) {
    take_line(line, out, err);
  } else if (!is_blank(line) || (beyond_ && !beyond_blank_)) {
    if (!header_seen_) {
      header_refused_ = true;
      err.append("kz97: line " + std::to_string(line_number_) + ": not the header " +
                 wanted_header() + "\n");
    } else {
      refuse("longer than " + std::to_string(MAX_BATCH_LINE) + " bytes", out, err);
    }
  }
  partial_.clear();
  beyond_ = false;
  beyond_blank_ = true;
  beyond_ends_with_cr_ = false;
}

void BatchReader::feed(std::string_view bytes, std::string& out, std::string& err) {
  while (!bytes.empty() && !header_refused_) {
    const size_t end = bytes.find('\n');
    if (end != bytes.npos && partial_.empty()) {
      // The whole line is in this piece: it is read where it stands.
      end_line(bytes.substr(0, end), out, err);
    } else {
      keep(bytes.substr(0, end));
      if (end == bytes.npos) return;  // the line goes on in the next piece
      end_line(partial_, out, err);
    }
    bytes.remove_prefix(end + 1);
  }
}

void BatchReader::finish(std::string& out, std::string& err) {
  if (!header_refused_ && !partial_.empty()) end_line(partial_, out, err);
  // An empty input still gives the header of the output.
  if (!header_refused_) start_output(out);
}

namespace {

// Writes all of the text and empties it; false when the output cannot take it.
bool write_all(int fd, std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(written);
  }
  text.clear();
  return true;
}

// A shell's status for a program whose output's reader has gone.
constexpr int OUTPUT_CLOSED_STATUS = 141;

int output_failed(int error_fd) {
  if (errno == EPIPE) return OUTPUT_CLOSED_STATUS;
  std::string message = std::string("kz97: standard output: ") + std::strerror(errno) + "\n";
  write_all(error_fd, message);
  return 1;
}

}  // namespace

int run_batch(const Options& options, const RateTable& rates, const RuleSet& rules,
              const YearMonthDay& today, BatchFiles files) {
  BatchReader reader(*options.format, rates, rules, today, options.margin, options.ticks);
  std::vector<char> buffer(size_t{1} << 16);
  // Room for the records of a piece of positions (some 40 bytes a line, some
  // 300 a record), so that the output is not copied as it grows.
  std::string out;
  out.reserve(buffer.size() * 8);
  std::string err;
  while (!reader.header_refused()) {
    const ssize_t got = ::read(files.input, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      std::string message = std::string("kz97: standard input: ") + std::strerror(errno) + "\n";
      write_all(files.error, message);
      return 1;
    }
    if (got == 0) break;
    reader.feed(std::string_view(buffer.data(), static_cast<size_t>(got)), out, err);
    // Everything the piece completed goes out before the next read, which
    // may wait: a pipe gets each line's record as soon as the line is in.
    if (!write_all(files.output, out)) return output_failed(files.error);
    if (!err.empty()) write_all(files.error, err);
  }
  if (!reader.header_refused()) reader.finish(out, err);
  if (!write_all(files.output, out)) return output_failed(files.error);
  if (!err.empty()) write_all(files.error, err);
  if (reader.header_refused()) return 2;
  return reader.any_refused() ? 1 : 0;
}
