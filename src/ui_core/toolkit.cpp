#include "ui_core/toolkit.h"

#include "platform/gdip/pixel.h"
#include "ui_core/host_window.h"
#include "ui_core/image_helpers.h"

#include <array>
#include <cmath>

namespace ui {

namespace {

constexpr gdip::Argb SUNKEN_SHADE = 0xA0000000;
constexpr gdip::Argb RAISED_SHADE = 0xA8000000;
constexpr gdip::Argb HIGHLIGHT = 0xF5FFFFFF;
constexpr gdip::Argb SOLID_DEFAULT = 0xFE646464;
constexpr gdip::Argb FOCUS_DEFAULT = 0x78000000;
constexpr double DARK_LUMINANCE = 192;
constexpr std::array<float, 3> SAMPLE_FRACTIONS = {0.2f, 0.5f, 0.8f};

float whole(double v) { return static_cast<float>(std::trunc(v)); }

// A coordinate truncated toward zero; out of the integer range (or NaN), a point off
// every picture.
int truncated(double v) {
  constexpr double LIMIT = 1 << 30;
  return std::fabs(v) < LIMIT ? static_cast<int>(v) : -1;
}

void line(gdip::Graphics& g, const gdip::Pen& pen, float x1, float y1, float x2, float y2) {
  gdip::draw_line(g, pen, x1, y1, x2, y2);
}

// A pixel of an image's surface as straight ARGB; 0 outside it.
gdip::Argb image_pixel(const gdip::Image& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return 0;
  cairo_surface_t* s = image.surface();
  cairo_surface_flush(s);
  const std::uint8_t* at =
      cairo_image_surface_get_data(s) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s) + x * 4;
  return gdip::unpremultiply(gdip::load_pixel(at));
}

}  // namespace

void adjust_rect_f(RectF& rect, int dx, int dy, int dw, int dh) {
  rect.x += dx;
  rect.y += dy;
  rect.width += dw;
  rect.height += dh;
}

std::unique_ptr<gdip::GraphicsPath> rounded_rect_path(const RectF& rect, int corner, gdip::FillMode mode) {
  std::unique_ptr<gdip::GraphicsPath> path;
  if (gdip::create_path(mode, path) != gdip::Status::Ok) path = std::make_unique<gdip::GraphicsPath>();
  const float d = static_cast<float>(corner);
  const float right = rect.x + rect.width - d - 1, bottom = rect.y + rect.height - d - 1;
  gdip::add_path_arc(*path, rect.x, rect.y, d, d, 180, 90);
  gdip::add_path_arc(*path, right, rect.y, d, d, 270, 90);
  gdip::add_path_arc(*path, right, bottom, d, d, 0, 90);
  gdip::add_path_arc(*path, rect.x, bottom, d, d, 90, 90);
  gdip::close_path_figure(*path);
  return path;
}

void clip_to_path(gdip::Graphics& graphics, const gdip::GraphicsPath& path, gdip::CombineMode mode) {
  gdip::set_clip_path(graphics, path, mode);
}

void fill_rounded_rect(gdip::Graphics& graphics, const RectF& rect, float corner, gdip::Argb colour) {
  const auto path = rounded_rect_path(rect, static_cast<int>(corner), gdip::FillMode::Alternate);
  const auto brush = create_solid_brush(colour);
  gdip::fill_path(graphics, *brush, *path);
}

std::unique_ptr<gdip::SolidBrush> create_solid_brush(gdip::Argb colour) {
  std::unique_ptr<gdip::SolidBrush> brush;
  gdip::create_solid_fill(colour, brush);
  return brush;
}

void fill_linear_gradient(gdip::Graphics& graphics, const RectF& rect, gdip::Argb start, gdip::Argb end, int mode) {
  std::unique_ptr<gdip::LineGradientBrush> brush;
  if (gdip::create_line_brush_from_rect(rect, start, end, static_cast<gdip::LinearGradientMode>(mode),
                                        gdip::WrapMode::TileFlipXY, brush) != gdip::Status::Ok)
    return;
  gdip::fill_rectangle(graphics, *brush, rect.x, rect.y, rect.width - 1, rect.height - 1);
}

