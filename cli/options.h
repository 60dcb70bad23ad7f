// The command line: the form, or `calc` for one position or a batch of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/output_format.h"
#include "rules/rule_sets.h"

enum class Command { FORM, CALC, HELP, VERSION };

struct Options {
  Command command = Command::FORM;
  const RuleSet* rule_set = &default_rule_set();
  bool batch = false;
  const OutputFormat* format = &default_format(false);
  std::string rules{default_rule_set().name};
  // Empty: searched for as the form does.
  std::string rates_file;
  std::string tariff_file;
  // The margin terms as given (empty: the defaults), for the form, calc and
  // every batch line without its own.
  std::string margin, ticks;
  // The position of `calc` as typed; shares may be left out.
  std::string side, open, price, shares, close, close_price;
  bool shares_given = false;
  // The hold's inputs of `calc` (empty: not given): every --record-date
  // apart by ';', and every --dividend in the place of the record date it
  // follows (empty where a record date has none).
  std::string record_dates, dividends;
  std::string premium, deposit, maintenance, ytd_profit;
};

struct ParsedOptions {
  bool ok = false;
  Options options;
  // When not ok: what was wrong, one line without "kz97: " and without "\n".
  std::string error;
};

// argv without the program's name.
ParsedOptions parse_options(const std::vector<std::string_view>& arguments);

// Every option, for --help and, after an error, for standard error.
std::string usage();
