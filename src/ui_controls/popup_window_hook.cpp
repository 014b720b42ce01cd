#include "ui_controls/popup_window_hook.h"

#include <utility>

namespace ui {

Lresult popup_window_hook(Hwnd window, Msg message, Wparam w, Lparam l) {
  const std::intptr_t kind = win::get_prop(window, POPUP_KIND_PROPERTY);
  switch (message) {
    case win::WM_ACTIVATE:
      // lParam is the window being activated; 0 when another program takes over.
      if (w == win::WA_INACTIVE && kind == POPUP_KIND_MENU &&
          !win::get_prop(win::hwnd_from(l), MENU_ROOT_PROPERTY))
        win::post_message(menu_root(window), win::WM_CLOSE, 0, 0);
      break;
    case win::WM_KEYDOWN:
      if (kind == POPUP_KIND_MENU) win::send_message(window, win::WM_SYSCHAR, w, l);
      if (w == win::VK_ESCAPE) win::post_message(window, win::WM_CLOSE, 0, 0);
      break;
    case win::WM_DESTROY:
      if (kind == POPUP_KIND_MENU) {
        for (const char* name : {MENU_ROOT_PROPERTY, MENU_SUBMENU_PROPERTY, MENU_OPENER_PROPERTY,
                                 MENU_CONTROL_UNDER_CURSOR_PROPERTY, MENU_HIGHLIGHT_PROPERTY})
          win::remove_prop(window, name);
      } else if (kind == POPUP_KIND_MESSAGE_BOX) {
        win::remove_prop(window, MESSAGE_BOX_ICON_PROPERTY);
      }
      win::remove_prop(window, POPUP_KIND_PROPERTY);
      break;
    default:
      break;
  }
  return -1;
}

bool attach_popup_host(HostWindow& host, Hwnd window, std::intptr_t kind, PaintBackgroundHandler paint,
                       const AttachOptions& options) {
  win::set_prop(window, POPUP_KIND_PROPERTY, kind);
  host.set_paint_background_handler(std::move(paint));
  if (!host.attach(window, options)) return false;
  host.set_message_hook(popup_window_hook);
  return true;
}

}  // namespace ui
