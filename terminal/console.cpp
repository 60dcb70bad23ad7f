#include "terminal/console.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "terminal/utf8.h"

int display_width(std::string_view utf8_text) {
  int width = 0;
  for (size_t i = 0; i < utf8_text.size();) {
    // Most of what the form writes is ASCII, one column a byte: taken eight
    // bytes at a time where none has its top bit set.
    uint64_t eight = 0;
    if (utf8_text.size() - i >= sizeof eight) {
      std::memcpy(&eight, utf8_text.data() + i, sizeof eight);
      if ((eight & 0x8080808080808080u) == 0) {
        width += static_cast<int>(sizeof eight);
        i += sizeof eight;
        continue;
      }
    }
    if (static_cast<unsigned char>(utf8_text[i]) < 0x80) {
      ++width;
      ++i;
      continue;
    }
    const Utf8Character character = decode_utf8(utf8_text.substr(i));
    // Everything the form shows below U+1100 is narrow (ASCII, the yen sign);
    // above it stand ideographic spaces, brackets, kana, kanji and full-width
    // forms. What is ill-formed shows as one narrow replacement character.
    width += character.well_formed && character.code >= 0x1100 ? 2 : 1;
    i += character.length;
  }
  return width;
}

std::string pad_left(std::string_view utf8_text, int width) {
  const int text_width = display_width(utf8_text);
  std::string padded;
  if (text_width < width) padded.assign(static_cast<size_t>(width - text_width), ' ');
  padded.append(utf8_text);
  return padded;
}

void Console::clear_screen() {
  emit_line_part("\033[2J\033[H");
  cursor_ = {1, 1};
}

namespace {

// A row or a column, of one to three digits on any screen the form takes.
char* put_number(char* at, char* end, int number) {
  if (number >= 0 && number < 100) {
    if (number >= 10) *at++ = static_cast<char>('0' + number / 10);
    *at++ = static_cast<char>('0' + number % 10);
    return at;
  }
  return std::to_chars(at, end, number).ptr;
}

}  // namespace

void Console::move_cursor(int row, int column) {
  // Formed in place: the form moves the cursor for every cell it writes.
  char text[32] = "\033[";
  char* end = put_number(text + 2, text + 14, row);
  *end = ';';
  end = put_number(end + 1, end + 13, column);
  *end = 'H';
  emit_line_part(std::string_view(text, static_cast<size_t>(end + 1 - text)));
  cursor_ = {row, column};
}

void Console::reverse_video() { emit_line_part("\033[7m"); }

void Console::normal_video() { emit_line_part("\033[m"); }

void Console::write(std::string_view utf8_text) {
  emit(utf8_text);
  size_t line_start = 0;
  for (size_t i = utf8_text.find('\n'); i != utf8_text.npos; i = utf8_text.find('\n', i + 1)) {
    cursor_.row += 1;
    cursor_.column = 1;
    line_start = i + 1;
  }
  cursor_.column += display_width(utf8_text.substr(line_start));
}
