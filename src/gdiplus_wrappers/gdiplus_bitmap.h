// The bitmap wrapper: the ways to make a bitmap (of a size, from a file, from bytes, from
// pixel memory, for a graphics, from GDI bitmaps and icons), the conversions back to GDI
// pictures, area cloning, pixel access, locking, resolution, effects and rotation by any
// angle onto a new canvas. The image operations come from GdiplusImage.
//
// A bitmap decoded from bytes keeps them in its source stream until it is disposed.
// Not copyable (clone_image copies the picture); movable.
#pragma once

#include "gdiplus_wrappers/gdiplus_effect.h"
#include "gdiplus_wrappers/gdiplus_image.h"
#include "gdiplus_wrappers/global_memory_stream.h"
#include "platform/gdip/gdip.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace gdiplus {

using BitmapDataRecord = gdip::BitmapData;

class GdiplusBitmap : public GdiplusImage {
 public:
  GdiplusBitmap() = default;
  GdiplusBitmap(GdiplusBitmap&&) noexcept = default;
  GdiplusBitmap& operator=(GdiplusBitmap&&) noexcept = default;
  ~GdiplusBitmap() override { dispose(); }

  // Release shape; the source stream is released whether or not a bitmap was held.
  bool dispose();

  // Create shape: the new bitmap replaces (and releases) what was held; a failed create
  // leaves the wrapper empty.
  bool create_from_file(std::string_view file_name, bool use_icm = false);
  // Decodes a copy of the bytes, kept in the source stream while the bitmap lives.
  bool create_from_stream(std::span<const std::uint8_t> bytes, bool use_icm = false);
  // scan0 null: the bitmap's own, cleared pixels; else stride-byte rows of pixel_format
  // copied from scan0.
  bool create_from_scan0(int width, int height, int stride, int pixel_format, const std::uint8_t* scan0 = nullptr);
  // A new transparent bitmap (opaque black for formats without alpha).
  bool create(int width, int height, int pixel_format = gdip::PIXEL_FORMAT_32BPP_ARGB);
  bool create_from_graphics(int width, int height, const GdiplusObject<gdip::Graphics>& graphics);
  // NotImplemented: no device-independent bitmap records or resources exist here.
  bool create_from_gdi_dib(const void* bitmap_info, const void* bits);
  bool create_from_resource(const void* instance, std::string_view name);
  bool create_from_hbitmap(const gdi::Bitmap* bitmap);
  bool create_from_hicon(const gdi::Bitmap* icon);
  // Getter shape: a new GDI bitmap (the caller's), null on failure.
  std::shared_ptr<gdi::Bitmap> create_hbitmap(gdip::Argb background = 0) const;
  std::shared_ptr<gdi::Bitmap> create_hicon() const;

  // A copy of an area in pixel_format into target (output wrapper shape).
  bool clone_area(const gdip::RectF& area, int pixel_format, GdiplusBitmap& target) const;
  // data receives where the locked pixels are; see gdip::bitmap_lock_bits.
  bool lock_bits(const gdip::Rect& area, int flags, int pixel_format, BitmapDataRecord& data);
  bool unlock_bits(const BitmapDataRecord& data);
  // The straight ARGB colour; 0 when it cannot be read.
  gdip::Argb get_pixel(int x, int y) const;
  bool set_pixel(int x, int y, gdip::Argb colour);
  bool set_resolution(float x_dpi, float y_dpi);

  // Applies the effect to the region (the whole bitmap when not given); the effect's
  // auxiliary data is replaced by what the application hands back (none here).
  bool apply_effect(GdiplusEffect& effect, std::optional<gdip::Rect> region = {});

  // The canvas that holds a width x height picture turned by angle degrees:
  // width·|cos| + height·|sin| by width·|sin| + height·|cos|, each rounded up.
  static gdip::SizeF rotated_size(float width, float height, float angle);
  // A new ARGB bitmap into target holding the picture turned clockwise by angle degrees
  // about the centre of the canvas: the canvas is size, else rotated_size; background,
  // when given, fills it first; interpolation is an InterpolationMode. On failure target
  // is left as it was.
  bool rotate(float angle, GdiplusBitmap& target, std::optional<gdip::Argb> background = {},
              std::optional<int> interpolation = {}, std::optional<gdip::SizeF> size = {}) const;

  const GlobalMemoryStream& source_stream() const { return source_; }

 private:
  // The held image as a bitmap; records InvalidParameter when none is held.
  gdip::Bitmap* bitmap() const;
  // Holds the result of a create; the source stream goes with the bitmap it replaced.
  bool hold(gdip::Status status, std::unique_ptr<gdip::Bitmap> bitmap);

  GlobalMemoryStream source_;
};

}  // namespace gdiplus
