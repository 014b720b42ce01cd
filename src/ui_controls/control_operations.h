// Small operations several control classes share: cutting a cell out of a sprite,
// releasing a path, arming a window timer for a control, reaching a control's own
// graphics, and the automatic text colour. They keep no state.
#pragma once

#include "platform/gdip/gdip.h"
#include "platform/gdip/path.h"
#include "platform/win/win.h"
#include "ui_core/control_base.h"
#include "ui_core/framework.h"

#include <memory>
#include <optional>
#include <utility>

namespace ui {

// A new bitmap holding the area of the image's active frame, in the image's own pixel
// format (an indexed or 16-bit picture, which holds its pixels as 32-bit colours here,
// comes out as 32-bit ARGB or RGB, the formats bitmaps are made in). Coordinates are
// rounded to whole pixels. Null for no image or an area not wholly inside it. Any
// thread.
std::unique_ptr<gdip::Bitmap> clone_bitmap_area(const gdip::Image* image, const RectF& rect);

// A new bitmap of width x height in the pixel format (32-bit ARGB when not given), all
// transparent black (opaque black for a format without alpha). Null when it cannot be
// made (a size below 1, an unknown format). Any thread.
std::unique_ptr<gdip::Bitmap> create_argb_bitmap(int width, int height,
                                                 int pixel_format = gdip::PIXEL_FORMAT_32BPP_ARGB);

// A graphics drawing on the bitmap; null for no bitmap or when none can be made. Any
// thread.
std::unique_ptr<gdip::Graphics> bitmap_graphics(gdip::Bitmap* bitmap);

// Releases the path and empties the variable.
void delete_path(std::unique_ptr<gdip::GraphicsPath>& path);

// Arms (or re-arms, replacing its interval) the window timer id: WM_TIMER arrives on
// the window every interval milliseconds, and a framework window hands it to the
// control whose timer id it is. Returns the id, 0 when there is no such window. Any
// thread. Call it as ui::set_timer: a window handle argument also brings
// win::set_timer into an unqualified call.
win::TimerId set_timer(Hwnd window, win::TimerId id, unsigned interval_ms);

// Whether the key was down as of the input message being handled (a control's key and
// mouse handlers ask about Shift and Control this way). UI thread.
bool key_is_down(int vk);

// The graphics drawing on the control's own bitmap; null for no control or one that is
// not created. UI thread.
gdip::Graphics* control_graphics(const ControlBase* control);

// Calls the handler, when one is set, through a copy of it: the handler may replace or
// clear itself while it runs.
template <class Handler, class... Args>
void call_handler(const Handler& handler, Args&&... args) {
  if (!handler) return;
  const Handler keep = handler;
  keep(std::forward<Args>(args)...);
}

// The automatic text colour of a control at the rectangle of the window: the colour's
// alpha with white over a dark background there (is_background_dark), black over a
// light one. UI thread.
gdip::Argb contrast_text_colour(Hwnd window, const RectF& rect, gdip::Argb colour);

// The property operation of the controls: a value given is stored in the field and the
// control repainted, even when the value is unchanged; answers the field. Any thread:
// it runs on the UI thread.
template <class T>
T set_and_repaint(ControlBase& control, T& field, std::optional<T> value) {
  return on_ui_thread([&] {
    if (value) {
      field = std::move(*value);
      control.repaint();
    }
    return field;
  });
}

}  // namespace ui
