// The tooltip window: its tools, the timing of showing and hiding, where it shows, and
// its picture.
#include "platform/win/tooltip.h"

#include "platform/gdi/region.h"
#include "platform/text/utf8.h"
#include "platform/win/core.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <unordered_map>
#include <utility>
#include <vector>

namespace win {
namespace {

constexpr TimerId INITIAL_TIMER = 1;
constexpr TimerId AUTOPOP_TIMER = 2;
// The tip shows this far below the pointer's hot spot, clear of the arrow.
constexpr int POINTER_CLEARANCE = 20;

struct Tooltip {
  std::vector<ToolInfo> tools;
  // The tool the mouse is in, and where in it (its window's client coordinates).
  bool in_tool = false;
  Hwnd tool_hwnd;
  std::uintptr_t tool_id = 0;
  Point point;
  bool shown = false;
  // Shown once, popped by a press or the automatic pop: waits for the mouse to leave.
  bool done = false;
  // Where the last press in a tool was: the pointer seen to leave and come back there
  // unmoved (a window appearing around it, a menu the press opened) has not left.
  bool pressed = false;
  Hwnd pressed_hwnd;
  std::uintptr_t pressed_id = 0;
  Point pressed_point;
  int max_width = -1;
};

std::unordered_map<Hwnd, Tooltip>& tooltips() {
  static std::unordered_map<Hwnd, Tooltip> all;
  return all;
}

// ---- The plain look ---------------------------------------------------------------------

constexpr double PLAIN_FONT_SIZE = 12;
constexpr int PLAIN_PADDING_X = 5;
constexpr int PLAIN_PADDING_Y = 3;

// The text laid out in the plain font, its lines no wider than the width (-1: no limit).
// The caller frees it.
PangoLayout* plain_layout(cairo_t* cr, const std::string& text, int width) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("sans-serif");
  pango_font_description_set_absolute_size(font, PLAIN_FONT_SIZE * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  const std::string clean = text::sanitize_utf8(text);
  pango_layout_set_text(layout, clean.data(), static_cast<int>(clean.size()));
  if (width > 0) pango_layout_set_width(layout, width * PANGO_SCALE);
  return layout;
}

Size plain_measure(const std::string& text, int max_width) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(s);
  PangoLayout* layout = plain_layout(cr, text, max_width < 0 ? -1 : max_width - 2 * PLAIN_PADDING_X);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return {width + 2 * PLAIN_PADDING_X, height + 2 * PLAIN_PADDING_Y};
}

void plain_paint(gdi::Dc& dc, Size size, const std::string& text) {
  cairo_surface_t* s = dc.surface();
  if (!s) return;
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1.0, 1.0, 0.88);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.46, 0.46, 0.46);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, 0.5, 0.5, size.width - 1, size.height - 1);
  cairo_stroke(cr);
  PangoLayout* layout = plain_layout(cr, text, size.width - 2 * PLAIN_PADDING_X);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, PLAIN_PADDING_X, PLAIN_PADDING_Y);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_mark_dirty(s);
}

TooltipPainter& installed_painter() {
  static TooltipPainter installed;
  return installed;
}

// The installed painter, or the plain one when none is.
const TooltipPainter& painter() {
  static const TooltipPainter plain{plain_measure, plain_paint};
  const TooltipPainter& installed = installed_painter();
  return installed.measure && installed.paint ? installed : plain;
}

// ---- Tools ------------------------------------------------------------------------------

bool contains(const gdi::Rect& r, Point p) { return p.x >= r.left && p.y >= r.top && p.x < r.right && p.y < r.bottom; }

ToolInfo* find_tool(Tooltip& t, Hwnd hwnd, std::uintptr_t id) {
  for (ToolInfo& tool : t.tools)
    if (tool.hwnd == hwnd && tool.id == id) return &tool;
  return nullptr;
}

ToolInfo* tool_at(Tooltip& t, Hwnd hwnd, Point p) {
  for (ToolInfo& tool : t.tools)
    if (tool.hwnd == hwnd && contains(tool.rect, p)) return &tool;
  return nullptr;
}

