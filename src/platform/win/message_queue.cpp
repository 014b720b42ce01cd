// The UI thread's queue: posted messages and closures, messages sent by other
// threads, WM_PAINT and WM_TIMER generated when nothing else is waiting.
#include "platform/win/core.h"
#include "platform/win/tooltip.h"

#include <cstdio>
#include <cstdlib>

namespace win {
namespace detail {

namespace {
Core g_core_storage;
std::atomic<bool> g_initialised = false;  // read by any thread through is_ui_thread
}  // namespace

Core& core() { return g_core_storage; }

void require_ui_thread(const char* what) {
  if (!g_initialised || std::this_thread::get_id() != core().ui_thread) {
    std::fprintf(stderr, "win: %s called outside the UI thread\n", what);
    std::abort();
  }
}

void wake_ui() {
  // Under the queue lock, so that shutdown cannot free the backend during a wake.
  std::lock_guard lock(core().queue_mutex);
  if (!core().shutting_down && core().backend) core().backend->wake();
}

void enqueue(Message m) {
  {
    std::lock_guard lock(core().queue_mutex);
    if (core().shutting_down) return;
    // Mouse moves are coalesced: a newer position replaces one not yet handled.
    if (m.message == WM_MOUSEMOVE && !core().posted.empty()) {
      Message& last = core().posted.back();
      if (last.message == WM_MOUSEMOVE && last.hwnd == m.hwnd && !last.task) {
        last = std::move(m);
        return;
      }
    }
    core().posted.push_back(std::move(m));
  }
  wake_ui();
}

Lresult deliver(Hwnd hwnd, Msg message, Wparam w, Lparam l) {
  Window* window = find(hwnd);
  if (!window) return 0;
  // Keep the procedure alive even if it replaces itself or destroys the window.
  std::shared_ptr<const WindowProc> proc = window->proc;
  if (!proc || !*proc) return def_window_proc(hwnd, message, w, l);
  return (*proc)(hwnd, message, w, l);
}

void serve_sent_messages() {
  for (;;) {
    std::shared_ptr<SentMessage> s;
    {
      std::lock_guard lock(core().queue_mutex);
      if (core().sent.empty()) return;
      s = std::move(core().sent.front());
      core().sent.pop_front();
    }
    Lresult result = 0;
    if (s->task)
      s->task();
    else
      result = deliver(s->hwnd, s->message, s->w, s->l);
    {
      std::lock_guard lock(core().queue_mutex);
      s->result = result;
      s->done = true;
    }
    core().sent_done.notify_all();
  }
}

}  // namespace detail

using namespace detail;

void init(std::unique_ptr<DisplayBackend> backend) {
  if (g_initialised) shutdown();
  Core& c = core();
  c.ui_thread = std::this_thread::get_id();
  {
    std::lock_guard lock(c.queue_mutex);
    c.backend = std::move(backend);
    c.shutting_down = false;
    c.quit = false;
    c.exit_code = 0;
  }
  g_initialised = true;
  detail::register_tooltip_class();
}

void shutdown() {
  if (!g_initialised) return;
  Core& c = core();
  // Every window goes, each with the windows it owns.
  while (true) {
    Hwnd victim;
    {
      std::lock_guard lock(c.table_mutex);
      if (c.windows.empty()) break;
      victim = c.windows.begin()->second->hwnd;
    }
    destroy_window(victim);
  }
  {
    std::lock_guard lock(c.queue_mutex);
    c.shutting_down = true;
    c.posted.clear();
    for (auto& s : c.sent) s->done = true;
    c.sent.clear();
  }
  c.sent_done.notify_all();
  c.timers.clear();
  c.classes.clear();
  c.capture = c.focus = c.active = c.tracking_leave = c.pointer_window = Hwnd{};
  c.keys_down.fill(false);
  c.key_state.fill(false);
  c.last_click = {};
  c.cursor = IDC_ARROW;
  c.backend.reset();
  g_initialised = false;
}

bool is_initialised() { return g_initialised; }

bool is_ui_thread() { return g_initialised && std::this_thread::get_id() == core().ui_thread; }

DisplayBackend& backend() {
  require_ui_thread("backend");
  return *core().backend;
}

void notify_queue() { wake_ui(); }

namespace {

// Carries a message or closure to the UI thread and waits until it was handled.
Lresult send_across(std::shared_ptr<SentMessage> s) {
  Core& c = core();
  {
    std::unique_lock lock(c.queue_mutex);
    // Checked under the queue lock: a window destroyed from here on releases this send.
    if (c.shutting_down || !g_initialised || (!s->task && !is_window(s->hwnd))) return 0;
    c.sent.push_back(s);
  }
  wake_ui();
  std::unique_lock lock(c.queue_mutex);
  c.sent_done.wait(lock, [&] { return s->done; });
  return s->result;
}

}  // namespace

Lresult send_message(Hwnd hwnd, Msg message, Wparam w, Lparam l) {
  if (is_ui_thread()) return deliver(hwnd, message, w, l);
  auto s = std::make_shared<SentMessage>();
  s->hwnd = hwnd;
  s->message = message;
  s->w = w;
  s->l = l;
  return send_across(std::move(s));
}

void run_on_ui_thread(const std::function<void()>& fn) {
  if (is_ui_thread()) {
    fn();
    return;
  }
  auto s = std::make_shared<SentMessage>();
  s->task = fn;
  send_across(std::move(s));
}

bool post_message(Hwnd hwnd, Msg message, Wparam w, Lparam l) {
  if (!is_window(hwnd)) return false;
  Message m;
  m.hwnd = hwnd;
  m.message = message;
  m.w = w;
  m.l = l;
  m.time = is_ui_thread() ? now() : Clock::time_point{};
  enqueue(std::move(m));
  return true;
}

void post_task(std::function<void()> task) {
  Message m;
  m.task = std::move(task);
  enqueue(std::move(m));
}

void post_quit_message(int exit_code) {
  {
    std::lock_guard lock(core().queue_mutex);
    core().quit = true;
    core().exit_code = exit_code;
  }
  wake_ui();
}

bool quit_requested() {
  std::lock_guard lock(core().queue_mutex);
  return core().quit;
}

int quit_exit_code() {
  std::lock_guard lock(core().queue_mutex);
  return core().exit_code;
}

namespace {

// A key or button message taken from the queue sets the key state the program reads
// while handling it.
void note_key_state(const Message& m) {
  Core& c = core();
  switch (m.message) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_KEYUP: case WM_SYSKEYUP:
      if (m.w > 0 && m.w < 256) c.key_state[m.w] = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
      break;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: c.key_state[VK_LBUTTON] = true; break;
    case WM_LBUTTONUP: c.key_state[VK_LBUTTON] = false; break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: c.key_state[VK_RBUTTON] = true; break;
    case WM_RBUTTONUP: c.key_state[VK_RBUTTON] = false; break;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: c.key_state[VK_MBUTTON] = true; break;
    case WM_MBUTTONUP: c.key_state[VK_MBUTTON] = false; break;
    default: break;
  }
}

// Removes the first posted message. A WM_TIMER leaving the queue lets its timer
// queue the next one, whether or not this one is dispatched.
bool take_posted(Message& out) {
  Core& c = core();
  {
    std::lock_guard lock(c.queue_mutex);
    if (c.posted.empty()) return false;
    out = std::move(c.posted.front());
    c.posted.pop_front();
  }
  if (!out.task) note_key_state(out);
  if (out.message == WM_TIMER && !out.task) {
    for (auto& t : c.timers)
      if (t.hwnd == out.hwnd && t.id == static_cast<TimerId>(out.w)) t.pending = false;
  }
  // As the pointer moves over a window that holds no capture, the window first
  // chooses the cursor.
  if (out.message == WM_MOUSEMOVE && !out.task && !c.capture)
    deliver(out.hwnd, WM_SETCURSOR, to_param(out.hwnd), make_lparam(static_cast<int>(HTCLIENT), static_cast<int>(WM_MOUSEMOVE)));
  return true;
}

// Takes the next message if one is ready: posted ones first, then a quit, then a
// pending WM_PAINT, then a due timer.
bool take_ready(Message& out, bool& quit) {
  Core& c = core();
  serve_sent_messages();
  c.backend->poll();
  serve_sent_messages();
  if (take_posted(out)) return true;
  {
    std::lock_guard lock(c.queue_mutex);
    if (c.quit) {
      quit = true;
      out = Message{};
      out.message = WM_QUIT;
      out.w = c.exit_code;
      return true;
    }
  }
  for (Hwnd h : c.z_order) {
    Window* w = find(h);
    if (w && w->paint_pending) {
      w->paint_pending = false;
      out = Message{};
      out.hwnd = h;
      out.message = WM_PAINT;
      return true;
    }
  }
  queue_due_timers();
  return take_posted(out);
}

}  // namespace

