#include "ui_controls/string_format_holder.h"

#include <utility>

namespace ui {

void StringFormatHolder::delete_format() {
  if (format_) gdip::delete_string_format(format_);
  format_.reset();
}

bool StringFormatHolder::create(std::optional<gdip::StringFormatFlags> flags, std::optional<std::uint16_t> language,
                                std::optional<bool> owns) {
  owns_ = owns.value_or(true);
  if (owns_) {
    delete_format();
  } else if (format_) {
    left_behind_.push_back(std::move(format_));
  }
  std::unique_ptr<gdip::StringFormat> made;
  const gdip::Status status =
      gdip::create_string_format(flags.value_or(gdip::StringFormatFlags::None), language.value_or(0), made);
  if (status != gdip::Status::Ok) return false;
  format_ = std::move(made);
  return true;
}

gdip::StringAlignment StringFormatHolder::alignment(std::optional<gdip::StringAlignment> value) {
  if (value) {
    if (format_) gdip::set_string_format_align(*format_, *value);
    return *value;
  }
  gdip::StringAlignment answer{};
  if (!format_ || gdip::get_string_format_align(*format_, answer) != gdip::Status::Ok) return {};
  return answer;
}

gdip::StringTrimming StringFormatHolder::trimming(std::optional<gdip::StringTrimming> value) {
  if (value) {
    if (format_) gdip::set_string_format_trimming(*format_, *value);
    return *value;
  }
  gdip::StringTrimming answer{};
  if (!format_ || gdip::get_string_format_trimming(*format_, answer) != gdip::Status::Ok) return {};
  return answer;
}

gdip::HotkeyPrefix StringFormatHolder::hotkey_prefix(std::optional<gdip::HotkeyPrefix> value) {
  if (value) {
    if (format_) gdip::set_string_format_hotkey_prefix(*format_, *value);
    return *value;
  }
  gdip::HotkeyPrefix answer{};
  if (!format_ || gdip::get_string_format_hotkey_prefix(*format_, answer) != gdip::Status::Ok) return {};
  return answer;
}

gdip::StringFormatFlags StringFormatHolder::flags(std::optional<gdip::StringFormatFlags> value) {
  if (value) {
    if (format_) gdip::set_string_format_flags(*format_, *value);
    return *value;
  }
  gdip::StringFormatFlags answer{};
  if (!format_ || gdip::get_string_format_flags(*format_, answer) != gdip::Status::Ok) return {};
  return answer;
}

std::unique_ptr<gdip::StringFormat> StringFormatHolder::take() { return std::move(format_); }

}  // namespace ui
