#include "gdiplus_wrappers/gdiplus_effect.h"

namespace gdiplus {

bool GdiplusEffect::delete_effect() {
  if (!effect_) return false;
  aux_data_.clear();
  aux_data_.shrink_to_fit();
  use_aux_data_ = false;
  effect_.reset();
  return record_status(gdip::Status::Ok);
}

std::span<const std::uint8_t> GdiplusEffect::aux_data(std::optional<std::vector<std::uint8_t>> value) {
  if (value) aux_data_ = std::move(*value);
  return aux_data_;
}

bool GdiplusEffect::use_aux_data(std::optional<bool> value) {
  if (value) use_aux_data_ = *value;
  return use_aux_data_;
}

int GdiplusEffect::get_parameter_size() const {
  if (!effect_) {
    record_status(gdip::Status::InvalidParameter);
    return 0;
  }
  unsigned size = 0;
  if (!record_status(gdip::get_effect_parameter_size(*effect_, size))) return 0;
  return static_cast<int>(size);
}

}  // namespace gdiplus
