// The pieces a framework window's full render is made of: the panel's frame regions,
// the fading of a background picture's edges, the shadow of a layered window, the
// average colour of a picture, the back-buffer life cycle and the window-style bits.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdi/region.h"
#include "platform/gdip/gdip.h"
#include "ui_core/framework.h"

#include <cstdint>
#include <memory>

namespace ui {

// Frame options.
constexpr int FRAME_SQUARE = 0;
constexpr int FRAME_NONE = 1;
constexpr int FRAME_ROUNDED = 7;  // and any other value

// The mean colour (0x00BBGGRR) of the picture composed over transparent black; 0 for
// no picture.
std::uint32_t image_average_colour(const gdip::Image* picture);

// The frame rectangle of inset n, {n, n, width - n + 1, height - n + 1}, with rounded
// corners of size corner (square for frame option 0).
gdi::RegionPtr create_frame_region(int width, int height, int inset, int corner, int frame_option);
// Shapes the window to that region (one pixel larger on each side when maximized).
void set_frame_region(Hwnd window, int width, int height, int inset, int corner, int frame_option);

// Paints gradient bands over the chosen edges of rect that fade from the colour
// (0x00BBGGRR) into transparency. rect is moved by the inset in place.
void fade_image_edges(gdip::Graphics& graphics, RectF& rect, std::uint32_t colour, int length = 100,
                      bool top = false, bool left = false, bool bottom = false, bool right = false, int inset = 6);

// The four soft outlines of a layered window's shadow around rect (which is not changed).
void draw_frame_shadow(gdip::Graphics& graphics, RectF rect, int frame_option, std::uint32_t colour);

// The glass blur behind a layered window exists only on a system this platform is not:
// nothing is asked for and the answer is 0.
int enable_blur_behind(Hwnd window, int left, int top, int right, int bottom, int corner, int frame_option,
                       int layered_alpha);

// A layered window that asks for the glass blur gets this opacity at least for its
// background: with nothing blurred behind it, a nearly clear background would leave its
// texts on whatever the desktop shows, unreadable on a light one. It reads as frosted
// glass instead.
inline constexpr int GLASS_WITHOUT_BLUR_ALPHA = 215;

// WM_PAINT: puts the back buffer's picture on the window.
void paint_from_back_buffer(Hwnd window, gdi::Dc& destination, gdi::Dc& back);

// A window-sized 32-bit buffer with its graphics (anti-aliased shapes, grid-fitted
// text), replacing what the variables held; false (and nothing held) when the size
// cannot be made.
bool recreate_back_buffer(int width, int height, gdi::DcPtr& dc, gdi::BitmapPtr& bitmap,
                          std::unique_ptr<gdip::Graphics>& graphics);
void release_back_buffer(gdi::DcPtr& dc, gdi::BitmapPtr& bitmap, std::unique_ptr<gdip::Graphics>& graphics);

// One bit of GWL_STYLE (or GWL_EXSTYLE when extended), set or cleared only when it
// changes.
void add_window_style_bit(Hwnd window, std::uint32_t bit, bool extended = false);
bool test_window_style_bit(Hwnd window, std::uint32_t bit, bool extended = false);
void remove_window_style_bit(Hwnd window, std::uint32_t bit, bool extended = false);

}  // namespace ui