bool peek_message(Message& out) {
  require_ui_thread("peek_message");
  bool quit = false;
  if (!take_ready(out, quit)) return false;
  if (quit) {
    // Removing the quit message consumes it, as a message loop would.
    std::lock_guard lock(core().queue_mutex);
    core().quit = false;
  }
  return true;
}

namespace {

// Whether take_ready would find a message now (sent ones are served there anyway).
bool message_ready() {
  Core& c = core();
  {
    std::lock_guard lock(c.queue_mutex);
    if (!c.posted.empty() || c.quit) return true;
  }
  for (Hwnd h : c.z_order)
    if (Window* w = find(h); w && w->paint_pending) return true;
  const std::optional<Clock::time_point> due = next_timer_due();
  return due && *due <= now();
}

}  // namespace

void wait_message() {
  require_ui_thread("wait_message");
  Core& c = core();
  serve_sent_messages();
  if (message_ready()) return;
  // A timer falling due meanwhile has a deadline in the past: the wait returns at once.
  c.backend->wait(next_timer_due());
  serve_sent_messages();
}

bool get_message(Message& out) {
  require_ui_thread("get_message");
  for (;;) {
    bool quit = false;
    if (take_ready(out, quit)) {
      if (quit) {
        std::lock_guard lock(core().queue_mutex);
        core().quit = false;
        return false;
      }
      return true;
    }
    // A timer falling due meanwhile has a deadline in the past: the wait returns at once.
    core().backend->wait(next_timer_due());
  }
}

