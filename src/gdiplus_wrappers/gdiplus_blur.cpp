#include "gdiplus_wrappers/gdiplus_blur.h"

#include "gdiplus_wrappers/shared_routines.h"

namespace gdiplus {

GdiplusBlur GdiplusBlur::clone() const {
  GdiplusBlur copy;
  if (effect_) copy.set_native_handle(std::make_unique<gdip::Effect>(*effect_));
  copy.aux_data_ = aux_data_;
  copy.use_aux_data_ = use_aux_data_;
  return copy;
}

bool GdiplusBlur::create() {
  std::unique_ptr<gdip::Effect> effect;
  const gdip::Status status = gdip::create_effect(gdip_text_to_guid(BLUR_EFFECT_GUID_TEXT), effect);
  set_native_handle(std::move(effect));
  return record_status(status);
}

bool GdiplusBlur::set_parameters(const gdip::BlurParams& parameters) {
  if (!effect_) return record_status(gdip::Status::InvalidParameter);
  return record_status(gdip::set_effect_parameters(*effect_, parameters));
}

bool GdiplusBlur::get_parameters(gdip::BlurParams& parameters) const {
  if (!effect_) return record_status(gdip::Status::InvalidParameter);
  return record_status(gdip::get_effect_parameters(*effect_, parameters));
}

}  // namespace gdiplus
