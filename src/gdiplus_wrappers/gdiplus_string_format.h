// A string format: how text is laid out in its rectangle (flags, alignment, trimming,
// hotkey prefix, tab stops, digit substitution, measurable character ranges).
//
// Operations follow the shapes of gdiplus_object.h. The generic formats are held as
// formats of the wrapper's own, so releasing one never touches a format shared with
// anybody else.
#pragma once

#include "gdiplus_wrappers/gdiplus_object.h"

#include <span>
#include <vector>

namespace gdiplus {

class GdiplusStringFormat : public GdiplusObject<gdip::StringFormat> {
 public:
  GdiplusStringFormat() = default;

  // A wrapper holding a copy of the format (empty when this one holds none). Stores no
  // status.
  GdiplusStringFormat clone() const;

  // Releases the format: true when Ok; nothing held: false, status word untouched.
  bool delete_string_format() { return release_native(); }
  // Each create holds the new format and releases the one held before (also on
  // failure, which leaves the wrapper empty). language is a language identifier
  // (0..0xFFFF, else InvalidParameter); 0 is neutral.
  bool create(gdip::StringFormatFlags flags = gdip::StringFormatFlags::None, int language = 0);
  // A new format equal to the generic default (no flags) or the generic typographic
  // one (LineLimit | NoClip | NoFitBlackBox, no trimming).
  bool get_generic_default();
  bool get_generic_typographic();
  // A copy of the format into target (which releases what it held, also on failure).
  bool clone_string_format(StringFormat& target) const;

  // Replaces all flags.
  bool set_format_flags(gdip::StringFormatFlags flags);
  gdip::StringFormatFlags get_format_flags() const;
  bool set_align(gdip::StringAlignment alignment);
  gdip::StringAlignment get_align() const;
  bool set_line_align(gdip::StringAlignment alignment);
  gdip::StringAlignment get_line_align() const;
  bool set_trimming(gdip::StringTrimming trimming);
  gdip::StringTrimming get_trimming() const;
  bool set_hotkey_prefix(gdip::HotkeyPrefix prefix);
  gdip::HotkeyPrefix get_hotkey_prefix() const;

  bool set_tab_stops(float first_tab_offset, std::span<const float> tab_stops);
  // The number of tab stops; tab_stops becomes them and first_tab_offset the offset.
  // When the count cannot be read, 0 and both left as they were.
  int get_tab_stops(float& first_tab_offset, std::vector<float>& tab_stops) const;
  // language not given: 0.
  bool set_digit_substitution(gdip::StringDigitSubstitute substitute, int language = 0);
  // Writes the substitute, and the language when asked for.
  bool get_digit_substitution(gdip::StringDigitSubstitute& substitute, int* language = nullptr) const;
  // At most gdip::MAX_CHARACTER_RANGES ranges (ValueOverflow beyond).
  bool set_measurable_character_ranges(std::span<const gdip::CharacterRange> ranges);
  int get_measurable_character_range_count() const;
};

}  // namespace gdiplus