Lresult dispatch_message(const Message& m) {
  require_ui_thread("dispatch_message");
  if (m.task) {
    m.task();
    return 0;
  }
  if (m.message == WM_TIMER) {
    Core& c = core();
    for (auto& t : c.timers) {
      if (t.hwnd == m.hwnd && t.id == static_cast<TimerId>(m.w)) {
        if (t.proc) {
          auto proc = t.proc;  // the procedure may kill its own timer
          (*proc)(m.hwnd, WM_TIMER, t.id, tick_count());
          return 0;
        }
        break;
      }
    }
  }
  return deliver(m.hwnd, m.message, m.w, m.l);
}

int run_message_loop() {
  Message m;
  while (get_message(m)) dispatch_message(m);
  return static_cast<int>(m.w);
}

namespace {

// The messages a modal loop keeps from other windows: WM_INPUT and the keyboard
// messages up to WM_SYSDEADCHAR, and the client-area mouse messages from WM_MOUSEMOVE
// to WM_XBUTTONDBLCLK (the wheel included, the horizontal wheel 0x020E not).
constexpr Msg INPUT_KEYBOARD_FIRST = 0x00FF;
constexpr Msg INPUT_KEYBOARD_LAST = 0x0107;
constexpr Msg INPUT_MOUSE_FIRST = WM_MOUSEMOVE;
constexpr Msg INPUT_MOUSE_LAST = 0x020D;

bool is_user_input(Msg message) {
  return (message >= INPUT_KEYBOARD_FIRST && message <= INPUT_KEYBOARD_LAST) ||
         (message >= INPUT_MOUSE_FIRST && message <= INPUT_MOUSE_LAST);
}

}  // namespace

bool run_modal_loop(Hwnd hwnd, OtherWindowsInput others) {
  // The window is looked at again after every wake, so the loop also ends when a
  // message sent by another thread destroys it while nothing is posted.
  while (is_window(hwnd)) {
    Message m;
    if (!peek_message(m)) {
      wait_message();
      continue;
    }
    if (m.message == WM_QUIT && !m.hwnd && !m.task) {
      destroy_window(hwnd);
      post_quit_message(static_cast<int>(m.w));
      return false;
    }
    if (others == OtherWindowsInput::Dropped && m.hwnd != hwnd && !m.task && is_user_input(m.message)) continue;
    // Typed characters are already queued as WM_CHAR with their keys: no translation.
    dispatch_message(m);
  }
  return true;
}

bool pump_messages() {
  require_ui_thread("pump_messages");
  for (;;) {
    if (quit_requested()) return false;
    Message m;
    bool quit = false;
    if (!take_ready(m, quit)) return true;
    if (quit) return false;
    dispatch_message(m);
  }
}

bool wait_pumping(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  require_ui_thread("wait_pumping");
  // The limit is kept on the real clock so that a test's manual clock cannot stall it.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (!pump_messages()) return done();
    if (done()) return true;
    const auto real_now = std::chrono::steady_clock::now();
    if (real_now >= deadline) return false;
    // Wake at least every few milliseconds: a worker may finish without posting.
    auto next = now() + std::min<Clock::duration>(deadline - real_now, std::chrono::milliseconds(5));
    if (auto due = next_timer_due(); due && *due < next) next = *due;
    core().backend->wait(next);
  }
}

}  // namespace win
