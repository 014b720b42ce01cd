#include "ui_core/frame.h"

#include "ui_core/composition.h"
#include "ui_core/image_helpers.h"
#include "ui_core/toolkit.h"

#include <algorithm>

namespace ui {

std::uint32_t image_average_colour(const gdip::Image* picture) {
  if (!picture || picture->width() <= 0 || picture->height() <= 0) return 0;
  cairo_surface_t* s = picture->surface();
  cairo_surface_flush(s);
  const std::uint8_t* data = cairo_image_surface_get_data(s);
  if (!data) return 0;
  const int stride = cairo_image_surface_get_stride(s), w = picture->width(), h = picture->height();
  // Premultiplied pixels are the picture composed over black. Sums in 64 bits: a
  // photograph has far more pixels than a 32-bit sum of bytes can hold.
  std::uint64_t red = 0, green = 0, blue = 0;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = row[x];
      red += (p >> 16) & 0xFF;
      green += (p >> 8) & 0xFF;
      blue += p & 0xFF;
    }
  }
  const std::uint64_t n = static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h);
  return static_cast<std::uint32_t>(red / n) | static_cast<std::uint32_t>(green / n) << 8 |
         static_cast<std::uint32_t>(blue / n) << 16;
}

gdi::RegionPtr create_frame_region(int width, int height, int inset, int corner, int frame_option) {
  if (frame_option == FRAME_SQUARE) corner = 0;
  return gdi::create_round_rect_rgn(inset, inset, width - inset + 1, height - inset + 1, corner, corner);
}

void set_frame_region(Hwnd window, int width, int height, int inset, int corner, int frame_option) {
  if (win::is_zoomed(window)) --inset;
  if (gdi::RegionPtr region = create_frame_region(width, height, inset, corner, frame_option))
    win::set_window_region(window, region.get());
}

void fade_image_edges(gdip::Graphics& graphics, RectF& r, std::uint32_t colour, int length, bool top, bool left,
                      bool bottom, bool right, int inset) {
  r.x += static_cast<float>(inset);
  r.y += static_cast<float>(inset);
  const float n = static_cast<float>(inset);
  const float lw = r.width - static_cast<float>(length) > 1e-7f ? static_cast<float>(length)
                                                                 : static_cast<float>(static_cast<int>(r.width / 2));
  const float lh = r.height - static_cast<float>(length) > 1e-7f ? static_cast<float>(length)
                                                                  : static_cast<float>(static_cast<int>(r.height / 2));
  const gdip::Argb opaque = rgb_to_argb(colour, 255), clear = rgb_to_argb(colour, 0);
  const auto band = [&](float x, float y, float w, float h, gdip::Argb from, gdip::Argb to, int mode) {
    const RectF b{static_cast<float>(static_cast<int>(x)), static_cast<float>(static_cast<int>(y)),
                  static_cast<float>(static_cast<int>(w)), static_cast<float>(static_cast<int>(h))};
    fill_linear_gradient(graphics, b, from, to, mode);
  };
  constexpr int HORIZONTAL = 0, VERTICAL = 1;
  if (top) band(r.x - n, r.y - n, r.width, lh, opaque, clear, VERTICAL);
  if (left) band(r.x - n, r.y - n, lw, r.height, opaque, clear, HORIZONTAL);
  if (bottom) band(r.x, r.y + r.height - lh, r.width, lh + 1, clear, opaque, VERTICAL);
  if (right) band(r.x + r.width - lw, r.y, lw + 1, r.height, clear, opaque, HORIZONTAL);
}

void draw_frame_shadow(gdip::Graphics& graphics, RectF r, int frame_option, std::uint32_t colour) {
  static constexpr int SQUARE_CORNERS[] = {1, 4, 7, 11};
  static constexpr int ROUNDED_CORNERS[] = {10, 12, 15, 18};
  static constexpr int ALPHAS[] = {45, 25, 10, 5};
  const int* corners = frame_option == FRAME_SQUARE ? SQUARE_CORNERS : ROUNDED_CORNERS;
  for (int i = 0; i < 4; ++i) {
    draw_rounded_rect(graphics, r, corners[i], rgb_to_argb(colour, ALPHAS[i]));
    if (i < 3) adjust_rect_f(r, -1, -1, 2, 2);
  }
}

int enable_blur_behind(Hwnd, int, int, int, int, int, int, int) { return 0; }

void paint_from_back_buffer(Hwnd window, gdi::Dc& destination, gdi::Dc& back) {
  const gdi::Rect all = win::get_client_rect(window);
  gdi::bit_blt(destination, 0, 0, all.width(), all.height(), back, 0, 0);
}

bool recreate_back_buffer(int width, int height, gdi::DcPtr& dc, gdi::BitmapPtr& bitmap,
                          std::unique_ptr<gdip::Graphics>& graphics) {
  graphics.reset();
  if (!create_dib_section(width, height, dc, bitmap)) return false;
  graphics = create_buffer_graphics(*dc);
  return graphics != nullptr;
}

void release_back_buffer(gdi::DcPtr& dc, gdi::BitmapPtr& bitmap, std::unique_ptr<gdip::Graphics>& graphics) {
  graphics.reset();
  dc.reset();
  bitmap.reset();
}

namespace {
int style_index(bool extended) { return extended ? win::GWL_EXSTYLE : win::GWL_STYLE; }
}  // namespace

bool test_window_style_bit(Hwnd window, std::uint32_t bit, bool extended) {
  return (win::get_window_long(window, style_index(extended)) & bit) != 0;
}

void add_window_style_bit(Hwnd window, std::uint32_t bit, bool extended) {
  const auto word = win::get_window_long(window, style_index(extended));
  if (!(word & bit)) win::set_window_long(window, style_index(extended), word | bit);
}

void remove_window_style_bit(Hwnd window, std::uint32_t bit, bool extended) {
  const auto word = win::get_window_long(window, style_index(extended));
  if (word & bit) win::set_window_long(window, style_index(extended), word & ~static_cast<std::intptr_t>(bit));
}

}  // namespace ui
