// Internal state of the window system, shared by its source files.
#pragma once

#include "platform/win/backend.h"
#include "platform/win/win.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace win::detail {

struct Window {
  Hwnd hwnd;
  std::string class_name;
  std::uint32_t class_style = 0;
  Cursor class_cursor = IDC_ARROW;
  Icon class_icon;
  Icon class_small_icon;  // the class's small icon, or its big one when it has none
  Icon big_icon;          // the window's own icons (WM_SETICON)
  Icon small_icon;
  Icon shown_icon;        // what the display was last told to show
  std::shared_ptr<const WindowProc> proc;
  std::uint32_t style = 0;
  std::uint32_t ex_style = 0;
  gdi::Rect rect;           // screen coordinates
  gdi::Rect restore_rect;   // before maximize or minimize
  bool visible = false;
  bool zoomed = false;
  bool iconic = false;
  bool enabled = true;
  bool paint_pending = false;
  bool destroying = false;
  bool layered_shown = false;
  Hwnd owner;
  std::string text;
  std::map<std::string, std::intptr_t> props;
  gdi::BitmapPtr screen;    // what the window shows
  cairo_region_t* region = nullptr;
  ~Window();
};

struct SentMessage {
  Hwnd hwnd;
  Msg message;
  Wparam w;
  Lparam l;
  std::function<void()> task;
  Lresult result = 0;
  bool done = false;
};

struct Timer {
  Hwnd hwnd;
  TimerId id;
  std::chrono::milliseconds interval;
  Clock::time_point due;
  std::uint64_t order;  // ties on the same due time fire in the order they were set
  std::shared_ptr<TimerProc> proc;
  bool pending = false; // a WM_TIMER for it is in the queue
};

struct Core {
  std::unique_ptr<DisplayBackend> backend;
  std::thread::id ui_thread;

  // Window table: changed on the UI thread under the lock; other threads only test
  // whether a handle is alive.
  std::mutex table_mutex;
  std::unordered_map<std::intptr_t, std::unique_ptr<Window>> windows;
  std::vector<Hwnd> z_order;  // bottom to top
  std::intptr_t next_hwnd = 0x10000;
  std::unordered_map<std::string, WindowClass> classes;

  // Queues reached from any thread.
  std::mutex queue_mutex;
  std::condition_variable sent_done;
  std::deque<Message> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  bool quit = false;
  int exit_code = 0;
  bool shutting_down = false;

  std::vector<Timer> timers;  // UI thread only
  std::uint64_t timer_order = 0;

  // Input state (UI thread).
  Hwnd capture;
  Hwnd focus;
  Hwnd active;
  Hwnd tracking_leave;
  Hwnd pointer_window;
  Point pointer_client;
  Cursor cursor = IDC_ARROW;
  // Keys and buttons as the input events report them, and as of the input message the
  // program handles now: a key read while handling a message is in the state it was in
  // when that message was made, even when later events have already arrived.
  std::array<bool, 256> keys_down{};
  std::array<bool, 256> key_state{};
  struct LastClick {
    Hwnd hwnd;
    Button button = Button::left;
    Point screen;
    Clock::time_point time{};
    bool armed = false;
  } last_click;
};

Core& core();
Window* find(Hwnd hwnd);  // UI thread
void require_ui_thread(const char* what);
void wake_ui();
// Appends a message to the UI thread's queue (any thread).
void enqueue(Message m);
// Serves messages sent by other threads (UI thread).
void serve_sent_messages();
// Puts a WM_TIMER in the queue for every due timer; true when it queued one.
bool queue_due_timers();
// When the next timer falls due (timers whose message waits in the queue excluded).
std::optional<Clock::time_point> next_timer_due();
void drop_window_timers(Hwnd hwnd);
void drop_window_input(Hwnd hwnd);
Lresult deliver(Hwnd hwnd, Msg message, Wparam w, Lparam l);
void apply_rect(Hwnd hwnd, const gdi::Rect& rect, Wparam size_kind, bool tell_backend);
// Tells the display the icon that now represents the window, when it changed.
void show_icon(Window& w);
void activate(Hwnd hwnd, bool tell_backend);

}  // namespace win::detail
