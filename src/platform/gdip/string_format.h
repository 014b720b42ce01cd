// String formats: how text is laid out in a rectangle (flags, alignment, trimming,
// hotkey prefix, tab stops, digit substitution, measurable character ranges).
#pragma once

#include "platform/gdip/types.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace gdip {

enum class StringFormatFlags : int {
  None = 0,
  DirectionRightToLeft = 0x1,
  DirectionVertical = 0x2,  // kept; text is laid out horizontally
  NoFitBlackBox = 0x4,      // kept; glyph overhang is never cut apart from the clip
  DisplayFormatControl = 0x20,
  NoFontFallback = 0x400,  // kept; the faces a family's aliases name always serve it
  MeasureTrailingSpaces = 0x800,
  NoWrap = 0x1000,
  LineLimit = 0x2000,
  NoClip = 0x4000,
};

constexpr StringFormatFlags operator|(StringFormatFlags a, StringFormatFlags b) {
  return static_cast<StringFormatFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool has_flag(StringFormatFlags flags, StringFormatFlags bit) {
  return (static_cast<int>(flags) & static_cast<int>(bit)) != 0;
}

enum class StringAlignment : int { Near = 0, Center = 1, Far = 2 };

enum class StringTrimming : int {
  None = 0,
  Character = 1,
  Word = 2,
  EllipsisCharacter = 3,
  EllipsisWord = 4,
  EllipsisPath = 5,
};

// How "&" in a text is treated: None draws it; Show underlines the character after it
// and Hide drops it, and under both "&&" is one literal "&".
enum class HotkeyPrefix : int { None = 0, Show = 1, Hide = 2 };

enum class StringDigitSubstitute : int { User = 0, None = 1, National = 2, Traditional = 3 };

// A run of UTF-16 units of a text: first, and length (negative: the units before first).
struct CharacterRange {
  int first = 0;
  int length = 0;
  bool operator==(const CharacterRange&) const = default;
};

// At most this many measurable character ranges per format.
constexpr int MAX_CHARACTER_RANGES = 32;

class StringFormat {
 public:
  StringFormat() = default;
  StringFormat(const StringFormat&) = delete;
  StringFormat& operator=(const StringFormat&) = delete;

  std::unique_ptr<StringFormat> clone() const;

  StringFormatFlags flags = StringFormatFlags::None;
  std::uint16_t language = 0;
  StringAlignment alignment = StringAlignment::Near;
  StringAlignment line_alignment = StringAlignment::Near;
  StringTrimming trimming = StringTrimming::Character;
  HotkeyPrefix hotkey_prefix = HotkeyPrefix::None;
  float first_tab_offset = 0;
  std::vector<float> tab_stops;  // distances, each from the stop before it
  std::uint16_t digit_language = 0;
  StringDigitSubstitute digit_substitute = StringDigitSubstitute::User;
  std::vector<CharacterRange> character_ranges;
};

// A new format with these flags, near alignment, character trimming, no hotkey prefix.
Status create_string_format(StringFormatFlags flags, std::uint16_t language, std::unique_ptr<StringFormat>& out);
// The generic formats, each a new format the caller owns: the default one (as a new
// format without flags) and the typographic one (LineLimit | NoClip | NoFitBlackBox,
// no trimming).
Status string_format_get_generic_default(std::unique_ptr<StringFormat>& out);
Status string_format_get_generic_typographic(std::unique_ptr<StringFormat>& out);
Status clone_string_format(const StringFormat& format, std::unique_ptr<StringFormat>& out);
// Releases the format and empties the variable.
Status delete_string_format(std::unique_ptr<StringFormat>& format);

// Replaces all flags.
Status set_string_format_flags(StringFormat& format, StringFormatFlags flags);
Status get_string_format_flags(const StringFormat& format, StringFormatFlags& flags);
// Values outside the enumeration are an InvalidParameter and change nothing.
Status set_string_format_align(StringFormat& format, StringAlignment alignment);
Status get_string_format_align(const StringFormat& format, StringAlignment& alignment);
Status set_string_format_line_align(StringFormat& format, StringAlignment alignment);
Status get_string_format_line_align(const StringFormat& format, StringAlignment& alignment);
Status set_string_format_trimming(StringFormat& format, StringTrimming trimming);
Status get_string_format_trimming(const StringFormat& format, StringTrimming& trimming);
Status set_string_format_hotkey_prefix(StringFormat& format, HotkeyPrefix prefix);
Status get_string_format_hotkey_prefix(const StringFormat& format, HotkeyPrefix& prefix);
// Tab stops: the first lies first_tab_offset + tab_stops[0] from the line's start,
// each next one its distance further; past the last, stops repeat at the last
// distance. Non-finite or negative values are an InvalidParameter.
Status set_string_format_tab_stops(StringFormat& format, float first_tab_offset, std::span<const float> tab_stops);
Status get_string_format_tab_stop_count(const StringFormat& format, int& count);
// Writes the first count stops (count > the stops is an InvalidParameter).
Status get_string_format_tab_stops(const StringFormat& format, int count, float& first_tab_offset, float* tab_stops);
// Kept and reported; digits are drawn as they are.
Status set_string_format_digit_substitution(StringFormat& format, std::uint16_t language,
                                            StringDigitSubstitute substitute);
Status get_string_format_digit_substitution(const StringFormat& format, std::uint16_t* language,
                                            StringDigitSubstitute* substitute);
// More than MAX_CHARACTER_RANGES ranges is a ValueOverflow and changes nothing.
Status set_string_format_measurable_character_ranges(StringFormat& format, std::span<const CharacterRange> ranges);
Status get_string_format_measurable_character_range_count(const StringFormat& format, int& count);

}  // namespace gdip
