#include "ui_controls/control_operations.h"

#include "ui_core/toolkit.h"

namespace ui {
namespace {

// The format a clone of an image in pixel_format is made in.
int clone_format(int pixel_format) {
  if (gdip::is_supported_pixel_format(pixel_format)) return pixel_format;
  // Palette pictures may carry alpha in their palette; 16-bit pictures have none.
  return pixel_format == gdip::PIXEL_FORMAT_16BPP_RGB555 ? gdip::PIXEL_FORMAT_32BPP_RGB
                                                         : gdip::PIXEL_FORMAT_32BPP_ARGB;
}

}  // namespace

std::unique_ptr<gdip::Bitmap> clone_bitmap_area(const gdip::Image* image, const RectF& rect) {
  const auto* bitmap = dynamic_cast<const gdip::Bitmap*>(image);
  if (!bitmap) return nullptr;
  int pixel_format = 0;
  if (gdip::get_image_pixel_format(*bitmap, pixel_format) != gdip::Status::Ok) return nullptr;
  std::unique_ptr<gdip::Bitmap> clone;
  if (gdip::clone_bitmap_area(rect.x, rect.y, rect.width, rect.height, clone_format(pixel_format), *bitmap, clone) !=
      gdip::Status::Ok)
    return nullptr;
  return clone;
}

std::unique_ptr<gdip::Bitmap> create_argb_bitmap(int width, int height, int pixel_format) {
  std::unique_ptr<gdip::Bitmap> bitmap;
  if (gdip::create_bitmap_from_scan0(width, height, 0, pixel_format, nullptr, bitmap) != gdip::Status::Ok)
    return nullptr;
  return bitmap;
}

std::unique_ptr<gdip::Graphics> bitmap_graphics(gdip::Bitmap* bitmap) {
  std::unique_ptr<gdip::Graphics> graphics;
  if (!bitmap || gdip::get_image_graphics_context(*bitmap, graphics) != gdip::Status::Ok) return nullptr;
  return graphics;
}

void delete_path(std::unique_ptr<gdip::GraphicsPath>& path) { path.reset(); }

win::TimerId set_timer(Hwnd window, win::TimerId id, unsigned interval_ms) {
  return win::set_timer(window, id, interval_ms);
}

bool key_is_down(int vk) { return (win::get_key_state(vk) & 0x8000) != 0; }

gdip::Argb contrast_text_colour(Hwnd window, const RectF& rect, gdip::Argb colour) {
  return (colour & 0xFF000000u) | (is_background_dark(window, rect) ? 0x00FFFFFFu : 0x00000000u);
}

gdip::Graphics* control_graphics(const ControlBase* control) {
  return control && control->handle() ? control->graphics() : nullptr;
}

}  // namespace ui
