// Closing prices a second through the form: the calculator's walk on a test
// console that types an opening trade and a closing date once, then one
// closing price after another, each read key by key, taken, and drawn, as
// `scripts/count-instructions` types them on a terminal.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "charges/tariff_file.h"
#include "form/calculator.h"
#include "form/rules_line.h"
#include "interest/rate_table.h"
#include "rules/rules_1997.h"
#include "rules/rules_2026.h"
#include "support/script_keys.h"
#include "terminal/console.h"

namespace {

// Types the opening keys, then closing prices for as long as the benchmark
// runs, then ESC; what the form writes is counted and dropped.
class PricesConsole : public Console {
 public:
  PricesConsole(benchmark::State& state, std::string_view opening, YearMonthDay today)
      : state_(state), today_(today) {
    for (const char c : opening) opening_.push_back(script_key(c));
    // The count's prices: 500 to 1,999 yen.
    std::mt19937 random(20);
    for (int i = 0; i < 200; ++i) {
      for (const char c : std::to_string(500 + random() % 1500)) prices_.push_back(script_key(c));
      prices_.push_back(KEY_ENTER);
    }
  }

  KeyCode read_key() override {
    if (next_opening_ < opening_.size()) return opening_[next_opening_++];
    // Each price is one iteration.
    if (next_price_ == prices_.size()) next_price_ = 0;
    if (at_price_start_ && !state_.KeepRunning()) return KEY_ESC;
    const KeyCode key = prices_[next_price_++];
    at_price_start_ = key == KEY_ENTER;
    return key;
  }
  YearMonthDay system_date() override { return today_; }
  size_t written() const { return written_; }

 protected:
  void emit(std::string_view bytes) override { written_ += bytes.size(); }

 private:
  benchmark::State& state_;
  YearMonthDay today_;
  std::vector<KeyCode> opening_;
  size_t next_opening_ = 0;
  std::vector<KeyCode> prices_;
  size_t next_price_ = 0;
  bool at_price_start_ = true;
  size_t written_ = 0;
};

struct Session {
  const char* rates;
  YearMonthDay today;
  // The side picked, the opening trade and the closing date.
  const char* opening;
};

void run_prices(benchmark::State& state, RuleSet rules, const Session& session,
                const std::string& row_2) {
  RateTable rates;
  const DataFileResult loaded = parse_rate_table(session.rates, session.today, rates, rules);
  if (!loaded.ok) {
    std::fputs(loaded.message.c_str(), stderr);
    std::abort();
  }
  PricesConsole console(state, session.opening, session.today);
  Calculator calculator(console, rates, rules, row_2);
  calculator.run();
  // Every price typed is one the form takes.
  if (calculator.figures() == nullptr) state.SkipWithError("no closing price was taken");
  benchmark::DoNotOptimize(console.written());
  state.counters["prices/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The rates and keys of the count's sessions.
void BM_ClosingPricesTypedOnTheForm1997(benchmark::State& state) {
  const Session session{"950106 300 200\n970602 250 150\n100104 280 110\n",
                        {2026, 12, 20},
                        "\r970415\r1000\r\r970520\r"};
  run_prices(state, RULES_1997, session, rules_line(RULES_1997, std::nullopt));
}
BENCHMARK(BM_ClosingPricesTypedOnTheForm1997);

void BM_ClosingPricesTypedOnTheForm2026(benchmark::State& state) {
  RuleSet rules = RULES_2026;
  TariffFileReader reader(rules.tariff);
  const DataFileResult tariff = load_data_file(TARIFF_FILE, KZ_SAMPLE_TARIFF_FILE, {}, reader);
  if (!tariff.ok) {
    std::fputs(tariff.message.c_str(), stderr);
    std::abort();
  }
  const Session session{"950106 300 200 0\n970602 250 150 0\n250106 280 110 0\n",
                        {2026, 12, 20},
                        "\r250616\r2500\r100\r251205\r"};
  run_prices(state, rules, session, rules_line(rules, KZ_SAMPLE_TARIFF_FILE));
}
BENCHMARK(BM_ClosingPricesTypedOnTheForm2026);

}  // namespace
