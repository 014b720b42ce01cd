// ASCII-only helpers for protocol text (header names, URL schemes, markers): case
// folding that touches only the letters A to Z, and trimming of ASCII blanks. Bytes
// from 0x80 are never changed, so UTF-8 text passes through intact.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace text {

constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool ascii_iequal_char(char a, char b) { return ascii_lower(a) == ascii_lower(b); }

// The value of a hexadecimal digit (0-9, a-f, A-F); -1 for any other character. Takes
// bytes and UTF-16 units alike.
constexpr int hex_digit_value(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  return -1;
}

// s with A to Z made lower case.
inline std::string ascii_lowercase(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), ascii_lower);
  return out;
}

// True when a and b are equal, ignoring ASCII case.
constexpr bool ascii_iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), ascii_iequal_char);
}

constexpr bool ascii_istarts_with(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && ascii_iequals(s.substr(0, prefix.size()), prefix);
}

// Position of the first occurrence of `needle` at or after `from`, ignoring ASCII case;
// npos when there is none. An empty needle is found at `from` (when from <= size).
constexpr std::size_t ascii_ifind(std::string_view haystack, std::string_view needle, std::size_t from = 0) {
  if (from > haystack.size()) return std::string_view::npos;
  const auto it = std::search(haystack.begin() + static_cast<std::ptrdiff_t>(from), haystack.end(), needle.begin(),
                              needle.end(), ascii_iequal_char);
  return it == haystack.end() && !needle.empty() ? std::string_view::npos
                                                  : static_cast<std::size_t>(it - haystack.begin());
}

constexpr bool ascii_icontains(std::string_view haystack, std::string_view needle) {
  return ascii_ifind(haystack, needle) != std::string_view::npos;
}

// s without the blanks and tabs at both ends.
constexpr std::string_view trim_blanks(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// s without the ASCII white space (blank, tab, CR, LF) at both ends.
constexpr std::string_view trim_ascii_space(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Appends "%" and the byte's two upper-case hexadecimal digits.
inline void append_percent_escape(std::string& out, unsigned char byte) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  out += '%';
  out += HEX[byte >> 4];
  out += HEX[byte & 0xF];
}

// The URL with the bytes it may not hold raw as "%HH": blank, control bytes, bytes from
// 0x7F, the characters " < > \ ^ ` { | } and a "%" that starts no "%XX" escape. Every
// other byte, an escape "%XX" included, stays as it stands, so an address already
// encoded comes out the same.
inline std::string percent_encode_unsafe(std::string_view url) {
  constexpr std::string_view UNSAFE = "\"<>\\^`{|}";
  std::string out;
  out.reserve(url.size());
  for (std::size_t i = 0; i < url.size(); ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    const bool escape = c == '%' && i + 2 < url.size() && hex_digit_value(url[i + 1]) >= 0 &&
                        hex_digit_value(url[i + 2]) >= 0;
    if (c <= 0x20 || c >= 0x7F || UNSAFE.find(url[i]) != std::string_view::npos || (c == '%' && !escape)) {
      append_percent_escape(out, c);
    } else {
      out += url[i];
    }
  }
  return out;
}

}  // namespace text