void draw_border(gdip::Graphics& graphics, const RectF& rect, std::int64_t style, std::optional<gdip::Argb> colour,
                 float width) {
  if (style == BORDER_NONE) return;
  const float x = rect.x, y = rect.y, w = rect.width, h = rect.height;
  switch (style) {
    case BORDER_SUNKEN: {
      const auto dark = create_pen(SUNKEN_SHADE, width);
      line(graphics, *dark, x, y, x + w - 1, y);
      line(graphics, *dark, x, y, x, y + h - 1);
      const auto light = create_pen(HIGHLIGHT, width / 2);
      line(graphics, *light, x, y + h - 1, x + w - 1, y + h - 1);
      line(graphics, *light, x + w - 1, y, x + w - 1, y + h - 1);
      return;
    }
    case BORDER_RAISED: {
      const auto light = create_pen(HIGHLIGHT, width / 2);
      line(graphics, *light, x, y, x + w - 2, y);
      line(graphics, *light, x, y, x, y + h - 2);
      const auto dark = create_pen(RAISED_SHADE, width);
      line(graphics, *dark, x, y + h - 1, x + w - 1, y + h - 1);
      line(graphics, *dark, x + w - 1, y, x + w - 1, y + h - 2);
      return;
    }
    case BORDER_SOLID: {
      const auto pen = create_pen(colour.value_or(SOLID_DEFAULT), width);
      gdip::draw_rectangle(graphics, *pen, x, y, w - 1, h - 1);
      return;
    }
    case BORDER_FOCUS: {
      const auto pen = create_pen(colour.value_or(FOCUS_DEFAULT), width);
      gdip::set_pen_dash_style(*pen, gdip::DashStyle::Dash);
      gdip::draw_rectangle(graphics, *pen, x, y, w - 1, h - 1);
      return;
    }
    default: {
      // The style is the colour itself, given as its 32 bits (read as a signed or an
      // unsigned number), so only the low 32 bits count.
      const auto pen = create_pen(static_cast<gdip::Argb>(static_cast<std::uint64_t>(style)), width);
      gdip::draw_rectangle(graphics, *pen, x, y, w - 1, h - 1);
      return;
    }
  }
}

std::unique_ptr<gdip::Pen> create_pen(gdip::Argb colour, float width, gdip::Unit unit) {
  std::unique_ptr<gdip::Pen> pen;
  // A width or unit the pen refuses still gives a pen, of the default kind.
  if (gdip::create_pen1(colour, width, unit, pen) != gdip::Status::Ok)
    gdip::create_pen1(colour, 1.0f, gdip::Unit::World, pen);
  return pen;
}

void draw_rounded_rect(gdip::Graphics& graphics, const RectF& rect, int corner, gdip::Argb colour,
                       gdip::DashStyle dash, float width) {
  const auto path = rounded_rect_path(rect, corner, gdip::FillMode::Alternate);
  const auto pen = create_pen(colour, width);
  gdip::set_pen_dash_style(*pen, dash);
  gdip::draw_path(graphics, *pen, *path);
}

void draw_line(gdip::Graphics& graphics, gdip::Argb colour, float x1, float y1, float x2, float y2, float width) {
  const auto pen = create_pen(colour, width);
  gdip::draw_line(graphics, *pen, x1, y1, x2, y2);
}

