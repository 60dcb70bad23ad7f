// A row of a terminal screen as a person sees it, cell by cell.
#pragma once

#include <string>

// Whether the glyph is double-width: the form's characters from U+1100 up,
// which take three bytes or more in UTF-8.
inline bool is_double_width(const std::string& glyph) {
  return !glyph.empty() && static_cast<unsigned char>(glyph[0]) >= 0xE1;
}

// The row without its trailing blanks. A double-width character stands in
// its first cell; its second cell reads "". When a narrow character has been
// written over the first half of a double-width one, the emulator keeps the
// second half's cell as it was, which a terminal shows as a blank.
template <typename Screen>
std::string shown_row(const Screen& screen, int row, int columns) {
  std::string out;
  for (int column = 1; column <= columns; ++column) {
    const std::string glyph = screen.glyph(row, column);
    const bool second_half =
        glyph.empty() && column > 1 && is_double_width(screen.glyph(row, column - 1));
    out += glyph.empty() && !second_half ? " " : glyph;
  }
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}
