// The program's display: every window is an undecorated GtkWindow on the X11 backend
// of GDK that paints the window's picture, and GDK's input becomes window messages.
//
// All of it runs on the UI thread except wake(). GTK is started once per process;
// positions and sizes are device pixels (the window scale is fixed at 1).
#pragma once

#include "platform/win/backend.h"

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

struct _GtkWidget;
struct _GdkCursor;
struct _GtkIMContext;

namespace win {

class GtkBackend final : public DisplayBackend {
 public:
  // Starts GTK if needed; throws std::runtime_error when no display can be opened.
  GtkBackend();
  ~GtkBackend() override;
  GtkBackend(const GtkBackend&) = delete;
  GtkBackend& operator=(const GtkBackend&) = delete;

  void create(Hwnd hwnd, const NativeWindowInfo& info) override;
  void destroy(Hwnd hwnd) override;
  void show(Hwnd hwnd, bool visible, bool activate) override;
  void move(Hwnd hwnd, const gdi::Rect& screen_rect) override;
  void set_title(Hwnd hwnd, const std::string& title) override;
  void set_styles(Hwnd hwnd, std::uint32_t style, std::uint32_t ex_style) override;
  void presented(Hwnd hwnd, const gdi::Rect& area) override;
  void set_region(Hwnd hwnd, const cairo_region_t* region) override;
  void set_icon(Hwnd hwnd, const Icon& icon) override;
  void set_cursor(Hwnd hwnd, Cursor cursor) override;
  void capture_changed(Hwnd) override;
  void activate(Hwnd hwnd) override;
  void set_topmost(Hwnd hwnd, bool topmost) override;
  void raise(Hwnd hwnd) override;
  void begin_move_drag(Hwnd hwnd, Point screen) override;
  void begin_resize_drag(Hwnd hwnd, int hit_code, Point screen) override;
  void minimize(Hwnd hwnd) override;
  void beep(std::uint32_t type) override;
  ClipboardStore* clipboard() override;
  void ime_enable(Hwnd hwnd, bool enabled) override;
  void ime_caret(Hwnd hwnd, const gdi::Rect& caret) override;

  gdi::Rect work_area() override;
  std::uint8_t layered_cut_alpha() override;
  Point cursor_pos() override;
  Clock::time_point now() override;

  void poll() override;
  void wait(std::optional<Clock::time_point> deadline) override;
  void wake() override;

  // Reads GTK's settings and its theme now, which otherwise happens on the first look at
  // the interface's font or the first window shown.
  static void load_settings();

  // The GtkWindow that shows a window; null when there is none.
  _GtkWidget* native_window(Hwnd hwnd) const;
  // The input method's context of a window's native window; null when there is none.
  _GtkIMContext* im_context(Hwnd hwnd) const;
  // Where the window last told its input method the caret is (client coordinates).
  std::optional<gdi::Rect> im_cursor_location(Hwnd hwnd) const;
  // A GtkFixed over the window's painted picture that carries GTK widgets of the
  // program's own (made on first use; it asks for no size of its own). While one of its
  // widgets has GTK's focus, keys go to that widget. Null when there is no such window.
  _GtkWidget* widget_layer(Hwnd hwnd);

 private:
  struct Native;  // one native window and what its event handlers need
  Native* find(Hwnd hwnd) const;
  _GdkCursor* cursor_for(Cursor cursor);
  // The X focus moves between windows as a focus-out of one and a focus-in of the
  // next. A focus-out waits for the next loop iteration: when one of our windows
  // takes the focus meanwhile, the activation passes straight to it, and each window
  // learns the other one; otherwise the program lost the focus.
  void focus_left(Hwnd hwnd);
  void focus_entered(Hwnd hwnd);

  std::unordered_map<Hwnd, std::unique_ptr<Native>> windows_;
  struct CursorUnref {
    void operator()(_GdkCursor* cursor) const;
  };
  std::map<Cursor, std::unique_ptr<_GdkCursor, CursorUnref>> cursors_;
  std::uint32_t last_press_time_ = 0;  // X server time of the last button press
  Hwnd focus_leaving_;                 // lost the focus; deactivated by focus_out_source_
  unsigned focus_out_source_ = 0;      // GLib source id; 0 none
  std::unique_ptr<ClipboardStore> clipboard_;
};

// The GTK display, or null when no display can be opened (the program tells the user).
std::unique_ptr<DisplayBackend> make_gtk_backend();

// The window system's backend when it runs on GTK; null when it runs on another one or
// has not started. UI thread.
GtkBackend* gtk_backend();

// The CLIPBOARD selection of the default GDK display.
std::unique_ptr<ClipboardStore> make_gtk_clipboard();

}  // namespace win
