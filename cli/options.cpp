#include "cli/options.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/calculation.h"
#include "datafile/data_file.h"
#include "rules/rule_sets.h"

namespace {

// Where the explanation of an option starts, and the width it is broken at.
constexpr size_t EXPLANATION_COLUMN = 23;
constexpr size_t USAGE_WIDTH = 76;

// The text broken into lines at blanks, each line indented to the
// explanations' column.
std::string explanation_lines(std::string_view text) {
  std::string lines;
  std::string line(EXPLANATION_COLUMN, ' ');
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == text.npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    const bool first = line.size() == EXPLANATION_COLUMN;
    if (!first && line.size() + 1 + word.size() > USAGE_WIDTH) {
      lines += line + "\n";
      line.assign(EXPLANATION_COLUMN, ' ');
    } else if (!first) {
      line += ' ';
    }
    line += word;
    start = end + 1;
  }
  return lines + line + "\n";
}

// What the usage says of each rule set.
std::string rule_set_lines() {
  std::string lines;
  for (const NamedRuleSet& named : RULE_SETS) {
    lines += explanation_lines(std::string(named.rules->name) + ": " + std::string(named.summary));
  }
  return lines;
}

}  // namespace

std::string usage() {
  const std::string rules = rule_set_names();
  const std::string terms = "[--margin " + names_of(MARGIN_KINDS, "|", "|") + "] [--ticks " +
                            names_of(TICK_TABLES, "|", "|") + "]";
  return "usage: kz97 [--rules " + rules +
         "] [--rates FILE] [--tariff FILE]\n"
         "                 " +
         terms +
         "\n"
         "       kz97 calc --side buy|sell --open DATE --price YEN [--shares N]\n"
         "                 --close DATE --close-price YEN [--format " +
         output_format_names(false, "|", "|") +
         "]\n"
         "                 [--rules " +
         rules +
         "] [--rates FILE] [--tariff FILE]\n"
         "                 " +
         terms +
         "\n"
         "                 [--record-date DATE [--dividend YEN]]... [--premium YEN]\n"
         "                 [--deposit YEN] [--maintenance PERCENT] [--ytd-profit YEN]\n"
         "       kz97 calc --batch [--format " +
         output_format_names(true, "|", "|") + "] [--rules " + rules +
         "] [--rates FILE]\n"
         "                 [--tariff FILE] [--margin " +
         names_of(MARGIN_KINDS, "|", "|") +
         "]\n"
         "                 [--ticks " +
         names_of(TICK_TABLES, "|", "|") +
         "]\n"
         "       kz97 --help | --version\n"
         "Calculates the charges, interest, profit and break-even price of one margin\n"
         "position: in the form on the terminal, or with calc from the command line.\n"
         "  --side buy|sell      margin buy (buy to open) or margin sell (sell to open)\n"
         "  --open DATE          opening trade date: YYYY-MM-DD, YYYYMMDD, or as typed\n"
         "                       in the form (15, 1215, 970415), completed from today\n"
         "  --price YEN          opening price per share\n"
         "  --shares N           number of shares (default: the form's)\n"
         "  --close DATE         closing trade date\n"
         "  --close-price YEN    closing price per share\n"
         "  --format F           " +
         output_format_names(false, ", ", " or ", true) +
         "\n"
         "  --batch              positions as CSV on standard input, with the header\n"
         "                       side,open_date,open_price,shares,close_date,close_price\n"
         "                       (then margin and ticks, and record_date, dividend,\n"
         "                       premium, deposit, maintenance and ytd_profit, if the\n"
         "                       rules name them); one record per line as CSV (the\n"
         "                       default) or JSON Lines\n"
         "  --rules R            the rules of trade: " +
         rules + " (default " + std::string(default_rule_set().name) + ")\n" + rule_set_lines() +
         "  --rates FILE         the margin interest rate file, instead of the first\n"
         "                       KZ.ITR found in the current directory, the directories\n"
         "                       of PATH, $XDG_CONFIG_HOME/kz97 (~/.config/kz97 by\n"
         "                       default) and " +
         std::string(INSTALLED_DATA_DIR) +
         "\n"
         "  --tariff FILE        under rules that take their tariff from a file, the\n"
         "                       commission tariff, instead of the first KZ.FEE found\n"
         "  --margin M           under rules that name it, the kind of margin: standard\n"
         "                       (the default), to be closed by its last day, six\n"
         "                       months on, or general, without one\n"
         "  --ticks T            under rules that name them, the price steps of the\n"
         "                       stock: ordinary (the default) or topix500 (those of\n"
         "                       the TOPIX500 constituents)\n"
         "  --record-date DATE   under rules that name them, a record date the position\n"
         "                       may be held over, given again for each (from\n"
         "                       2009-11-16)\n"
         "  --dividend YEN       the dividend a share of the record date before it\n"
         "  --premium YEN        the premium charge (gyaku-hibu) a share summed over\n"
         "                       the days charged, standard margin only\n"
         "  --deposit YEN        the deposit held against the position\n"
         "  --maintenance PERCENT\n"
         "                       the broker's maintenance ratio (default 20)\n"
         "  --ytd-profit YEN     the profit realised earlier this year in the account\n"
         "                       (may be negative)\n"
         "  --help, --version    this text, or the version\n";
}

