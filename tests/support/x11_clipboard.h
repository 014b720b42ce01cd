// Another client of the X server with its own connection, for tests of the clipboard:
// it reads what the program put on the CLIPBOARD selection and offers texts of its own.
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace test_support {

class OtherClient {
 public:
  OtherClient() : display_(gdk_display_open(gdk_display_get_name(gdk_display_get_default()))) {}
  ~OtherClient() {
    if (display_) gdk_display_close(display_);
  }
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;
  explicit operator bool() const { return display_ != nullptr; }

  GtkClipboard* clipboard() const { return gtk_clipboard_get_for_display(display_, GDK_SELECTION_CLIPBOARD); }

  // The clipboard's text, read through the X server; "(none)" when it holds none.
  std::string read() const {
    gchar* text = gtk_clipboard_wait_for_text(clipboard());
    std::string held = text ? text : "(none)";
    g_free(text);
    return held;
  }

  // Offers bytes as the UTF-8 text of the clipboard, whether they are UTF-8 or not.
  void offer_utf8_bytes(const std::string& bytes) {
    bytes_ = bytes;
    static const GtkTargetEntry UTF8[] = {{const_cast<gchar*>("UTF8_STRING"), 0, 0}};
    gtk_clipboard_set_with_data(
        clipboard(), UTF8, 1,
        [](GtkClipboard*, GtkSelectionData* data, guint, gpointer self) {
          const std::string& b = static_cast<OtherClient*>(self)->bytes_;
          gtk_selection_data_set(data, gdk_atom_intern_static_string("UTF8_STRING"), 8,
                                 reinterpret_cast<const guchar*>(b.data()), static_cast<gint>(b.size()));
        },
        nullptr, this);
  }

 private:
  GdkDisplay* display_;
  std::string bytes_;
};

}  // namespace test_support
