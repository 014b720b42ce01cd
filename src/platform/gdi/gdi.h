// Device contexts and 32-bit bitmaps on cairo image surfaces.
//
// A bitmap is a premultiplied ARGB32 cairo image surface (rows top-down). A device
// context draws into a target: the bitmap selected into a memory DC, or the picture
// a window shows (provided by the window system through DcTarget).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>

namespace gdi {

// RECT: integer edges, right and bottom exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  bool operator==(const Rect&) const = default;
};

Rect intersect(const Rect& a, const Rect& b);

// A 32-bpp bitmap (a DIB section). Not copyable; shared by pointer.
class Bitmap {
 public:
  Bitmap(int width, int height);
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  cairo_surface_t* surface() const { return surface_; }
  // Premultiplied 0xAARRGGBB of a pixel; 0 outside the bitmap.
  std::uint32_t pixel(int x, int y) const;
  std::uint8_t* bits();
  int stride() const;

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
};

using BitmapPtr = std::shared_ptr<Bitmap>;

// create_dib_section: a new zeroed (transparent black) 32-bpp bitmap; a size below
// 1 becomes 1 so a bitmap always exists.
BitmapPtr create_dib_section(int width, int height);

// Where a DC draws. A window's DC reports every change so the display can show it.
class DcTarget {
 public:
  virtual ~DcTarget() = default;
  virtual cairo_surface_t* surface() = 0;
  virtual void changed(const Rect& area) = 0;
};

class Dc {
 public:
  Dc() = default;  // a memory DC with nothing selected
  explicit Dc(std::shared_ptr<DcTarget> target) : target_(std::move(target)) {}
  Dc(const Dc&) = delete;
  Dc& operator=(const Dc&) = delete;

  // The surface drawn on: the selected bitmap's, else the target's; null when none.
  cairo_surface_t* surface() const;
  void changed(const Rect& area);
  const BitmapPtr& selected() const { return selected_; }

  // SelectObject: selects a bitmap and returns the one selected before.
  BitmapPtr select_object(BitmapPtr bitmap);

 private:
  std::shared_ptr<DcTarget> target_;
  BitmapPtr selected_;
};

using DcPtr = std::unique_ptr<Dc>;

DcPtr create_compatible_dc();

// BitBlt with SRCCOPY: copies the pixels (alpha included) of a source rectangle.
bool bit_blt(Dc& dst, int x, int y, int width, int height, Dc& src, int src_x, int src_y);

// GdiAlphaBlend with AC_SRC_OVER: the source (premultiplied, with per-pixel alpha when
// per_pixel_alpha) composed over the destination at a constant alpha, scaled when the
// sizes differ.
bool alpha_blend(Dc& dst, int x, int y, int width, int height, Dc& src, int src_x, int src_y,
                 int src_width, int src_height, std::uint8_t constant_alpha, bool per_pixel_alpha);

// FillRect with a solid colour 0x00BBGGRR, opaque.
void fill_rect(Dc& dc, const Rect& rect, std::uint32_t colour_ref);

}  // namespace gdi
