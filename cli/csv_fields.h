// A batch line's CSV fields: commas separate them, a field may be quoted
// ("1,000"), a doubled quote in it stands for one, and spaces and tabs
// around a field are not part of it.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace csv_bytes {

constexpr uint64_t ONES = 0x0101'0101'0101'0101;
constexpr uint64_t TOPS = ONES * 0x80;

// The top bit of each byte of the word that is below the limit (1 to 0x80),
// every other bit clear. A byte's low seven bits with 0x80 less the limit
// added reach the top bit where they are at least the limit, and a byte
// whose top bit is set is at least any limit; no sum carries into the next
// byte, so each byte is told exactly.
constexpr uint64_t below(uint64_t word, unsigned limit) {
  return ~(((word & ~TOPS) + ONES * (0x80 - limit)) | word) & TOPS;
}

// The top bit of each byte of the word that is c.
constexpr uint64_t equal(uint64_t word, char c) {
  return below(word ^ ONES * static_cast<unsigned char>(c), 1);
}

// The eight bytes at `at`, the first lowest.
inline uint64_t word_at(const char* at) {
  uint64_t word;
  std::memcpy(&word, at, 8);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The last `left` (1 to 7) bytes of a line of `size` bytes, the first
// lowest, zeros above them. A line of eight bytes or more gives its last
// eight, shifted down; a shorter one is copied byte by byte. Nothing outside
// the line is read.
inline uint64_t tail_at(const char* line, size_t size, size_t left) {
  if (size >= 8) return word_at(line + size - 8) >> (8 * (8 - left));
  uint64_t word = 0;
  for (size_t k = 0; k < left; ++k) {
    word |= uint64_t{static_cast<unsigned char>(line[size - left + k])} << (8 * k);
  }
  return word;
}

}  // namespace csv_bytes

// Splits a line that has nothing to trim or unquote, eight bytes at a time:
// its fields are what lies between its commas. Hands each field to
// take(index, field) and returns the number of fields. Returns -1 for a
// line with a byte at or below the quote ('"': a control such as a tab, a
// space, '!' or a quote), which split_csv_fields reads; the fields it
// handed on before it came to that byte's word are the ones
// split_csv_fields gives there too.
template <typename Take>
int split_plain_fields(std::string_view line, Take take) {
  using namespace csv_bytes;
  const char* const data = line.data();
  const size_t size = line.size();
  int count = 0;
  const char* start = data;  // of the field being read
  // The fields that end in the word of the bytes at `at`, where `unused`
  // of its top bytes are not the line's.
  const auto take_fields = [&](uint64_t word, const char* at, size_t unused) {
    if ((below(word, '"' + 1) & TOPS >> (8 * unused)) != 0) return false;
    for (uint64_t commas = equal(word, ','); commas != 0; commas &= commas - 1) {
      const char* const end = at + std::countr_zero(commas) / 8;
      take(count++, std::string_view(start, static_cast<size_t>(end - start)));
      start = end + 1;
    }
    return true;
  };
  size_t at = 0;
  for (; size - at >= 8; at += 8) {
    if (!take_fields(word_at(data + at), data + at, 0)) return -1;
  }
  if (at < size) {
    const size_t left = size - at;
    if (!take_fields(tail_at(data, size, left), data + at, 8 - left)) return -1;
  }
  take(count, std::string_view(start, static_cast<size_t>(data + size - start)));
  return count + 1;
}

// A blank around a field: a space or a tab. Most characters are above both,
// and one comparison tells them.
inline bool csv_blank(char c) {
  return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || c == '\t');
}

// Splits any line into its fields and hands each to take(index, field); a
// quoted field with doubled quotes among the first N is unquoted into
// unquoted[index] (past them, which no line keeps, it is handed on as it
// stands between its quotes). Returns the number of fields found (counting on past N),
// or -1 for a quote that does not close or is followed by something other
// than a comma.
template <size_t N, typename Take>
int split_csv_fields(std::string_view line, std::string (&unquoted)[N], Take take) {
  constexpr int most = static_cast<int>(N);
  const char* at = line.data();
  const char* const end = at + line.size();
  int count = 0;
  while (true) {
    while (at < end && csv_blank(*at)) ++at;
    std::string_view field;
    if (at < end && *at == '"') {
      const std::string_view rest(at, static_cast<size_t>(end - at));
      size_t j = 1;
      bool doubled = false;
      while (true) {
        const size_t quote = rest.find('"', j);
        if (quote == rest.npos) return -1;
        if (quote + 1 < rest.size() && rest[quote + 1] == '"') {
          doubled = true;
          j = quote + 2;
          continue;
        }
        field = rest.substr(1, quote - 1);
        at += quote + 1;
        break;
      }
      if (doubled && count < most) {
        std::string& plain = unquoted[count];
        plain.clear();
        for (size_t k = 0; k < field.size(); ++k) {
          plain.push_back(field[k]);
          if (field[k] == '"') ++k;
        }
        field = plain;
      }
      while (at < end && csv_blank(*at)) ++at;
      if (at < end && *at != ',') return -1;
    } else {
      // Fields are short: an inline search (unrolled by the library) beats
      // a search call for each.
      const char* const start = at;
      at = std::find(at, end, ',');
      const char* last = at;
      while (last > start && csv_blank(last[-1])) --last;
      field = std::string_view(start, static_cast<size_t>(last - start));
    }
    take(count, field);
    ++count;
    if (at == end) return count;
    ++at;  // the comma
  }
}

// Splits a line as split_csv_fields does, a line with nothing to trim or
// unquote by split_plain_fields, which gives it the same fields. Each field
// is handed on at least once, in order, any handed on again the same.
template <size_t N, typename Take>
int split_fields(std::string_view line, std::string (&unquoted)[N], Take take) {
  const int plain = split_plain_fields(line, take);
  return plain >= 0 ? plain : split_csv_fields(line, unquoted, take);
}
