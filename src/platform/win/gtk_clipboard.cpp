// Clipboard text on the X display's CLIPBOARD selection.
#include "platform/win/clipboard.h"
#include "platform/win/gtk_backend.h"

#include <gtk/gtk.h>

namespace win {
namespace {

class GtkClipboardStore final : public ClipboardStore {
 public:
  bool set_text(const std::string& text) override {
    GtkClipboard* clipboard = board();
    if (!clipboard) return false;
    gtk_clipboard_set_text(clipboard, text.data(), static_cast<gint>(text.size()));
    return true;
  }

  // The UTF-8 target is read as the owner wrote it, so that invalid bytes reach the
  // window system (which repairs them) instead of GTK dropping the whole text; an
  // owner offering only other text targets is read through GTK's conversion.
  std::optional<std::string> text() override {
    GtkClipboard* clipboard = board();
    if (!clipboard) return std::nullopt;
    const GdkAtom utf8 = gdk_atom_intern_static_string("UTF8_STRING");
    if (GtkSelectionData* data = gtk_clipboard_wait_for_contents(clipboard, utf8)) {
      std::optional<std::string> held;
      gint length = 0;
      const guchar* bytes = gtk_selection_data_get_data_with_length(data, &length);
      if (gtk_selection_data_get_data_type(data) == utf8 && bytes && length >= 0)
        held.emplace(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
      gtk_selection_data_free(data);
      if (held) return held;
    }
    gchar* converted = gtk_clipboard_wait_for_text(clipboard);
    if (!converted) return std::nullopt;
    std::string held(converted);
    g_free(converted);
    return held;
  }

  // The program takes the selection and offers nothing.
  void clear() override {
    static const GtkTargetEntry NO_TARGET[1] = {};  // GTK wants a list, even an empty one
    if (GtkClipboard* clipboard = board())
      gtk_clipboard_set_with_data(clipboard, NO_TARGET, 0, [](GtkClipboard*, GtkSelectionData*, guint, gpointer) {},
                                  nullptr, nullptr);
  }

 private:
  static GtkClipboard* board() {
    GdkDisplay* display = gdk_display_get_default();
    return display ? gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD) : nullptr;
  }
};

}  // namespace

std::unique_ptr<ClipboardStore> make_gtk_clipboard() { return std::make_unique<GtkClipboardStore>(); }

}  // namespace win
