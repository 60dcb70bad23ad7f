#include "terminal/key_decoder.h"

#include <array>

#include "terminal/utf8.h"

namespace {

constexpr char ESC = '\033';
// Longer than any sequence in the key table.
constexpr size_t MAX_HELD_BYTES = 32;

struct KeyName {
  std::string_view sequence;
  KeyCode key;
};

// Every sequence the program gives a meaning to; a new terminal's key is one more line.
constexpr std::array KEY_TABLE{
    KeyName{"\r", KEY_ENTER},        KeyName{"\n", KEY_ENTER},
    KeyName{"\033OM", KEY_ENTER},  // keypad Enter, application mode
    KeyName{"\x7f", KEY_BACKSPACE},  KeyName{"\b", KEY_BACKSPACE},
    KeyName{"\033[A", KEY_UP},       KeyName{"\033OA", KEY_UP},
    KeyName{"\033[H", KEY_HOME},     KeyName{"\033[1~", KEY_HOME},
    KeyName{"\033[7~", KEY_HOME},    KeyName{"\033OH", KEY_HOME},
    KeyName{"\033OP", KEY_HELP},      // F1
    KeyName{"\033[11~", KEY_HELP},    // F1, older xterm and rxvt
    KeyName{"\033[[A", KEY_HELP},     // F1, Linux console
    KeyName{"\033[28~", KEY_HELP},    // Help, VT220
    KeyName{"\x0c", KEY_REDRAW},      // Ctrl-L
    KeyName{"\t", KEY_TAB},           // Tab
    KeyName{"\033Op", KeyCode{'0'}},  // keypad digits, application mode
    KeyName{"\033Oq", KeyCode{'1'}}, KeyName{"\033Or", KeyCode{'2'}},
    KeyName{"\033Os", KeyCode{'3'}}, KeyName{"\033Ot", KeyCode{'4'}},
    KeyName{"\033Ou", KeyCode{'5'}}, KeyName{"\033Ov", KeyCode{'6'}},
    KeyName{"\033Ow", KeyCode{'7'}}, KeyName{"\033Ox", KeyCode{'8'}},
    KeyName{"\033Oy", KeyCode{'9'}}, KeyName{"\033On", KeyCode{'.'}},  // keypad point
};

constexpr bool in_range(unsigned char byte, unsigned low, unsigned high) {
  return byte >= low && byte <= high;
}

// Length of the key that starts the bytes, or 0 while it is unfinished. A byte
// that cannot continue a sequence ends it just before that byte, so that the
// byte starts the next key.
size_t key_length(std::string_view bytes, bool alt_allowed = true);

// A character whole, an ill-formed sequence as far as it was well-formed.
size_t utf8_length(std::string_view bytes) {
  const Utf8Character character = decode_utf8(bytes);
  return character.cut_short ? 0 : character.length;
}

// bytes starts with ESC [.
size_t csi_length(std::string_view bytes) {
  size_t i = 2;
  if (i == bytes.size()) return 0;
  if (bytes[i] == '[') {  // Linux console function key: one more byte
    return i + 1 < bytes.size() ? i + 2 : 0;
  }
  if (bytes[i] == 'M') {  // X10 mouse report: button, column, row as raw bytes
    return i + 3 < bytes.size() ? i + 4 : 0;
  }
  // Parameter and intermediate bytes, even out of their proper order: a
  // malformed sequence still runs to its final byte, so none of its digits
  // reach a field.
  while (i < bytes.size() && in_range(static_cast<unsigned char>(bytes[i]), 0x20, 0x3F)) ++i;
  if (i == bytes.size()) return 0;
  return in_range(static_cast<unsigned char>(bytes[i]), 0x40, 0x7E) ? i + 1 : i;
}

// bytes starts with ESC O.
size_t ss3_length(std::string_view bytes) {
  size_t i = 2;
  // Some terminals put a modifier parameter between SS3 and the final byte.
  while (i < bytes.size() && in_range(static_cast<unsigned char>(bytes[i]), 0x30, 0x3F)) ++i;
  if (i == bytes.size()) return 0;
  return in_range(static_cast<unsigned char>(bytes[i]), 0x20, 0x7E) ? i + 1 : i;
}

// The introducers of the control strings: OSC (ESC ]), DCS (ESC P), APC
// (ESC _), PM (ESC ^) and SOS (ESC X). A terminal sends them as answers, to a
// colour query for one.
bool starts_string(char byte) {
  return byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X';
}

// bytes starts with a string's introducer. The string runs to BEL or to ST
// (ESC \); an ESC before any other byte cuts it short and starts the next key.
size_t string_length(std::string_view bytes) {
  for (size_t i = 2; i < bytes.size(); ++i) {
    if (bytes[i] == '\a') return i + 1;
    if (bytes[i] != ESC) continue;
    if (i + 1 == bytes.size()) return 0;
    return bytes[i + 1] == '\\' ? i + 2 : i;
  }
  return 0;
}

size_t key_length(std::string_view bytes, bool alt_allowed) {
  // Most keys are one ASCII byte: a digit, RETURN.
  if (static_cast<unsigned char>(bytes[0]) < 0x80 && bytes[0] != ESC) return 1;
  if (bytes[0] != ESC) return utf8_length(bytes);
  if (bytes.size() == 1) return 0;
  if (bytes[1] == '[') return csi_length(bytes);
  if (bytes[1] == 'O') return ss3_length(bytes);
  if (starts_string(bytes[1])) return string_length(bytes);
  // ESC before a whole key, itself perhaps a sequence: the key with Alt. Only
  // one Alt is taken, so a run of ESCs is read two at a time rather than held
  // (and searched) whole.
  if (bytes[1] == ESC && !alt_allowed) return 1;
  const size_t rest = key_length(bytes.substr(1), false);
  return rest == 0 ? 0 : rest + 1;
}

// A printable character is itself, without a search of the table, which
// names none.
constexpr bool names_printable() {
  for (const KeyName& name : KEY_TABLE) {
    if (name.sequence.size() == 1 &&
        in_range(static_cast<unsigned char>(name.sequence[0]), 0x20, 0x7E)) {
      return true;
    }
  }
  return false;
}
static_assert(!names_printable());

KeyCode key_for(std::string_view sequence) {
  if (sequence.size() == 1 && in_range(static_cast<unsigned char>(sequence[0]), 0x20, 0x7E)) {
    return static_cast<KeyCode>(static_cast<unsigned char>(sequence[0]));
  }
  for (const KeyName& name : KEY_TABLE) {
    if (name.sequence == sequence) return name.key;
  }
  return KEY_OTHER;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
  pending_.append(bytes);
  decode_pending();
}

std::optional<KeyCode> KeyDecoder::next_key() {
  if (keys_.empty()) return std::nullopt;
  const KeyCode key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::timeout() {
  if (pending_.empty()) return;
  keys_.push_back(pending_.size() == 1 && pending_[0] == ESC ? KEY_ESC : KEY_OTHER);
  pending_.clear();
}

void KeyDecoder::decode_pending() {
  size_t start = 0;
  while (start < pending_.size()) {
    const std::string_view rest = std::string_view(pending_).substr(start);
    const size_t length = key_length(rest);
    if (length == 0) break;
    keys_.push_back(key_for(rest.substr(0, length)));
    start += length;
  }
  pending_.erase(0, start);
  // An unfinished sequence that runs on and on (a flood of parameter bytes)
  // is held by its start and its last byte only: that is all that decides
  // what the next byte does, and the held bytes stay few however long it runs.
  if (pending_.size() > MAX_HELD_BYTES) {
    pending_.erase(MAX_HELD_BYTES / 2, pending_.size() - MAX_HELD_BYTES / 2 - 1);
  }
}
