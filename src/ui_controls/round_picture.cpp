#include "ui_controls/round_picture.h"

#include <memory>

#include "ui_controls/control_operations.h"
#include "ui_core/framework.h"
#include "ui_core/image_draw.h"
#include "ui_core/image_helpers.h"
#include "ui_core/paint.h"
#include "ui_core/toolkit.h"

namespace ui {
namespace {

constexpr float RING_WIDTH = 3.0f;

}  // namespace

Lresult RoundPicture::handle_message(Msg message, Wparam, Lparam) {
  switch (message) {
    case win::WM_CREATE:
    case UIM_TRANSITION_END:
      transition_frames(0);  // the first paint, and every repaint after a fade, are immediate
      break;
    case win::WM_PAINT: paint(); break;
    default: break;
  }
  return -1;
}

ControlBase* RoundPicture::create(ParentRef parent, int x, int y, int width, int height,
                                  std::span<const std::uint8_t> picture, std::optional<gdip::Argb> ring_colour) {
  return on_ui_thread([&] {
    picture_.assign(std::vector<std::uint8_t>(picture.begin(), picture.end()));
    ring_colour_ = ring_colour.value_or(ROUND_PICTURE_RING_COLOUR);
    return ControlBase::create(parent, RectF{float(x), float(y), float(width), float(height)}, TYPE_ROUND_PICTURE, true,
                               false, 0, ROUND_PICTURE_FADE_INTERVAL, ROUND_PICTURE_FADE_FRAMES, TRANSITION_CROSS_FADE);
  });
}

std::vector<std::uint8_t> RoundPicture::image(std::optional<std::span<const std::uint8_t>> picture,
                                              std::optional<bool> animate) {
  return on_ui_thread([&] {
    if (picture) {
      picture_.assign(std::vector<std::uint8_t>(picture->begin(), picture->end()));  // the bytes may be our own
      transition_frames(animate.value_or(false) ? ROUND_PICTURE_FADE_FRAMES : 0);
      repaint();
    }
    return picture_.bytes();
  });
}

gdip::Argb RoundPicture::ring_colour(std::optional<gdip::Argb> colour) {
  return set_and_repaint(*this, ring_colour_, colour);
}

void RoundPicture::paint() {
  on_ui_thread([this] { paint_now(); });
}

void RoundPicture::paint_now() {
  PaintContext context;
  if (!begin_paint(*this, context, std::nullopt, true)) return;
  const float w = current_rect().width, h = current_rect().height;
  // The picture and its ring are drawn square into an offscreen bitmap, which then fills
  // the ellipse pixel for pixel.
  const gdip::Bitmap* const picture = picture_.decoded();
  std::unique_ptr<gdip::Bitmap> offscreen;
  std::unique_ptr<gdip::Graphics> g;
  if (picture) offscreen = create_argb_bitmap(static_cast<int>(w), static_cast<int>(h));
  if (offscreen && gdip::get_image_graphics_context(*offscreen, g) == gdip::Status::Ok) {
    gdip::set_smoothing_mode(*g, gdip::SmoothingMode::AntiAlias);
    gdip::graphics_clear(*g, 0);
    RectF r{0, 0, w, h};
    adjust_rect_f(r, -2, -2, 2, 2);
    draw_image_rect(*g, *picture, r);
    if (const auto pen = create_pen(ring_colour_, RING_WIDTH))
      gdip::draw_ellipse(*g, *pen, r.x + 3.5f, r.y + 3.5f, r.width - 5, r.height - 5);
    g.reset();
    std::unique_ptr<gdip::TextureBrush> brush;
    if (gdip::create_texture(*offscreen, gdip::WrapMode::Tile, brush) == gdip::Status::Ok)
      gdip::fill_ellipse(*context.graphics, *brush, 0, 0, w, h);
  }
  end_paint(*this, context);
}

}  // namespace ui
