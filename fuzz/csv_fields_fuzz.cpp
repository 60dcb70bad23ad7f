// A batch line's two splits on any bytes as one line: the word-by-word split
// takes exactly the lines with no byte at or below the quote, and gives
// them the fields between their commas; on any line, the split a batch uses
// gives the full grammar's fields and count, and what the word-by-word split
// handed on before it gave a line up are the full grammar's fields too.
//
// Input: the bytes of the line, which is read where it lies in its own block
// of its own size, so that a read beyond it is caught.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/csv_fields.h"
#include "fuzz_check.h"

namespace {

constexpr size_t KEPT = 14;  // as a batch line

struct Split {
  int count = 0;
  std::vector<std::string> fields;  // by index, as last handed on
};

template <typename Splitter>
Split collect(Splitter split) {
  Split s;
  s.count = split([&](int i, std::string_view field) {
    const auto index = static_cast<size_t>(i);
    FUZZ_CHECK(index <= s.fields.size());  // each after those before it
    if (index == s.fields.size()) s.fields.emplace_back();
    s.fields[index] = std::string(field);
  });
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::unique_ptr<char[]> block(new char[size > 0 ? size : 1]);
  if (size > 0) std::memcpy(block.get(), data, size);
  const std::string_view line(block.get(), size);

  std::string unquoted[KEPT];
  const Split full = collect([&](auto take) { return split_csv_fields(line, unquoted, take); });
  std::string unquoted_again[KEPT];
  const Split used = collect([&](auto take) { return split_fields(line, unquoted_again, take); });
  const Split fast = collect([&](auto take) { return split_plain_fields(line, take); });

  FUZZ_CHECK(used.count == full.count);
  if (full.count >= 0) FUZZ_CHECK(used.fields == full.fields);

  bool plain = true;
  std::vector<std::string> between_commas(1);
  for (const char c : line) {
    if (static_cast<unsigned char>(c) <= '"') plain = false;
    if (c == ',') {
      between_commas.emplace_back();
    } else {
      between_commas.back().push_back(c);
    }
  }
  if (plain) {
    FUZZ_CHECK(fast.count == static_cast<int>(between_commas.size()));
    FUZZ_CHECK(fast.fields == between_commas);
    FUZZ_CHECK(full.fields == between_commas);
  } else {
    FUZZ_CHECK(fast.count == -1);
    for (size_t i = 0; i < fast.fields.size(); ++i) {
      FUZZ_CHECK(i < full.fields.size() && fast.fields[i] == full.fields[i]);
    }
  }
  return 0;
}
