// What a native frame would do for a framework window: following size changes,
// resizing at the edges, and the caption's controls and their places.
#include "ui_core/host_window.h"

#include "ui_core/window_helpers.h"

#include <algorithm>

namespace ui {

namespace {

constexpr int CAPTION_MARGIN = 5;        // between the last button and the window's right edge
constexpr int CLOSE_EXTRA_WIDTH = 12;    // the close button is this much wider than the others
constexpr int CAPTION_BUTTON_STEP = 28;  // from one button's left edge to the next one's
constexpr int CAPTION_BUTTON_TOP = 7;
constexpr int CAPTION_BUTTON_HEIGHT = 19;
constexpr int CLOSE_BUTTON_WIDTH = 39;
constexpr int CAPTION_BUTTON_WIDTH = 28;
constexpr int TITLE_TOP = 10;
constexpr int TITLE_HEIGHT = 20;
constexpr int TITLE_LEFT_AFTER_ICON = 28;
constexpr int TITLE_LEFT = 11;

// The bands along the edges where a press resizes the window.
constexpr int TOP_BAND = 8;
constexpr int LEFT_BAND = 8;
constexpr int CORNER_BAND = 10;  // the left band at the corners, and the right and bottom bands

}  // namespace

int border_hit_test(Lparam point, int width, int height) {
  const int x = low_word(point), y = high_word(point);
  const bool top = y < TOP_BAND, bottom = height - y < CORNER_BAND;
  const bool left_corner = x < CORNER_BAND, right = width - x < CORNER_BAND;
  int edge = 0;
  win::Cursor cursor = 0;
  if (top && left_corner)
    edge = EDGE_TOP_LEFT, cursor = win::IDC_SIZENWSE;
  else if (top && right)
    edge = EDGE_TOP_RIGHT, cursor = win::IDC_SIZENESW;
  else if (top)
    edge = EDGE_TOP, cursor = win::IDC_SIZENS;
  else if (bottom && left_corner)
    edge = EDGE_BOTTOM_LEFT, cursor = win::IDC_SIZENESW;
  else if (bottom && right)
    edge = EDGE_BOTTOM_RIGHT, cursor = win::IDC_SIZENWSE;
  else if (bottom)
    edge = EDGE_BOTTOM, cursor = win::IDC_SIZENS;
  else if (x < LEFT_BAND)
    edge = EDGE_LEFT, cursor = win::IDC_SIZEWE;
  else if (right)
    edge = EDGE_RIGHT, cursor = win::IDC_SIZEWE;
  if (edge && win::is_initialised() && win::is_ui_thread()) win::set_cursor(win::load_cursor(cursor));
  return edge;
}

// The window system changed the window's size: the resized handler first (it may move
// controls for the new size), then buffers of the new size and a full render, shown at
// once. Until the render, what the handler asks to compose is kept for it: the old
// buffers no longer match the window.
void HostWindow::on_size(Wparam w, Lparam) {
  if (w == win::SIZE_MINIMIZED || !hwnd) return;
  const gdi::Rect r = win::get_window_rect(hwnd);
  const win::Size size{r.width(), r.height()};
  if (size.width <= 0 || size.height <= 0 || size == client_size) return;
  client_size = size;
  set_busy(true);
  if (on_resized) {
    const auto handler = on_resized;
    handler(hwnd, size.width, size.height);
    // The handler destroyed the window, or resized it again and that size was served.
    if (!hwnd || !(client_size == size)) return;
  }
  make_buffers(size.width, size.height);
  if (!back_dc) {
    // No buffers of that size: nothing can be shown until the next size change.
    dirty_while_busy_.clear();
    busy = false;
    return;
  }
  render_now({}, background_colour, 0, true);
}

int HostWindow::on_border_mouse(Msg message, Lparam l) {
  if (!resizable || capturing) return 0;
  if (message != win::WM_MOUSEMOVE && message != win::WM_LBUTTONDOWN) return 0;
  if (win::is_zoomed(hwnd)) return 0;
  const int edge = border_hit_test(l, client_size.width, client_size.height);
  if (!edge) return 0;
  // The mouse is on the frame, no longer over a control.
  if (ControlBase* left = hovered_control) {
    hovered_control = nullptr;
    send_control_message(left, UIM_MOUSE_LEAVE, 0, 0);
  }
  if (message == win::WM_LBUTTONDOWN) win::send_message(hwnd, win::WM_SYSCOMMAND, win::SC_SIZE | edge, 0);
  return 1;
}

// The buttons stand side by side from the right edge, the close button (wider than
// the others) first: the left edge of the n-th from the right (1-based).
int HostWindow::caption_button_left(int n) const {
  int x = client_size.width - CAPTION_MARGIN;
  if (caption_flags & CAPTION_CLOSE) x -= CLOSE_EXTRA_WIDTH;
  return x - CAPTION_BUTTON_STEP * n;
}

// The title spans from the icon to the last button.
RectF HostWindow::caption_title_rect(int buttons) const {
  const int left = (caption_flags & CAPTION_ICON) ? TITLE_LEFT_AFTER_ICON : TITLE_LEFT;
  return {float(left), float(TITLE_TOP), float(std::max(caption_button_left(buttons) - left, 0)),
          float(TITLE_HEIGHT)};
}

void HostWindow::layout_caption() {
  on_ui_thread([&] {
    if (caption_flags == 0) return;
    // The moves ask for no redraw: the caller composes the whole window afterwards.
    int n = 0;
    for (const auto& button : caption_buttons) {
      ++n;
      if (is_live_control(button.get())) button->move(caption_button_left(n), CAPTION_BUTTON_TOP, {}, {}, false);
    }
    if ((caption_flags & CAPTION_TITLE) && is_live_control(title_label.get())) {
      const RectF r = caption_title_rect(static_cast<int>(caption_buttons.size()));
      title_label->move(int(r.x), int(r.y), int(r.width), int(r.height), false);
    }
  });
}

// The icon, the title and one button per caption-button flag, from right to left;
// layout_caption puts them in their places.
void HostWindow::build_caption() {
  icon_picture.reset();
  title_label.reset();
  caption_buttons.clear();
  const std::shared_ptr<CaptionBuilder> builder = g_caption_builder;
  if (!builder) return;
  const Hwnd window = hwnd;
  if (caption_flags & CAPTION_ICON) icon_picture = builder->create_icon(window, window_icon(window, false));
  int buttons = 0;
  for (int kind : CAPTION_BUTTON_BITS) buttons += (caption_flags & kind) != 0;
  // The title starts where it stays, so that it is never painted without a width.
  if (caption_flags & CAPTION_TITLE)
    title_label = builder->create_title(window, win::get_window_text(window), caption_title_rect(buttons));
  for (int kind : CAPTION_BUTTON_BITS) {
    if (!(caption_flags & kind)) continue;
    const float x = float(caption_button_left(static_cast<int>(caption_buttons.size()) + 1));
    const float width = kind == CAPTION_CLOSE ? CLOSE_BUTTON_WIDTH : CAPTION_BUTTON_WIDTH;
    if (auto button = builder->create_button(window, kind, {x, CAPTION_BUTTON_TOP, width, CAPTION_BUTTON_HEIGHT}))
      caption_buttons.push_back(std::move(button));
  }
}

}  // namespace ui
