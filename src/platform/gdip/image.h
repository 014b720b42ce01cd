// Images and bitmaps: premultiplied ARGB32 cairo image surfaces.
//
// Every image keeps its pixels premultiplied; the functions below take and return
// straight (not premultiplied) ARGB values. Formats without alpha store opaque pixels.
#pragma once

#include "platform/gdip/cairo_ptr.h"
#include "platform/gdip/types.h"

#include <cairo.h>

#include <cstdint>
#include <memory>

namespace gdip {

// What every image offers. Held by std::unique_ptr; not copyable (clone_image copies).
class Image {
 public:
  virtual ~Image() = default;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // The ARGB32 image surface holding the pixels, for the rest of the platform layer.
  // Code writing to its data directly calls cairo_surface_mark_dirty afterwards.
  cairo_surface_t* surface() const { return surface_.get(); }
  int width() const { return cairo_image_surface_get_width(surface_.get()); }
  int height() const { return cairo_image_surface_get_height(surface_.get()); }
  int pixel_format() const { return pixel_format_; }

  // A deep copy of the same kind of image.
  virtual std::unique_ptr<Image> clone() const = 0;

 protected:
  // surface: a valid ARGB32 image surface, owned from now on.
  Image(SurfacePtr surface, int pixel_format);

 private:
  SurfacePtr surface_;
  int pixel_format_;
};

class Bitmap : public Image {
 public:
  Bitmap(SurfacePtr surface, int pixel_format) : Image(std::move(surface), pixel_format) {}
  std::unique_ptr<Image> clone() const override;
};

// True for the pixel formats bitmaps can be made in.
bool is_supported_pixel_format(int pixel_format);

// A bitmap of width x height. scan0 null: transparent black (opaque black for formats
// without alpha). Otherwise rows of stride bytes (negative: upwards) in pixel_format
// are copied; ARGB input is straight, PARGB input premultiplied.
Status create_bitmap_from_scan0(int width, int height, int stride, int pixel_format,
                                const std::uint8_t* scan0, std::unique_ptr<Bitmap>& out);

Status get_image_width(const Image& image, int& width);
Status get_image_height(const Image& image, int& height);
Status get_image_pixel_format(const Image& image, int& pixel_format);

Status clone_image(const Image& image, std::unique_ptr<Image>& out);

// A new bitmap holding a copy of an area of src converted to pixel_format. The area
// must lie inside src. The float form rounds x, y, width and height each to the
// nearest whole number (halves up) and takes that integer area.
Status clone_bitmap_area(float x, float y, float width, float height, int pixel_format,
                         const Bitmap& src, std::unique_ptr<Bitmap>& out);
Status clone_bitmap_area_i(int x, int y, int width, int height, int pixel_format,
                           const Bitmap& src, std::unique_ptr<Bitmap>& out);

Status bitmap_get_pixel(const Bitmap& bitmap, int x, int y, Argb& colour);
Status bitmap_set_pixel(Bitmap& bitmap, int x, int y, Argb colour);

}  // namespace gdip
