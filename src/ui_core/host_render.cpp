// The full render of a framework window and the fade-in of a new background.
//
// The window is drawn as a panel inset from its edges: a margin of 5 to 6 pixels is
// transparent (layered window) or cut away by the window region (plain window); the
// panel carries a grey outline with a white inner highlight, and a layered window gets
// a four-step soft shadow in the margin. The background without controls is kept in
// the background cache, from which every later composition of an area starts.
#include "ui_core/composition.h"
#include "ui_core/control_base.h"
#include "ui_core/frame.h"
#include "ui_core/host_window.h"
#include "ui_core/image_draw.h"
#include "ui_core/image_helpers.h"
#include "ui_core/toolkit.h"

#include <algorithm>
#include <utility>

namespace ui {

namespace {

constexpr int MARGIN = 5;                    // the panel's distance from the window's edges
constexpr int CLIP_CORNER = 4;               // the background's rounded clip
constexpr int WINDOW_REGION_CORNER = 5;      // a plain window's rounded shape
constexpr int INTERIOR_CORNER = 3;           // what the controls are clipped to
constexpr gdip::Argb OUTLINE = 0xCC606060;   // the panel's grey outline
constexpr gdip::Argb HIGHLIGHT = 0x66FFFFFF; // its white inner highlight
constexpr unsigned FADE_INTERVAL_MS = 50;
constexpr int FADE_STEP = 51;                // five steps to opaque

void set_clip(gdip::Graphics& g, const gdi::RegionPtr& region, gdip::CombineMode mode) {
  if (!region) return;
  if (auto clip = region_from_hrgn(region.get())) gdip::set_clip_region(g, *clip, mode);
}

}  // namespace

int HostWindow::render(std::optional<std::span<const std::uint8_t>> image, std::optional<std::int64_t> colour,
                       int mode, bool quiet) {
  return on_ui_thread([&] {
    std::optional<std::shared_ptr<gdip::Image>> picture;
    if (image) picture = std::shared_ptr<gdip::Image>(image_from_bytes(*image));
    render_now(std::move(picture), colour, mode, quiet);
    return 1;
  });
}

int HostWindow::render_picture(std::shared_ptr<gdip::Image> picture, std::optional<std::int64_t> colour, int mode,
                               bool quiet) {
  return on_ui_thread([&] {
    render_now(std::move(picture), colour, mode, quiet);
    return 1;
  });
}

int HostWindow::frame_option(std::optional<int> value) {
  return on_ui_thread([&] {
    if (value) frame_option_ = *value;
    return frame_option_;
  });
}

void HostWindow::set_frame_colour(std::int64_t colour) {
  on_ui_thread([&] { frame_colour = colour; });
}

void HostWindow::render_now(std::optional<std::shared_ptr<gdip::Image>> picture, std::optional<std::int64_t> colour,
                            int mode, bool quiet) {
  if (!hwnd || !back_dc || !back_graphics || !background_dc) return;
  // A fade-in still running ends here: its snapshot is replaced below.
  win::kill_timer(hwnd, fade_timer_id());
  fade_dc.reset();
  fade_bitmap.reset();
  set_busy(true);
  const int w = client_size.width, h = client_size.height;

  // The background: borrowed from the skin source window's host, or the new picture
  // with its mean colour, then the given colour.
  HostWindow* lender = skin_source_window && win::is_window(skin_source_window) ? host_of_window(skin_source_window)
                                                                              : nullptr;
  if (lender && lender != this) {
    background_image = lender->background_image;
    background_colour = lender->background_colour;
  } else {
    if (picture) {
      background_image = std::move(*picture);
      background_colour = image_average_colour(background_image.get());
    }
    if (colour && *colour != -1) background_colour = *colour;
  }

  // The picture now on screen, for the fade-in of a layered window.
  if (mode == 1 && layered_alpha != -1 && create_dib_section(w, h, fade_dc, fade_bitmap))
    gdi::bit_blt(*fade_dc, 0, 0, w, h, *back_dc, 0, 0);

  gdip::Graphics& g = *back_graphics;
  gdip::reset_clip(g);
  if (!std::exchange(back_buffer_blank_, false)) gdip::graphics_clear(g, 0);
  else back_bitmap->mark_dirty();  // drawn on from now as on a cleared buffer
  paint_background(w, h);
  if (on_paint_background) {
    const PaintBackgroundHandler handler = on_paint_background;
    handler(hwnd, g, w, h);
  }
  draw_frame(w, h);
  gdi::bit_blt(*background_dc, 0, 0, w, h, *back_dc, 0, 0);
  ++background_version_;

  // Without a frame the interior stays as the last framed render left it.
  if (frame_option_ != FRAME_NONE) {
    frame_region.reset();
    if (gdi::RegionPtr interior = create_frame_region(w, h, MARGIN + 2, INTERIOR_CORNER, frame_option_))
      frame_region = region_from_hrgn(interior.get());
    if (frame_region) gdip::set_clip_region(g, *frame_region, gdip::CombineMode::Replace);
  }

  // Every control learns of the new background first (and may repaint); the tree is
  // then drawn once, so what the handlers asked for meanwhile is already on it. A
  // handler may resize or destroy the window: the render is then over.
  const std::uint64_t generation = buffers_generation_;
  layout_caption();
  if (!quiet) notify_background_changed(first_control);
  if (generation != buffers_generation_ || !hwnd || !back_graphics) return;
  dirty_while_busy_.clear();
  paint_control_tree(first_control, *back_graphics, false);
  if (generation != buffers_generation_) return;
  gdip::reset_clip(*back_graphics);
  // A show or close animation keeps the window while it runs: its frames take the new
  // picture from the back buffer, and what is asked for meanwhile waits for its end.
  busy = animation != nullptr;

  if (blur && layered_alpha != -1)
    enable_blur_behind(hwnd, MARGIN + 1, MARGIN + 1, w - MARGIN, h - MARGIN, MARGIN + 1, frame_option_, layered_alpha);

  if (mode == 0) {
    if (!animation) present_rect({0, 0, float(w), float(h)});
  } else if (mode == 1) {
    busy = true;
    fade_alpha = 0;
    win::set_timer(hwnd, fade_timer_id(), FADE_INTERVAL_MS, [this](Hwnd, Msg, win::TimerId, std::uint32_t) {
      fade_in_tick();
    });
  }
}

// The opacity of the window's background: its layered alpha (255 for a plain window),
// raised for glass that nothing blurs.
int HostWindow::background_alpha() const {
  if (layered_alpha == -1) return 255;
  return blur ? std::max(layered_alpha, GLASS_WITHOUT_BLUR_ALPHA) : layered_alpha;
}

// The background and its picture, clipped to the panel unless the window has no frame.
void HostWindow::paint_background(int w, int h) {
  gdip::Graphics& g = *back_graphics;
  gdip::Image* picture = background_image.get();
  const std::uint32_t colour = static_cast<std::uint32_t>(background_colour);
  if (frame_option_ == FRAME_NONE) {
    if (!picture) return;
    if (background_centre.width <= 0 || background_centre.height <= 0)
      draw_image_at(g, *picture, {0, 0, 0, 0});
    else
      draw_image_nine_grid(g, picture, {0, 0, float(w), float(h)}, background_centre);
    return;
  }
  set_clip(g, create_frame_region(w, h, MARGIN + 1, CLIP_CORNER, frame_option_), gdip::CombineMode::Replace);
  if (!picture) {
    gdip::graphics_clear(g, rgb_to_argb(colour, background_alpha()));
    return;
  }
  gdip::graphics_clear(g, rgb_to_argb(colour, 255));
  const float pw = float(picture->width()), ph = float(picture->height());
  switch (background_layout) {
    case 0: {
      gdip::draw_image_rect(g, *picture, MARGIN, MARGIN, pw, ph);
      RectF edges{0, 0, pw, ph};
      if (border) fade_image_edges(g, edges, colour, 100, false, false, true, true);
      break;
    }
    case 1:
      gdip::draw_image_rect(g, *picture, MARGIN, MARGIN, float(w - 2 * MARGIN), float(h - 2 * MARGIN));
      break;
    case 2: {
      RectF c{float(static_cast<int>((w - pw) / 2)), float(static_cast<int>((h - ph) / 2)), pw, ph};
      draw_image_at(g, *picture, c);
      if (border) {
        adjust_rect_f(c, -1, -1, 1, 1);
        fade_image_edges(g, c, colour, 100, true, true, true, true);
      }
      break;
    }
    default:
      break;
  }
  if (layered_alpha != -1) {
    // The panel is laid again at the window's opacity.
    std::unique_ptr<gdip::Bitmap> panel;
    if (gdip::create_bitmap_from_scan0(w, h, back_bitmap->stride(), gdip::PIXEL_FORMAT_32BPP_PARGB,
                                       back_bitmap->bits(), panel) != gdip::Status::Ok)
      return;
    gdip::graphics_clear(g, 0);
    draw_image_with_alpha(g, *panel, {0, 0, float(w), float(h)}, background_alpha());
  }
}

// The panel's outline and highlight, then the window region (plain window) or the
// shadow in the margin (layered window).
void HostWindow::draw_frame(int w, int h) {
  gdip::Graphics& g = *back_graphics;
  if (frame_option_ == FRAME_NONE) {
    gdip::reset_clip(g);
    return;
  }
  RectF f{float(MARGIN + 1), float(MARGIN + 1), float(w - 2 * MARGIN - 2), float(h - 2 * MARGIN - 2)};
  if (frame_option_ == FRAME_SQUARE) {
    draw_border(g, f, OUTLINE);
    adjust_rect_f(f, 1, 1, -2, -2);
    draw_border(g, f, HIGHLIGHT);
  } else {
    draw_rounded_rect(g, f, 7, OUTLINE);
    adjust_rect_f(f, 1, 1, -2, -2);
    draw_rounded_rect(g, f, 6, HIGHLIGHT);
  }
  gdip::reset_clip(g);
  if (layered_alpha == -1) {
    set_frame_region(hwnd, w, h, MARGIN + 1, WINDOW_REGION_CORNER, frame_option_);
  } else if (caption_flags & CAPTION_SHADOW) {
    draw_frame_shadow(g, {float(MARGIN), float(MARGIN), float(w - 2 * MARGIN), float(h - 2 * MARGIN)}, frame_option_,
                      frame_colour == -1 ? 0 : static_cast<std::uint32_t>(frame_colour));
  }
}

// One step of the fade-in: the new picture laid over the old one at a growing
// opacity, on the window itself (plain window) or on the kept snapshot (layered).
void HostWindow::fade_in_tick() {
  if (!hwnd || !back_dc) return;
  const int w = client_size.width, h = client_size.height;
  gdi::Dc* destination = window_dc.get();
  if (layered_alpha != -1) {
    destination = fade_dc.get();
    if (destination) win::update_layered_window(hwnd, *destination, client_size);
  }
  fade_alpha = std::min(fade_alpha + FADE_STEP, 255);
  if (destination)
    gdi::alpha_blend(*destination, 0, 0, w, h, *back_dc, 0, 0, w, h, static_cast<std::uint8_t>(fade_alpha), false);
  if (fade_alpha < 255) return;
  win::kill_timer(hwnd, fade_timer_id());
  fade_dc.reset();
  fade_bitmap.reset();
  if (layered_alpha != -1) win::update_layered_window(hwnd, *back_dc, client_size);
  // Areas asked for during the fade are composed now.
  set_busy(false);
}

}  // namespace ui
