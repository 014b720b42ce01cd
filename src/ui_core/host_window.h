// The window side of the framework: one object per top-level window whose client
// area the framework draws. attach takes over an ordinary window (frameless, its
// procedure subclassed), gives it back buffers and a redraw queue; from then on the
// window procedure offers each message to the message hook, handles what the
// framework needs, routes input to the controls and passes the rest on.
#pragma once

#include "platform/gdip/gdip.h"
#include "platform/win/tooltip.h"
#include "ui_core/background_compose.h"
#include "ui_core/control_base.h"
#include "ui_core/redraw_queue.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace ui {

class WindowAnimation;

// Caption flag bits.
constexpr int CAPTION_ICON = 1;
constexpr int CAPTION_TITLE = 2;
constexpr int CAPTION_CLOSE = 4;
constexpr int CAPTION_MAXIMIZE = 8;
constexpr int CAPTION_MINIMIZE = 16;
constexpr int CAPTION_CUSTOM = 32;  // and 64, 128, 256: caption buttons of the window's own
constexpr int CAPTION_SHADOW = 512;
constexpr int CAPTION_DEFAULT_BUTTONS = 1024;  // read only by attach
constexpr int CAPTION_BUTTON_BITS[] = {4, 8, 16, 32, 64, 128, 256};

// attach's options; an option left empty takes its default.
struct AttachOptions {
  std::shared_ptr<gdip::Image> background_image;
  std::optional<std::uint32_t> background_colour;  // 0x00BBGGRR
  std::optional<int> caption_flags;
  std::optional<int> layered_alpha;
  std::optional<int> background_layout;
  std::optional<int> frame_option;
  std::optional<int> spare_option;
  std::optional<bool> resizable;
  std::optional<bool> drag_anywhere;
  std::optional<int> border;
  std::optional<int> blur;
  RectF background_centre{};
  std::optional<Hwnd> skin_source_window;
};

// Resize edges (the window system's WMSZ codes); 0 is no edge.
constexpr int EDGE_LEFT = 1;
constexpr int EDGE_RIGHT = 2;
constexpr int EDGE_TOP = 3;
constexpr int EDGE_TOP_LEFT = 4;
constexpr int EDGE_TOP_RIGHT = 5;
constexpr int EDGE_BOTTOM = 6;
constexpr int EDGE_BOTTOM_LEFT = 7;
constexpr int EDGE_BOTTOM_RIGHT = 8;

// Makes the controls of a window's caption. The framework core names no control class:
// the controls library installs its builder in g_caption_builder when the interface
// starts, and attach asks it for the caption a window's flags call for. UI thread.
class CaptionBuilder {
 public:
  virtual ~CaptionBuilder() = default;
  // The window's icon, 16 x 16 at (11, 11), taking no focus.
  virtual std::unique_ptr<ControlBase> create_icon(Hwnd window, const win::Icon& icon) = 0;
  // The window's title at its place.
  virtual std::unique_ptr<ControlBase> create_title(Hwnd window, const std::string& text, const RectF& rect) = 0;
  virtual void set_title(ControlBase& title, const std::string& text) = 0;
  // A caption button of a kind (CAPTION_CLOSE, _MAXIMIZE, _MINIMIZE or a custom bit).
  virtual std::unique_ptr<ControlBase> create_button(Hwnd window, int kind, const RectF& rect) = 0;
};
inline std::shared_ptr<CaptionBuilder> g_caption_builder;

// The resize edge a client point lies on in a window of that size (EDGE_*, 0 for none),
// showing the edge's size cursor when there is one. The bands are 8 pixels at the top
// and the left (10 at the left for the corners) and 10 at the bottom and the right.
int border_hit_test(Lparam point, int width, int height);

struct AcceleratorEntry {
  ControlBase* control;
  int key;
};

class HostWindow {
 public:
  HostWindow() = default;
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  // Takes over the window; false for no window or when this host already serves one.
  bool attach(Hwnd window, const AttachOptions& options = {});
  Lresult window_proc(Hwnd window, Msg message, Wparam w, Lparam l);

  // The operations from here to set_default_cursor may be called from any thread;
  // they run on the UI thread.

