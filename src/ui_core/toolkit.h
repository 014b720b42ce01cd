// The painting toolkit: the free drawing routines controls, the host window's frame
// and menus paint with. Rectangle arithmetic, rounded-rectangle paths, solid and
// gradient fills, borders in five styles, pens and lines, the placement of an icon and
// a caption in a rectangle, and the test whether the background under a control is
// dark. Every routine creates and releases its own brushes, pens and paths; none keeps
// state, so any thread may call them on its own graphics.
#pragma once

#include "platform/gdip/gdip.h"
#include "ui_core/framework.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace ui {

// Border styles of draw_border; any other value is the ARGB colour of a plain outline.
constexpr std::int64_t BORDER_NONE = 0;
constexpr std::int64_t BORDER_SUNKEN = 1;
constexpr std::int64_t BORDER_RAISED = 2;
constexpr std::int64_t BORDER_SOLID = 3;
constexpr std::int64_t BORDER_FOCUS = 4;

// Adds dx to x, dy to y, dw to width and dh to height.
void adjust_rect_f(RectF& rect, int dx = 0, int dy = 0, int dw = 0, int dh = 0);

// A closed path of four quarter arcs, each corner x corner (twice the radius), whose
// outer edge reaches x + width - 1 and y + height - 1 as the outlines below do. A corner
// of 0 gives the square rectangle.
std::unique_ptr<gdip::GraphicsPath> rounded_rect_path(const RectF& rect, int corner,
                                                      gdip::FillMode mode = gdip::FillMode::Alternate);
void clip_to_path(gdip::Graphics& graphics, const gdip::GraphicsPath& path,
                  gdip::CombineMode mode = gdip::CombineMode::Replace);
// The rounded rectangle's area in a solid colour; the corner is truncated toward zero.
void fill_rounded_rect(gdip::Graphics& graphics, const RectF& rect, float corner, gdip::Argb colour);
std::unique_ptr<gdip::SolidBrush> create_solid_brush(gdip::Argb colour);
// A gradient from start to end across the whole rectangle in a LinearGradientMode (0
// horizontal, 1 top to bottom, 2 and 3 diagonal), mirrored beyond it, filling {x, y,
// width - 1, height - 1}.
void fill_linear_gradient(gdip::Graphics& graphics, const RectF& rect, gdip::Argb start, gdip::Argb end,
                          int mode = 1);
// Style 0 nothing; 1 sunken and 2 raised (dark and light edges); 3 a solid outline in
// the colour (0xFE646464 when none is given); 4 a dashed focus cue (0x78000000 by
// default); any other value is the ARGB colour of a plain outline (the colour argument
// is then ignored). Outlines cover {x, y, width, height}'s edge pixels.
void draw_border(gdip::Graphics& graphics, const RectF& rect, std::int64_t style,
                 std::optional<gdip::Argb> colour = {}, float width = 1.0f);
std::unique_ptr<gdip::Pen> create_pen(gdip::Argb colour, float width = 1.0f, gdip::Unit unit = gdip::Unit::World);
void draw_rounded_rect(gdip::Graphics& graphics, const RectF& rect, int corner, gdip::Argb colour,
                       gdip::DashStyle dash = gdip::DashStyle::Solid, float width = 1.0f);
void draw_line(gdip::Graphics& graphics, gdip::Argb colour, float x1, float y1, float x2, float y2,
               float width = 1.0f);

// Places an icon (its size; none is 0 x 0) and a text of text_bounds' size in the
// content rectangle by layout type 0 to 6: 0 icon then text, centred as a pair; 1 text
// then icon; 2 icon above text, centred vertically; 3 both centred, the text over the
// icon; 4 icon at the left edge, the text filling the rest; 5 text from the left edge,
// the icon after it; 6 icon at the top, the text below. The text rectangle is 2 pixels
// larger than the text (type 6: 5 wider). Every value written is truncated toward zero.
// Any other type leaves both rectangles as they were.
void layout_icon_and_text(const gdip::Image* icon, int type, const RectF& content, const RectF& text_bounds,
                          int offset_x, int offset_y, int gap, RectF& text_rect, RectF& icon_rect);

// Whether the window's background under the rectangle (client coordinates) is dark: of
// nine points at 0.2, 0.5 and 0.8 of its width and height, more than four are dark. The
// points are read from what is on screen under the controls, the host's composed
// background; before the host has composed one they are read from its picture. A
// window without a picture answers by its background colour, one without a host false.
bool is_background_dark(Hwnd window, const RectF& rect);
// Luminance 0.299 R + 0.587 G + 0.114 B below 192; alpha plays no part.
bool is_dark_colour(gdip::Argb colour);
// The four channels of the colour; answers the alpha.
int split_argb(gdip::Argb colour, int& alpha, int& red, int& green, int& blue);
// The pixel's straight ARGB value; 0 outside the bitmap.
gdip::Argb bitmap_pixel(const gdip::Bitmap& bitmap, int x, int y);

}  // namespace ui
