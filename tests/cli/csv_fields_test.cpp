#include "cli/csv_fields.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr size_t KEPT = 14;  // fields with doubled quotes unquoted, as a batch line

struct Split {
  int count = 0;
  std::vector<std::string> fields;  // by index, as last handed on
  bool in_order = true;             // each index handed on after those before it
};

// What a split hands on: Splitter is called with the take to give it.
template <typename Splitter>
Split collect(Splitter split) {
  Split s;
  size_t handed = 0;
  s.count = split([&](int i, std::string_view field) {
    const size_t index = static_cast<size_t>(i);
    if (index > handed) s.in_order = false;
    if (index == handed) ++handed;
    if (index >= s.fields.size()) s.fields.resize(index + 1);
    s.fields[index] = std::string(field);
  });
  return s;
}

Split split_plain(std::string_view line) {
  return collect([&](auto take) { return split_plain_fields(line, take); });
}

Split split_csv(std::string_view line) {
  std::string unquoted[KEPT];
  return collect([&](auto take) { return split_csv_fields(line, unquoted, take); });
}

Split split_any(std::string_view line) {
  std::string unquoted[KEPT];
  return collect([&](auto take) { return split_fields(line, unquoted, take); });
}

// The fields between the commas, found one byte after another.
std::vector<std::string> fields_between_commas(std::string_view line) {
  std::vector<std::string> fields(1);
  for (const char c : line) {
    if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back().push_back(c);
    }
  }
  return fields;
}

bool plain(std::string_view line) {
  for (const char c : line) {
    if (static_cast<unsigned char>(c) <= '"') return false;
  }
  return true;
}

// The line alone in a block of its own size (so that the address
// sanitizer sees any read beyond it), and in a larger block between
// commas, which a read outside the line would take for its own.
class PlacedLine {
 public:
  explicit PlacedLine(std::string_view line)
      : alone_(new char[line.size() + 1]), walled_(",,,,,,,," + std::string(line) + ",,,,,,,,") {
    line.copy(alone_.get(), line.size());
    size_ = line.size();
  }
  std::string_view alone() const { return {alone_.get(), size_}; }
  std::string_view walled() const { return std::string_view(walled_).substr(8, size_); }

 private:
  std::unique_ptr<char[]> alone_;
  std::string walled_;
  size_t size_ = 0;
};

