#include "cli/record.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "terminal/utf8.h"

namespace {

// What a field holds: text, a date, a number, a price, a number in
// hundredths, a truth, a list of dates, or nothing (empty in CSV, null in
// JSON).
struct FieldValue {
  enum Kind : uint8_t { TEXT, DATE, NUMBER, PRICE, HUNDREDTHS, TRUTH, DATES, NONE };
  Kind kind = NONE;
  // The number, the date, the price in tenths, the hundredths, the truth (0
  // or 1), or the count of dates.
  int64_t number = 0;
  std::string_view text;
  const RecordDate* dates = nullptr;
};

constexpr FieldValue text(std::string_view value) { return {FieldValue::TEXT, 0, value}; }
constexpr FieldValue date(Date value) { return {FieldValue::DATE, value, {}}; }
constexpr FieldValue number(int64_t value) { return {FieldValue::NUMBER, value, {}}; }
constexpr FieldValue price(Price value) { return {FieldValue::PRICE, value.tenths(), {}}; }
constexpr FieldValue hundredths(int64_t value) { return {FieldValue::HUNDREDTHS, value, {}}; }
constexpr FieldValue truth(bool value) { return {FieldValue::TRUTH, value ? 1 : 0, {}}; }
constexpr FieldValue dates(const RecordDate* first, int32_t count) {
  return {FieldValue::DATES, count, {}, first};
}
constexpr FieldValue none() { return {}; }

// A figure of the record dates, given where record dates are.
constexpr FieldValue if_held(const Calculation& c, FieldValue value) {
  return c.position.hold.record_date_count > 0 ? value : none();
}

// A field of a record: its name, and how its value is taken from the
// calculation.
struct Field {
  std::string_view name;
  FieldValue (*value)(const Calculation&);
};

using C = const Calculation&;

// Every field of a record, in order, for CSV and JSON alike: a new field is
// one line here.
constexpr Field FIELDS[] = {
    {"side", [](C c) { return text(c.position.side == SIDE_SELL ? "sell" : "buy"); }},
    {"open_trade_date", [](C c) { return date(c.position.open_trade_date); }},
    {"open_settle_date", [](C c) { return date(c.position.open_settle_date); }},
    {"close_trade_date", [](C c) { return date(c.position.close_trade_date); }},
    {"close_settle_date", [](C c) { return date(c.position.close_settle_date); }},
    {"open_price", [](C c) { return price(c.position.open_price); }},
    {"close_price", [](C c) { return price(c.position.close_price); }},
    {"shares", [](C c) { return number(c.position.shares); }},
    {"open_amount", [](C c) { return number(c.figures.open_amount); }},
    {"close_amount", [](C c) { return number(c.figures.close_amount); }},
    {"open_commission", [](C c) { return number(c.figures.open_commission); }},
    {"close_commission", [](C c) { return number(c.figures.close_commission); }},
    {"transaction_tax", [](C c) { return number(c.figures.transaction_tax); }},
    {"management_fee", [](C c) { return number(c.figures.management_fee); }},
    {"interest", [](C c) { return number(c.figures.interest); }},
    {"interest_days", [](C c) { return number(c.figures.interest_days); }},
    {"profit", [](C c) { return number(c.figures.profit); }},
    {"assessed_tax", [](C c) { return number(c.figures.assessed_tax); }},
    {"assessed_net_profit", [](C c) { return number(c.figures.assessed_net_profit); }},
    {"withholding_tax", [](C c) { return number(c.figures.withholding_tax); }},
    {"buy_side_cost", [](C c) { return number(c.figures.buy_side_cost); }},
    {"net_sale_proceeds", [](C c) { return number(c.figures.net_sale_proceeds); }},
    {"withholding_advantage",
     [](C c) {
       return c.figures.withholding_ahead ? number(c.figures.withholding_advantage) : none();
     }},
    {"break_even_price",
     [](C c) { return c.break_even.found ? price(c.break_even.price) : none(); }},
    {"rules", [](C c) { return text(c.rules->name); }},
    {"margin",
     [](C c) {
       return c.rules->margin.terms_named ? text(name_of(MARGIN_KINDS, c.position.margin)) : none();
     }},
    {"ticks",
     [](C c) {
       return c.rules->margin.terms_named ? text(name_of(TICK_TABLES, c.position.ticks)) : none();
     }},
    {"repayment_deadline", [](C c) { return c.last_day != 0 ? date(c.last_day) : none(); }},
    // The hold's figures, each where its inputs were given.
    {"record_dates",
     [](C c) {
       const HoldInputs& h = c.position.hold;
       return if_held(c, dates(h.record_dates, h.record_date_count));
     }},
    {"rights_held", [](C c) { return if_held(c, number(c.figures.rights_held)); }},
    {"dividend_adjustment", [](C c) { return if_held(c, number(c.figures.dividend_adjustment)); }},
    {"transfer_fee", [](C c) { return if_held(c, number(c.figures.transfer_fee)); }},
    {"premium_charge",
     [](C c) { return c.position.hold.premium_given ? number(c.figures.premium_charge) : none(); }},
    {"required_deposit",
     [](C c) { return c.account.deposit_given ? number(c.account.required_deposit) : none(); }},
    {"deposit_covers",
     [](C c) { return c.account.deposit_given ? truth(c.account.deposit_covers) : none(); }},
    {"maintenance_ratio",
     [](C c) {
       return c.account.deposit_given ? hundredths(c.account.maintenance_ratio) : none();
     }},
    {"margin_call_price",
     [](C c) {
       return c.account.deposit_given && c.account.margin_call_found
                  ? price(c.account.margin_call_price)
                  : none();
     }},
    {"withheld_tax",
     [](C c) { return c.account.ytd_given ? number(c.account.withheld_tax) : none(); }},
    {"cost_per_day",
     [](C c) {
       return c.account.cost_per_day_given ? hundredths(c.account.cost_per_day) : none();
     }},
};

std::string field_names() {
  std::string names;
  for (const Field& field : FIELDS) {
    if (!names.empty()) names.push_back(',');
    names.append(field.name);
  }
  return names;
}

}  // namespace

