#include "ui_controls/glow_button.h"

#include "platform/gdi/region.h"
#include "resources/embedded.h"
#include "ui_controls/control_operations.h"
#include "ui_core/image_helpers.h"
#include "ui_core/toolkit.h"

#include <array>
#include <cmath>

namespace ui {

namespace {

constexpr float CELL_WIDTH = 13;
constexpr float CELL_HEIGHT = 28;
// The stretchable middle of a cell: 5-pixel left and top corners, 5-pixel right and
// 8-pixel bottom edges stay unscaled.
constexpr RectF CELL_CENTRE{5, 5, 3, 15};
constexpr float GLOW_RADIUS = 18;

float cell_x(int state) {
  switch (state) {
    case BUTTON_HOVER:
    case BUTTON_FOCUSED: return 14;
    case BUTTON_PRESSED: return 28;
    default: return 0;
  }
}

}  // namespace

std::unique_ptr<gdip::GraphicsPath> create_path(std::optional<gdip::FillMode> mode) {
  std::unique_ptr<gdip::GraphicsPath> path;
  if (gdip::create_path(mode.value_or(gdip::FillMode::Alternate), path) != gdip::Status::Ok) return nullptr;
  return path;
}

bool add_path_ellipse(gdip::GraphicsPath& path, float x, float y, float width, float height) {
  return gdip::add_path_ellipse(path, x, y, width, height) == gdip::Status::Ok;
}

void glow_fill(gdip::Graphics& graphics, gdip::PointF centre) {
  const float left = centre.x - GLOW_RADIUS, top = centre.y - GLOW_RADIUS, side = 2 * GLOW_RADIUS;
  std::unique_ptr<gdip::GraphicsPath> path = ui::create_path();
  if (!path || !ui::add_path_ellipse(*path, left, top, side, side)) return;
  std::unique_ptr<gdip::PathGradientBrush> brush;
  if (gdip::create_path_gradient_from_path(*path, brush) == gdip::Status::Ok) {
    gdip::set_path_gradient_center_color(*brush, rgb_to_argb(0xFFFFFF, 255));
    const std::array<gdip::Argb, 1> rim = {rgb_to_argb(0xFFFFFF, 50)};
    gdip::set_path_gradient_surround_colors_with_count(*brush, rim);
    gdip::fill_rectangle(graphics, *brush, left, top, side, side);
  }
  delete_path(path);
}

GlowButton::~GlowButton() { destroy(); }

void GlowButton::step_glow() {
  const RectF& r = current_rect();
  const bool along_x = glow_direction_ == GLOW_RIGHT || glow_direction_ == GLOW_LEFT;
  const float limit = std::trunc(along_x ? r.width - 2 : r.height - 4);
  switch (glow_direction_) {
    case GLOW_RIGHT:
      glow_point_.x += GLOW_STEP;
      if (glow_point_.x - limit >= -RECT_TOLERANCE) {
        glow_point_.x = limit;
        glow_direction_ = GLOW_DOWN;
      }
      break;
    case GLOW_DOWN:
      glow_point_.y += GLOW_STEP;
      if (glow_point_.y - limit >= -RECT_TOLERANCE) {
        glow_point_.y = limit;
        glow_direction_ = GLOW_LEFT;
      }
      break;
    case GLOW_LEFT:
      glow_point_.x -= GLOW_STEP;
      if (glow_point_.x <= RECT_TOLERANCE) {
        glow_point_.x = 0;
        glow_direction_ = GLOW_UP;
      }
      break;
    case GLOW_UP:
      glow_point_.y -= GLOW_STEP;
      if (glow_point_.y <= RECT_TOLERANCE) {
        glow_point_.y = 0;
        glow_direction_ = GLOW_RIGHT;
      }
      break;
    default:
      glow_direction_ = GLOW_RIGHT;
      break;
  }
}

Lresult GlowButton::filter_message(Msg message, Wparam, Lparam) {
  switch (message) {
    case win::WM_CREATE:
      if (!g_glow_button_sprite) g_glow_button_sprite = image_from_bytes(resources::glow_button_sprite());
      set_type_id(TYPE_GLOW_BUTTON);
      glow_direction_ = GLOW_RIGHT;
      return -1;
    case UIM_FOCUS_GAINED:
      glowing_ = true;
      ui::set_timer(window(), own_timer_id(), GLOW_INTERVAL_MS);
      glow_direction_ = GLOW_RIGHT;
      glow_point_ = {6, 0};
      return 0;
    case UIM_FOCUS_LOST:
      glowing_ = false;
      win::kill_timer(window(), own_timer_id());
      repaint();
      return 0;
    case win::WM_TIMER:
      if (!glowing_) win::kill_timer(window(), own_timer_id());
      step_glow();
      repaint();
      return -1;
    case UIM_DRAW_TRANSITION:
      // The highlight keeps moving inside a fade: each frame re-renders the new image,
      // unpublished, with the highlight one step on.
      if (glowing_ && graphics()) {
        gdip::graphics_clear(*graphics(), 0);
        step_glow();
        paint(state(), false);
      }
      return -1;
    case UIM_TRANSITION_START:
      if (glowing_) win::kill_timer(window(), own_timer_id());
      return -1;
    case UIM_TRANSITION_END:
      if (glowing_) ui::set_timer(window(), own_timer_id(), GLOW_INTERVAL_MS);
      return -1;
    default:
      return -1;
  }
}

bool GlowButton::paint_background(PaintContext& context, int state) {
  gdip::Graphics& g = *context.graphics;
  const RectF area = context.rect;
  if (std::unique_ptr<gdip::Bitmap> cell =
          clone_bitmap_area(g_glow_button_sprite.get(), {cell_x(state), 0, CELL_WIDTH, CELL_HEIGHT})) {
    draw_image_nine_grid(g, cell.get(), area, CELL_CENTRE);
  }
  if (glowing_) {
    // Only a 1-pixel rounded ring along the body's edge takes the highlight.
    const int w = static_cast<int>(area.width), h = static_cast<int>(area.height);
    const gdi::RegionPtr outer_rgn = gdi::create_round_rect_rgn(1, 0, w, h - 3, 5, 5);
    const gdi::RegionPtr inner_rgn = gdi::create_round_rect_rgn(2, 1, w - 1, h - 4, 5, 5);
    std::unique_ptr<gdip::Region> outer = region_from_hrgn(outer_rgn.get());
    std::unique_ptr<gdip::Region> inner = region_from_hrgn(inner_rgn.get());
    if (outer && inner) {
      gdip::set_clip_region(g, *outer, gdip::CombineMode::Replace);
      gdip::set_clip_region(g, *inner, gdip::CombineMode::Exclude);
      glow_fill(g, glow_point_);
      gdip::reset_clip(g);
    }
  }
  return true;
}

bool GlowButton::paint_content(PaintContext&, int, RectF& text_rect, RectF& icon_rect) {
  switch (icon_layout()) {
    case 0:
      adjust_rect_f(text_rect, -2, -2);
      adjust_rect_f(icon_rect, -2, -2);
      break;
    case 4:
      adjust_rect_f(text_rect, 4, -2);
      adjust_rect_f(icon_rect, 4, -2);
      break;
    case 2:
      adjust_rect_f(text_rect, -1, -2);
      adjust_rect_f(icon_rect, 0, -4);
      break;
    case 6:
      adjust_rect_f(text_rect, -1, 4);
      adjust_rect_f(icon_rect, 0, 2);
      break;
    default:
      break;
  }
  return true;
}

}  // namespace ui
