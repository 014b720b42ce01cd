// Effects applied to bitmaps in place. The blur is a Gaussian approximated by three
// box blurs in each direction, on the premultiplied pixels, with the pixels beyond an
// edge taken to repeat the edge pixel.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdip/image.h"
#include "platform/gdip/types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gdip {

// {633C80A4-1843-482B-9EF2-BE2834C5FDD4}
inline constexpr Guid BLUR_EFFECT_GUID{0x633C80A4, 0x1843, 0x482B, {0x9E, 0xF2, 0xBE, 0x28, 0x34, 0xC5, 0xFD, 0xD4}};

// radius: pixels, 0 to 255. expand_edge is accepted and has no effect: the bitmap keeps
// its size and its edges repeat.
struct BlurParams {
  float radius = 0;
  bool expand_edge = false;
  bool operator==(const BlurParams&) const = default;
};

class Effect {
 public:
  explicit Effect(const Guid& id) : id_(id) {}
  const Guid& id() const { return id_; }
  const BlurParams& blur() const { return blur_; }
  void set_blur(const BlurParams& params) { blur_ = params; }

 private:
  Guid id_;
  BlurParams blur_;
};

// Blurs the area of the bitmap (all of it when area is null), reading only inside it.
// InvalidParameter for a radius outside 0..255. Any thread; each thread keeps the
// working memory of its largest blur for the next one (32 bytes a pixel), unless that
// area held more than 2^18 pixels.
Status blur(Bitmap& bitmap, float radius, bool expand_edge, const gdi::Rect* area = nullptr);

// NotImplemented for an effect other than the blur.
Status create_effect(const Guid& id, std::unique_ptr<Effect>& out);
Status set_effect_parameters(Effect& effect, const BlurParams& params);
Status get_effect_parameters(const Effect& effect, BlurParams& params);
// The size of the parameter record GDI+ takes for the effect: 8 bytes for a blur.
Status get_effect_parameter_size(const Effect& effect, unsigned& size);
// Applies the effect to the area of interest (the whole bitmap when null), clipped to
// the bitmap; InvalidParameter when nothing of it lies on the bitmap.
Status bitmap_apply_effect(Bitmap& bitmap, const Effect& effect, const gdi::Rect* area_of_interest);
// The same, giving back the auxiliary data an application may leave when asked for it
// (use_aux_data): the blur leaves none, so aux_data always comes back empty.
Status bitmap_apply_effect(Bitmap& bitmap, const Effect& effect, const gdi::Rect* area_of_interest,
                           bool use_aux_data, std::vector<std::uint8_t>& aux_data);

}  // namespace gdip
