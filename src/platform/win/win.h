// The window system: a window table with procedures, one UI thread's message queue,
// timers, input state, and a display backend that shows the windows.
//
// Everything here runs on the UI thread (the thread that called init), except what is
// marked "any thread": post_message, send_message, post_task, run_on_ui_thread,
// set_timer, kill_timer, is_window, is_ui_thread, icon_id and icon_from_id. A call
// from another thread is carried to the UI thread and, where it has a result, waits
// for it there.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/win/constants.h"
#include "platform/win/types.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace win {

class DisplayBackend;

// An icon: one premultiplied ARGB picture, its mask folded into the alpha. Shared and
// never changed once made.
using Icon = std::shared_ptr<const gdi::Bitmap>;

// An icon in a message parameter (WM_SETICON, WM_GETICON) travels as an id. The ids
// are kept in a table that holds no picture itself: an id names its picture while
// anyone (a window, a class, the caller) still holds the picture, and names nothing
// afterwards. Ids are never reused within a run, so a stale id can never reach another
// picture, and no message parameter points at memory that may be gone.
//
// WM_SETICON (wParam ICON_SMALL or ICON_BIG, lParam an icon id; 0 or an id that names
// nothing removes the icon) sets one of the window's own icons and answers the id of
// the one it replaced, which still names it while someone else holds it (its class,
// the caller). WM_GETICON answers the id of the window's own icon, 0 when it has none.
using IconId = std::intptr_t;  // 0 = no icon

// Any thread. The id of the picture, the same one each time while the picture lives;
// 0 for no picture.
IconId icon_id(const Icon& icon);
// Any thread. The picture an id names; null for 0, an unknown id, or a picture nobody
// holds any more.
Icon icon_from_id(IconId id);

using Clock = std::chrono::steady_clock;

// ---- Start and end -------------------------------------------------------------

// Makes the calling thread the UI thread and shows windows through the backend.
void init(std::unique_ptr<DisplayBackend> backend);
// Destroys every window, drops queued messages and timers, releases any thread
// waiting in send_message (it gets 0), and forgets the backend.
void shutdown();
bool is_initialised();
bool is_ui_thread();  // any thread
DisplayBackend& backend();

// ---- Window classes and windows --------------------------------------------------

struct WindowClass {
  std::string name;
  WindowProc proc;              // the class's window procedure; def_window_proc when empty
  std::uint32_t style = 0;      // CS_DBLCLKS enables double clicks
  Cursor cursor = IDC_ARROW;
  Icon icon = nullptr;          // shown by windows of the class that have no icon of their own
  Icon small_icon = nullptr;    // when missing, the big icon serves as the small one too
};

bool register_class(const WindowClass& window_class);
bool is_class_registered(const std::string& name);

// CreateWindowEx: a top-level window (hidden unless WS_VISIBLE), position and size in
// screen coordinates; the whole window is its client area. Sends WM_NCCREATE and
// WM_CREATE (a -1 answer to WM_CREATE destroys it and returns no window).
Hwnd create_window(std::uint32_t ex_style, const std::string& class_name, const std::string& text,
                   std::uint32_t style, int x, int y, int width, int height, Hwnd owner = {});
bool destroy_window(Hwnd hwnd);
bool is_window(Hwnd hwnd);  // any thread

WindowProc set_window_proc(Hwnd hwnd, WindowProc proc);  // returns the previous procedure
WindowProc get_window_proc(Hwnd hwnd);
Lresult call_window_proc(const WindowProc& proc, Hwnd hwnd, Msg message, Wparam w, Lparam l);
Lresult def_window_proc(Hwnd hwnd, Msg message, Wparam w, Lparam l);

std::intptr_t get_window_long(Hwnd hwnd, int index);
// Sets GWL_STYLE or GWL_EXSTYLE, sending WM_STYLECHANGED; returns the previous value.
std::intptr_t set_window_long(Hwnd hwnd, int index, std::intptr_t value);
std::string get_class_name(Hwnd hwnd);
// The big or small icon of the window's class (GetClassLong with GCL_HICON or
// GCL_HICONSM). A class without a small icon answers its big one for both, as Windows
// makes the small icon from the big one; null when the class has none.
Icon get_class_icon(Hwnd hwnd, bool big);
Hwnd get_owner(Hwnd hwnd);

