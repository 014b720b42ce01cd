#include "ui_core/tooltip_look.h"

#include "platform/gdip/gdip.h"
#include "ui_core/composition.h"
#include "ui_core/environment.h"
#include "ui_core/toolkit.h"
#include "ui_core/window_helpers.h"

#include <cmath>

namespace ui {
namespace {

constexpr int PADDING_X = 6;
constexpr int PADDING_Y = 4;
constexpr int CORNER = 6;

win::Size measure(const std::string& text, int max_width) {
  std::unique_ptr<gdip::Bitmap> scratch;
  std::unique_ptr<gdip::Graphics> g;
  if (gdip::create_bitmap_from_scan0(1, 1, 0, gdip::PIXEL_FORMAT_32BPP_PARGB, nullptr, scratch) != gdip::Status::Ok ||
      gdip::get_image_graphics_context(*scratch, g) != gdip::Status::Ok)
    return {2 * PADDING_X, 2 * PADDING_Y};
  // Lines longer than the widest a tip may be wrap; a width of 0 lays out one line.
  const float layout_width = max_width > 2 * PADDING_X ? float(max_width - 2 * PADDING_X) : 0.0f;
  gdip::RectF box{};
  measure_string(*g, text, g_default_font.get(), nullptr, {0, 0, layout_width, 0}, box);
  return {static_cast<int>(std::ceil(box.width)) + 1 + 2 * PADDING_X,
          static_cast<int>(std::ceil(box.height)) + 2 * PADDING_Y};
}

void paint(gdi::Dc& dc, win::Size size, const std::string& text) {
  std::unique_ptr<gdip::Graphics> g = create_buffer_graphics(dc);
  if (!g) return;
  const RectF panel{0, 0, float(size.width), float(size.height)};
  gdip::graphics_clear(*g, 0);
  fill_rounded_rect(*g, panel, CORNER, TOOLTIP_PANEL_COLOUR);
  draw_rounded_rect(*g, panel, CORNER, TOOLTIP_OUTLINE_COLOUR);
  if (!g_default_font) return;
  const RectF layout{float(PADDING_X), float(PADDING_Y), float(size.width - 2 * PADDING_X),
                     float(size.height - 2 * PADDING_Y)};
  if (const auto brush = create_solid_brush(TOOLTIP_TEXT_COLOUR))
    gdip::draw_string(*g, text, *g_default_font, layout, nullptr, *brush);
}

}  // namespace

win::TooltipPainter framework_tooltip_painter() { return {measure, paint}; }

}  // namespace ui
