// The GTK side the shell's parts share.
#include "platform/shell/shell_internal.h"
#include "platform/win/gtk_backend.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <chrono>
#include <optional>
#include <string>

namespace shell::detail {

bool on_gtk() { return win::gtk_backend() != nullptr; }

GtkWindow* gtk_parent(win::Hwnd owner) {
  win::GtkBackend* gtk = win::gtk_backend();
  if (!gtk || !owner) return nullptr;
  GtkWidget* widget = gtk->native_window(owner);
  return widget ? GTK_WINDOW(widget) : nullptr;
}

int run_dialog(GtkWidget* dialog) {
  std::optional<int> answer;
  const gulong handler = g_signal_connect(
      dialog, "response",
      G_CALLBACK(+[](GtkDialog*, gint id, gpointer data) { *static_cast<std::optional<int>*>(data) = id; }), &answer);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_widget_show(dialog);
  gtk_window_present(GTK_WINDOW(dialog));
  // The window system's loop runs GTK's events too, so the program's timers and posted
  // work go on while the dialog is open.
  while (!answer && !win::quit_requested())
    win::wait_pumping([&] { return answer.has_value(); }, std::chrono::hours(1));
  g_signal_handler_disconnect(dialog, handler);
  gtk_widget_destroy(dialog);
  return answer.value_or(GTK_RESPONSE_CANCEL);
}

bool tray_manager_running() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return false;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  const int number = gdk_x11_screen_get_screen_number(gdk_display_get_default_screen(display));
  G_GNUC_END_IGNORE_DEPRECATIONS
  const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(number);
  return XGetSelectionOwner(GDK_DISPLAY_XDISPLAY(display),
                            gdk_x11_get_xatom_by_name_for_display(display, selection.c_str())) != None;
}

}  // namespace shell::detail
