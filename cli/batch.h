// `calc --batch`: positions as CSV lines in, one record per line out, read
// as the input comes and in constant memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "cli/calculation.h"
#include "cli/options.h"
#include "cli/output_format.h"
#include "interest/rate_table.h"

// The header the input must start with; under rules that name the margin
// terms it may go on with the columns margin and ticks, and under rules that
// name the hold's inputs with record_date, dividend, premium, deposit,
// maintenance and ytd_profit, each at most once, in any order.
constexpr std::string_view BATCH_INPUT_HEADER =
    "side,open_date,open_price,shares,close_date,close_price";

// The most columns a header may name: the six, the margin terms and the
// hold's inputs.
constexpr int MAX_BATCH_COLUMNS = 14;

// A line longer than this, its line end not counted, is refused whole
// unless it is blank; the reader keeps no more of it.
constexpr size_t MAX_BATCH_LINE = 1024;

class BatchReader {
 public:
  // The margin terms are those of a line that leaves them out or empty
  // (empty: the defaults).
  BatchReader(const OutputFormat& format, const RateTable& rates, const RuleSet& rules,
              const YearMonthDay& today, std::string margin = {}, std::string ticks = {})
      : format_(format),
        rates_(rates),
        rules_(rules),
        premises_(premises_of(rules)),
        today_(today),
        margin_(std::move(margin)),
        ticks_(std::move(ticks)) {}

  // Takes the next bytes of the input, however they are split, and appends
  // the records of the lines it completes to out and their messages
  // ("kz97: line 7: ...\n") to err.
  void feed(std::string_view bytes, std::string& out, std::string& err);
  // The input has ended: a last line without its line end is taken too.
  void finish(std::string& out, std::string& err);

  // A line was refused (exit status 1).
  bool any_refused() const { return any_refused_; }
  // The first line that is not blank was not the header: nothing after it
  // is read (exit status 2).
  bool header_refused() const { return header_refused_; }

 private:
  void keep(std::string_view part);
  // The line ends: the line as held (its start, when it goes on beyond).
  void end_line(std::string_view line, std::string& out, std::string& err);
  void take_line(std::string_view line, std::string& out, std::string& err);
  void take_position(std::string_view line, std::string& out, std::string& err);
  void refuse(std::string_view error, std::string& out, std::string& err);
  void start_output(std::string& out);
  // Reads the header's columns; false when the line is not a header.
  bool take_header(std::string_view line);
  // The header the input must start with, as a refusal names it.
  std::string wanted_header() const;

  const OutputFormat& format_;
  const RateTable& rates_;
  const RuleSet& rules_;
  SearchPremises premises_;  // the same for every line
  YearMonthDay today_;
  std::string margin_;
  std::string ticks_;
  // The header's columns, and the input each gives: the six in their order,
  // then those the header names.
  int columns_ = 6;
  std::string_view PositionText::*column_text_[MAX_BATCH_COLUMNS] = {
      INPUT_TEXTS[0], INPUT_TEXTS[1], INPUT_TEXTS[2],
      INPUT_TEXTS[3], INPUT_TEXTS[4], INPUT_TEXTS[5]};
  int64_t line_number_ = 0;
  // The start of a line whose end has not come yet: at most MAX_BATCH_LINE
  // bytes and a CR.
  std::string partial_;
  bool beyond_ = false;       // the line goes on past what partial_ keeps
  bool beyond_blank_ = true;  // and all of that is blank
  bool beyond_ends_with_cr_ = false;
  bool output_started_ = false;
  bool any_refused_ = false;
  bool header_seen_ = false;
  bool header_refused_ = false;
  // The inputs of the line being read. Kept from line to line, so that it is
  // not made anew for each: a line sets every column of the header, the ones
  // it leaves out empty, and no other input is set but the margin terms,
  // each to the options' one where it is empty.
  PositionText text_{};
  // Quoted fields with doubled quotes, unquoted.
  std::string unquoted_[MAX_BATCH_COLUMNS];
};

// Where a batch reads and writes: standard input, output and error by default.
struct BatchFiles {
  int input = 0;
  int output = 1;
  int error = 2;
};

// Reads the input to its end through a BatchReader, writing records out as
// each piece of input is taken; returns the exit status.
int run_batch(const Options& options, const RateTable& rates, const RuleSet& rules,
              const YearMonthDay& today, BatchFiles files = {});
