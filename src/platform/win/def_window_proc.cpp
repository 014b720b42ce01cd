// What a window does with a message its procedure passes on.
#include "platform/win/core.h"

#include "platform/text/utf8.h"
#include "platform/win/ime.h"

#include <cstring>
#include <utility>

namespace win {

using namespace detail;

namespace {

Lresult sys_command(Hwnd hwnd, Wparam command) {
  Window* w = find(hwnd);
  if (!w) return 0;
  switch (command & 0xFFF0) {
    case SC_CLOSE:
      deliver(hwnd, WM_CLOSE, 0, 0);
      break;
    case SC_MINIMIZE:
      if (w->iconic) break;
      w->iconic = true;
      core().backend->minimize(hwnd);
      deliver(hwnd, WM_SIZE, SIZE_MINIMIZED, make_lparam(w->rect.width(), w->rect.height()));
      break;
    case SC_MAXIMIZE: {
      if (w->zoomed) break;
      if (!w->iconic) w->restore_rect = w->rect;
      w->iconic = false;
      const MinMaxInfo info = query_min_max(hwnd);
      if (!(w = find(hwnd))) break;
      w->zoomed = true;
      apply_rect(hwnd,
                 {info.max_position.x, info.max_position.y, info.max_position.x + info.max_size.x,
                  info.max_position.y + info.max_size.y},
                 SIZE_MAXIMIZED, true);
      invalidate_window(hwnd);
      break;
    }
    case SC_RESTORE:
      if (w->iconic) {
        w->iconic = false;
        core().backend->show(hwnd, w->visible, true);
        deliver(hwnd, WM_SIZE, w->zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED,
                make_lparam(w->rect.width(), w->rect.height()));
      } else if (w->zoomed) {
        w->zoomed = false;
        apply_rect(hwnd, w->restore_rect, SIZE_RESTORED, true);
      }
      invalidate_window(hwnd);
      break;
    case SC_MOVE:
      core().backend->begin_move_drag(hwnd, get_cursor_pos());
      break;
    case SC_SIZE: {
      // The low bits name the edge (WMSZ_LEFT 1 to WMSZ_BOTTOMRIGHT 8); the window
      // system runs the resize from the pointer's place, within the window's track sizes.
      const int edge = static_cast<int>(command & 0xF);
      if (edge >= 1 && edge <= 8 && !w->zoomed && !w->iconic)
        core().backend->begin_resize_drag(hwnd, static_cast<int>(HTLEFT) + edge - 1, get_cursor_pos());
      break;
    }
    default:
      break;
  }
  return 0;
}

}  // namespace

MinMaxInfo query_min_max(Hwnd hwnd) {
  require_ui_thread("query_min_max");
  const gdi::Rect work = get_work_area();
  MinMaxInfo info;
  info.max_size = {work.width(), work.height()};
  info.max_position = {work.left, work.top};
  info.min_track_size = {1, 1};
  info.max_track_size = {32767, 32767};
  deliver(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<Lparam>(&info));
  return info;
}

Lresult def_window_proc(Hwnd hwnd, Msg message, Wparam w, Lparam l) {
  require_ui_thread("def_window_proc");
  Window* window = find(hwnd);
  if (!window) return 0;
  switch (message) {
    case WM_NCCREATE:
      return 1;
    case WM_CLOSE:
      destroy_window(hwnd);
      return 0;
    case WM_SETTEXT: {
      window->text = l ? reinterpret_cast<const char*>(l) : "";
      core().backend->set_title(hwnd, window->text);
      return 1;
    }
    case WM_GETTEXT: {
      // wParam: size of the buffer at lParam, terminator included.
      if (w <= 0 || !l) return 0;
      const std::string& title = window->text;
      std::size_t n = std::min<std::size_t>(title.size(), static_cast<std::size_t>(w) - 1);
      // A cut text ends on a whole character.
      if (!text::is_char_boundary(title, n)) n = text::previous_char_boundary(title, n);
      std::memcpy(reinterpret_cast<char*>(l), title.data(), n);
      reinterpret_cast<char*>(l)[n] = '\0';
      return static_cast<Lresult>(n);
    }
    case WM_SETICON: {
      if (w != ICON_SMALL && w != ICON_BIG) return 0;
      Icon& own = w == ICON_BIG ? window->big_icon : window->small_icon;
      const Icon previous = std::exchange(own, icon_from_id(l));
      show_icon(*window);
      return icon_id(previous);
    }
    case WM_GETICON:
      if (w != ICON_SMALL && w != ICON_BIG) return 0;
      return icon_id(w == ICON_BIG ? window->big_icon : window->small_icon);
    case WM_GETTEXTLENGTH:
      return static_cast<Lresult>(window->text.size());
    case WM_SYSCOMMAND:
      return sys_command(hwnd, w);
    case WM_NCLBUTTONDOWN:
      if (w == HTCAPTION)
        core().backend->begin_move_drag(hwnd, get_cursor_pos());
      else if (w >= HTLEFT && w <= HTBOTTOMRIGHT)
        core().backend->begin_resize_drag(hwnd, static_cast<int>(w), get_cursor_pos());
      return 0;
    case WM_NCHITTEST: {
      const gdi::Rect& r = window->rect;
      const int x = get_x_lparam(l), y = get_y_lparam(l);
      return x >= r.left && y >= r.top && x < r.right && y < r.bottom ? HTCLIENT : HTNOWHERE;
    }
    case WM_SETCURSOR:
      if (static_cast<Lresult>(l & 0xFFFF) == HTCLIENT) set_cursor(window->class_cursor);
      return 0;
    case WM_NCACTIVATE:
      return 1;
    case WM_MOUSEACTIVATE:
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      if (w != WA_INACTIVE && get_focus() != hwnd) set_focus(hwnd);
      return 0;
    case WM_IME_COMPOSITION:
      // Finished text the window did not take itself is typed, one WM_CHAR per code point.
      if (l & GCS_RESULTSTR) {
        const std::string typed = imm_composition_text(imm_get_context(hwnd), GCS_RESULTSTR);
        for (std::size_t i = 0; i < typed.size() && is_window(hwnd); i += text::char_length(typed, i))
          send_message(hwnd, WM_CHAR, static_cast<Wparam>(text::decode_char(typed, i)), 1);
      }
      return 0;
    default:
      return 0;
  }
}

}  // namespace win
