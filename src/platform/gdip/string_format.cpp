#include "platform/gdip/string_format.h"

#include <cmath>

namespace gdip {

namespace {

constexpr int KNOWN_FLAGS = 0x1 | 0x2 | 0x4 | 0x20 | 0x400 | 0x800 | 0x1000 | 0x2000 | 0x4000;

bool valid(StringAlignment a) { return static_cast<int>(a) >= 0 && static_cast<int>(a) <= 2; }

}  // namespace

std::unique_ptr<StringFormat> StringFormat::clone() const {
  auto copy = std::make_unique<StringFormat>();
  copy->flags = flags;
  copy->language = language;
  copy->alignment = alignment;
  copy->line_alignment = line_alignment;
  copy->trimming = trimming;
  copy->hotkey_prefix = hotkey_prefix;
  copy->first_tab_offset = first_tab_offset;
  copy->tab_stops = tab_stops;
  copy->digit_language = digit_language;
  copy->digit_substitute = digit_substitute;
  copy->character_ranges = character_ranges;
  return copy;
}

Status create_string_format(StringFormatFlags flags, std::uint16_t language, std::unique_ptr<StringFormat>& out) {
  if (static_cast<int>(flags) & ~KNOWN_FLAGS) return Status::InvalidParameter;
  auto format = std::make_unique<StringFormat>();
  format->flags = flags;
  format->language = language;
  out = std::move(format);
  return Status::Ok;
}

Status string_format_get_generic_default(std::unique_ptr<StringFormat>& out) {
  return create_string_format(StringFormatFlags::None, 0, out);
}

Status string_format_get_generic_typographic(std::unique_ptr<StringFormat>& out) {
  auto format = std::make_unique<StringFormat>();
  format->flags = StringFormatFlags::LineLimit | StringFormatFlags::NoClip | StringFormatFlags::NoFitBlackBox;
  format->trimming = StringTrimming::None;
  out = std::move(format);
  return Status::Ok;
}

Status clone_string_format(const StringFormat& format, std::unique_ptr<StringFormat>& out) {
  out = format.clone();
  return Status::Ok;
}

Status delete_string_format(std::unique_ptr<StringFormat>& format) {
  format.reset();
  return Status::Ok;
}

Status set_string_format_flags(StringFormat& format, StringFormatFlags flags) {
  if (static_cast<int>(flags) & ~KNOWN_FLAGS) return Status::InvalidParameter;
  format.flags = flags;
  return Status::Ok;
}

Status get_string_format_flags(const StringFormat& format, StringFormatFlags& flags) {
  flags = format.flags;
  return Status::Ok;
}

Status set_string_format_align(StringFormat& format, StringAlignment alignment) {
  if (!valid(alignment)) return Status::InvalidParameter;
  format.alignment = alignment;
  return Status::Ok;
}

Status get_string_format_align(const StringFormat& format, StringAlignment& alignment) {
  alignment = format.alignment;
  return Status::Ok;
}

Status set_string_format_line_align(StringFormat& format, StringAlignment alignment) {
  if (!valid(alignment)) return Status::InvalidParameter;
  format.line_alignment = alignment;
  return Status::Ok;
}

Status get_string_format_line_align(const StringFormat& format, StringAlignment& alignment) {
  alignment = format.line_alignment;
  return Status::Ok;
}

Status set_string_format_trimming(StringFormat& format, StringTrimming trimming) {
  if (static_cast<int>(trimming) < 0 || static_cast<int>(trimming) > 5) return Status::InvalidParameter;
  format.trimming = trimming;
  return Status::Ok;
}

Status get_string_format_trimming(const StringFormat& format, StringTrimming& trimming) {
  trimming = format.trimming;
  return Status::Ok;
}

Status set_string_format_hotkey_prefix(StringFormat& format, HotkeyPrefix prefix) {
  if (static_cast<int>(prefix) < 0 || static_cast<int>(prefix) > 2) return Status::InvalidParameter;
  format.hotkey_prefix = prefix;
  return Status::Ok;
}

Status get_string_format_hotkey_prefix(const StringFormat& format, HotkeyPrefix& prefix) {
  prefix = format.hotkey_prefix;
  return Status::Ok;
}

Status set_string_format_tab_stops(StringFormat& format, float first_tab_offset, std::span<const float> tab_stops) {
  const auto ok = [](float v) { return std::isfinite(v) && v >= 0; };
  if (!ok(first_tab_offset)) return Status::InvalidParameter;
  for (float v : tab_stops)
    if (!ok(v)) return Status::InvalidParameter;
  format.first_tab_offset = first_tab_offset;
  format.tab_stops.assign(tab_stops.begin(), tab_stops.end());
  return Status::Ok;
}

Status get_string_format_tab_stop_count(const StringFormat& format, int& count) {
  count = static_cast<int>(format.tab_stops.size());
  return Status::Ok;
}

Status get_string_format_tab_stops(const StringFormat& format, int count, float& first_tab_offset, float* tab_stops) {
  if (count < 0 || count > static_cast<int>(format.tab_stops.size()) || (count > 0 && !tab_stops))
    return Status::InvalidParameter;
  first_tab_offset = format.first_tab_offset;
  for (int i = 0; i < count; ++i) tab_stops[i] = format.tab_stops[static_cast<std::size_t>(i)];
  return Status::Ok;
}

Status set_string_format_digit_substitution(StringFormat& format, std::uint16_t language,
                                            StringDigitSubstitute substitute) {
  if (static_cast<int>(substitute) < 0 || static_cast<int>(substitute) > 3) return Status::InvalidParameter;
  format.digit_language = language;
  format.digit_substitute = substitute;
  return Status::Ok;
}

Status get_string_format_digit_substitution(const StringFormat& format, std::uint16_t* language,
                                            StringDigitSubstitute* substitute) {
  if (language) *language = format.digit_language;
  if (substitute) *substitute = format.digit_substitute;
  return Status::Ok;
}

Status set_string_format_measurable_character_ranges(StringFormat& format, std::span<const CharacterRange> ranges) {
  if (ranges.size() > static_cast<std::size_t>(MAX_CHARACTER_RANGES)) return Status::ValueOverflow;
  format.character_ranges.assign(ranges.begin(), ranges.end());
  return Status::Ok;
}

Status get_string_format_measurable_character_range_count(const StringFormat& format, int& count) {
  count = static_cast<int>(format.character_ranges.size());
  return Status::Ok;
}

}  // namespace gdip