ToolInfo* current_tool(Tooltip& t) { return t.in_tool ? find_tool(t, t.tool_hwnd, t.tool_id) : nullptr; }

bool is_current(const Tooltip& t, const ToolInfo& tool) {
  return t.in_tool && t.tool_hwnd == tool.hwnd && t.tool_id == tool.id;
}

// ---- Showing and hiding -------------------------------------------------------------------

void paint(Hwnd tip, const std::string& text) {
  const gdi::Rect r = get_window_rect(tip);
  const Size size{r.width(), r.height()};
  gdi::BitmapPtr picture = gdi::create_dib_section(size.width, size.height);
  if (!picture) return;
  gdi::Dc memory;
  memory.select_object(picture);
  painter().paint(memory, size, text);
  // The picture's opaque part: what the window shows and where it takes the mouse.
  set_window_region(tip, gdi::region_from_alpha(*picture, 1).get());
  if (gdi::DcPtr window = get_dc(tip)) gdi::bit_blt(*window, 0, 0, size.width, size.height, memory, 0, 0);
}

void hide(Hwnd tip, Tooltip& t) {
  kill_timer(tip, AUTOPOP_TIMER);
  if (!t.shown) return;
  t.shown = false;
  show_window(tip, SW_HIDE);
}

// The mouse is no longer in the tool it was in.
void leave_tool(Hwnd tip, Tooltip& t) {
  kill_timer(tip, INITIAL_TIMER);
  hide(tip, t);
  t.in_tool = false;
  t.done = false;
}

