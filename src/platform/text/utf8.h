// UTF-8 text: stepping over characters, validating and repairing, and converting
// positions between bytes, characters and UTF-16 units.
//
// Text inside the program is UTF-8; positions and lengths count bytes. A character is
// one well-formed sequence of 1 to 4 bytes. An ill-formed stretch is cut into the
// pieces the Unicode standard recommends (its "maximal subparts", at most 3 bytes):
// each piece counts as one character here and becomes one U+FFFD when the text is
// repaired, so stepping, counting and repairing always agree, and a well-formed
// character is never split.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// U+FFFD, what an invalid byte becomes.
inline constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

// Bytes of the character starting at pos (1 to 4); 0 when pos is at or past the end.
std::size_t char_length(std::string_view s, std::size_t pos);

// The code point of the character starting at pos; U+FFFD for an ill-formed piece,
// 0 at or past the end.
char32_t decode_char(std::string_view s, std::size_t pos);

// Appends the UTF-8 bytes of the code point; a surrogate or a value above U+10FFFF,
// which no UTF-8 text holds, is appended as U+FFFD.
void append_char(std::string& out, char32_t cp);

// True where a character starts, and at the end of the text; false past the end.
bool is_char_boundary(std::string_view s, std::size_t pos);

// The first boundary after pos (pos may be inside a character); s.size() at the end.
std::size_t next_char_boundary(std::string_view s, std::size_t pos);

// The last boundary before pos (pos is clamped to the end); 0 at the start.
std::size_t previous_char_boundary(std::string_view s, std::size_t pos);

// True when s is well-formed UTF-8. With allow_cut_end, a last character cut off by
// the end of s (a well-formed beginning of a sequence) is accepted too.
bool is_utf8(std::string_view s, bool allow_cut_end = false);

// s with every ill-formed piece replaced by U+FFFD; well-formed text is returned as is.
std::string sanitize_utf8(std::string_view s);

// Number of characters in s.
std::size_t char_count(std::string_view s);

// Bytes taken by the first count characters: 0 when count <= 0, s.size() when the
// text has fewer characters.
std::size_t char_index_to_byte_offset(std::string_view s, std::ptrdiff_t count);

// Number of characters that end at or before offset (an offset inside a character
// rounds down to that character's start).
std::size_t byte_offset_to_char_index(std::string_view s, std::size_t offset);

// Length of s in UTF-16 code units: a 4-byte character takes two, any other one.
std::size_t utf16_length(std::string_view s);

// Byte offset of UTF-16 unit `index`: 0 when index <= 0, s.size() past the end; an
// index between the two units of a surrogate pair rounds down to the character's start.
std::size_t utf16_index_to_byte_offset(std::string_view s, std::ptrdiff_t index);

// UTF-16 units of the characters that end at or before offset.
std::size_t byte_offset_to_utf16_index(std::string_view s, std::size_t offset);

}  // namespace text
