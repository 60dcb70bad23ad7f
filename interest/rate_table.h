// The margin interest rate table read from the rate file KZ.ITR.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "calendar/calendar.h"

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
};

// Parses the rate file's text into the table (which starts all zero). Short
// date forms are completed from today.
RateFileResult parse_rate_table(std::string_view text, const YearMonthDay& today, RateTable& table);

// Finds the rate file: the current directory first, then each directory of the
// given PATH value in order (an empty element is the current directory). Only a
// regular file counts.
std::optional<std::string> find_rate_file(const char* path_env);

// Finds, reads and parses the rate file.
RateFileResult load_rate_table(const char* path_env, const YearMonthDay& today, RateTable& table);
