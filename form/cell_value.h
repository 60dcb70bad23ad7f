// What a cell of the form shows, as the value its text is written from: a
// drawing compares the values with those it drew last and forms the text
// only of a cell whose value has changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct CellValue {
  // How the text is written from the value.
  enum class Form : uint8_t {
    NOTHING,         // an empty cell
    TEXT,            // the text itself
    YEN,             // format_yen
    PRICE,           // format_price, of the number in tenths of a yen
    COUNT,           // the digits of a share count
    DATE,            // date_text
    LAST_DAY,        // the last day to close, after its label
    INTEREST,        // the interest, then its day count in brackets
    HUNDREDTHS_YEN,  // an amount in hundredths of a yen, after the yen sign
    PERCENT,         // a ratio in hundredths of a percent, before "%"
  };
  Form form = Form::NOTHING;
  int64_t number = 0;
  // INTEREST: the day count.
  int64_t days = 0;
  // TEXT: the text. It views the state or a fixed text, so it is compared
  // with the text drawn, never kept.
  std::string_view text;
};

// A value that writes no text is NOTHING, so that two empty cells compare
// equal however they came to be empty.
inline CellValue text_value(std::string_view text) {
  return text.empty() ? CellValue{} : CellValue{CellValue::Form::TEXT, 0, 0, text};
}
inline CellValue number_value(CellValue::Form form, int64_t number, int64_t days = 0) {
  return {form, number, days, {}};
}

// The text the value is written as (empty for NOTHING).
std::string text_of(const CellValue& value);
