#include "gdiplus_wrappers/gdiplus_bitmap.h"

#include "gdiplus_wrappers/shared_routines.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace gdiplus {

namespace {

// A side of a canvas from a float size: truncated toward zero; 0 (refused when the
// canvas is made) for a value that is no usable size.
int canvas_side(float v) {
  if (!(v >= 1.0f && v <= static_cast<float>(gdip::MAX_IMAGE_SIDE))) return 0;
  return static_cast<int>(v);
}

// Rounds a computed side up to whole pixels, forgiving the error of the sine and cosine
// (a quarter turn gives exactly the other side, not one pixel more).
float round_up(double v) { return static_cast<float>(std::ceil(v - 1e-4)); }

}  // namespace

gdip::Bitmap* GdiplusBitmap::bitmap() const {
  gdip::Image* image = held();
  auto* bitmap = dynamic_cast<gdip::Bitmap*>(image);
  if (image && !bitmap) record_status(gdip::Status::InvalidParameter);
  return bitmap;
}

bool GdiplusBitmap::hold(gdip::Status status, std::unique_ptr<gdip::Bitmap> bitmap) {
  source_.release();
  set_native_handle(std::move(bitmap));
  return record_status(status);
}

bool GdiplusBitmap::dispose() {
  source_.release();
  return release_native();
}

bool GdiplusBitmap::create_from_file(std::string_view file_name, bool use_icm) {
  std::unique_ptr<gdip::Bitmap> out;
  const std::string name = gdip_text_to_utf16(file_name);
  const gdip::Status status =
      use_icm ? gdip::create_bitmap_from_file_icm(name, out) : gdip::create_bitmap_from_file(name, out);
  return hold(status, std::move(out));
}

bool GdiplusBitmap::create_from_stream(std::span<const std::uint8_t> bytes, bool use_icm) {
  GlobalMemoryStream source;
  gdip::MemoryStream* stream = source.create(bytes);
  std::unique_ptr<gdip::Bitmap> out;
  const gdip::Status status =
      use_icm ? gdip::create_bitmap_from_stream_icm(*stream, out) : gdip::create_bitmap_from_stream(*stream, out);
  const bool ok = hold(status, std::move(out));
  if (ok) source_ = std::move(source);
  return ok;
}

bool GdiplusBitmap::create_from_scan0(int width, int height, int stride, int pixel_format,
                                      const std::uint8_t* scan0) {
  std::unique_ptr<gdip::Bitmap> out;
  const gdip::Status status = gdip::create_bitmap_from_scan0(width, height, stride, pixel_format, scan0, out);
  return hold(status, std::move(out));
}

bool GdiplusBitmap::create(int width, int height, int pixel_format) {
  return create_from_scan0(width, height, 0, pixel_format, nullptr);
}

bool GdiplusBitmap::create_from_graphics(int width, int height, const GdiplusObject<gdip::Graphics>& graphics) {
  std::unique_ptr<gdip::Bitmap> out;
  const gdip::Graphics* native = graphics.get_native_handle();
  const gdip::Status status = native ? gdip::create_bitmap_from_graphics(width, height, *native, out)
                                     : gdip::Status::InvalidParameter;
  return hold(status, std::move(out));
}

bool GdiplusBitmap::create_from_gdi_dib(const void* bitmap_info, const void* bits) {
  std::unique_ptr<gdip::Bitmap> out;
  const gdip::Status status = gdip::create_bitmap_from_gdi_dib(bitmap_info, bits, out);
  return hold(status, std::move(out));
}

bool GdiplusBitmap::create_from_resource(const void* instance, std::string_view name) {
  std::unique_ptr<gdip::Bitmap> out;
  const gdip::Status status = gdip::create_bitmap_from_resource(instance, gdip_text_to_utf16(name), out);
  return hold(status, std::move(out));
}

bool GdiplusBitmap::create_from_hbitmap(const gdi::Bitmap* source) {
  std::unique_ptr<gdip::Bitmap> out;
  const gdip::Status status =
      source ? gdip::create_bitmap_from_hbitmap(*source, out) : gdip::Status::InvalidParameter;
  return hold(status, std::move(out));
}

bool GdiplusBitmap::create_from_hicon(const gdi::Bitmap* icon) {
  std::unique_ptr<gdip::Bitmap> out;
  const gdip::Status status = icon ? gdip::create_bitmap_from_hicon(*icon, out) : gdip::Status::InvalidParameter;
  return hold(status, std::move(out));
}

std::shared_ptr<gdi::Bitmap> GdiplusBitmap::create_hbitmap(gdip::Argb background) const {
  const gdip::Bitmap* native = bitmap();
  if (!native) return nullptr;
  std::shared_ptr<gdi::Bitmap> out;
  if (!record_status(gdip::create_hbitmap_from_bitmap(*native, background, out))) return nullptr;
  return out;
}

std::shared_ptr<gdi::Bitmap> GdiplusBitmap::create_hicon() const {
  const gdip::Bitmap* native = bitmap();
  if (!native) return nullptr;
  std::shared_ptr<gdi::Bitmap> out;
  if (!record_status(gdip::create_hicon_from_bitmap(*native, out))) return nullptr;
  return out;
}