  // Moves the focus to a visible, enabled, focusable control that is not a title-bar
  // button; cue shows the keyboard focus cue on it.
  void set_focus(ControlBase* control, bool cue = false);
  // Registers (key non-zero), replaces or removes (key 0) a control's Alt mnemonic; a
  // control that is not a live control of this window is ignored. Answers 1.
  int set_accelerator(ControlBase* control, int key);
  void queue_redraw(const RectF& area, int mode);
  // Presents an area of the back buffer as it is (all of it when none is given).
  RectF redraw(std::optional<RectF> area = {});
  // Renders the whole window: background (picture or colour, in its layout), panel
  // frame, shadow, the window's background-paint event, then every control. image:
  // new picture bytes (empty bytes remove the picture); colour: 0x00BBGGRR, -1 keeps
  // it. Mode 0 presents at once, 1 fades the new picture in, any other leaves it in the
  // back buffer. quiet: the controls are not told of the new background. Answers 1.
  int render(std::optional<std::span<const std::uint8_t>> image = {}, std::optional<std::int64_t> colour = {},
             int mode = 0, bool quiet = false);
  // The same with a decoded picture (shared, never changed once shared).
  int render_picture(std::shared_ptr<gdip::Image> picture, std::optional<std::int64_t> colour = {}, int mode = 0,
                     bool quiet = false);
  // Frame option (0 square, 1 none, other rounded) and shadow colour (-1 black): the
  // next render uses them.
  int frame_option(std::optional<int> value = {});
  void set_frame_colour(std::int64_t colour);
  void set_paint_background_handler(PaintBackgroundHandler h) { on_paint_background = std::move(h); }
  bool drag_anywhere(std::optional<bool> value = {});
  // The cursor shown where the control under the mouse has none: a system cursor id
  // (0 when the id is unknown), or with is_handle a cursor value taken as it is.
  void set_default_cursor(win::Cursor cursor, bool is_handle = false);
  // The animation WM_CLOSE plays (0 none).
  void set_close_animation(int type);
  // When the window is playing its close animation, ends it now: the window closes
  // (normally destroyed) before this returns. False when it was not closing.
  bool finish_close();
  // Points the window's one tooltip tool at the control with the text (not given: the
  // control's own tooltip); an empty text leaves no tool at all.
  void update_tooltip(ControlBase* control, std::optional<std::string> text = {});
  // Moves the caption buttons along the top right edge and the title between the icon
  // and the buttons, without asking for a redraw.
  void layout_caption();

  void set_message_hook(MessageHook hook) { message_hook = std::move(hook); }
  void set_mouse_down_handler(WindowEventHandler h) { on_mouse_down = std::move(h); }
  void set_mouse_up_handler(WindowEventHandler h) { on_mouse_up = std::move(h); }
  void set_click_handler(WindowEventHandler h) { on_click = std::move(h); }
  void set_double_click_handler(WindowEventHandler h) { on_double_click = std::move(h); }
  void set_right_down_handler(WindowEventHandler h) { on_right_down = std::move(h); }
  void set_right_up_handler(WindowEventHandler h) { on_right_up = std::move(h); }
  void set_mouse_enter_handler(WindowEventHandler h) { on_mouse_enter = std::move(h); }
  void set_mouse_leave_handler(WindowEventHandler h) { on_mouse_leave = std::move(h); }
  void set_focus_gained_handler(WindowEventHandler h) { on_focus_gained = std::move(h); }
  void set_focus_lost_handler(WindowEventHandler h) { on_focus_lost = std::move(h); }
  void set_resized_handler(std::function<void(Hwnd, int, int)> h) { on_resized = std::move(h); }
  // Shows the window, animated unless type is 0 (the WINDOW_ANIM_ types of
  // window_animation.h); duration: of a fade or slide, 200 ms when not given. Returns
  // at once; the animation runs on the window's timer.
  void show(int type, std::optional<int> duration = {});

  // Clears every reference to a control that is being destroyed.
  void forget_control(ControlBase* control);

  // Composes one area of the back buffer from the background and the controls, and
  // presents it when asked. While the window is busy the area is kept and composed
  // when the window is free again.
  void render_rect(const RectF& area, bool present);
  void present_rect(const RectF& area);
  // Marks the window busy (a full render or an animation) or free again; areas asked
  // for meanwhile are composed when it is free.
  void set_busy(bool busy);
  // Grows the scratch bitmap to cover width x height.
  void ensure_scratch_dib(int width, int height);
  // Changes whenever the buffers are remade or released (resize, destroy): a
  // composition whose handlers caused that stops before touching the old ones.
  std::uint64_t buffers_generation() const { return buffers_generation_; }