// Sizes the window for the text and puts it below the pointer (or where it is, when it
// shows already), then paints it.
void show(Hwnd tip, Tooltip& t, const ToolInfo& tool) {
  const std::string text = tool.text;
  set_window_text(tip, text);
  const Size size = painter().measure(text, t.max_width);
  const gdi::Rect shown_at = get_window_rect(tip);
  Point at{shown_at.left, shown_at.top};
  if (!t.shown) at = tooltip_position(client_to_screen(tool.hwnd, t.point), size, get_work_area());
  t.shown = true;
  set_window_pos(tip, HWND_TOPMOST, at.x, at.y, size.width, size.height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  paint(tip, text);
  set_timer(tip, AUTOPOP_TIMER, TOOLTIP_AUTOPOP_MS);
}

void initial_delay_over(Hwnd tip, Tooltip& t) {
  kill_timer(tip, INITIAL_TIMER);
  const ToolInfo* tool = current_tool(t);
  if (!tool || t.done || t.shown || tool->text.empty()) return;
  const bool always = get_window_long(tip, GWL_STYLE) & TTS_ALWAYSTIP;
  if (!always && get_active_window() != tool->hwnd) return;
  show(tip, t, *tool);
}

void relay(Hwnd tip, Tooltip& t, const Message& m) {
  switch (m.message) {
    case WM_MOUSEMOVE: {
      const Point p{get_x_lparam(m.l), get_y_lparam(m.l)};
      const ToolInfo* tool = tool_at(t, m.hwnd, p);
      if (!tool) {
        leave_tool(tip, t);
        return;
      }
      const bool back_where_pressed =
          t.pressed && tool->hwnd == t.pressed_hwnd && tool->id == t.pressed_id && p == t.pressed_point;
      if (!back_where_pressed) t.pressed = false;
      if (!is_current(t, *tool)) {
        leave_tool(tip, t);
        t.in_tool = true;
        t.tool_hwnd = tool->hwnd;
        t.tool_id = tool->id;
        if (back_where_pressed) {
          t.done = true;
          t.point = p;
          return;
        }
      } else if (t.shown || t.done || p == t.point) {
        t.point = p;
        return;
      }
      // The mouse must rest this long before the tip shows.
      t.point = p;
      set_timer(tip, INITIAL_TIMER, TOOLTIP_INITIAL_MS);
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MOUSEWHEEL:
      kill_timer(tip, INITIAL_TIMER);
      hide(tip, t);
      t.done = t.in_tool;
      t.pressed = t.in_tool;
      t.pressed_hwnd = t.tool_hwnd;
      t.pressed_id = t.tool_id;
      t.pressed_point = t.point;
      return;
    case WM_MOUSELEAVE:
      leave_tool(tip, t);
      return;
    default:
      return;
  }
}

// The text of a changed current tool is shown at once, or the tip hides when it has none.
void current_text_changed(Hwnd tip, Tooltip& t) {
  const ToolInfo* tool = current_tool(t);
  if (!tool || !t.shown) return;
  if (tool->text.empty())
    hide(tip, t);
  else
    show(tip, t, *tool);
}

Lresult tooltip_proc(Hwnd tip, Msg message, Wparam w, Lparam l) {
  auto found = tooltips().find(tip);
  if (found == tooltips().end()) {
    if (message == WM_NCCREATE) {
      tooltips()[tip];
      // Never activated, never in a taskbar, above other windows, and the mouse goes
      // through it to the window below.
      set_window_long(tip, GWL_EXSTYLE,
                      get_window_long(tip, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE |
                          WS_EX_TRANSPARENT);
    }
    return def_window_proc(tip, message, w, l);
  }
  Tooltip& t = found->second;
  const auto* info = reinterpret_cast<const ToolInfo*>(l);
  switch (message) {
    case TTM_ADDTOOL: {
      if (!info) return 0;
      if (ToolInfo* old = find_tool(t, info->hwnd, info->id)) {
        *old = *info;
        if (is_current(t, *old) && !contains(old->rect, t.point)) leave_tool(tip, t);
        current_text_changed(tip, t);
      } else {
        t.tools.push_back(*info);
      }
      return 1;
    }
    case TTM_DELTOOL:
      if (!info) return 0;
      if (ToolInfo* old = find_tool(t, info->hwnd, info->id)) {
        if (is_current(t, *old)) leave_tool(tip, t);
        t.tools.erase(t.tools.begin() + (old - t.tools.data()));
      }
      return 0;
    case TTM_NEWTOOLRECT:
      if (!info) return 0;
      if (ToolInfo* tool = find_tool(t, info->hwnd, info->id)) {
        tool->rect = info->rect;
        if (is_current(t, *tool) && !contains(tool->rect, t.point)) leave_tool(tip, t);
      }
      return 0;
    case TTM_UPDATETIPTEXT:
      if (!info) return 0;
      if (ToolInfo* tool = find_tool(t, info->hwnd, info->id)) {
        tool->text = info->text;
        current_text_changed(tip, t);
      }
      return 0;
    case TTM_RELAYEVENT:
      if (const auto* m = reinterpret_cast<const Message*>(l)) relay(tip, t, *m);
      return 0;
    case TTM_SETMAXTIPWIDTH:
      return std::exchange(t.max_width, l < 0 ? -1 : static_cast<int>(l));
    case WM_TIMER:
      if (w == INITIAL_TIMER) initial_delay_over(tip, t);
      if (w == AUTOPOP_TIMER) {
        hide(tip, t);
        t.done = t.in_tool;
      }
      return 0;
    case WM_PAINT:
      if (t.shown) paint(tip, get_window_text(tip));
      return 0;
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_NCDESTROY:
      tooltips().erase(found);
      return 0;
    default:
      return def_window_proc(tip, message, w, l);
  }
}

}  // namespace

void set_tooltip_painter(TooltipPainter p) { installed_painter() = std::move(p); }

Point tooltip_position(Point pointer, Size size, const gdi::Rect& work) {
  Point at{pointer.x, pointer.y + POINTER_CLEARANCE};
  if (at.x + size.width > work.right) at.x = work.right - size.width;
  if (at.x < work.left) at.x = work.left;
  // No room below the pointer: above it.
  if (at.y + size.height > work.bottom) at.y = pointer.y - size.height - 2;
  if (at.y < work.top) at.y = work.top;
  return at;
}

namespace detail {

void register_tooltip_class() {
  WindowClass tooltip_class;
  tooltip_class.name = TOOLTIPS_CLASS;
  tooltip_class.proc = tooltip_proc;
  register_class(tooltip_class);
}

}  // namespace detail
}  // namespace win