bool GdiplusBitmap::clone_area(const gdip::RectF& area, int pixel_format, GdiplusBitmap& target) const {
  const gdip::Bitmap* native = bitmap();
  if (!native) return false;
  std::unique_ptr<gdip::Bitmap> out;
  const gdip::Status status =
      gdip::clone_bitmap_area(area.x, area.y, area.width, area.height, pixel_format, *native, out);
  target.hold(gdip::Status::Ok, std::move(out));
  return record_status(status);
}

bool GdiplusBitmap::lock_bits(const gdip::Rect& area, int flags, int pixel_format, BitmapDataRecord& data) {
  gdip::Bitmap* native = bitmap();
  if (!native) return false;
  return record_status(gdip::bitmap_lock_bits(*native, &area, static_cast<unsigned>(flags), pixel_format, data));
}

bool GdiplusBitmap::unlock_bits(const BitmapDataRecord& data) {
  gdip::Bitmap* native = bitmap();
  if (!native) return false;
  return record_status(gdip::bitmap_unlock_bits(*native, data));
}

gdip::Argb GdiplusBitmap::get_pixel(int x, int y) const {
  const gdip::Bitmap* native = bitmap();
  if (!native) return 0;
  gdip::Argb colour = 0;
  if (!record_status(gdip::bitmap_get_pixel(*native, x, y, colour))) return 0;
  return colour;
}

bool GdiplusBitmap::set_pixel(int x, int y, gdip::Argb colour) {
  gdip::Bitmap* native = bitmap();
  if (!native) return false;
  return record_status(gdip::bitmap_set_pixel(*native, x, y, colour));
}

bool GdiplusBitmap::set_resolution(float x_dpi, float y_dpi) {
  gdip::Bitmap* native = bitmap();
  if (!native) return false;
  return record_status(gdip::bitmap_set_resolution(*native, x_dpi, y_dpi));
}

bool GdiplusBitmap::apply_effect(GdiplusEffect& effect, std::optional<gdip::Rect> region) {
  gdip::Bitmap* native = bitmap();
  if (!native) return false;
  // Auxiliary data of an earlier application is released; applying hands none back.
  effect.aux_data(std::vector<std::uint8_t>{});
  const gdip::Effect* native_effect = effect.get_native_handle();
  if (!native_effect) return record_status(gdip::Status::InvalidParameter);
  gdi::Rect area;
  if (region) {
    // Edges far outside any bitmap are cut so that they cannot overflow.
    auto edge = [](long long v) { return static_cast<int>(std::clamp<long long>(v, -(1LL << 30), 1LL << 30)); };
    area = {edge(region->x), edge(region->y), edge(static_cast<long long>(region->x) + region->width),
            edge(static_cast<long long>(region->y) + region->height)};
  }
  return record_status(gdip::bitmap_apply_effect(*native, *native_effect, region ? &area : nullptr));
}

gdip::SizeF GdiplusBitmap::rotated_size(float width, float height, float angle) {
  if (!std::isfinite(width) || !std::isfinite(height) || !std::isfinite(angle)) return {};
  const double r = static_cast<double>(angle) * std::numbers::pi / 180.0;
  const double c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
  return {round_up(width * c + height * s), round_up(width * s + height * c)};
}

bool GdiplusBitmap::rotate(float angle, GdiplusBitmap& target, std::optional<gdip::Argb> background,
                           std::optional<int> interpolation, std::optional<gdip::SizeF> size) const {
  const gdip::Bitmap* source = bitmap();
  if (!source) return false;
  const int w = source->width(), h = source->height();
  const gdip::SizeF canvas_size = size ? *size : rotated_size(static_cast<float>(w), static_cast<float>(h), angle);
  const int cw = canvas_side(canvas_size.width), ch = canvas_side(canvas_size.height);

  std::unique_ptr<gdip::Bitmap> canvas;
  if (!record_status(gdip::create_bitmap_from_scan0(cw, ch, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, canvas)))
    return false;
  canvas->set_resolution(source->horizontal_resolution(), source->vertical_resolution());
  std::unique_ptr<gdip::Graphics> graphics;
  if (!record_status(gdip::get_image_graphics_context(*canvas, graphics))) return false;
  if (background) {
    const gdip::SolidBrush brush(*background);
    gdip::fill_rectangle(*graphics, brush, 0, 0, static_cast<float>(cw), static_cast<float>(ch));
  }
  if (interpolation) gdip::set_interpolation_mode(*graphics, static_cast<gdip::InterpolationMode>(*interpolation));

  // Prepended one after the other: a source point is first moved so that the picture is
  // centred on the canvas, then turned about the canvas centre.
  const float cx = static_cast<float>(cw) / 2, cy = static_cast<float>(ch) / 2;
  gdip::Matrix matrix;
  matrix.translate(cx, cy, gdip::MatrixOrder::Prepend);
  matrix.rotate(angle, gdip::MatrixOrder::Prepend);
  matrix.translate(-cx, -cy, gdip::MatrixOrder::Prepend);
  matrix.translate(static_cast<float>(cw - w) / 2, static_cast<float>(ch - h) / 2, gdip::MatrixOrder::Prepend);
  if (!record_status(gdip::set_world_transform(*graphics, matrix))) return false;
  const bool drawn = record_status(gdip::draw_image(*graphics, *source, 0, 0));
  graphics.reset();
  if (drawn) target.hold(gdip::Status::Ok, std::move(canvas));
  return drawn;
}

}  // namespace gdiplus