TEST(CsvFields, SplitsEachKindOfLine) {
  struct Case {
    const char* name;
    std::string line;
    int count;  // -1: refused
    std::vector<std::string> fields;
  } const cases[] = {
      {"an empty line", "", 1, {""}},
      {"a comma alone", ",", 2, {"", ""}},
      {"a comma as the last byte of the first word", "abcdefg,", 2, {"abcdefg", ""}},
      {"a comma as the first byte of the second word", "abcdefgh,i", 2, {"abcdefgh", "i"}},
      {"a comma as the last byte of the second word",
       "abcdefghijklmno,p",
       2,
       {"abcdefghijklmno", "p"}},
      {"a comma as the last byte of a tail", "abcdefghij,", 2, {"abcdefghij", ""}},
      {"a comma in a line shorter than a word", "ab,c", 2, {"ab", "c"}},
      {"a position",
       "buy,2026-01-05,1000,,2026-02-02,1100",
       6,
       {"buy", "2026-01-05", "1000", "", "2026-02-02", "1100"}},
      {"more fields than are kept",
       "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p",
       16,
       {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"}},
      {"bytes above the quote, of UTF-8 and not",
       "\xe3\x81\x82,\xff\x80#~,~#",
       3,
       {"\xe3\x81\x82", "\xff\x80#~", "~#"}},
      {"a byte just below the quote", "a!b,c", 2, {"a!b", "c"}},
      {"blanks around fields, in a line of words",
       " abcdefgh\t,\tijklmnop ,q",
       3,
       {"abcdefgh", "ijklmnop", "q"}},
      {"blanks and a control within a field",
       "a b,c\td,e\rf,g\x01h",
       4,
       {"a b", "c\td", "e\rf", "g\x01h"}},
      {"a quoted comma", "\"a,b\",c", 2, {"a,b", "c"}},
      {"a doubled quote", "\"a\"\"b\",c", 2, {"a\"b", "c"}},
      {"a quoted field with blanks around it", " \"a\" ,b", 2, {"a", "b"}},
      {"a quote within a field", "abcdefgh\"i,j", 2, {"abcdefgh\"i", "j"}},
      {"a quote not closed", "a,\"b,c", -1, {}},
      {"a quoted field followed by more than a comma", "\"a\"b,c", -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlacedLine placed(c.line);
    const Split any = split_any(placed.alone());
    EXPECT_EQ(any.count, c.count);
    if (c.count >= 0) {
      EXPECT_EQ(any.fields, c.fields);
    }
    // Only a line with nothing to trim or unquote is split word by word,
    // and it gives what the full grammar gives.
    const Split fast = split_plain(placed.walled());
    if (plain(c.line)) {
      EXPECT_EQ(fast.count, c.count);
      EXPECT_EQ(fast.fields, c.fields);
    } else {
      EXPECT_EQ(fast.count, -1);
    }
  }
}

// Random lines of every length to 80 and near 1,024 bytes, of bytes above
// the quote and many commas, so that each word and each tail has commas at
// each of its places: split word by word, they give the fields between their
// commas, as the full grammar does. With one byte at or below the quote put
// in, the word-by-word split gives them up, having handed on only fields the
// full grammar gives the same.
TEST(CsvFields, SplitsRandomLinesWordByWordAsByteByByte) {
  std::mt19937 random(20261221);
  const std::string_view bytes = ",,,,a9-#~\x7f\x80\xc3\xa9\xff";
  const std::string_view breaking = "\" \t\r\x01\x1f!";
  const auto pick = [&](size_t n) {
    return std::uniform_int_distribution<size_t>(0, n - 1)(random);
  };
  for (int round = 0; round < 4000; ++round) {
    const size_t length = round % 10 == 9 ? 1016 + pick(16) : static_cast<size_t>(round % 81);
    std::string line;
    for (size_t k = 0; k < length; ++k) line.push_back(bytes[pick(bytes.size())]);
    SCOPED_TRACE(testing::Message() << "line of " << length << " bytes: \"" << line << "\"");
    const std::vector<std::string> expected = fields_between_commas(line);
    const PlacedLine placed(line);
    for (const std::string_view at : {placed.alone(), placed.walled()}) {
      const Split fast = split_plain(at);
      EXPECT_EQ(fast.count, static_cast<int>(expected.size()));
      EXPECT_EQ(fast.fields, expected);
      EXPECT_TRUE(fast.in_order);
    }
    const Split full = split_csv(line);
    EXPECT_EQ(full.count, static_cast<int>(expected.size()));
    EXPECT_EQ(full.fields, expected);

    std::string broken = line;
    broken.insert(pick(line.size() + 1), 1, breaking[pick(breaking.size())]);
    SCOPED_TRACE(testing::Message() << "broken: \"" << broken << "\"");
    const PlacedLine placed_broken(broken);
    const Split given_up = split_plain(placed_broken.alone());
    EXPECT_EQ(given_up.count, -1);
    EXPECT_TRUE(given_up.in_order);
    const Split broken_full = split_csv(broken);
    const Split broken_any = split_any(placed_broken.alone());
    EXPECT_EQ(broken_any.count, broken_full.count);
    if (broken_full.count >= 0) {
      EXPECT_EQ(broken_any.fields, broken_full.fields);
    }
    for (size_t i = 0; i < given_up.fields.size(); ++i) {
      ASSERT_LT(i, broken_full.fields.size());
      EXPECT_EQ(given_up.fields[i], broken_full.fields[i]) << "field " << i;
    }
  }
}

}  // namespace
