// The margin interest rate table read from the rate file KZ.ITR.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "calendar/calendar.h"
#include "datafile/data_file.h"
#include "rules/rule_set.h"

// One period of rates, in hundredths of a percent a year (300 is 3.00 %).
struct RateEntry {
  Date start_date = 0;  // settlement date of the trade date written in the file
  int16_t buy_rate = 0;
  int16_t sell_rate = 0;
};

constexpr int RATE_TABLE_CAPACITY = 30;
// The table keeps one entry for the sentinel behind the last period.
constexpr int MAX_RATE_PERIODS = RATE_TABLE_CAPACITY - 1;

struct RateTable {
  std::array<RateEntry, RATE_TABLE_CAPACITY> entries{};
  // Number of periods read; entries[periods] is the sentinel, ten years after
  // the last period's start, with both rates 0.
  int periods = 0;
};

constexpr const char* RATE_FILE_NAME = "KZ.ITR";

struct RateFileResult {
  bool ok = false;
  // On failure, the one line written to standard output, ending in "\n".
  std::string message;
  // On failure, what may follow it on standard error (where the file was looked
  // for), ending in "\n"; or nothing.
  std::string hint;
};

// Reads a rate file as it arrives, piece by piece, holding no more of it than
// the piece being read. The table it is given is filled only by finish(), and
// only when the file is accepted.
class RateFileReader {
 public:
  // Dates are read by the rule set's date forms and settlement, the short
  // forms completed from today. Refusals name the file by file_name.
  RateFileReader(const YearMonthDay& today, const RateTable& table, const RuleSet& rules,
                 std::string file_name = RATE_FILE_NAME);
  // Under the 1997 rules.
  RateFileReader(const YearMonthDay& today, const RateTable& table);

  // Takes the next bytes of the file; true once the outcome is decided (the
  // file is refused, or a Ctrl-Z has ended it), when nothing more need be read.
  bool feed(std::string_view bytes);
  // The file has ended: accepts it into the table or refuses it.
  RateFileResult finish(RateTable& table);

 private:
  void take_pieces();
  void take_piece(std::string_view piece, int line);
  void refuse(int line, const char* what);

  YearMonthDay today_;
  const RuleSet& rules_;
  std::string file_name_;
  RateTable read_;
  TextPieces pieces_;
  // The working values carry over from one data line to the next.
  int64_t values_[3] = {0, 0, 0};
  int periods_ = 0;
  bool refused_ = false;
  std::string message_;
};

// Parses the rate file's whole text into the table (which starts all zero).
// Short date forms are completed from today.
RateFileResult parse_rate_table(std::string_view text, const YearMonthDay& today, RateTable& table,
                                const RuleSet& rules);
RateFileResult parse_rate_table(std::string_view text, const YearMonthDay& today, RateTable& table);

// Reads the named rate file; one that cannot be opened is refused with
// "error : can't open PATH", and its other refusals name it as PATH too.
RateFileResult load_rate_file(const std::string& path, const YearMonthDay& today, RateTable& table,
                              const RuleSet& rules);
RateFileResult load_rate_file(const std::string& path, const YearMonthDay& today, RateTable& table);

// Finds the rate file in the places searched for data files and reads the
// first one found; none, or one that cannot be read, gives
// "error : can't open KZ.ITR" and a hint on where it was looked for. Reading
// stops as soon as the outcome is decided, and a file still undecided after
// MAX_DATA_FILE_BYTES is refused.
RateFileResult load_rate_table(const DataFileSearch& where, const YearMonthDay& today,
                               RateTable& table, const RuleSet& rules);
RateFileResult load_rate_table(const DataFileSearch& where, const YearMonthDay& today,
                               RateTable& table);
