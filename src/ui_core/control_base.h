// The part every windowless control shares: its place in one window's control tree,
// its rectangle and states, its own ARGB bitmap, its event bindings, its transition
// settings, and the way messages reach it.
//
// A control object lives in its owner's variable and is created on a window (or under
// another control) by create; destroy unlinks it and clears it, and it can be created
// again. Operations called from a worker thread run on the UI thread.
//
// Destruction: ~ControlBase destroys a control that is still created, but by then the
// derived part of the object is gone, so the class's handle_message no longer sees the
// WM_DESTROY. A class that handles WM_DESTROY calls destroy() in its own destructor.
#pragma once

#include "platform/gdip/gdip.h"
#include "ui_core/framework.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ui {

class HostWindow;
struct PaintContext;

// Type ids the framework gives behaviour to.
constexpr int TYPE_TITLE_BAR_BUTTON = 1;
constexpr int TYPE_PLAIN_BUTTON = 2;
constexpr int TYPE_TEXT_LABEL = 3;
constexpr int TYPE_PICTURE_BOX = 4;
constexpr int TYPE_IMAGE_BUTTON = 6;
constexpr int TYPE_LIST_VIEW = 8;
constexpr int TYPE_TEXT_EDIT = 9;
constexpr int TYPE_CHECK_BOX = 10;
constexpr int TYPE_SCROLL_BAR = 19;
constexpr int TYPE_MENU_ITEM = 20;
constexpr int TYPE_TINY_BITMAP = 21;  // keeps a 1 x 1 bitmap whatever its size
constexpr int TYPE_GLOW_BUTTON = 23;
constexpr int TYPE_STRIP_IMAGE_BUTTON = 24;
constexpr int TYPE_LYRICS_VIEW = 517;
constexpr int TYPE_ROUND_PICTURE = 111111;
constexpr int TYPE_SLIDER = 156111;
constexpr int TYPE_SONG_LIST = 1020150;

// z-order positions of set_z_order.
constexpr int Z_ORDER_BOTTOM = 2;
constexpr int Z_ORDER_TOP = 1;

// Where a control is created: on a framework window, or under a created control.
struct ParentRef {
  ParentRef(Hwnd w) : window(w) {}
  ParentRef(ControlBase* c) : control(c) {}
  Hwnd window;
  ControlBase* control = nullptr;
};

struct EventBinding {
  Msg event_id;
  EventHandler handler;
};

class ControlBase {
 public:
  ControlBase() = default;
  virtual ~ControlBase();
  ControlBase(const ControlBase&) = delete;
  ControlBase& operator=(const ControlBase&) = delete;

  // The class's message handler; -1 means "not handled".
  virtual Lresult handle_message(Msg message, Wparam w, Lparam l);
  // Hooks around a paint (begin_paint's end, end_paint's start).
  virtual void before_paint(PaintContext&) {}
  virtual void after_paint(PaintContext&) {}
  // The pixel (premultiplied ARGB) most of the control's picture shows, if it has one:
  // the composition then keeps the background with that pixel over it and copies it
  // where the picture shows that pixel. It only speeds the composition up; the picture
  // composed is the same whatever it answers.
  virtual std::optional<std::uint32_t> plain_pixel() const { return std::nullopt; }

  // Links the control into the parent's tree, gives it a bitmap and lets the class
  // initialise (WM_CREATE) and paint (WM_PAINT). Returns the control, or null when the
  // parent is not a framework window or a created control of one.
  ControlBase* create(ParentRef parent, const RectF& rect, int type_id, std::optional<bool> visible = {},
                      std::optional<bool> focusable = {}, win::Cursor cursor = 0, int transition_interval = 0,
                      int transition_frames = 0, int transition_style = 0);
  void destroy();

  // The control itself once created, null before.
  ControlBase* handle() const { return handle_; }
  Hwnd window() const { return window_; }
  ControlBase* parent() const { return parent_; }
  HostWindow* host() const { return host_; }
  // Re-links the control last among the new parent's children (null: the window's
  // top-level controls). Refused unless the parent is null or a created control of the
  // same window that is neither this control nor one of its descendants.
  void set_parent(ControlBase* parent);