bool set_prop(Hwnd hwnd, const std::string& name, std::intptr_t value);
std::intptr_t get_prop(Hwnd hwnd, const std::string& name);  // 0 when missing or no window
std::intptr_t remove_prop(Hwnd hwnd, const std::string& name);

std::string get_window_text(Hwnd hwnd);
bool set_window_text(Hwnd hwnd, const std::string& text);  // through WM_SETTEXT

gdi::Rect get_window_rect(Hwnd hwnd);  // screen coordinates
gdi::Rect get_client_rect(Hwnd hwnd);  // {0, 0, width, height}
Point client_to_screen(Hwnd hwnd, Point p);
Point screen_to_client(Hwnd hwnd, Point p);
bool move_window(Hwnd hwnd, int x, int y, int width, int height, bool repaint = true);
// Without SWP_NOZORDER the window is raised; HWND_TOPMOST and HWND_NOTOPMOST move it
// into or out of the topmost windows (WS_EX_TOPMOST), which stay above all others.
bool set_window_pos(Hwnd hwnd, Hwnd insert_after, int x, int y, int width, int height, std::uint32_t flags);
bool show_window(Hwnd hwnd, int command);  // returns whether it was visible before
bool is_window_visible(Hwnd hwnd);
bool is_zoomed(Hwnd hwnd);
bool is_iconic(Hwnd hwnd);
bool enable_window(Hwnd hwnd, bool enable);
bool is_window_enabled(Hwnd hwnd);
// The top-most visible window at a screen point.
Hwnd window_from_point(Point screen);
// WM_GETMINMAXINFO: the window's answer, starting from the work area and no limits.
MinMaxInfo query_min_max(Hwnd hwnd);
// Schedules a WM_PAINT for the window (sent when its queue is otherwise empty).
void invalidate_window(Hwnd hwnd);
// UpdateWindow: a WM_PAINT the window is waiting for is sent now. False when there is
// no such window.
bool update_window(Hwnd hwnd);

// ---- What a window shows -----------------------------------------------------------

// GetDC: a DC that draws on what the window shows; drawing on it is presented.
gdi::DcPtr get_dc(Hwnd hwnd);
// UpdateLayeredWindow with per-pixel alpha: the window shows the top-left size of the DC.
// dirty, when given, is where the picture may differ from the one given last: the rest
// is taken as unchanged and not looked at.
bool update_layered_window(Hwnd hwnd, gdi::Dc& source, Size size, const std::optional<gdi::Rect>& dirty = {});
// SetWindowRgn: only the region's area of the window is shown and takes input;
// null removes the shape. The window keeps a copy.
bool set_window_region(Hwnd hwnd, const cairo_region_t* region);
// The picture the window shows (client size), for the display and for tests.
gdi::BitmapPtr presented_bitmap(Hwnd hwnd);
bool is_layered_shown(Hwnd hwnd);

// ---- Messages --------------------------------------------------------------------

struct Message {
  Hwnd hwnd;
  Msg message = 0;
  Wparam w = 0;
  Lparam l = 0;
  Clock::time_point time{};
  std::function<void()> task;  // a posted closure (hwnd is 0)
};

// Any thread. From the UI thread the procedure runs at once; from another thread the
// message is carried to the UI thread and the caller waits until it was handled. A
// window that does not exist (or is destroyed before it is served) answers 0.
Lresult send_message(Hwnd hwnd, Msg message, Wparam w, Lparam l);
// Any thread. False when the window does not exist.
bool post_message(Hwnd hwnd, Msg message, Wparam w, Lparam l);
// Any thread: the closure runs on the UI thread when the queue reaches it.
void post_task(std::function<void()> task);
// Any thread: runs the closure on the UI thread and waits for it (at once on the UI thread).
void run_on_ui_thread(const std::function<void()>& fn);
void post_quit_message(int exit_code);

