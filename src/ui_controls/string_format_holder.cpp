#include "ui_controls/string_format_holder.h"

#include <utility>

namespace ui {

void StringFormatHolder::delete_format() { format_.reset(); }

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

namespace {

// A property operation on the format held: a value given is set (when there is a
// format) and answered; else the format's value, the zero value when it has none.
template <class T>
T format_property(gdip::StringFormat* format, std::optional<T> value,
                  gdip::Status (*set)(gdip::StringFormat&, T), gdip::Status (*get)(const gdip::StringFormat&, T&)) {
  if (value) {
    if (format) set(*format, *value);
    return *value;
  }
  T answer{};
  if (!format || get(*format, answer) != gdip::Status::Ok) return {};
  return answer;
}

}  // namespace

gdip::StringAlignment StringFormatHolder::alignment(std::optional<gdip::StringAlignment> value) {
  return format_property(format_.get(), value, gdip::set_string_format_align, gdip::get_string_format_align);
}

gdip::StringTrimming StringFormatHolder::trimming(std::optional<gdip::StringTrimming> value) {
  return format_property(format_.get(), value, gdip::set_string_format_trimming, gdip::get_string_format_trimming);
}

gdip::HotkeyPrefix StringFormatHolder::hotkey_prefix(std::optional<gdip::HotkeyPrefix> value) {
  return format_property(format_.get(), value, gdip::set_string_format_hotkey_prefix,
                         gdip::get_string_format_hotkey_prefix);
}

gdip::StringFormatFlags StringFormatHolder::flags(std::optional<gdip::StringFormatFlags> value) {
  return format_property(format_.get(), value, gdip::set_string_format_flags, gdip::get_string_format_flags);
}

std::unique_ptr<gdip::StringFormat> StringFormatHolder::take() { return std::move(format_); }

}  // namespace ui
