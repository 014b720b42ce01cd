// A display without a screen, for tests: windows are pictures in memory, time is a
// manual clock, and the test plays the user through the inject functions.
#pragma once

#include "platform/win/backend.h"
#include "platform/win/clipboard.h"

#include <condition_variable>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace win {

class HeadlessBackend final : public DisplayBackend {
 public:
  explicit HeadlessBackend(gdi::Rect work_area = {0, 0, 1280, 800});

  gdi::Rect work_area() override { return work_area_; }
  std::uint8_t layered_cut_alpha() override { return layered_cut_alpha_; }
  Point cursor_pos() override { return cursor_; }
  Clock::time_point now() override { return now_; }
  void poll() override {}
  void wait(std::optional<Clock::time_point> deadline) override;
  void wake() override;

  void begin_move_drag(Hwnd hwnd, Point) override { drags.push_back(hwnd); }
  void begin_resize_drag(Hwnd hwnd, int hit, Point) override { resizes.push_back({hwnd, hit}); }
  void set_cursor(Hwnd, Cursor cursor) override { shown_cursor = cursor; }
  void presented(Hwnd, const gdi::Rect& area) override { presents.push_back(area); }
  void set_icon(Hwnd hwnd, const Icon& icon) override { icons[hwnd] = icon; }
  void set_topmost(Hwnd hwnd, bool topmost) override { topmost_windows[hwnd] = topmost; }
  void beep(std::uint32_t type) override { beeps.push_back(type); }
  ClipboardStore* clipboard() override { return &clipboard_store; }
  void ime_enable(Hwnd hwnd, bool enabled) override { ime_enabled[hwnd] = enabled; }
  void ime_caret(Hwnd hwnd, const gdi::Rect& caret) override { ime_carets[hwnd] = caret; }
  void destroy(Hwnd hwnd) override {
    icons.erase(hwnd);
    topmost_windows.erase(hwnd);
  }

  void set_cursor_pos(Point screen) { cursor_ = screen; }
  void set_now(Clock::time_point t) { now_ = t; }
  void set_work_area(const gdi::Rect& area) { work_area_ = area; }
  // Plays a display without a compositor, which shows layered windows' pixels only from
  // this alpha up (the pictures kept stay as they were given).
  void set_layered_cut_alpha(std::uint8_t alpha) { layered_cut_alpha_ = alpha; }

  // What the program asked of the display, for tests to check.
  std::vector<Hwnd> drags;
  std::vector<std::pair<Hwnd, int>> resizes;
  std::vector<gdi::Rect> presents;
  Cursor shown_cursor = 0;
  std::unordered_map<Hwnd, Icon> icons;  // the icon shown for each window
  std::unordered_map<Hwnd, bool> topmost_windows;  // what set_topmost last said
  std::vector<std::uint32_t> beeps;  // the types of the alert sounds asked for
  // The clipboard; a test plays another program by putting any bytes there.
  MemoryClipboard clipboard_store;
  std::unordered_map<Hwnd, bool> ime_enabled;      // what ime_enable last said of each window
  std::unordered_map<Hwnd, gdi::Rect> ime_carets;  // where each window's caret was reported

 private:
  gdi::Rect work_area_;
  std::uint8_t layered_cut_alpha_ = 0;
  Point cursor_;
  Clock::time_point now_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool woken_ = false;
};

// Test helpers: each reports input as the display would, then handles every message
// that is ready, so its effects are visible when it returns.
namespace headless {

HeadlessBackend& backend();  // the headless backend in use (aborts when another is)
void start();  // init with a fresh headless backend
void move_mouse(Hwnd hwnd, int x, int y);
void press(Hwnd hwnd, int x, int y, Button button = Button::left);
void release(Hwnd hwnd, int x, int y, Button button = Button::left);
void click(Hwnd hwnd, int x, int y, Button button = Button::left);
void double_click(Hwnd hwnd, int x, int y);
void leave(Hwnd hwnd);
void key_press(int vk, const std::string& typed = {});
void key_down(int vk, const std::string& typed = {});
void key_up(int vk);
void activate(Hwnd hwnd);
void deactivate(Hwnd hwnd);
// The input method's pre-edit for the window is now the text, the cursor after
// `cursor` characters (empty text: the composition was cancelled).
void ime_preedit(Hwnd hwnd, const std::string& text, int cursor = 0);
// The input method finished the text for the window.
void ime_commit(Hwnd hwnd, const std::string& text);
// Plays the window manager finishing the window's last resize drag: the grabbed edge or
// corner moves by (dx, dy), the size staying within the window's track sizes
// (WM_GETMINMAXINFO) with the opposite edges in place, and the window system learns
// the new rectangle. False when no resize drag of the window was started.
bool finish_resize_drag(Hwnd hwnd, int dx, int dy);
// Moves the manual clock forward, firing every timer that falls due on the way in
// order of due time.
void advance(std::chrono::milliseconds ms);
// The premultiplied 0xAARRGGBB pixel the window shows at a client point.
std::uint32_t pixel(Hwnd hwnd, int x, int y);

}  // namespace headless
}  // namespace win
