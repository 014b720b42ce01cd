// The framework's shared vocabulary: its private window messages, float rectangles,
// the helpers on them, and how a window's host object is found.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdip/types.h"
#include "platform/win/win.h"

#include <cstdint>
#include <functional>

namespace ui {

using win::Hwnd;
using win::Lparam;
using win::Lresult;
using win::Msg;
using win::Wparam;
using RectF = gdip::RectF;

class ControlBase;
class HostWindow;

// Private window messages of the framework.
constexpr Msg UIM_FOCUS_GAINED = 0x2800;
constexpr Msg UIM_FOCUS_LOST = 0x2801;
constexpr Msg UIM_MOUSE_ENTER = 0x2802;
constexpr Msg UIM_MOUSE_LEAVE = 0x2803;
constexpr Msg UIM_CLICK = 0x2804;
constexpr Msg UIM_RESIZED = 0x2805;
constexpr Msg UIM_HIDDEN = 0x2806;
constexpr Msg UIM_SHOWN = 0x2807;
constexpr Msg UIM_DRAW_TRANSITION = 0x2808;
constexpr Msg UIM_QUERY_CAPTURE = 0x280A;
constexpr Msg UIM_SET_ACCELERATOR = 0x280B;
constexpr Msg UIM_PRESENT = 0x280D;
constexpr Msg UIM_QUERY_DISABLED_LOOK = 0x280E;
constexpr Msg UIM_REDRAW_RECT = 0x2810;
constexpr Msg UIM_MOVED = 0x2811;
constexpr Msg UIM_PACKED_MESSAGE = 0x2812;
constexpr Msg UIM_QUERY_FOCUS = 0x2814;
constexpr Msg UIM_ALPHA_CHANGED = 0x2815;
constexpr Msg UIM_BACKGROUND_CHANGED = 0x2816;
constexpr Msg UIM_TRANSITION_START = 0x2817;
constexpr Msg UIM_TRANSITION_END = 0x2818;

// A framework window passes a double click on as WM_LBUTTONDOWN with this wParam.
constexpr Wparam DOUBLE_CLICK_MARKER = 10086;

// The window property holding the window's HostWindow.
inline constexpr const char* HOST_PROPERTY = "Za_Vir_Adavovu";

// Comparisons of float rectangles use this tolerance.
constexpr float RECT_TOLERANCE = 1e-7f;

// What UIM_PACKED_MESSAGE carries (its lParam is the packet's address): the message
// to deliver to the control named by wParam, with its parameters.
struct PackedMessage {
  Msg message;
  Wparam w;
  Lparam l;
};

// Controls travel in message parameters as their addresses.
inline Wparam to_param(const ControlBase* control) { return reinterpret_cast<Wparam>(control); }
inline ControlBase* control_from(std::intptr_t param) { return reinterpret_cast<ControlBase*>(param); }

// {left = x, top = y, right = x + width, bottom = y + height}, each truncated toward zero.
gdi::Rect float_rect_to_rect(const RectF& r);
RectF rect_to_float_rect(const gdi::Rect& r);

// Left and top edges inside, right and bottom edges outside, with the tolerance.
bool point_in_rect_f(const RectF& r, int x, int y);

// True when the rectangles overlap by more than the tolerance in both directions;
// touching edges do not count.
bool rects_intersect(const RectF& a, const RectF& b);

// The signed x and y of a mouse message's lParam.
constexpr int low_word(Lparam v) { return static_cast<std::int16_t>(v & 0xFFFF); }
constexpr int high_word(Lparam v) { return static_cast<std::int32_t>(v) >> 16; }

// The HostWindow attached to a window, or null for a window without one.
HostWindow* host_of_window(Hwnd window);

// What a bound event handler receives: the control's parent (null at top level), the
// control, and the message with its parameters.
struct ControlEvent {
  ControlBase* parent;
  ControlBase* control;
  Msg message;
  Wparam w;
  Lparam l;
};
using EventHandler = std::function<void(const ControlEvent&)>;

// What a window-level event handler receives; control is null and type 0 where no
// control applies.
struct WindowEvent {
  Hwnd window;
  ControlBase* control;
  Wparam w;
  Lparam l;
  int type_id;
};
using WindowEventHandler = std::function<void(const WindowEvent&)>;

}  // namespace ui

namespace gdip {
class Graphics;
}  // namespace gdip

namespace ui {

// Paints on a window's background during a full render: (window, graphics, width, height).
using PaintBackgroundHandler = std::function<void(Hwnd, gdip::Graphics&, int, int)>;

// A window's message hook: its answer ends the message unless it is -1.
using MessageHook = std::function<Lresult(Hwnd, Msg, Wparam, Lparam)>;

// Runs f on the UI thread (at once when called there) and returns its result: how
// worker threads reach controls and windows.
template <class F>
auto on_ui_thread(F&& f) -> decltype(f()) {
  using R = decltype(f());
  if (!win::is_initialised() || win::is_ui_thread()) return f();
  if constexpr (std::is_void_v<R>) {
    win::run_on_ui_thread(f);
  } else {
    R result{};
    win::run_on_ui_thread([&] { result = f(); });
    return result;
  }
}

}  // namespace ui