// GetMessage: waits for the next message (serving sent ones meanwhile); false on WM_QUIT.
bool get_message(Message& out);
// PeekMessage with PM_REMOVE: the next message if there is one, without waiting. A
// quit comes out as a WM_QUIT message without a window (wParam the exit code) and is
// consumed.
bool peek_message(Message& out);
// WaitMessage: returns at once when a message is ready, otherwise after the UI thread
// was woken (something posted, a message sent and served, a timer due, a native
// event). Sent messages are served meanwhile. It may return with nothing ready; a
// caller looks at its own state and the queue again.
void wait_message();
Lresult dispatch_message(const Message& m);
// Runs the message loop until WM_QUIT; returns its exit code.
int run_message_loop();
// Dispatches every message that is ready now (timers due included); false when a
// WM_QUIT was met (it stays pending for the caller's loop).
bool pump_messages();
// Runs a nested message loop until the window no longer exists (a modal window's loop).
// With OtherWindowsInput::Dropped the keyboard (0x00FF to 0x0107) and client-area mouse
// (0x0200 to 0x020D) messages of every other window are dropped, so the user can neither
// type into nor click them; everything else is dispatched: painting, timers, non-client
// mouse messages, posted closures, and messages sent by other threads. With
// OtherWindowsInput::Dispatched nothing is dropped (a popup menu's loop, whose sub-menus
// are windows of their own, lets every window take input).
//
// A quit ends the loop too: the loop's window is destroyed first (so what its owner
// releases afterwards is no longer in use by a live window), and the quit is posted
// again with its exit code, so the loop it interrupted ends as well. True when the
// window went away, false when a quit ended the loop. UI thread.
enum class OtherWindowsInput { Dropped, Dispatched };
bool run_modal_loop(Hwnd hwnd, OtherWindowsInput others = OtherWindowsInput::Dropped);
// Pumps messages until the predicate is true or the time-out passes; true when the
// predicate became true. A WM_QUIT ends the wait early and stays pending.
bool wait_pumping(const std::function<bool()>& done, std::chrono::milliseconds timeout);
bool quit_requested();
int quit_exit_code();

// Wakes the UI thread's wait when something arrived for it; called by the backends.
void notify_queue();

// ---- Timers ----------------------------------------------------------------------

// Any thread. A window timer posts WM_TIMER (wParam = id) to the window, or calls the
// procedure when one is given. Setting an existing (window, id) replaces it.
TimerId set_timer(Hwnd hwnd, TimerId id, unsigned interval_ms, TimerProc proc = {});
bool kill_timer(Hwnd hwnd, TimerId id);  // any thread
bool has_timer(Hwnd hwnd, TimerId id);
Clock::time_point now();
std::uint32_t tick_count();  // milliseconds of the clock, wrapping

// ---- Input state -------------------------------------------------------------------

Hwnd set_capture(Hwnd hwnd);  // returns the previous capture window
bool release_capture();
Hwnd get_capture();
Hwnd set_focus(Hwnd hwnd);  // keyboard focus; sends WM_KILLFOCUS / WM_SETFOCUS
Hwnd get_focus();
Hwnd set_active_window(Hwnd hwnd);  // sends WM_ACTIVATE to both windows
Hwnd get_active_window();
bool set_foreground_window(Hwnd hwnd);
// MessageBeep: the display plays its alert sound for the type (0 or an MB_ICON* value).
bool message_beep(std::uint32_t type);
std::int16_t get_key_state(int vk);        // high bit: down as of the input message taken last
std::int16_t get_async_key_state(int vk);  // high bit: down as of the latest input event
bool track_mouse_event(Hwnd hwnd, std::uint32_t flags);
Point get_cursor_pos();
Cursor set_cursor(Cursor cursor);  // returns the previous one
Cursor load_cursor(Cursor system_id);  // 0 for an id it does not know
gdi::Rect get_work_area();
// The least alpha at which a layered window's pixel shows (0: every pixel is blended).
std::uint8_t layered_cut_alpha();

// ---- Input from the display ------------------------------------------------------
// The backends (and tests, through the headless backend) report what the user did.
// Positions are client coordinates of the window the pointer is over (its hwnd may
// be 0 when over no window of ours).

enum class Button { left, right, middle };
namespace input {
void mouse_move(Hwnd over, Point client);
void mouse_button(Hwnd over, Point client, Button button, bool down);
void mouse_wheel(Hwnd over, Point client, int delta);
void pointer_left(Hwnd hwnd);
// A key: virtual-key code, down or up, the text it types (UTF-8, may be empty).
void key(int vk, bool down, const std::string& typed = {});
// The window system activated or deactivated a window.
void activation(Hwnd hwnd, bool active);
// The window system moved or resized a window (screen coordinates).
void window_configured(Hwnd hwnd, const gdi::Rect& rect);
// The user asked to close a window (its close button in the window system).
void close_requested(Hwnd hwnd);
}  // namespace input

}  // namespace win
