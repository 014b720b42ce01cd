#include "lyrics/layered_canvas.h"

#include "lyrics/line_image_cache.h"
#include "platform/win/win.h"

#include <algorithm>

namespace lyrics {

std::uint32_t argb_for_canvas(std::uint32_t colour, int alpha) { return argb_for_lyric_text(colour, alpha & 0xFF); }

LayeredCanvas::~LayeredCanvas() { release(); }

void LayeredCanvas::create(win::Hwnd window, int width, int height, std::string_view font_name,
                           std::uint32_t fill_colour, std::uint32_t outline_colour, int alpha, bool high_quality) {
  release();
  if (!win::is_window(window) || width < 1 || height < 1) return;
  window_ = window;
  width_ = width;
  height_ = height;

  const std::intptr_t ex_style = win::get_window_long(window, win::GWL_EXSTYLE);
  saved_ex_style_ = ex_style;
  win::set_window_long(window, win::GWL_EXSTYLE, ex_style | win::WS_EX_LAYERED);

  dib_ = gdi::create_dib_section(width, height);
  if (!dib_) return;
  memory_dc_ = gdi::create_compatible_dc();
  memory_dc_->select_object(dib_);
  gdip::create_from_hdc(*memory_dc_, graphics_);
  if (graphics_ && high_quality) gdip::set_interpolation_mode(*graphics_, gdip::InterpolationMode::HighQualityBicubic);

  if (!font_name.empty()) {
    if (graphics_) gdip::set_smoothing_mode(*graphics_, gdip::SmoothingMode::AntiAlias);
    // A family the system lacks is drawn in the interface's sans-serif family.
    if (gdip::create_font_family_from_name(font_name, nullptr, font_family_) != gdip::Status::Ok)
      gdip::get_generic_font_family_sans_serif(font_family_);
    // A pen of width 0 is the thinnest line the surface shows.
    if (gdip::create_pen1(argb_for_canvas(outline_colour, alpha), 0, gdip::Unit::World, pen_) == gdip::Status::Ok)
      gdip::set_pen_line_join(*pen_, gdip::LineJoin::Round);
    gdip::create_solid_fill(argb_for_canvas(fill_colour, alpha), brush_);
  }
  gdip::create_image_attributes(image_attributes_);
}

void LayeredCanvas::release() {
  if (saved_ex_style_ && win::is_window(window_)) win::set_window_long(window_, win::GWL_EXSTYLE, *saved_ex_style_);
  saved_ex_style_.reset();
  image_attributes_.reset();
  brush_.reset();
  pen_.reset();
  font_family_.reset();
  graphics_.reset();
  memory_dc_.reset();
  dib_.reset();
  window_ = {};
  width_ = height_ = 0;
}

void LayeredCanvas::clear(const gdi::Rect& rect) {
  if (!graphics_) return;
  // On the canvas's own context, its state saved and restored: a clear each frame makes
  // no new context.
  cairo_t* cr = graphics_->context();
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_reset_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  if (rect != gdi::Rect{}) cairo_rectangle(cr, rect.left, rect.top, rect.width(), rect.height());
  else cairo_rectangle(cr, 0, 0, width_, height_);
  cairo_fill(cr);
  cairo_restore(cr);
}

bool LayeredCanvas::draw_image(const gdiplus::LoadedImage& image, float x, float y, float width, float height) {
  if (!graphics_ || !image.handle()) return false;
  return gdip::draw_image_rect(*graphics_, *image.handle(), x, y, width, height) == gdip::Status::Ok;
}

bool LayeredCanvas::draw_image_alpha(const gdiplus::LoadedImage& image, float dst_x, float dst_y, float dst_width,
                                     float dst_height, float src_x, float src_y, float src_width, float src_height,
                                     std::optional<float> alpha) {
  if (!graphics_ || !image.handle()) return false;
  const gdip::ImageAttributes* attributes = nullptr;
  if (alpha && image_attributes_) {
    // Colours kept, alpha scaled by the opacity.
    gdip::ColorMatrix m{};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[4][4] = 1;
    m.m[3][3] = std::clamp(*alpha, 0.0f, 1.0f);
    gdip::set_image_attributes_color_matrix(*image_attributes_, gdip::ColorAdjustType::Bitmap, true, &m, nullptr,
                                            gdip::ColorMatrixFlags::Default);
    attributes = image_attributes_.get();
  }
  return gdip::draw_image_rect_rect(*graphics_, *image.handle(), dst_x, dst_y, dst_width, dst_height, src_x, src_y,
                                    src_width, src_height, gdip::Unit::Pixel, attributes) == gdip::Status::Ok;
}

bool LayeredCanvas::draw_text_path(std::string_view text, float x, float y, int size) {
  if (!graphics_ || !font_family_ || !pen_ || !brush_) return false;
  std::unique_ptr<gdip::GraphicsPath> path;
  if (gdip::create_path(gdip::FillMode::Alternate, path) != gdip::Status::Ok) return false;
  // A layout rectangle without size: the text is neither wrapped nor clipped.
  const gdip::RectF layout{x, y, 0, 0};
  if (gdip::add_path_string(*path, text, *font_family_, gdip::FontStyle::Bold, static_cast<float>(size), layout,
                            nullptr) != gdip::Status::Ok)
    return false;
  const bool outlined = gdip::draw_path(*graphics_, *pen_, *path) == gdip::Status::Ok;
  return gdip::fill_path(*graphics_, *brush_, *path) == gdip::Status::Ok && outlined;
}

bool LayeredCanvas::blit_to(gdi::Dc& dc, int x, int y, int width, int height) {
  return memory_dc_ && gdi::bit_blt(dc, x, y, width, height, *memory_dc_, 0, 0);
}

bool LayeredCanvas::present() {
  return memory_dc_ && win::update_layered_window(window_, *memory_dc_, {width_, height_});
}

}  // namespace lyrics
