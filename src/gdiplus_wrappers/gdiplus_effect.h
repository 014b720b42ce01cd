// The effect layer: holds one effect of the drawing layer together with the
// auxiliary data its latest application to a bitmap handed back. Bitmaps apply the
// effect (GdiplusBitmap::apply_effect); the layer keeps what they read and write.
//
// Not a GdiplusObject: the layer has its own handle operations. Not copyable; moving
// transfers the effect and its auxiliary data.
#pragma once

#include "gdiplus_wrappers/gdiplus_object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace gdiplus {

class GdiplusEffect {
 public:
  GdiplusEffect() = default;
  virtual ~GdiplusEffect() = default;
  GdiplusEffect(const GdiplusEffect&) = delete;
  GdiplusEffect& operator=(const GdiplusEffect&) = delete;
  GdiplusEffect(GdiplusEffect&&) noexcept = default;
  GdiplusEffect& operator=(GdiplusEffect&&) noexcept = default;

  // Holds the effect from now on; the one held before is released.
  void set_native_handle(std::unique_ptr<gdip::Effect> effect) { effect_ = std::move(effect); }
  // The held effect, null when none is held.
  gdip::Effect* get_native_handle() const { return effect_.get(); }
  // Gives the held effect away; the auxiliary data stays.
  std::unique_ptr<gdip::Effect> take_native_handle() { return std::move(effect_); }
  bool empty() const { return !effect_; }

  // Releases the auxiliary data, clears the flag and deletes the effect: true when
  // that is Ok. Nothing held: false, the status word untouched, nothing else changed.
  bool delete_effect();

  // The size in bytes of the auxiliary data held; it is always the data's own size.
  int aux_data_size() const { return static_cast<int>(aux_data_.size()); }
  // The auxiliary data from the latest application (empty when none). Given a value,
  // the data held before is released and the value is held instead.
  std::span<const std::uint8_t> aux_data(std::optional<std::vector<std::uint8_t>> value = {});
  // Whether an application asks for auxiliary data; false after construction. Given a
  // value, the flag takes it. Neither property touches the status word.
  bool use_aux_data(std::optional<bool> value = {});

  // The size in bytes of the effect's parameter record (8 for a blur); 0 on failure.
  int get_parameter_size() const;

 protected:
  std::unique_ptr<gdip::Effect> effect_;
  std::vector<std::uint8_t> aux_data_;
  bool use_aux_data_ = false;
};

}  // namespace gdiplus
