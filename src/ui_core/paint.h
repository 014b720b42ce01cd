// How a control paints. A control never draws on its window: it paints into its own
// ARGB bitmap between begin_paint and end_paint, and end_paint has the window
// recompose the control's area. A control with a transition configured (frames and an
// interval) keeps a snapshot of its old image at begin_paint; end_paint then starts a
// timer that recomposes the area frame by frame while the composition blends the old
// image into the new one (cross-fade or slide).
//
// Painting runs on the UI thread: begin_paint refuses any other thread.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdip/gdip.h"
#include "ui_core/framework.h"

#include <optional>

namespace ui {

// Transition styles; any other value cross-fades.
constexpr int TRANSITION_CROSS_FADE = 0;
constexpr int TRANSITION_SLIDE_DOWN = 1;
constexpr int TRANSITION_SLIDE_UP = 2;
constexpr int TRANSITION_SLIDE_RIGHT = 3;
constexpr int TRANSITION_SLIDE_LEFT = 4;

// The window's drawing surfaces a painter may need besides its own bitmap.
struct HostSurfaces {
  HostWindow* host = nullptr;
  gdi::Dc* window_dc = nullptr;
  gdi::Dc* back_dc = nullptr;
  gdip::Graphics* back_graphics = nullptr;
  gdip::Bitmap* bitmap = nullptr;  // the control's own
};

struct PaintContext {
  Hwnd window;
  gdip::Graphics* graphics = nullptr;  // draws into the control's bitmap
  RectF rect{};                        // the area to paint, in the bitmap's coordinates
  bool present = false;                // the painting replaces the image and is published
  HostSurfaces host_surfaces;
};

// One frame of a control's transition as the composition sees it. A control answering
// UIM_DRAW_TRANSITION (lParam: the record's address) with 1 or more has drawn the frame
// itself into the back buffer.
struct TransitionRecord {
  gdi::Dc* back_dc = nullptr;
  gdip::Graphics* back_graphics = nullptr;
  gdi::Dc* scratch_dc = nullptr;
  gdip::Graphics* scratch_graphics = nullptr;
  gdip::Image* bitmap = nullptr;          // the new image
  gdip::Image* previous_image = nullptr;  // the old image, or null
  RectF rect{};                           // the control's rectangle in the window
  RectF clip{};                           // the back buffer's clip bounds
  int frame = 0;
  int frames = 0;
};

// Fills the context for painting the control: rect (default: the whole bitmap) and
// present. With present the area is cleared to transparent first and, when a
// transition is configured and the window is not busy, a running transition is
// stopped, the current image put on screen and snapshotted as the old image. False
// (and nothing set up) for a control without a window, host or area (no bitmap), or
// off the UI thread.
bool begin_paint(ControlBase& control, PaintContext& context, std::optional<RectF> rect = {}, bool present = false);
// The context's window, graphics, rect and surfaces; false without a window, host or
// bitmap.
bool fill_paint_context(ControlBase& control, PaintContext& context, const RectF& rect);
// Publishes a present-painting of a visible control with redraw enabled: the window
// recomposes the control's area, or the transition starts.
void end_paint(ControlBase& control, PaintContext& context);

// The timer procedure of a transition (timer id = the control's transition_timer_id):
// composes the next frame; after the last, stops and tells the control.
void transition_tick(Hwnd window, Msg message, win::TimerId id, std::uint32_t time);

// Draws one frame of the default transition into the back buffer.
void blend_transition(ControlBase& control, const TransitionRecord& record);

// The control that shows the keyboard focus cue, for painters to compare themselves with.
ControlBase* host_keyboard_focus(const HostWindow* host);

}  // namespace ui