  // ---- State, read by the framework's routing and composition ---------------------
  Hwnd hwnd;
  win::WindowProc previous_window_proc;
  ControlBase* focused_control = nullptr;
  ControlBase* hovered_control = nullptr;
  ControlBase* pressed_control = nullptr;
  bool capturing = false;
  bool busy = false;
  gdi::DcPtr window_dc;
  gdi::DcPtr back_dc;
  gdi::BitmapPtr back_bitmap;
  std::unique_ptr<gdip::Graphics> back_graphics;
  // The background cache. Only the full render draws on it: the underlay kept for a
  // control's plain pixel is made from it and remade after each full render.
  gdi::DcPtr background_dc;
  gdi::BitmapPtr background_bitmap;
  // The cross-fade's scratch: at least the client area, never shrinking.
  gdi::DcPtr scratch_dc;
  gdi::BitmapPtr scratch_bitmap;
  std::unique_ptr<gdip::Graphics> scratch_graphics;
  // The panel's interior, which compositions are clipped to (null without a frame).
  std::unique_ptr<gdip::Region> frame_region;
  // The picture shown before a background fade-in, and the fade's progress (0-255).
  gdi::DcPtr fade_dc;
  gdi::BitmapPtr fade_bitmap;
  int fade_alpha = 0;
  Hwnd skin_source_window;
  std::shared_ptr<gdip::Image> background_image;
  std::int64_t background_colour = -1;
  ControlBase* first_control = nullptr;
  ControlBase* last_control = nullptr;
  int caption_flags = 0;
  int frame_option_ = 7;
  int layered_alpha = -1;
  int background_layout = 0;
  std::int64_t frame_colour = -1;
  bool resizable = false;
  bool drag_anywhere_ = true;
  int border = 1;
  int close_animation = 0;
  win::Size client_size;
  ControlBase* keyboard_cue_control = nullptr;
  // The caption's controls (made by g_caption_builder), owned by the host for the
  // attachment: the buttons in the order of their flags.
  std::unique_ptr<ControlBase> icon_picture;
  std::unique_ptr<ControlBase> title_label;
  std::vector<std::unique_ptr<ControlBase>> caption_buttons;
  // The window's tooltip, its one tool, and the control the tool covers.
  Hwnd tooltip_window;
  win::ToolInfo tool_info;
  ControlBase* tool_control = nullptr;
  int blur = 0;
  int spare_option = 1;
  win::Cursor default_cursor = 0;
  RectF background_centre{};
  bool tracking_mouse_leave = false;
  std::vector<AcceleratorEntry> accelerators;
  RedrawQueue redraw_queue;
  // The show or close animation running on the window, if any.
  std::shared_ptr<WindowAnimation> animation;

  MessageHook message_hook;
  WindowEventHandler on_mouse_down, on_mouse_up, on_click, on_double_click, on_right_down, on_right_up,
      on_mouse_enter, on_mouse_leave, on_focus_gained, on_focus_lost;
  std::function<void(Hwnd, int, int)> on_resized;
  PaintBackgroundHandler on_paint_background;

 private:
  Lresult previous(Hwnd window, Msg message, Wparam w, Lparam l);
  Lresult on_destroy_message(Hwnd window, Wparam w, Lparam l);
  Lresult on_close_message(Hwnd window, Wparam w, Lparam l);
  void stop_animation();
  void make_buffers(int width, int height);
  void render_now(std::optional<std::shared_ptr<gdip::Image>> picture, std::optional<std::int64_t> colour, int mode,
                  bool quiet);
  void paint_background(int width, int height);
  int background_alpha() const;
  void draw_frame(int width, int height);
  void fade_in_tick();
  win::TimerId fade_timer_id() const { return reinterpret_cast<win::TimerId>(this); }
  void on_size(Wparam w, Lparam l);
  // 1 when a mouse message was taken for resizing the window at an edge.
  int on_border_mouse(Msg message, Lparam l);
  void build_caption();
  // The left edge of the n-th caption button from the right (1-based).
  int caption_button_left(int n) const;
  // Where the title goes beside that many caption buttons.
  RectF caption_title_rect(int buttons) const;
  void create_tooltip();
  void relay_to_tooltip(Hwnd window, Msg message, Wparam w, Lparam l);
  void remove_tool();
  void on_destroy();
  void forget_attachment();
  void on_activate(Wparam w, Lparam l);
  void on_mouse_leave_message(Wparam w, Lparam l);
  void on_moved(ControlBase* control);
  // Raises a window event about a control; a control deleted on the way is reported
  // as null.
  void raise(const WindowEventHandler& handler, ControlBase* control, Wparam w, Lparam l);
  // Input routing.
  void on_mouse(Msg message, Wparam w, Lparam l);
  void release_captured(Msg message, Wparam w, Lparam l);
  // A left button-up while busy: the press it belongs to ends without a click.
  void end_press_while_busy(Lparam l);
  // The control a wheel turn at a screen point scrolls.
  ControlBase* wheel_target(Lparam screen_point);
  void leave_hovered(ControlBase* next, Wparam w, Lparam l);
  ControlBase* press(ControlBase* r, Wparam w, Lparam l);
  ControlBase* take_press(ControlBase* r, Wparam w, Lparam l, bool is_double);
  void press_without_capture(ControlBase* r, int y, bool is_double);
  void click(ControlBase* control, Wparam click_w, Lparam click_l, Wparam w, Lparam l);
  void on_key_down(Wparam w, Lparam l);
  bool on_sys_char(Wparam w, Lparam l);
  void finish_press_without_click();

  std::vector<RectF> dirty_while_busy_;
  std::uint64_t buffers_generation_ = 0;
  // Changes whenever the background cache is drawn anew (a full render, new buffers).
  std::uint64_t background_version_ = 0;
  // The background under the last control composed in one pass with a plain pixel.
  PlainUnderlay plain_underlay_;
  // The back buffer is as make_buffers made it: transparent black, nothing drawn yet.
  bool back_buffer_blank_ = false;
};

// Hit-tests a sibling list from its top-most control down, descending into children:
// the top-most visible, enabled control containing the point, or null.
ControlBase* hit_test_control_tree(ControlBase* last, int x, int y);

// When the keyboard focus is on another window, moves it to this one.
void take_keyboard_focus(Hwnd window);

}  // namespace ui
