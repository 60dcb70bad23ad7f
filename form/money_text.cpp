#include "form/money_text.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "calendar/calendar.h"

namespace {

// The yen sign where asked, a minus for a negative amount, then the
// magnitude's digits grouped by three with commas, formed in place: the form
// formats every figure of its panel this way.
struct Grouped {
  // Written from the end: the digits, a comma before every three, then the
  // minus and the sign.
  char text[48];
  const char* begin = text + sizeof text;

  Grouped(bool yen_sign, bool negative, uint64_t magnitude) {
    char* at = text + sizeof text;
    for (int in_group = 0;; ++in_group) {
      if (in_group == 3) {
        *--at = ',';
        in_group = 0;
      }
      *--at = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
      if (magnitude == 0) break;
    }
    if (negative) *--at = '-';
    if (yen_sign) {
      const std::string_view sign = YEN_SIGN;
      at -= sign.size();
      sign.copy(at, sign.size());
    }
    begin = at;
  }
  std::string_view view() const {
    return std::string_view(begin, static_cast<size_t>(text + sizeof text - begin));
  }
};

// Unsigned, so that the most negative amount has an absolute value too.
uint64_t magnitude_of(int64_t amount) {
  return amount < 0 ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
}

std::string grouped_yen(int64_t amount) {
  return std::string(Grouped(true, amount < 0, magnitude_of(amount)).view());
}

}  // namespace

std::string format_yen(Yen amount) { return grouped_yen(amount); }

std::string format_price(Price price) {
  if (price.whole()) return grouped_yen(price.yen());
  // The sign of a price above -1 yen is that of its tenths.
  const int64_t tenths = price.tenths();
  std::string text =
      tenths < 0 && price.yen() == 0 ? std::string(YEN_SIGN) + "-0" : grouped_yen(price.yen());
  const int64_t tenth = tenths % 10;
  text += '.';
  text += static_cast<char>('0' + (tenth < 0 ? -tenth : tenth));
  return text;
}

std::string format_hundredths(int64_t amount, std::string_view prefix, std::string_view suffix) {
  const uint64_t magnitude = magnitude_of(amount);
  const Grouped whole(false, amount < 0, magnitude / 100);
  std::string text(prefix);
  text.append(whole.view());
  const auto hundredths = static_cast<unsigned>(magnitude % 100);
  if (hundredths != 0) {
    text += '.';
    text += static_cast<char>('0' + hundredths / 10);
    if (hundredths % 10 != 0) text += static_cast<char>('0' + hundredths % 10);
  }
  text += suffix;
  return text;
}

std::string date_text(Date date) {
  const long year = date / 10000;
  const long month = (date % 10000) / 100;
  const long day = date % 100;
  const char* const name = day_names[weekday_of(date)].abbreviation;
  // Every date of four-digit years, which is every date the calendars take,
  // written digit by digit (the day names all have three letters): the form
  // forms its four dates' texts at every key.
  if (date >= 10'000'000 && date <= 99'999'999) {
    std::string text = "0000/00/00 (";
    text[0] = static_cast<char>('0' + year / 1000);
    text[1] = static_cast<char>('0' + year / 100 % 10);
    text[2] = static_cast<char>('0' + year / 10 % 10);
    text[3] = static_cast<char>('0' + year % 10);
    text[5] = static_cast<char>('0' + month / 10);
    text[6] = static_cast<char>('0' + month % 10);
    text[8] = static_cast<char>('0' + day / 10);
    text[9] = static_cast<char>('0' + day % 10);
    text += name;
    text += ')';
    return text;
  }
  char text[48];
  std::snprintf(text, sizeof text, "%4ld/%02ld/%02ld (%3s)", year, month, day, name);
  return text;
}

void write_date(Console& console, Date date) { console.write(date_text(date)); }
