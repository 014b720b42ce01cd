// What the desktop lyrics' LRC parser and the lyrics panel's share: reading the numbers
// of tags (the minutes, seconds and fraction of a time tag "[mm:ss.ff]", the
// milliseconds of an offset tag "[offset:-300]") and the limits that keep a file from
// a lyrics site from costing more than its size.
//
// Each reader takes what it reads off the front of its text. Only ASCII digits are
// read; a number stops growing at its limit, so no count of digits overflows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lyrics {

// A parser keeps no more lines than this (the lines of a song number a few hundred):
// every time tag of a line makes a line of its own, so without a limit a file of
// nothing but tags would cost far more than its size.
inline constexpr std::size_t MAX_LYRIC_LINES = 100000;

// A line's text is cut to at most this many bytes, at a character boundary. No line
// this long fits on the screen, and the lines are laid out and drawn whole.
inline constexpr std::size_t MAX_LYRIC_TEXT_BYTES = 1024;

// The UTF-8 text cut to MAX_LYRIC_TEXT_BYTES without splitting a character.
std::string_view cut_lyric_text(std::string_view text);

// Skips the blanks and tabs the text starts with.
void skip_blanks(std::string_view& text);

// The sign the text starts with: -1 after a "-", 1 after a "+" or when there is none.
int take_sign(std::string_view& text);

// The leading decimal digits as a number, at most limit; 0 when there is no digit.
std::int64_t take_number(std::string_view& text, std::int64_t limit);

// The digits of a fraction of a second (what follows the point) in milliseconds, read
// by their count: "5" is 500, "34" 340, "345" 345; digits beyond the third are taken
// and dropped.
std::int64_t take_fraction_ms(std::string_view& text);

}  // namespace lyrics
