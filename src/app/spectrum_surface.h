// The drawing surface the player's spectrum analyser draws into: a bitmap of a fixed
// size with a background colour and an optional background picture, a pen colour, and
// the few drawing operations the analyser needs (clear, gradient rectangles, lines, and
// copying an area onto another surface).
//
// Colours are ints 0x00BBGGRR (red in the low byte), as the player passes them; they are
// drawn opaque. Lines are drawn without smoothing, one pixel wide: a line at whole
// coordinates covers exactly the pixels it runs through.
#pragma once

#include "platform/gdip/graphics.h"
#include "platform/gdip/image.h"
#include "platform/gdip/pen.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace app {

// The opaque ARGB colour of a 0x00BBGGRR colour.
gdip::Argb argb_of_colour(int colour);

class SpectrumSurface {
 public:
  // Sides are kept between 1 and gdip::MAX_IMAGE_SIDE pixels. The surface starts cleared.
  SpectrumSurface(int width, int height, int background_colour = 0);
  ~SpectrumSurface();
  SpectrumSurface(const SpectrumSurface&) = delete;
  SpectrumSurface& operator=(const SpectrumSurface&) = delete;

  // A new surface of the same size, background colour and background picture, cleared,
  // with its own pen (the default, black).
  std::unique_ptr<SpectrumSurface> make_copy() const;

  int width() const { return width_; }
  int height() const { return height_; }
  int background_colour() const { return background_colour_; }

  // The background picture's encoded bytes (PNG, JPEG, BMP, GIF or ICO); empty when there
  // is none.
  std::span<const std::uint8_t> background_picture() const;
  // Replaces the background picture; empty bytes remove it. Bytes no decoder reads are
  // refused: false, and the picture is unchanged. Takes effect at the next clear.
  bool set_background_picture(std::vector<std::uint8_t> bytes);
  // Gives this surface the other's background picture (none when it has none).
  void share_background_picture(const SpectrumSurface& from);

  // Fills the surface with the background colour, then draws the background picture at
  // (0, 0) at its own size.
  void clear();
  int pen_colour() const { return pen_colour_; }
  void set_pen_colour(int colour);
  // Fills {x, y, width, height} with a gradient from start to end: direction 0 runs left
  // to right, 1 top to bottom, 2 and 3 along the diagonals. Nothing for an empty
  // rectangle; other directions draw top to bottom.
  void fill_gradient(int x, int y, int width, int height, int direction, int start, int end);
  // A line from (x1, y1) to (x2, y2) in the pen colour.
  void draw_line(int x1, int y1, int x2, int y2);
  // Copies this surface's area {x, y, width, height} onto target with its top-left
  // corner at (to_x, to_y), replacing the pixels there. The target may be this surface.
  void copy_to(SpectrumSurface& target, int to_x, int to_y, int x, int y, int width, int height) const;

  const gdip::Bitmap& bitmap() const { return *bitmap_; }
  // The straight ARGB pixel at (x, y); 0 outside the surface.
  gdip::Argb pixel(int x, int y) const;

 private:
  struct Picture;

  int width_;
  int height_;
  int background_colour_;
  int pen_colour_ = 0;
  std::unique_ptr<gdip::Pen> pen_;  // one pixel wide in pen_colour_, made when the colour is set
  std::shared_ptr<const Picture> picture_;
  std::unique_ptr<gdip::Bitmap> bitmap_;
  std::unique_ptr<gdip::Graphics> graphics_;
};

}  // namespace app