namespace {

struct ValueOption {
  std::string_view name;
  bool calc_only;
  std::string Options::*field;
};

const ValueOption VALUE_OPTIONS[] = {
    {"--side", true, &Options::side},
    {"--open", true, &Options::open},
    {"--price", true, &Options::price},
    {"--shares", true, &Options::shares},
    {"--close", true, &Options::close},
    {"--close-price", true, &Options::close_price},
    {"--rules", false, &Options::rules},
    {"--rates", false, &Options::rates_file},
    {"--tariff", false, &Options::tariff_file},
    {"--margin", false, &Options::margin},
    {"--ticks", false, &Options::ticks},
    {"--premium", true, &Options::premium},
    {"--deposit", true, &Options::deposit},
    {"--maintenance", true, &Options::maintenance},
    {"--ytd-profit", true, &Options::ytd_profit},
};

// The hold's options, which only rules that name them take; the record date
// and its dividend may be given again for each record date of the hold.
constexpr std::string_view HOLD_OPTIONS[] = {"--record-date", "--dividend",    "--premium",
                                             "--deposit",     "--maintenance", "--ytd-profit"};

// A value as a refusal shows it; an empty one as "", as calc shows an empty
// field.
std::string shown(const std::string& value) { return value.empty() ? "\"\"" : value; }

bool given(const std::vector<std::string_view>& seen, std::string_view name) {
  for (const std::string_view earlier : seen) {
    if (earlier == name) return true;
  }
  return false;
}

ParsedOptions failure(std::string error) {
  ParsedOptions parsed;
  parsed.error = std::move(error);
  return parsed;
}

}  // namespace

