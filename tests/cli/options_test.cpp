/*
 * Checks how a command line, given as a list of words, becomes either a filled set of options or
 * one error message. The tests pass their words through one helper and look at the returned
 * result, whose ok flag tells which of the two to read. Accepted lines are checked option by
 * option, including the defaults for what was left out. Refused lines are held to the exact
 * wording of the message, so a change of wording in the parser must be made here too. The usage
 * text is searched for the option names.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// The vector ends with this call, while the literals its views point to live on. A result may
// therefore refer to the characters of an argument, but not to the vector's elements.
ParsedOptions parse(std::vector<std::string_view> arguments) { return parse_options(arguments); }

TEST(Options, TakesTheFormsAndCalcsOptionsInEitherSpelling) {
  const ParsedOptions form = parse({});
  ASSERT_TRUE(form.ok);
  EXPECT_EQ(form.options.command, Command::FORM);
  // With no arguments at all a rule set is still chosen, so rule_set can be followed without a
  // check once ok is true.
  EXPECT_EQ(form.options.rule_set->name, "1997");

  const ParsedOptions single =
      parse({"calc", "--side", "sell", "--open=1215", "--price", "1,000", "--close", "20261218",
             "--close-price=950", "--format", "json", "--rates", "my rates.itr"});
  // ASSERT ends the test here on a refusal, with the parser's message shown, before options that
  // may not be filled are read.
  ASSERT_TRUE(single.ok) << single.error;
  const Options& o = single.options;
  EXPECT_EQ(o.command, Command::CALC);
  EXPECT_FALSE(o.batch);
  EXPECT_EQ(o.format->name, "json");
  EXPECT_EQ(o.side, "sell");
  EXPECT_EQ(o.open, "1215");
  // Values come back as typed: the comma stays in 1,000, and the dates 1215 and 20261218 keep
  // their different lengths. Parsing the options does not turn them into numbers or dates.
  EXPECT_EQ(o.price, "1,000");
  // Leaving out --shares is no error for a single position, unlike --close-price; this flag
  // records that it was absent.
  EXPECT_FALSE(o.shares_given);
  EXPECT_EQ(o.close, "20261218");
  EXPECT_EQ(o.close_price, "950");
  EXPECT_EQ(o.rates_file, "my rates.itr");

  // Text for one position, CSV for a batch, unless asked otherwise.
  EXPECT_EQ(parse({"calc", "--side", "buy", "--open", "1", "--price", "1", "--close", "1",
                   "--close-price", "1"})
                .options.format->name,
            "text");
  const ParsedOptions batch = parse({"calc", "--batch", "--rules", "2026"});
  // A batch is complete without --side, --open or the other options of a position.
  ASSERT_TRUE(batch.ok) << batch.error;
  EXPECT_TRUE(batch.options.batch);
  EXPECT_EQ(batch.options.format->name, "csv");
  EXPECT_EQ(batch.options.rule_set->name, "2026");

  // The margin terms as given, for the form and calc alike.
  const ParsedOptions terms = parse({"--rules", "2026", "--margin=general", "--ticks", "topix500"});
  ASSERT_TRUE(terms.ok) << terms.error;
  EXPECT_EQ(terms.options.margin, "general");
  EXPECT_EQ(terms.options.ticks, "topix500");
  EXPECT_TRUE(parse({"calc", "--batch", "--rules", "2026", "--margin", "standard"}).ok);

  // --help anywhere shows the usage; --version only alone.
  EXPECT_EQ(parse({"calc", "--side", "buy", "--help"}).options.command, Command::HELP);
  EXPECT_EQ(parse({"--version"}).options.command, Command::VERSION);
  // The word accepted alone just above is refused after calc, whereas --help is taken there even
  // with --open and --price still lacking.
  EXPECT_FALSE(parse({"calc", "--version"}).ok);
}

// Some rows have more than one thing wrong and so fix which is told first: calc alone lacks
// several options but names --side, and --format yaml is reported before the missing --open. An
// empty value, as in --rates=, counts as given and is quoted as "" in the message, while --rates
// as the last word needs a value.
TEST(Options, SaysWhatIsWrongWithTheCommandLine) {
  struct Case {
    std::vector<std::string_view> arguments;
    const char* error;
  } const cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"970415"}, "unknown option 970415"},
      {{"--open", "970415"}, "unknown option --open"},
      {{"--format", "csv"}, "unknown option --format"},
      {{"--batch"}, "unknown option --batch"},
      {{"calc", "--batch=yes"}, "unknown option --batch=yes"},
      {{"calc", "--batch", "--batch"}, "--batch given twice"},
      {{"calc", "--batch", "--rates", "a", "--rates=b"}, "--rates given twice"},
      {{"calc", "--batch", "--rates"}, "--rates needs a value"},
      {{"calc", "--batch", "--format", "text"}, "--format text: not csv or json"},
      {{"calc", "--batch", "--shares", "100"}, "--shares with --batch"},
      {{"calc", "--batch", "--close", "15"}, "--close with --batch"},
      {{"calc", "--side", "buy", "--format", "yaml"}, "--format yaml: not text, csv or json"},
      {{"calc", "--side", "buy", "--open", "1", "--price", "1", "--close", "1"},
       "missing --close-price"},
      {{"calc"}, "missing --side"},
      {{"--rules", "1996"}, "--rules 1996: not 1997|2026"},
      {{"--rules="}, "--rules \"\": not 1997|2026"},
      {{"--rates="}, "--rates \"\": no file named"},
      {{"calc", "--batch", "--rates", ""}, "--rates \"\": no file named"},
      {{"--rules", "2026", "--tariff="}, "--tariff \"\": no file named"},
      {{"--rules", ""}, "--rules \"\": not 1997|2026"},
      {{"calc", "--batch", "--format="}, "--format \"\": not csv or json"},
      {{"--tariff", "KZ.FEE"}, "--tariff with --rules 1997, whose tariff is built in"},
      // The margin terms: only under rules that name them, by their names.
      {{"--margin", "general"},
       "--margin with --rules 1997, which names no margin kind or price steps"},
      {{"calc", "--batch", "--ticks=ordinary", "--rules", "1997"},
       "--ticks with --rules 1997, which names no margin kind or price steps"},
      {{"--rules", "2026", "--margin", "Standard"}, "--margin Standard: not standard or general"},
      {{"--rules", "2026", "--margin="}, "--margin \"\": not standard or general"},
      {{"calc", "--batch", "--rules", "2026", "--ticks", "topix"},
       "--ticks topix: not ordinary or topix500"},
      {{"--rules", "2026", "--ticks", "a", "--ticks", "b"}, "--ticks given twice"},
  };
  for (const Case& c : cases) {
    // The rows carry no names, so the expected message identifies the one that failed.
    SCOPED_TRACE(c.error);
    const ParsedOptions parsed = parse(c.arguments);
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.error, c.error);
  }
}

TEST(Options, UsageNamesEveryOption) {
  const std::string text = usage();
  for (const char* option : {"--side", "--open", "--price", "--shares", "--close", "--close-price",
                             "--format", "--batch", "--rules", "--rates", "--tariff", "--margin",
                             "--ticks", "--help", "--version"}) {
    // The leading space means an option must follow a blank in the usage text: "[--batch" would
    // not match, " --batch" does.
    EXPECT_NE(text.find(std::string(" ") + option), std::string::npos) << option;
  }
}

}  // namespace
