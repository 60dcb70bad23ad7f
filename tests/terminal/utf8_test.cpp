#include "terminal/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "terminal/console.h"
#include "terminal/key_decoder.h"
#include "terminal/text_encoding.h"
#include "terminal/text_screen.h"

namespace {

struct Case {
  const char* what;
  std::string bytes;
  char32_t code;
  size_t length;
  bool well_formed;
  bool cut_short;
};

const Case CASES[] = {
    {"ASCII", "A", U'A', 1, true, false},
    {"control byte", "\x1b", 0x1B, 1, true, false},
    {"yen sign", "\xC2\xA5", 0xA5, 2, true, false},
    {"kana", "\xE3\x81\x82", 0x3042, 3, true, false},
    {"ideographic space", "\xE3\x80\x80", 0x3000, 3, true, false},
    {"first three-byte code", "\xE0\xA0\x80", 0x800, 3, true, false},
    {"last before the surrogates", "\xED\x9F\xBF", 0xD7FF, 3, true, false},
    {"first four-byte code", "\xF0\x90\x80\x80", 0x10000, 4, true, false},
    {"last code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true, false},
    {"stray continuation byte", "\x80", 0x80, 1, false, false},
    {"overlong two bytes, lead 0xC0", "\xC0\x80", 0xC0, 1, false, false},
    {"overlong two bytes, lead 0xC1", "\xC1\xBF", 0xC1, 1, false, false},
    {"overlong three bytes", "\xE0\x9F\xBF", 0xE0, 1, false, false},
    {"surrogate", "\xED\xA0\x80", 0xED, 1, false, false},
    {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0xF0, 1, false, false},
    {"past U+10FFFF", "\xF4\x90\x80\x80", 0xF4, 1, false, false},
    {"lead 0xF5", "\xF5\x80\x80\x80", 0xF5, 1, false, false},
    {"lead 0xF8", "\xF8\x88\x80\x80\x80", 0xF8, 1, false, false},
    {"lead 0xFF", "\xFF", 0xFF, 1, false, false},
    {"broken after two bytes",
     "\xE3\x81"
     "A",
     0xE3, 2, false, false},
    {"broken by a second lead", "\xC3\xC3\xA9", 0xC3, 1, false, false},
    {"cut short after the lead", "\xC2", 0xC2, 1, false, true},
    {"cut short after two of three", "\xE3\x81", 0xE3, 2, false, true},
    {"cut short after three of four", "\xF0\x9F\x98", 0xF0, 3, false, true},
};

TEST(Utf8, DecodesByTheStrictRule) {
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.what);
    const Utf8Character character = decode_utf8(c.bytes);
    EXPECT_EQ(character.code, c.code);
    EXPECT_EQ(character.length, c.length);
    EXPECT_EQ(character.well_formed, c.well_formed);
    EXPECT_EQ(character.cut_short, c.cut_short);
  }
}

// The columns counted, the keys read, the cells of a text screen and the
// replacement characters of a conversion all split a text at the same places.
TEST(Utf8, EveryReaderSplitsATextAlike) {
  const std::string texts[] = {
      "\xC0\x80",
      "\xC3"
      "A",
      "\xE0\x80\x80",
      "\xED\xA0\x80",
      "\xF5\x80\x80\x80",
      "\xE3\x81"
      "A",
      "\xF4\x90\x80\x80"
      "\xC2\xA5",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); i += decode_utf8(text.substr(i)).length) ++characters;
    // Every character here is narrow: one column each.
    EXPECT_EQ(display_width(text), static_cast<int>(characters));

    KeyDecoder decoder;
    decoder.feed(text);
    decoder.timeout();
    size_t keys = 0;
    while (decoder.next_key()) ++keys;
    EXPECT_EQ(keys, characters);

    TextScreen screen;
    screen.write(text);
    const std::vector<std::string> lines = screen.lines();
    ASSERT_EQ(lines.size(), 1u);
    size_t cells = 0;
    const std::string& line = lines[0];
    for (size_t i = 0; i < line.size(); i += decode_utf8(line.substr(i)).length) ++cells;
    EXPECT_EQ(cells, characters);

    // In Shift_JIS each of these takes one byte: the yen sign 0x5C, ASCII
    // itself, and one "?" for what is ill-formed.
    EXPECT_EQ(TextEncoder("SJIS").convert(text).size(), characters);
  }
}

// Runs of ASCII are counted eight bytes at a time: a wide, a multi-byte or an
// ill-formed character at any place within or after such a run counts as
// itself.
TEST(DisplayWidth, CountsEveryCharacterAroundRunsOfAscii) {
  struct Case {
    const char* text;
    int width;
  } const cases[] = {
      {"", 0},
      {"12345678", 8},
      {"1234567", 7},
      {"123456789", 9},
      {"¥1,000,000,000", 14},
      {"1234567¥", 8},
      {"12345678¥", 9},
      {"1234567890123456金利", 20},
      {"金利(日数)12345678", 18},
      {"１２３４５６７８", 16},
      {"abcdefg\xC0", 8},
      {"abcdefgh\xE3\x81", 9},
      {"\xE3\x81"
       "abcdefghij",
       11},
      // Two bytes: narrow when well-formed, and one replacement otherwise.
      {"\xDF\xBF¥", 2},
      {"¥\xC2", 2},
      {"\xC2"
       "A",
       2},
      {"\xC1\xBF", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(display_width(c.text), c.width);
  }
}

}  // namespace