const std::string CSV_HEADER = field_names() + "\n";
const std::string BATCH_CSV_HEADER = "line," + field_names() + ",error\n";

namespace {

// The longest number written (a sign and 19 digits, or a price's 18 digits
// with its sign, point and tenth), and the longest text a field holds (a rule
// set's name, a side).
constexpr size_t MAX_NUMBER = 21;
constexpr size_t MAX_FIELD_TEXT = 20;

// A record's length, beyond its error: every field at its longest with its
// name and punctuation for JSON, and the line number before them.
constexpr size_t record_capacity() {
  size_t capacity = 64;
  for (const Field& field : FIELDS) capacity += field.name.size() + MAX_NUMBER + 8;
  // The one list of dates, each with its separator.
  return capacity + MAX_RECORD_DATES * 11;
}

// A record is written into a buffer of its bounded length, which goes onto
// the output whole. Each writer takes where to write and returns where the
// next text goes: the place stays in a register, where a member written
// through a char pointer would be read again after every character.
constexpr char PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Two digits of 0 to 99, a date's month or day.
char* put_pair(char* at, uint32_t value) {
  std::memcpy(at, PAIRS + value * 2, 2);
  return at + 2;
}

char* put_text(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// The two pairs of digits of a number below 10^4: the whole part of the
// number over 100, taken as a binary fraction with 32 bits after the point,
// and the whole part of that fraction's rest times 100. The scale, 2^32 / 100
// rounded up, errs by less than 10^4 * 0.04 / 2^32 < 10^-7, far from the
// 1/100 that would move a digit; the assertion below tries every number.
struct Pairs {
  uint32_t first;
  uint32_t second;
};
constexpr Pairs pairs_of(uint32_t four) {
  const uint64_t scaled = uint64_t{four} * ((uint64_t{1} << 32) / 100 + 1);
  return {static_cast<uint32_t>(scaled >> 32),
          static_cast<uint32_t>((scaled & 0xFFFF'FFFF) * 100 >> 32)};
}
constexpr bool pairs_are_exact() {
  for (uint32_t four = 0; four < 10'000; ++four) {
    if (pairs_of(four).first != four / 100 || pairs_of(four).second != four % 100) return false;
  }
  return true;
}
static_assert(pairs_are_exact());

// Four digits, leading zeros included.
[[gnu::always_inline]] inline char* put_four(char* at, uint32_t four) {
  const Pairs pairs = pairs_of(four);
  return put_pair(put_pair(at, pairs.first), pairs.second);
}

// One to four digits, without leading zeros.
[[gnu::always_inline]] inline char* put_up_to_four(char* at, uint32_t value) {
  if (value < 10) {
    *at = static_cast<char>('0' + value);
    return at + 1;
  }
  if (value < 100) return put_pair(at, value);
  const Pairs pairs = pairs_of(value);
  if (value < 1'000) {
    *at++ = static_cast<char>('0' + pairs.first);
  } else {
    at = put_pair(at, pairs.first);
  }
  return put_pair(at, pairs.second);
}

constexpr uint64_t EIGHT_DIGITS = 100'000'000;
char* put_wide_digits(char* at, uint64_t value);

// The decimal digits of a magnitude, four at a time from its last four.
[[gnu::always_inline]] inline char* put_digits(char* at, uint64_t value) {
  if (value >= EIGHT_DIGITS) return put_wide_digits(at, value);
  const auto small = static_cast<uint32_t>(value);
  if (small < 10'000) return put_up_to_four(at, small);
  return put_four(put_up_to_four(at, small / 10'000), small % 10'000);
}

// Rare (amounts of 10^8 yen and more): the digits before the last eight,
// then those eight.
[[gnu::noinline]] char* put_wide_digits(char* at, uint64_t value) {
  at = put_digits(at, value / EIGHT_DIGITS);
  const auto eight = static_cast<uint32_t>(value % EIGHT_DIGITS);
  return put_four(put_four(at, eight / 10'000), eight % 10'000);
}

char* put_number(char* at, int64_t value) {
  if (value < 0) *at++ = '-';
  return put_digits(at, value < 0 ? 0 - static_cast<uint64_t>(value) : value);
}

// A number of units of 10^-places as a whole number where it is one, and
// with all its decimal places where it is not: a price with its tenth
// (2592.5, 2592 where whole), hundredths with both digits (12.50).
char* put_fixed(char* at, int64_t value, int places) {
  const uint64_t scale = places == 1 ? 10 : 100;
  if (value < 0) *at++ = '-';
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : value;
  at = put_digits(at, magnitude / scale);
  const auto fraction = static_cast<uint32_t>(magnitude % scale);
  if (fraction == 0) return at;
  *at++ = '.';
  if (places == 1) {
    *at = static_cast<char>('0' + fraction);
    return at + 1;
  }
  return put_pair(at, fraction);
}

// Every date a position holds has four digits in its year.
char* put_date(char* at, Date date) {
  // No date of a position has another year: such a number is written as
  // it is.
  if (date < 10'000'000 || date > 99'999'999) return put_number(at, date);
  const auto digits = static_cast<uint32_t>(date);
  const Pairs month_day = pairs_of(digits % 10'000);
  at = put_four(at, digits / 10'000);
  *at++ = '-';
  at = put_pair(at, month_day.first);
  *at++ = '-';
  return put_pair(at, month_day.second);
}

// A field's value; text and dates in quotes for JSON, nothing as null.
// Inlined where the field is written, where its kind is known.
[[gnu::always_inline]] inline char* put_value(char* at, const FieldValue& value, bool json) {
  switch (value.kind) {
    case FieldValue::TEXT:
      if (json) *at++ = '"';
      at = put_text(at, value.text.substr(0, MAX_FIELD_TEXT));
      if (json) *at++ = '"';
      return at;
    case FieldValue::DATE:
      if (json) *at++ = '"';
      at = put_date(at, static_cast<Date>(value.number));
      if (json) *at++ = '"';
      return at;
    case FieldValue::NUMBER:
      return put_number(at, value.number);
    case FieldValue::PRICE:
      return put_fixed(at, value.number, 1);
    case FieldValue::HUNDREDTHS:
      return put_fixed(at, value.number, 2);
    case FieldValue::TRUTH:
      return put_text(at, value.number != 0 ? "true" : "false");
    case FieldValue::DATES:
      // Apart by ';', as a batch's cell gives them.
      if (json) *at++ = '"';
      for (int64_t i = 0; i < value.number; ++i) {
        if (i > 0) *at++ = ';';
        at = put_date(at, value.dates[i].date);
      }
      if (json) *at++ = '"';
      return at;
    case FieldValue::NONE:
      return json ? put_text(at, "null") : at;
  }
  return at;
}

// The buffer a record is written into.
struct RecordText {
  char text[record_capacity()];
  std::string_view up_to(const char* end) const { return {text, static_cast<size_t>(end - text)}; }
};

// Writes every field, or every field empty for a refused line, through one
// sink, so that CSV and JSON cannot differ in what they carry or in its order.
// The fields are written out one by one at compile time, so that each
// value's kind is known where it is written.
template <typename Sink, size_t... I>
[[gnu::always_inline]] inline void each_field(const Calculation* c, Sink& sink,
                                              std::index_sequence<I...>) {
  if (c == nullptr) {
    (sink.put(FIELDS[I].name, none()), ...);
  } else {
    (sink.put(FIELDS[I].name, FIELDS[I].value(*c)), ...);
  }
}

template <typename Sink>
[[gnu::always_inline]] inline void each_field(const Calculation* c, Sink& sink) {
  each_field(c, sink, std::make_index_sequence<std::size(FIELDS)>());
}

// Each sink holds where the next field goes.
class CsvSink {
 public:
  // The fields follow what the record already holds: nothing, or "N,".
  explicit CsvSink(char* at) : at(at) {}
  [[gnu::always_inline]] void put(std::string_view, const FieldValue& value) {
    if (started_) *at++ = ',';
    started_ = true;
    at = put_value(at, value, false);
  }
  char* at;

 private:
  bool started_ = false;
};

class JsonSink {
 public:
  // The fields follow what the record already holds: "{" or "{"line":N".
  JsonSink(char* at, bool first) : at(at), first_(first) {}
  [[gnu::always_inline]] void put(std::string_view name, const FieldValue& value) {
    if (!first_) *at++ = ',';
    first_ = false;
    *at++ = '"';
    at = put_text(at, name);
    at = put_text(at, "\":");
    at = put_value(at, value, true);
  }
  char* at;

 private:
  bool first_;
};

bool needs_csv_quotes(std::string_view text) { return text.find_first_of(",\"\r\n") != text.npos; }

void append_csv_text(std::string& out, std::string_view text) {
  if (!needs_csv_quotes(text)) {
    out.append(text);
    return;
  }
  out.push_back('"');
  for (const char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

// The text is already free of control characters (see shown_value).
void append_json_text(std::string& out, std::string_view text) {
  out.push_back('"');
  for (const char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
}

// Bytes of the UTF-8 character starting at text[i], or 0 if it is malformed
// or a control character (C0, DEL or C1).
size_t printable_length(std::string_view text, size_t i) {
  const Utf8Character character = decode_utf8(text.substr(i));
  const bool printable = character.length == 1 ? character.code >= 0x20 && character.code < 0x7F
                                               : character.well_formed && character.code >= 0xA0;
  return printable ? character.length : 0;
}

}  // namespace

std::string shown_value(std::string_view value) {
  constexpr size_t MAX_SHOWN = 40;
  std::string shown;
  size_t i = 0;
  while (i < value.size() && i < MAX_SHOWN) {
    const size_t length = printable_length(value, i);
    if (length == 0) {
      static const char HEX[] = "0123456789abcdef";
      const auto byte = static_cast<unsigned char>(value[i]);
      shown += "\\x";
      shown += HEX[byte >> 4];
      shown += HEX[byte & 0xFu];
      ++i;
    } else {
      shown.append(value.substr(i, length));
      i += length;
    }
  }
  if (i < value.size()) shown += "...";
  return shown;
}

void append_csv_record(std::string& out, const Calculation& calculation) {
  RecordText record;
  CsvSink sink(record.text);
  each_field(&calculation, sink);
  *sink.at++ = '\n';
  out.append(record.up_to(sink.at));
}

void append_json_record(std::string& out, const Calculation& calculation) {
  RecordText record;
  record.text[0] = '{';
  JsonSink sink(record.text + 1, true);
  each_field(&calculation, sink);
  out.append(record.up_to(put_text(sink.at, "}\n")));
}

void append_batch_csv_record(std::string& out, int64_t line, const Calculation* calculation,
                             std::string_view error) {
  RecordText record;
  char* at = put_number(record.text, line);
  *at++ = ',';
  CsvSink sink(at);
  each_field(calculation, sink);
  at = sink.at;
  *at++ = ',';
  // The error is the one part of unbounded length; a computed line has none,
  // and its record goes onto the output in one piece.
  if (error.empty()) {
    *at++ = '\n';
    out.append(record.up_to(at));
    return;
  }
  out.append(record.up_to(at));
  append_csv_text(out, error);
  out.push_back('\n');
}

void append_batch_json_record(std::string& out, int64_t line, const Calculation* calculation,
                              std::string_view error) {
  RecordText record;
  JsonSink sink(put_number(put_text(record.text, "{\"line\":"), line), false);
  each_field(calculation, sink);
  char* const at = put_text(sink.at, ",\"error\":");
  if (error.empty()) {
    out.append(record.up_to(put_text(at, "null}\n")));
    return;
  }
  out.append(record.up_to(at));
  append_json_text(out, error);
  out.append("}\n");
}