void layout_icon_and_text(const gdip::Image* icon, int type, const RectF& content, const RectF& text_bounds,
                          int offset_x, int offset_y, int gap, RectF& text_rect, RectF& icon_rect) {
  if (type < 0 || type > 6) return;
  const double rx = content.x, ry = content.y, rw = content.width, rh = content.height;
  const double tw = text_bounds.width, th = text_bounds.height;
  const double iw = image_width(icon), ih = image_height(icon);
  const double dx = offset_x, dy = offset_y, g = gap;
  RectF I{0, 0, whole(iw), whole(ih)};
  RectF T{0, 0, whole(tw + 2), whole(th + 2)};
  switch (type) {
    case 0:
      I.x = whole(rx + (rw - (iw + g + tw)) / 2 + dx);
      I.y = whole(ry + (rh - ih) / 2 + dy);
      T.x = whole(I.x + I.width + g);
      T.y = whole(ry + (rh - th) / 2 + dy);
      break;
    case 1:
      T.x = whole(rx + (rw - (iw + g + tw)) / 2 + dx);
      T.y = whole(ry + (rh - th) / 2 + dy);
      I.x = whole(T.x + tw + g);
      I.y = whole(ry + (rh - ih) / 2 + dy);
      break;
    case 2:
      I.x = whole(rx + (rw - iw) / 2 + dx);
      I.y = whole(ry + (rh - ih - g - th) / 2 + dy);
      T.x = whole(rx + (rw - tw) / 2 + dx);
      T.y = whole(I.y + I.height + g);
      break;
    case 3:
      I.x = whole(rx + (rw - iw) / 2 + dx);
      I.y = whole(ry + (rh - ih) / 2 + dy);
      T.x = whole(rx + (rw - tw) / 2 + dx);
      T.y = whole(ry + (rh - th) / 2 + dy);
      break;
    case 4:
      I.x = whole(rx + dx);
      I.y = whole(ry + (rh - ih) / 2 + dy);
      T.x = whole(I.x + I.width + g);
      T.y = whole(ry + (rh - th) / 2 + dy);
      T.width = whole(rw - I.width - g - dx);
      break;
    case 5:
      T.x = whole(rx + dx);
      T.y = whole(ry + (rh - th) / 2 + dy);
      T.width = whole(rw - iw - g - dx);
      I.x = whole(T.x + T.width + g);
      I.y = whole(ry + (rh - ih) / 2 + dy);
      break;
    case 6:
      I.x = whole(rx + (rw - iw) / 2 + dx);
      I.y = whole(ry + dy);
      T.x = whole(rx + (rw - tw) / 2 + dx);
      T.y = whole(I.y + I.height + g);
      T.width = whole(tw + 5);
      break;
  }
  text_rect = T;
  icon_rect = I;
}

bool is_background_dark(Hwnd window, const RectF& rect) {
  return on_ui_thread([&] {
    const HostWindow* host = host_of_window(window);
    if (!host) return false;
    if (!host->background_image)
      return is_dark_colour(rgb_to_argb(static_cast<std::uint32_t>(host->background_colour)));
    std::array<std::array<int, 2>, 9> points;
    int n = 0;
    for (float fy : SAMPLE_FRACTIONS)
      for (float fx : SAMPLE_FRACTIONS)
        points[n++] = {truncated(rect.x + rect.width * fx), truncated(rect.y + rect.height * fy)};
    // What is on screen: the composed background cache. Until something has been
    // composed there (every point still transparent), the picture at those points.
    std::array<gdip::Argb, 9> colours{};
    bool composed = false;
    if (const gdi::BitmapPtr& cache = host->background_bitmap) {
      for (int i = 0; i < 9; ++i) {
        colours[i] = gdip::unpremultiply(cache->pixel(points[i][0], points[i][1]));
        composed = composed || (colours[i] >> 24) != 0;
      }
    }
    if (!composed)
      for (int i = 0; i < 9; ++i) colours[i] = image_pixel(*host->background_image, points[i][0], points[i][1]);
    int dark = 0;
    for (gdip::Argb c : colours) dark += is_dark_colour(c);
    return dark > 4;
  });
}

bool is_dark_colour(gdip::Argb colour) {
  int a, r, g, b;
  split_argb(colour, a, r, g, b);
  const double luminance = 0.299 * r + 0.587 * g + 0.114 * b;
  return luminance - DARK_LUMINANCE < -1e-7;
}

int split_argb(gdip::Argb colour, int& alpha, int& red, int& green, int& blue) {
  alpha = static_cast<int>(colour >> 24);
  red = static_cast<int>((colour >> 16) & 0xFF);
  green = static_cast<int>((colour >> 8) & 0xFF);
  blue = static_cast<int>(colour & 0xFF);
  return alpha;
}

gdip::Argb bitmap_pixel(const gdip::Bitmap& bitmap, int x, int y) {
  gdip::Argb colour = 0;
  gdip::bitmap_get_pixel(bitmap, x, y, colour);
  return colour;
}

}  // namespace ui
