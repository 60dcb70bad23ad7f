// kz97: the margin-trading position calculator.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "form/calculator.h"
#include "form/terminal.h"
#include "interest/rate_table.h"

namespace {

constexpr const char* USAGE =
    "usage: kz97 [--help | --version]\n"
    "Calculates the charges, interest, profit and break-even price of one margin\n"
    "position. The margin interest rates are read from the first KZ.ITR found in\n"
    "the current directory, the directories of PATH, $XDG_CONFIG_HOME/kz97\n"
    "(~/.config/kz97 by default) and " KZ_DATA_DIR ".\n";

int exit_status(KeyCode exit_key) {
  switch (exit_key) {
    case KEY_INTERRUPT:
      return 130;
    case KEY_TERMINATE:
      return 143;
    case KEY_HANGUP:
      return 129;
    // What a shell reports for a program ended by SIGPIPE.
    case KEY_OUTPUT_CLOSED:
      return 141;
    default:
      return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      std::fputs(USAGE, stdout);
      return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      std::printf("kz97 %s\n", KZ_VERSION);
      return 0;
    }
    std::fputs(USAGE, stderr);
    return 2;
  }
  std::setlocale(LC_CTYPE, "");

  // The table is loaded before the terminal is touched, so that a rate file
  // that cannot be used leaves nothing but its one message.
  // Short dates in the rate file are completed from today, as typed ones are.
  RateTable rates;
  const RateFileResult loaded =
      load_rate_table(DataFileSearch::from_environment(), local_date(), rates);
  if (!loaded.ok) {
    std::fputs(loaded.message.c_str(), stdout);
    std::fflush(stdout);
    std::fputs(loaded.hint.c_str(), stderr);
    return 1;
  }

  KeyCode exit_key;
  {
    TerminalConsole console;
    Calculator calculator(console, rates);
    exit_key = calculator.run();
    console.flush();
  }
  return exit_status(exit_key);
}