  RectF rect(std::optional<RectF> rect = {});
  const RectF& current_rect() const { return rect_; }  // UI thread
  const RectF& old_rect() const { return old_rect_; }
  bool visible(std::optional<bool> value = {});
  bool disabled(std::optional<bool> value = {});
  bool focusable(std::optional<bool> value = {});
  bool has_focus();
  void repaint();
  // Has the window recompose the control's area. Never waits: on the UI thread the
  // area is the rectangle the control has now; from another thread it is read when the
  // UI thread gets to it (nothing happens when the control is gone by then).
  void invalidate();
  void move(std::optional<int> left = {}, std::optional<int> top = {}, std::optional<int> width = {},
            std::optional<int> height = {}, bool redraw = true);
  std::string tooltip(std::optional<std::string> text = {}, bool publish = false);
  void publish_tooltip(const std::string& text);
  void bind_event(Msg event_id, EventHandler handler);
  ControlBase* self() { return this; }
  int alpha(std::optional<int> value = {}, bool redraw = true);
  int transition_frames(std::optional<int> frames = {}, std::optional<int> interval = {});
  int transition_interval(std::optional<int> value = {});
  int transition_frame() const { return transition_frame_; }
  int transition_style(std::optional<int> value = {});
  // Delivers a message to the control on its window's thread and returns the answer.
  Lresult send_message(Msg message, Wparam w, Lparam l);
  // The same, later, without waiting; dropped when the control is gone by then. False
  // when the control has no window, which only the UI thread learns at once.
  bool post_message(Msg message, Wparam w, Lparam l);
  win::Cursor cursor(std::optional<win::Cursor> value = {});
  std::string tag(std::optional<std::string> text = {});
  int left(std::optional<int> value = {});
  int top(std::optional<int> value = {});
  int width(std::optional<int> value = {});
  int height(std::optional<int> value = {});
  void set_z_order(int position = Z_ORDER_TOP, bool redraw = true);
  void unlink();
  void disable_redraw() { redraw_enabled_ = false; }
  void enable_redraw() { redraw_enabled_ = true; }
  bool redraw_enabled() const { return redraw_enabled_; }

  int type_id() const { return type_id_; }
  // A class that refines its type (the button classes on WM_CREATE) sets it here.
  void set_type_id(int id) { type_id_ = id; }
  ControlBase* first_child() const { return first_child_; }
  ControlBase* last_child() const { return last_child_; }
  ControlBase* previous_sibling() const { return previous_sibling_; }
  ControlBase* next_sibling() const { return next_sibling_; }
  const std::vector<EventBinding>& bindings() const { return bindings_; }
  gdip::Bitmap* bitmap() const { return bitmap_.get(); }
  gdip::Graphics* graphics() const { return graphics_.get(); }
  // Whether the bitmap is still as it was made (transparent black, nothing drawn on it
  // yet); the answer is true at most once per bitmap: whoever asks then draws on it.
  bool take_blank_bitmap() { return std::exchange(blank_bitmap_, false); }
  gdip::Image* previous_image() const { return previous_image_.get(); }
  void set_previous_image(std::unique_ptr<gdip::Image> image) { previous_image_ = std::move(image); }
  void set_transition_frame(int frame) { transition_frame_ = frame; }
  // Free for the owner's use; the control never reads it.
  std::intptr_t stash = 0;

  // Timer ids on the control's window: a timer named by the control itself delivers
  // WM_TIMER to it; the transition timer drives its transitions.
  win::TimerId own_timer_id() const { return reinterpret_cast<win::TimerId>(this); }
  win::TimerId transition_timer_id() const { return own_timer_id() + 1; }

 private:
  void make_bitmap(int width, int height);
  void link_last(ControlBase*& first, ControlBase*& last);
  // The sibling list the control belongs to: its parent's children or the window's
  // top-level controls.
  std::pair<ControlBase**, ControlBase**> sibling_list();
  bool accepts_parent(const ControlBase* parent) const;
  void destroy_tree();
  void offset_descendants(int dx, int dy);

  Hwnd window_;
  ControlBase* handle_ = nullptr;
  ControlBase* parent_ = nullptr;
  bool visible_ = false;
  bool disabled_ = false;
  bool focusable_ = true;
  bool redraw_enabled_ = true;
  win::Cursor cursor_ = 0;
  std::vector<EventBinding> bindings_;
  RectF rect_{};
  RectF old_rect_{};
  std::string tooltip_;
  std::string tag_;
  int type_id_ = 0;
  ControlBase* first_child_ = nullptr;
  ControlBase* last_child_ = nullptr;
  ControlBase* previous_sibling_ = nullptr;
  ControlBase* next_sibling_ = nullptr;
  int transition_frame_ = 0;
  std::unique_ptr<gdip::Bitmap> bitmap_;
  std::unique_ptr<gdip::Graphics> graphics_;
  bool blank_bitmap_ = false;
  HostWindow* host_ = nullptr;
  int alpha_ = 255;
  std::unique_ptr<gdip::Image> previous_image_;
  int transition_interval_ = 0;
  int transition_frames_ = 0;
  int transition_style_ = 0;
};

// Whether the control is created and not yet destroyed (UI thread). Routing checks it
// after every handler it calls, since a handler may destroy or delete any control.
bool is_live_control(const ControlBase* control);
// The control while it is live, else null.
inline ControlBase* live_control(ControlBase* control) { return is_live_control(control) ? control : nullptr; }

// The one way a message reaches a control: its class's handler first (its answer is
// the answer), then the first binding whose event id matches (its result is dropped).
// A WM_LBUTTONDBLCLK binding matches only the double-click form of WM_LBUTTONDOWN. A
// control its handler destroyed or deleted fires no binding.
Lresult send_control_message(ControlBase* control, Msg message, Wparam w, Lparam l);

// Delivers a message to any control on its window's thread, waiting for the answer.
Lresult forward_control_message(ControlBase* control, Msg message, Wparam w, Lparam l);

}  // namespace ui
