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

struct SurfaceRelease {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
// An owned reference to a cairo surface.
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

// The rectangle (x, y, width, height) of an image surface, which must lie inside it, as a
// surface of its own whose pixel (0, 0) is source's (x, y): a view sharing source's pixels,
// or an independent copy when copy is true. Drawing from a surface onto itself reads from
// a copy, so pixels are not overwritten before they are read. Null when cairo fails.
SurfacePtr surface_area(cairo_surface_t* source, int x, int y, int width, int height, bool copy);

// A 32-bpp bitmap (a DIB section). Not copyable; shared by pointer.
class Bitmap {
 public:
  // Throws std::bad_alloc when cairo cannot make the surface (a side over 32767 pixels,
  // or no memory).
  Bitmap(int width, int height);
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  cairo_surface_t* surface() const { return surface_; }
  // Premultiplied 0xAARRGGBB of a pixel; 0 outside the bitmap.
  std::uint32_t pixel(int x, int y) const;
  // The pixel rows (stride() bytes apart) for direct access. Code that writes through
  // them calls mark_dirty() afterwards, before drawing with the bitmap again.
  std::uint8_t* bits();
  int stride() const;
  void mark_dirty();

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
};

using BitmapPtr = std::shared_ptr<Bitmap>;

// create_dib_section: a new zeroed (transparent black) 32-bpp bitmap; a size below
// 1 becomes 1. Null when the bitmap cannot be made (a side over 32767 pixels, or no
// memory).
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
  // Tells the target about an area drawn, unless a bitmap is selected.
  void changed(const Rect& area);
  const BitmapPtr& selected() const { return selected_; }
  // The target the DC was made for; null for a memory DC.
  const std::shared_ptr<DcTarget>& target() const { return target_; }

  // SelectObject: selects a bitmap and returns the one selected before.
  BitmapPtr select_object(BitmapPtr bitmap);

 private:
  std::shared_ptr<DcTarget> target_;
  BitmapPtr selected_;
};

using DcPtr = std::unique_ptr<Dc>;

DcPtr create_compatible_dc();

// BitBlt with SRCCOPY: copies the pixels (alpha included) of a source rectangle. Only
// pixels whose source lies inside the source surface are copied. Source and destination
// may be the same surface and overlap.
bool bit_blt(Dc& dst, int x, int y, int width, int height, Dc& src, int src_x, int src_y);

// GdiAlphaBlend with AC_SRC_OVER: the source (premultiplied, with per-pixel alpha when
// per_pixel_alpha) composed over the destination at a constant alpha, stretched without
// interpolation (each destination pixel shows the source pixel under its centre) when
// the sizes differ. Fails (false) when the source rectangle does not lie inside the
// source surface or a size is not positive. Source and destination may overlap.
bool alpha_blend(Dc& dst, int x, int y, int width, int height, Dc& src, int src_x, int src_y,
                 int src_width, int src_height, std::uint8_t constant_alpha, bool per_pixel_alpha);

// FillRect with a solid colour 0x00BBGGRR, opaque.
void fill_rect(Dc& dc, const Rect& rect, std::uint32_t colour_ref);

}  // namespace gdi
