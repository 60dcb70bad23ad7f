// Converts the program's UTF-8 texts to the character set of the terminal.
//
// UTF-8 terminals get the texts as they are. A Shift_JIS terminal gets
// Shift_JIS, in which the yen sign is the single byte 0x5C; a character the
// terminal's set lacks becomes one "?" per column it would have taken, so the
// form's columns still line up.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

class TextEncoder {
 public:
  // The codeset as nl_langinfo(CODESET) names it: Shift_JIS, SJIS, CP932 and
  // Windows-31J (in any case) select Shift_JIS; everything else is taken as UTF-8.
  explicit TextEncoder(std::string_view codeset);
  ~TextEncoder();
  TextEncoder(const TextEncoder&) = delete;
  TextEncoder& operator=(const TextEncoder&) = delete;

  bool is_shift_jis() const { return shift_jis_; }

  // Bytes to send for a UTF-8 text; escape sequences pass unchanged.
  std::string convert(std::string_view utf8) const;

 private:
  bool shift_jis_ = false;
  iconv_t converter_ = reinterpret_cast<iconv_t>(-1);
};