ParsedOptions parse_options(const std::vector<std::string_view>& arguments) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  size_t i = 0;
  // Asked for anywhere, as after a usage error, the usage wins.
  for (const std::string_view argument : arguments) {
    if (argument == "--help") {
      o.command = Command::HELP;
      parsed.ok = true;
      return parsed;
    }
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    o.command = Command::VERSION;
    parsed.ok = true;
    return parsed;
  }
  if (!arguments.empty() && arguments[0] == "calc") {
    o.command = Command::CALC;
    i = 1;
  }
  const bool calc = o.command == Command::CALC;
  std::vector<std::string_view> seen;
  bool format_given = false;
  std::string format;
  int record_date_count = 0;
  bool dividend_given = false;
  for (; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    // Both "--open 1215" and "--open=1215".
    std::string_view name = argument;
    std::string_view inline_value;
    bool has_inline_value = false;
    if (const size_t equals = argument.find('=');
        argument.starts_with("--") && equals != argument.npos) {
      name = argument.substr(0, equals);
      inline_value = argument.substr(equals + 1);
      has_inline_value = true;
    }
    const bool repeatable = name == "--record-date" || name == "--dividend";
    if (!repeatable && given(seen, name)) return failure(std::string(name) + " given twice");
    if (name == "--batch" && calc && !has_inline_value) {
      o.batch = true;
      seen.push_back(name);
      continue;
    }
    if (repeatable && calc) {
      std::string_view value = inline_value;
      if (!has_inline_value) {
        if (i + 1 >= arguments.size()) return failure(std::string(name) + " needs a value");
        value = arguments[++i];
      }
      seen.push_back(name);
      // Each dividend goes in the place of the record date before it.
      if (name == "--record-date") {
        if (record_date_count > 0) {
          o.record_dates += ';';
          o.dividends += ';';
        }
        o.record_dates += value;
        ++record_date_count;
        dividend_given = false;
      } else {
        if (record_date_count == 0) return failure("--dividend before any --record-date");
        if (dividend_given) return failure("--dividend given twice for one --record-date");
        o.dividends += value;
        dividend_given = true;
      }
      continue;
    }
    const ValueOption* option = nullptr;
    for (const ValueOption& candidate : VALUE_OPTIONS) {
      if (candidate.name == name) option = &candidate;
    }
    const bool is_format = name == "--format";
    if ((option == nullptr && !is_format) || ((is_format || option->calc_only) && !calc)) {
      return failure("unknown option " + std::string(argument));
    }
    std::string_view value = inline_value;
    if (!has_inline_value) {
      if (i + 1 >= arguments.size()) return failure(std::string(name) + " needs a value");
      value = arguments[++i];
    }
    seen.push_back(name);
    if (is_format) {
      format = value;
      format_given = true;
    } else {
      o.*(option->field) = value;
      if (name == "--shares") o.shares_given = true;
    }
  }

  o.format = &default_format(o.batch);
  if (format_given) {
    o.format = output_format_named(format, o.batch);
    if (o.format == nullptr) {
      return failure("--format " + shown(format) + ": not " +
                     output_format_names(o.batch, ", ", " or "));
    }
  }
  // An empty file name would otherwise read as none given, and the search
  // would quietly stand in for the file the user meant to name.
  const std::pair<std::string_view, const std::string*> files[] = {{"--rates", &o.rates_file},
                                                                   {"--tariff", &o.tariff_file}};
  for (const auto& [file_option, file] : files) {
    if (given(seen, file_option) && file->empty()) {
      return failure(std::string(file_option) + " \"\": no file named");
    }
  }
  o.rule_set = rule_set_named(o.rules);
  if (o.rule_set == nullptr)
    return failure("--rules " + shown(o.rules) + ": not " + rule_set_names());
  if (!o.tariff_file.empty() && o.rule_set->tariff_source == TariffSource::BUILT_IN) {
    return failure("--tariff with --rules " + o.rules + ", whose tariff is built in");
  }
  // The margin terms are named only under rules that have them.
  struct Term {
    std::string_view option;
    const std::string& value;
    bool named;
    std::string names;
  };
  const Term terms[] = {{"--margin", o.margin, value_named(MARGIN_KINDS, o.margin) != nullptr,
                         names_of(MARGIN_KINDS, ", ", " or ")},
                        {"--ticks", o.ticks, value_named(TICK_TABLES, o.ticks) != nullptr,
                         names_of(TICK_TABLES, ", ", " or ")}};
  for (const Term& term : terms) {
    if (!given(seen, term.option)) continue;
    if (!o.rule_set->margin.terms_named) {
      return failure(std::string(term.option) + " with --rules " + o.rules +
                     ", which names no margin kind or price steps");
    }
    if (!term.named)
      return failure(std::string(term.option) + " " + shown(term.value) + ": not " + term.names);
  }

  for (const std::string_view option : HOLD_OPTIONS) {
    if (!given(seen, option)) continue;
    if (!o.rule_set->hold.named) {
      return failure(std::string(option) + " with --rules " + o.rules +
                     ", which names no record dates or margin account");
    }
    if (o.batch) return failure(std::string(option) + " with --batch");
  }

  if (calc) {
    struct Required {
      const char* name;
      const std::string& value;
    };
    const Required position[] = {{"--side", o.side},
                                 {"--open", o.open},
                                 {"--price", o.price},
                                 {"--close", o.close},
                                 {"--close-price", o.close_price}};
    for (const Required& r : position) {
      const bool is_given = given(seen, r.name);
      if (o.batch && is_given) return failure(std::string(r.name) + " with --batch");
      if (!o.batch && !is_given) return failure(std::string("missing ") + r.name);
    }
    if (o.batch && o.shares_given) return failure("--shares with --batch");
  }
  parsed.ok = true;
  return parsed;
}
