// `calc` for one position from the options.
#pragma once

#include <string>

#include "cli/calculation.h"
#include "cli/options.h"
#include "interest/rate_table.h"

// The option that names an input, for messages.
const char* option_name(InputField field);

// The output for a computed position in the format asked for: the form as
// plain text lines (in the character set given by the codeset), or one CSV
// record with its header, or one JSON object.
// The rules line is the form's row 2 (see rules_line.h).
std::string single_output(const Calculation& calculation, OutputFormat format, const char* codeset,
                          const std::string& rules_line = {});

// Computes the position of the options and writes it to standard output, or
// its refusal to standard error; returns the exit status.
int run_single(const Options& options, const RateTable& rates, const RuleSet& rules,
               const std::string& rules_line, const YearMonthDay& today);
