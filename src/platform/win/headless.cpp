#include "platform/win/headless.h"

#include "platform/win/core.h"
#include "platform/win/ime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace win {

HeadlessBackend::HeadlessBackend(gdi::Rect work_area)
    : work_area_(work_area), now_(Clock::time_point{} + std::chrono::hours(1)) {}

void HeadlessBackend::wait(std::optional<Clock::time_point> deadline) {
  // The manual clock does not move by itself, so a deadline only bounds the real wait
  // briefly; the caller looks again afterwards.
  std::unique_lock lock(mutex_);
  const auto limit = deadline ? std::chrono::milliseconds(2) : std::chrono::milliseconds(50);
  cv_.wait_for(lock, limit, [&] { return woken_; });
  woken_ = false;
}

void HeadlessBackend::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  cv_.notify_one();
}

namespace headless {

HeadlessBackend& backend() {
  auto* b = dynamic_cast<HeadlessBackend*>(&win::backend());
  if (!b) {
    std::fprintf(stderr, "headless: another display backend is in use\n");
    std::abort();
  }
  return *b;
}

void start() { init(std::make_unique<HeadlessBackend>()); }

namespace {

void at_pointer(Hwnd hwnd, int x, int y) {
  backend().set_cursor_pos(is_window(hwnd) ? client_to_screen(hwnd, {x, y}) : Point{x, y});
}

}  // namespace

void move_mouse(Hwnd hwnd, int x, int y) {
  at_pointer(hwnd, x, y);
  input::mouse_move(hwnd, {x, y});
  pump_messages();
}

void press(Hwnd hwnd, int x, int y, Button button) {
  at_pointer(hwnd, x, y);
  input::mouse_button(hwnd, {x, y}, button, true);
  pump_messages();
}

void release(Hwnd hwnd, int x, int y, Button button) {
  at_pointer(hwnd, x, y);
  input::mouse_button(hwnd, {x, y}, button, false);
  pump_messages();
}

void click(Hwnd hwnd, int x, int y, Button button) {
  press(hwnd, x, y, button);
  release(hwnd, x, y, button);
}

void double_click(Hwnd hwnd, int x, int y) {
  click(hwnd, x, y);
  click(hwnd, x, y);
}

void leave(Hwnd hwnd) {
  input::pointer_left(hwnd);
  pump_messages();
}

void key_down(int vk, const std::string& typed) {
  input::key(vk, true, typed);
  pump_messages();
}

void key_up(int vk) {
  input::key(vk, false);
  pump_messages();
}

void key_press(int vk, const std::string& typed) {
  key_down(vk, typed);
  key_up(vk);
}

void activate(Hwnd hwnd) {
  input::activation(hwnd, true);
  pump_messages();
}

void deactivate(Hwnd hwnd) {
  input::activation(hwnd, false);
  pump_messages();
}

void ime_preedit(Hwnd hwnd, const std::string& text, int cursor) {
  input::ime_preedit(hwnd, text, cursor);
  pump_messages();
}

void ime_commit(Hwnd hwnd, const std::string& text) {
  input::ime_commit(hwnd, text);
  pump_messages();
}

bool finish_resize_drag(Hwnd hwnd, int dx, int dy) {
  const auto& drags = backend().resizes;
  auto drag = std::find_if(drags.rbegin(), drags.rend(), [&](const auto& d) { return d.first == hwnd; });
  if (drag == drags.rend() || !is_window(hwnd)) return false;
  const int hit = drag->second;
  const bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
  const bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
  const bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
  const bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
  const MinMaxInfo limits = query_min_max(hwnd);
  const gdi::Rect old = get_window_rect(hwnd);
  const auto clamp = [](int size, int low, int high) { return std::max(low, std::min(size, high)); };
  const int width =
      clamp(old.width() + (left ? -dx : right ? dx : 0), limits.min_track_size.x, limits.max_track_size.x);
  const int height =
      clamp(old.height() + (top ? -dy : bottom ? dy : 0), limits.min_track_size.y, limits.max_track_size.y);
  gdi::Rect r = old;
  if (left)
    r.left = r.right - width;
  else
    r.right = r.left + width;
  if (top)
    r.top = r.bottom - height;
  else
    r.bottom = r.top + height;
  input::window_configured(hwnd, r);
  pump_messages();
  return true;
}

void advance(std::chrono::milliseconds ms) {
  HeadlessBackend& b = backend();
  const auto target = b.now() + ms;
  pump_messages();
  for (;;) {
    // Step to the earliest timer due before the target, fire it, and look again.
    const std::optional<Clock::time_point> next = detail::next_timer_due();
    if (!next || *next > target) break;
    if (*next > b.now()) b.set_now(*next);
    // A pending quit stops dispatching; the timers wait for the caller's loop.
    if (!pump_messages()) break;
  }
  b.set_now(target);
  pump_messages();
}

std::uint32_t pixel(Hwnd hwnd, int x, int y) {
  auto bitmap = presented_bitmap(hwnd);
  return bitmap ? bitmap->pixel(x, y) : 0;
}

}  // namespace headless
}  // namespace win
