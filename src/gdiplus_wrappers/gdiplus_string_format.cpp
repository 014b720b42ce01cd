#include "gdiplus_wrappers/gdiplus_string_format.h"

#include <cstdint>
#include <memory>

namespace gdiplus {

namespace {

bool valid_language(int language) { return language >= 0 && language <= 0xFFFF; }

// A getter of one value: the value read, or the zero value when the call fails.
template <class Value, class Read>
Value read_value(const gdip::StringFormat* format, Read read) {
  Value value{};
  if (!format || !record_status(read(*format, value))) return Value{};
  return value;
}

}  // namespace

GdiplusStringFormat GdiplusStringFormat::clone() const {
  GdiplusStringFormat copy;
  if (handle_) copy.set_native_handle(handle_->clone());
  return copy;
}

bool GdiplusStringFormat::create(gdip::StringFormatFlags flags, int language) {
  std::unique_ptr<gdip::StringFormat> format;
  const gdip::Status s = valid_language(language)
                             ? gdip::create_string_format(flags, static_cast<std::uint16_t>(language), format)
                             : gdip::Status::InvalidParameter;
  set_native_handle(std::move(format));
  return record_status(s);
}

bool GdiplusStringFormat::get_generic_default() {
  std::unique_ptr<gdip::StringFormat> format;
  const gdip::Status s = gdip::string_format_get_generic_default(format);
  set_native_handle(std::move(format));
  return record_status(s);
}

bool GdiplusStringFormat::get_generic_typographic() {
  std::unique_ptr<gdip::StringFormat> format;
  const gdip::Status s = gdip::string_format_get_generic_typographic(format);
  set_native_handle(std::move(format));
  return record_status(s);
}

bool GdiplusStringFormat::clone_string_format(StringFormat& target) const {
  std::unique_ptr<gdip::StringFormat> copy;
  const gdip::StringFormat* format = held();
  const gdip::Status s = format ? gdip::clone_string_format(*format, copy) : gdip::Status::InvalidParameter;
  target.set_native_handle(std::move(copy));
  return record_status(s);
}

bool GdiplusStringFormat::set_format_flags(gdip::StringFormatFlags flags) {
  gdip::StringFormat* format = held();
  return format && record_status(gdip::set_string_format_flags(*format, flags));
}

gdip::StringFormatFlags GdiplusStringFormat::get_format_flags() const {
  return read_value<gdip::StringFormatFlags>(held(), gdip::get_string_format_flags);
}

bool GdiplusStringFormat::set_align(gdip::StringAlignment alignment) {
  gdip::StringFormat* format = held();
  return format && record_status(gdip::set_string_format_align(*format, alignment));
}

gdip::StringAlignment GdiplusStringFormat::get_align() const {
  return read_value<gdip::StringAlignment>(held(), gdip::get_string_format_align);
}

bool GdiplusStringFormat::set_line_align(gdip::StringAlignment alignment) {
  gdip::StringFormat* format = held();
  return format && record_status(gdip::set_string_format_line_align(*format, alignment));
}

gdip::StringAlignment GdiplusStringFormat::get_line_align() const {
  return read_value<gdip::StringAlignment>(held(), gdip::get_string_format_line_align);
}

bool GdiplusStringFormat::set_trimming(gdip::StringTrimming trimming) {
  gdip::StringFormat* format = held();
  return format && record_status(gdip::set_string_format_trimming(*format, trimming));
}

gdip::StringTrimming GdiplusStringFormat::get_trimming() const {
  return read_value<gdip::StringTrimming>(held(), gdip::get_string_format_trimming);
}

bool GdiplusStringFormat::set_hotkey_prefix(gdip::HotkeyPrefix prefix) {
  gdip::StringFormat* format = held();
  return format && record_status(gdip::set_string_format_hotkey_prefix(*format, prefix));
}

gdip::HotkeyPrefix GdiplusStringFormat::get_hotkey_prefix() const {
  return read_value<gdip::HotkeyPrefix>(held(), gdip::get_string_format_hotkey_prefix);
}

bool GdiplusStringFormat::set_tab_stops(float first_tab_offset, std::span<const float> tab_stops) {
  gdip::StringFormat* format = held();
  return format && record_status(gdip::set_string_format_tab_stops(*format, first_tab_offset, tab_stops));
}

int GdiplusStringFormat::get_tab_stops(float& first_tab_offset, std::vector<float>& tab_stops) const {
  const gdip::StringFormat* format = held();
  if (!format) return 0;
  int count = 0;
  if (!record_status(gdip::get_string_format_tab_stop_count(*format, count))) return 0;
  tab_stops.assign(static_cast<std::size_t>(count), 0.0f);
  record_status(gdip::get_string_format_tab_stops(*format, count, first_tab_offset, tab_stops.data()));
  return count;
}

bool GdiplusStringFormat::set_digit_substitution(gdip::StringDigitSubstitute substitute, int language) {
  gdip::StringFormat* format = held();
  if (!format) return false;
  if (!valid_language(language)) return record_status(gdip::Status::InvalidParameter);
  return record_status(
      gdip::set_string_format_digit_substitution(*format, static_cast<std::uint16_t>(language), substitute));
}

bool GdiplusStringFormat::get_digit_substitution(gdip::StringDigitSubstitute& substitute, int* language) const {
  const gdip::StringFormat* format = held();
  if (!format) return false;
  std::uint16_t lang = 0;
  gdip::StringDigitSubstitute sub = gdip::StringDigitSubstitute::User;
  if (!record_status(gdip::get_string_format_digit_substitution(*format, &lang, &sub))) return false;
  substitute = sub;
  if (language) *language = lang;
  return true;
}

bool GdiplusStringFormat::set_measurable_character_ranges(std::span<const gdip::CharacterRange> ranges) {
  gdip::StringFormat* format = held();
  return format && record_status(gdip::set_string_format_measurable_character_ranges(*format, ranges));
}

int GdiplusStringFormat::get_measurable_character_range_count() const {
  return read_value<int>(held(), gdip::get_string_format_measurable_character_range_count);
}

}  // namespace gdiplus
