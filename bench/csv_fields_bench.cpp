// A batch line split into its fields: by the split a batch uses, which takes
// a line with nothing to trim or unquote eight bytes at a time, against the
// full grammar byte by byte, over the same random lines of positions.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cli/csv_fields.h"

namespace {

constexpr size_t KEPT = 14;  // as a batch line

// Lines as a batch of positions has them: a side, two dates written
// YYYY-MM-DD, prices and a share count, some left empty.
std::vector<std::string> position_lines() {
  std::mt19937 random(19970415);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::vector<std::string> lines;
  for (int i = 0; i < 1000; ++i) {
    char line[96];
    const int shares = pick(0, 3);
    std::snprintf(line, sizeof line, "%s,%04d-%02d-%02d,%d,%s,%04d-%02d-%02d,%d",
                  pick(0, 1) ? "buy" : "sell", pick(1995, 2035), pick(1, 12), pick(1, 28),
                  pick(1, 200'000),
                  shares == 0   ? ""
                  : shares == 1 ? "100"
                  : shares == 2 ? "1000"
                                : "12000",
                  pick(1995, 2035), pick(1, 12), pick(1, 28), pick(1, 200'000));
    lines.emplace_back(line);
  }
  return lines;
}

template <typename Split>
void split_each(benchmark::State& state, Split split) {
  const std::vector<std::string> lines = position_lines();
  std::string_view fields[KEPT];
  std::string unquoted[KEPT];
  for (auto _ : state) {
    for (const std::string& line : lines) {
      const int count = split(line, unquoted, [&](int i, std::string_view field) {
        if (i < static_cast<int>(KEPT)) fields[i] = field;
      });
      benchmark::DoNotOptimize(count);
      benchmark::DoNotOptimize(fields);
    }
  }
  state.counters["lines/s"] = benchmark::Counter(
      static_cast<double>(lines.size()) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

void BM_SplitBatchLine(benchmark::State& state) {
  split_each(state, [](std::string_view line, auto& unquoted, auto take) {
    return split_fields(line, unquoted, take);
  });
}
BENCHMARK(BM_SplitBatchLine);

void BM_SplitBatchLineByTheFullGrammar(benchmark::State& state) {
  split_each(state, [](std::string_view line, auto& unquoted, auto take) {
    return split_csv_fields(line, unquoted, take);
  });
}
BENCHMARK(BM_SplitBatchLineByTheFullGrammar);

}  // namespace
