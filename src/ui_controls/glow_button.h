// The message box's glow button: a body drawn from a small glyph picture stretched as
// a nine-grid (normal, hover and pressed cells), and, while it has the focus, a soft
// white highlight running clockwise around its edge, 6 pixels every 100 ms. It has no
// focused look of its own and no fade on focus loss: the running highlight is its
// focus look. During a hover fade the highlight keeps moving inside the blend.
#pragma once

#include "platform/gdip/gdip.h"
#include "platform/gdip/path.h"
#include "ui_controls/button_base.h"

#include <memory>
#include <optional>

namespace ui {

// The glyph cells every glow button draws from: 55 x 28, four 13 x 28 cells at x 0,
// 14, 28 and 42 (normal, hover, pressed, spare). Decoded when the first glow button
// is created and kept for the life of the program.
inline std::unique_ptr<const gdip::Bitmap> g_glow_button_sprite;

// The highlight's step, in pixels, and its timer interval.
constexpr float GLOW_STEP = 6.0f;
constexpr unsigned GLOW_INTERVAL_MS = 100;

// Directions of the highlight: along the top edge to the right, down the right edge,
// along the bottom to the left, up the left edge.
constexpr int GLOW_RIGHT = 1;
constexpr int GLOW_DOWN = 2;
constexpr int GLOW_LEFT = 3;
constexpr int GLOW_UP = 4;

// A radial highlight 36 pixels across centred on the point: near-opaque white in the
// middle fading to white at alpha 50 at its rim.
void glow_fill(gdip::Graphics& graphics, gdip::PointF centre);

// The path the highlight is shaped with: a new empty path of the fill mode (alternate
// when not given), null when none can be made; and an ellipse added to it (inscribed
// in {x, y, width, height}), true on success. Call them as ui::create_path and
// ui::add_path_ellipse: a path argument also brings the gdip functions of those names
// into an unqualified call.
std::unique_ptr<gdip::GraphicsPath> create_path(std::optional<gdip::FillMode> mode = {});
bool add_path_ellipse(gdip::GraphicsPath& path, float x, float y, float width, float height);

class GlowButton : public ButtonBase {
 public:
  GlowButton() = default;
  ~GlowButton() override;

  // Moves the highlight one step along its edge, turning the corner at the end.
  void step_glow();

  bool glowing() const { return glowing_; }
  int glow_direction() const { return glow_direction_; }
  gdip::PointF glow_point() const { return glow_point_; }

 protected:
  bool paint_background(PaintContext& context, int state) override;
  bool paint_content(PaintContext& context, int state, RectF& text_rect, RectF& icon_rect) override;
  Lresult filter_message(Msg message, Wparam w, Lparam l) override;

 private:
  bool glowing_ = false;
  int glow_direction_ = GLOW_RIGHT;
  gdip::PointF glow_point_;
};

}  // namespace ui
