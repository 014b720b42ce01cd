#include "ui_core/control_base.h"

#include "ui_core/host_window.h"
#include "ui_core/redraw_queue.h"

#include <cmath>
#include <unordered_set>

namespace ui {

namespace {

// Controls created and not yet destroyed (UI thread). A message or timer that names a
// control is delivered only while the control is in this set.
std::unordered_set<const ControlBase*> g_live_controls;

bool differs(float a, float b) { return std::fabs(a - b) > RECT_TOLERANCE; }

// Has the window render an area at once (UI thread).
void redraw_now(Hwnd window, RectF area) {
  if (window) win::send_message(window, UIM_REDRAW_RECT, REDRAW_NOW, reinterpret_cast<Lparam>(&area));
}

// The same when the UI thread reaches the queued task. The area travels by value: the
// control may move or go before then.
void post_redraw(Hwnd window, const RectF& area) {
  if (window) win::post_task([window, area] { redraw_now(window, area); });
}

// Delivers a message to a control through its window's procedure and waits for the
// control's answer.
Lresult deliver_packed(Hwnd window, ControlBase* control, Msg message, Wparam w, Lparam l) {
  PackedMessage packet{message, w, l};
  return win::send_message(window, UIM_PACKED_MESSAGE, to_param(control), reinterpret_cast<Lparam>(&packet));
}

}  // namespace

bool is_live_control(const ControlBase* control) { return control && g_live_controls.count(control); }

ControlBase::~ControlBase() {
  if (handle_) on_ui_thread([this] { destroy(); });
}

Lresult ControlBase::handle_message(Msg, Wparam, Lparam) { return -1; }

void ControlBase::make_bitmap(int width, int height) {
  graphics_.reset();
  bitmap_.reset();
  blank_bitmap_ = false;
  if (type_id_ == TYPE_TINY_BITMAP) width = height = 1;
  // A zero size leaves the control without a bitmap; drawing then does nothing.
  if (gdip::create_bitmap_from_scan0(width, height, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, bitmap_) !=
      gdip::Status::Ok)
    return;
  if (gdip::get_image_graphics_context(*bitmap_, graphics_) != gdip::Status::Ok) return;
  graphics_->set_smoothing_mode(gdip::SmoothingMode::AntiAlias);
  graphics_->set_text_rendering_hint(gdip::TextRenderingHint::AntiAliasGridFit);
  blank_bitmap_ = true;
}

ControlBase* ControlBase::create(ParentRef parent, const RectF& rect, int type_id, std::optional<bool> visible,
                                 std::optional<bool> focusable, win::Cursor cursor, int transition_interval,
                                 int transition_frames, int transition_style) {
  return on_ui_thread([&]() -> ControlBase* {
    if (handle_ == this) return this;
    HostWindow* host = nullptr;
    Hwnd window;
    if (parent.control) {
      ControlBase* p = parent.control;
      if (!p->handle() || !p->host() || p->host() != host_of_window(p->window())) return nullptr;
      host = p->host();
      window = p->window();
    } else {
      host = host_of_window(parent.window);
      window = parent.window;
    }
    if (!host) return nullptr;

    handle_ = this;
    window_ = window;
    rect_ = rect;
    tooltip_.clear();
    parent_ = nullptr;
    alpha_ = 255;
    type_id_ = type_id;
    cursor_ = cursor;
    visible_ = visible.value_or(false);
    focusable_ = focusable.value_or(true);
    disabled_ = false;
    redraw_enabled_ = true;
    host_ = host;
    previous_sibling_ = next_sibling_ = nullptr;
    g_live_controls.insert(this);
    if (parent.control) {
      set_parent(parent.control);
    } else {
      link_last(host->first_control, host->last_control);
    }
    make_bitmap(static_cast<int>(rect.width), static_cast<int>(rect.height));
    transition_interval_ = transition_interval;
    transition_frames_ = transition_frames;
    transition_style_ = transition_style;
    transition_frame_ = 0;
    send_message(win::WM_CREATE, reinterpret_cast<Wparam>(bitmap_.get()), reinterpret_cast<Lparam>(graphics_.get()));
    send_message(win::WM_PAINT, reinterpret_cast<Wparam>(bitmap_.get()), reinterpret_cast<Lparam>(graphics_.get()));
    return handle_;
  });
}

void ControlBase::destroy_tree() {
  // Children first, each after its own children.
  while (ControlBase* child = first_child_) child->destroy();
}

void ControlBase::destroy() {
  on_ui_thread([this] {
    if (!handle_ || !host_) return;
    visible_ = false;
    invalidate();
    destroy_tree();
    handle_message(win::WM_DESTROY, 0, 0);
    win::kill_timer(window_, own_timer_id());
    win::kill_timer(window_, transition_timer_id());
    host_->forget_control(this);
    unlink();
    g_live_controls.erase(this);
    tooltip_.clear();
    tag_.clear();
    graphics_.reset();
    bitmap_.reset();
    previous_image_.reset();
    bindings_.clear();
    window_ = {};
    handle_ = nullptr;
    parent_ = nullptr;
    visible_ = disabled_ = focusable_ = redraw_enabled_ = false;
    cursor_ = 0;
    type_id_ = 0;
    first_child_ = last_child_ = previous_sibling_ = next_sibling_ = nullptr;
    transition_frame_ = transition_interval_ = transition_frames_ = transition_style_ = 0;
    host_ = nullptr;
    alpha_ = 0;
    stash = 0;
    // rect and old_rect keep their values, as the object may be created again.
  });
}

std::pair<ControlBase**, ControlBase**> ControlBase::sibling_list() {
  if (parent_) return {&parent_->first_child_, &parent_->last_child_};
  return {&host_->first_control, &host_->last_control};
}

void ControlBase::link_last(ControlBase*& first, ControlBase*& last) {
  previous_sibling_ = last;
  next_sibling_ = nullptr;
  if (last) last->next_sibling_ = this;
  last = this;
  if (!first) first = this;
}

void ControlBase::unlink() {
  on_ui_thread([this] {
    if (!host_) return;
    auto [first, last] = sibling_list();
    // A control that is not in its list only forgets its neighbours.
    bool found = false;
    for (ControlBase* c = *first; c; c = c->next_sibling_)
      if (c == this) {
        found = true;
        break;
      }
    if (!found) {
      previous_sibling_ = next_sibling_ = nullptr;
      return;
    }
    if (*first == this) *first = next_sibling_;
    if (*last == this) *last = previous_sibling_;
    if (previous_sibling_) previous_sibling_->next_sibling_ = next_sibling_;
    if (next_sibling_) next_sibling_->previous_sibling_ = previous_sibling_;
    previous_sibling_ = next_sibling_ = nullptr;
  });
}

bool ControlBase::accepts_parent(const ControlBase* parent) const {
  if (!parent) return true;
  if (!is_live_control(parent) || parent->host_ != host_) return false;
  // A control cannot go under itself or under one of its descendants.
  for (const ControlBase* p = parent; p; p = p->parent_)
    if (p == this) return false;
  return true;
}

void ControlBase::set_parent(ControlBase* parent) {
  on_ui_thread([&] {
    if (!host_ || parent_ == parent || !accepts_parent(parent)) return;
    unlink();
    parent_ = parent;
    auto [first, last] = sibling_list();
    link_last(*first, *last);
    invalidate();
  });
}

void ControlBase::set_z_order(int position, bool redraw) {
  on_ui_thread([&] {
    if (!host_) return;
    unlink();
    auto [first, last] = sibling_list();
    if (position == Z_ORDER_BOTTOM) {
      next_sibling_ = *first;
      previous_sibling_ = nullptr;
      if (*first) (*first)->previous_sibling_ = this;
      *first = this;
      if (!*last) *last = this;
    } else {
      link_last(*first, *last);
    }
    if (redraw) invalidate();
  });
}

RectF ControlBase::rect(std::optional<RectF> value) {
  return on_ui_thread([&] {
    if (value)
      move(static_cast<int>(value->x), static_cast<int>(value->y), static_cast<int>(value->width),
           static_cast<int>(value->height), true);
    return rect_;
  });
}

bool ControlBase::visible(std::optional<bool> value) {
  return on_ui_thread([&] {
    if (value && *value != visible_) {
      visible_ = *value;
      send_message(visible_ ? UIM_SHOWN : UIM_HIDDEN, 0, 0);
      invalidate();
    }
    return visible_;
  });
}

bool ControlBase::disabled(std::optional<bool> value) {
  return on_ui_thread([&] {
    if (value && *value != disabled_) {
      disabled_ = *value;
      if (has_focus() && host_) {
        host_->focused_control = nullptr;
        post_message(UIM_FOCUS_LOST, 0, 0);
      }
      post_message(UIM_MOUSE_LEAVE, 0, 0);
      invalidate();
    }
    return disabled_;
  });
}

bool ControlBase::focusable(std::optional<bool> value) {
  return on_ui_thread([&] {
    if (value) focusable_ = *value;
    return focusable_;
  });
}

bool ControlBase::has_focus() {
  return on_ui_thread([&] {
    const Lresult answer = send_message(UIM_QUERY_FOCUS, 0, 0);
    if (answer != -1) return answer == 1;
    return host_ && host_->focused_control == this;
  });
}

void ControlBase::repaint() { send_message(win::WM_PAINT, 0, 0); }

void ControlBase::invalidate() {
  if (!win::is_initialised() || win::is_ui_thread()) {
    post_redraw(window_, rect_);
    return;
  }
  // A worker may not read the fields; the UI thread reads them when it gets here.
  win::post_task([this] {
    if (is_live_control(this)) redraw_now(window_, rect_);
  });
}

void ControlBase::offset_descendants(int dx, int dy) {
  for (ControlBase* c = first_child_; c; c = c->next_sibling_) {
    c->rect_.x -= static_cast<float>(dx);
    c->rect_.y -= static_cast<float>(dy);
    c->offset_descendants(dx, dy);
  }
}

void ControlBase::move(std::optional<int> left, std::optional<int> top, std::optional<int> width,
                       std::optional<int> height, bool redraw) {
  on_ui_thread([&] {
    const int x = left.value_or(static_cast<int>(rect_.x));
    const int y = top.value_or(static_cast<int>(rect_.y));
    const int w = width.value_or(static_cast<int>(rect_.width));
    const int h = height.value_or(static_cast<int>(rect_.height));
    if (!differs(float(x), rect_.x) && !differs(float(y), rect_.y) && !differs(float(w), rect_.width) &&
        !differs(float(h), rect_.height))
      return;
    old_rect_ = rect_;
    rect_ = {float(x), float(y), float(w), float(h)};
    offset_descendants(static_cast<int>(old_rect_.x - x), static_cast<int>(old_rect_.y - y));
    const bool resized = differs(old_rect_.width, rect_.width) || differs(old_rect_.height, rect_.height);
    if (resized && type_id_ != TYPE_TINY_BITMAP && handle_) {
      make_bitmap(w, h);
      send_message(UIM_RESIZED, w, h);
      send_message(win::WM_PAINT, w, h);
    }
    // The window re-renders the old and new rectangles (or keeps them dirty while it
    // is busy); a move never waits for the window.
    if (window_) win::send_message(window_, UIM_MOVED, to_param(this), redraw && visible_ ? 1 : 0);
  });
}

std::string ControlBase::tooltip(std::optional<std::string> text, bool publish) {
  return on_ui_thread([&] {
    if (text) {
      tooltip_ = *text;
      if (publish) publish_tooltip(tooltip_);
    }
    return tooltip_;
  });
}

void ControlBase::publish_tooltip(const std::string& text) {
  on_ui_thread([&] {
    if (host_) host_->update_tooltip(this, text);
  });
}

void ControlBase::bind_event(Msg event_id, EventHandler handler) {
  on_ui_thread([&] {
    for (auto& b : bindings_)
      if (b.event_id == event_id) {
        b.handler = std::move(handler);
        return;
      }
    bindings_.push_back({event_id, std::move(handler)});
  });
}

int ControlBase::alpha(std::optional<int> value, bool redraw) {
  return on_ui_thread([&] {
    if (value) {
      alpha_ = *value;
      send_message(UIM_ALPHA_CHANGED, 0, alpha_);
      if (redraw) invalidate();
    }
    return alpha_;
  });
}

int ControlBase::transition_frames(std::optional<int> frames, std::optional<int> interval) {
  return on_ui_thread([&] {
    if (frames) transition_frames_ = *frames;
    if (interval) transition_interval_ = *interval;
    return transition_frames_;
  });
}

int ControlBase::transition_interval(std::optional<int> value) {
  return on_ui_thread([&] {
    if (value) transition_interval_ = *value;
    return transition_interval_;
  });
}

int ControlBase::transition_style(std::optional<int> value) {
  return on_ui_thread([&] {
    if (value) transition_style_ = *value;
    return transition_style_;
  });
}

Lresult ControlBase::send_message(Msg message, Wparam w, Lparam l) {
  return deliver_packed(on_ui_thread([&] { return window_; }), this, message, w, l);
}

bool ControlBase::post_message(Msg message, Wparam w, Lparam l) {
  // Only the UI thread can tell at once whether the control has a window.
  if (!win::is_initialised() || (win::is_ui_thread() && !win::is_window(window_))) return false;
  win::post_task([this, message, w, l] {
    if (is_live_control(this)) deliver_packed(window_, this, message, w, l);
  });
  return true;
}

win::Cursor ControlBase::cursor(std::optional<win::Cursor> value) {
  return on_ui_thread([&] {
    if (value) cursor_ = win::load_cursor(*value);
    return cursor_;
  });
}

std::string ControlBase::tag(std::optional<std::string> text) {
  return on_ui_thread([&] {
    if (text) tag_ = *text;
    return tag_;
  });
}

int ControlBase::left(std::optional<int> value) {
  return on_ui_thread([&] {
    if (value && differs(float(*value), rect_.x)) move(*value);
    return static_cast<int>(rect_.x);
  });
}

int ControlBase::top(std::optional<int> value) {
  return on_ui_thread([&] {
    if (value && differs(float(*value), rect_.y)) move({}, *value);
    return static_cast<int>(rect_.y);
  });
}

int ControlBase::width(std::optional<int> value) {
  return on_ui_thread([&] {
    if (value && differs(float(*value), rect_.width)) move({}, {}, *value);
    return static_cast<int>(rect_.width);
  });
}

int ControlBase::height(std::optional<int> value) {
  return on_ui_thread([&] {
    if (value && differs(float(*value), rect_.height)) move({}, {}, {}, *value);
    return static_cast<int>(rect_.height);
  });
}

Lresult send_control_message(ControlBase* control, Msg message, Wparam w, Lparam l) {
  if (!control) return 0;
  const bool was_live = is_live_control(control);
  const Lresult answer = control->handle_message(message, w, l);
  if (was_live && !is_live_control(control)) return answer;
  const bool double_click = message == win::WM_LBUTTONDOWN && w == DOUBLE_CLICK_MARKER;
  for (const auto& b : control->bindings()) {
    const bool matches = b.event_id == win::WM_LBUTTONDBLCLK ? double_click : b.event_id == message;
    if (!matches) continue;
    // Copy the handler: it may rebind or destroy the control.
    const EventHandler handler = b.handler;
    if (handler) handler(ControlEvent{control->parent(), control, message, w, l});
    break;
  }
  return answer;
}

Lresult forward_control_message(ControlBase* control, Msg message, Wparam w, Lparam l) {
  if (!control) return 0;
  return control->send_message(message, w, l);
}

}  // namespace ui
