#include "platform/text/utf8.h"

#include <algorithm>

namespace text {
namespace {

struct Sequence {
  std::size_t length;  // bytes of the character (or of the ill-formed piece)
  bool valid;
};

bool in_range(unsigned char b, unsigned char lo, unsigned char hi) { return b >= lo && b <= hi; }

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Reads the sequence at pos (pos < s.size()). The allowed range of the second byte
// depends on the lead byte (no overlong forms, no surrogates, nothing above U+10FFFF);
// later bytes are continuation bytes. An ill-formed piece ends before the first byte
// that cannot continue it, and is at least one byte long.
Sequence scan(std::string_view s, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  if (lead < 0x80) return {1, true};
  std::size_t trail = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (in_range(lead, 0xC2, 0xDF)) {
    trail = 1;
  } else if (in_range(lead, 0xE0, 0xEF)) {
    trail = 2;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (in_range(lead, 0xF0, 0xF4)) {
    trail = 3;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return {1, false};
  }
  std::size_t length = 1;
  for (std::size_t i = 1; i <= trail; ++i) {
    if (pos + i >= s.size()) return {length, false};
    const auto b = static_cast<unsigned char>(s[pos + i]);
    const bool ok = i == 1 ? in_range(b, lo, hi) : is_continuation(b);
    if (!ok) return {length, false};
    ++length;
  }
  return {length, true};
}

// UTF-16 units of a character of the given byte length: only a 4-byte one needs a pair.
std::size_t utf16_units(std::size_t length) { return length == 4 ? 2 : 1; }

}  // namespace

std::size_t char_length(std::string_view s, std::size_t pos) {
  return pos < s.size() ? scan(s, pos).length : 0;
}

char32_t decode_char(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) return 0;
  const Sequence sequence = scan(s, pos);
  if (!sequence.valid) return 0xFFFD;
  const auto lead = static_cast<unsigned char>(s[pos]);
  if (sequence.length == 1) return lead;
  char32_t cp = lead & (0x7F >> sequence.length);
  for (std::size_t k = 1; k < sequence.length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[pos + k]) & 0x3F);
  return cp;
}

void append_char(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool is_char_boundary(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) return pos == s.size();
  if (!is_continuation(static_cast<unsigned char>(s[pos]))) return true;
  // Any piece starts with a non-continuation byte except a lone continuation byte, and
  // spans at most 4 bytes. pos is inside a character only when the nearest
  // non-continuation byte before it starts a piece that reaches past pos.
  const std::size_t first = pos >= 3 ? pos - 3 : 0;
  for (std::size_t start = pos; start-- > first;) {
    if (!is_continuation(static_cast<unsigned char>(s[start]))) {
      return start + scan(s, start).length <= pos;
    }
  }
  return true;
}

std::size_t next_char_boundary(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) return s.size();
  do {
    ++pos;
  } while (pos < s.size() && !is_char_boundary(s, pos));
  return pos;
}

std::size_t previous_char_boundary(std::string_view s, std::size_t pos) {
  pos = std::min(pos, s.size());
  while (pos > 0) {
    --pos;
    if (is_char_boundary(s, pos)) return pos;
  }
  return 0;
}

bool is_utf8(std::string_view s, bool allow_cut_end) {
  for (std::size_t pos = 0; pos < s.size();) {
    const Sequence seq = scan(s, pos);
    if (!seq.valid) {
      // A piece that runs to the end and starts with a lead byte is a cut-off character.
      const bool cut = pos + seq.length == s.size() &&
                       in_range(static_cast<unsigned char>(s[pos]), 0xC2, 0xF4);
      return allow_cut_end && cut;
    }
    pos += seq.length;
  }
  return true;
}

std::string sanitize_utf8(std::string_view s) {
  if (is_utf8(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 8);
  for (std::size_t pos = 0; pos < s.size();) {
    const Sequence seq = scan(s, pos);
    if (seq.valid) {
      out.append(s.substr(pos, seq.length));
    } else {
      out.append(REPLACEMENT_CHARACTER);
    }
    pos += seq.length;
  }
  return out;
}

std::size_t char_count(std::string_view s) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < s.size(); pos += scan(s, pos).length) ++count;
  return count;
}

std::size_t char_index_to_byte_offset(std::string_view s, std::ptrdiff_t count) {
  std::size_t pos = 0;
  for (; count > 0 && pos < s.size(); --count) pos += scan(s, pos).length;
  return pos;
}

std::size_t byte_offset_to_char_index(std::string_view s, std::size_t offset) {
  std::size_t index = 0;
  for (std::size_t pos = 0; pos < s.size();) {
    pos += scan(s, pos).length;
    if (pos > offset) break;
    ++index;
  }
  return index;
}

std::size_t utf16_length(std::string_view s) {
  std::size_t units = 0;
  for (std::size_t pos = 0; pos < s.size();) {
    const std::size_t length = scan(s, pos).length;
    units += utf16_units(length);
    pos += length;
  }
  return units;
}

std::size_t utf16_index_to_byte_offset(std::string_view s, std::ptrdiff_t index) {
  std::size_t pos = 0;
  std::size_t units = 0;
  while (pos < s.size()) {
    const std::size_t length = scan(s, pos).length;
    const std::size_t next_units = units + utf16_units(length);
    if (index < 0 || next_units > static_cast<std::size_t>(index)) break;
    units = next_units;
    pos += length;
  }
  return pos;
}

std::size_t byte_offset_to_utf16_index(std::string_view s, std::size_t offset) {
  std::size_t units = 0;
  for (std::size_t pos = 0; pos < s.size();) {
    const std::size_t length = scan(s, pos).length;
    pos += length;
    if (pos > offset) break;
    units += utf16_units(length);
  }
  return units;
}

}  // namespace text
