// The form components' GTK widgets, on the widget layer of the form's GtkWindow.
#include "platform/forms/native_widget.h"

#include "platform/text/utf8.h"
#include "platform/win/gtk_backend.h"

#include <gtk/gtk.h>

namespace forms {
namespace {

// The widgets keep to their described rectangles: the theme's minimum heights and
// paddings are taken away, and the text is the size a dialog of the desktop uses.
constexpr const char* FORM_CSS =
    ".zuvo-form { font-size: 11px; }"
    ".zuvo-form entry { min-height: 0; padding-top: 0; padding-bottom: 0; }"
    ".zuvo-form button { min-height: 0; padding: 0 6px; }"
    ".zuvo-form combobox entry { min-height: 0; }"
    ".zuvo-form combobox button { min-height: 0; padding: 0 4px; }";

// The style sheet goes to the screen once; it reaches only the layers given its class.
void install_form_style(GtkWidget* layer) {
  static GtkCssProvider* provider = [] {
    GtkCssProvider* p = gtk_css_provider_new();
    gtk_css_provider_load_from_data(p, FORM_CSS, -1, nullptr);
    return p;
  }();
  static GdkScreen* styled_screen = nullptr;
  if (GdkScreen* screen = gtk_widget_get_screen(layer); screen != styled_screen) {
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    styled_screen = screen;
  }
  gtk_style_context_add_class(gtk_widget_get_style_context(layer), "zuvo-form");
}

std::string valid(const std::string& text) { return text::sanitize_utf8(text); }

class GtkNativeWidget final : public NativeWidget {
 public:
  GtkNativeWidget(GtkWidget* widget, ComponentKind kind, std::function<void()> on_click)
      : widget_(GTK_WIDGET(g_object_ref(widget))), kind_(kind), on_click_(std::move(on_click)) {
    if (kind_ == ComponentKind::button) g_signal_connect(widget_, "clicked", G_CALLBACK(on_clicked), this);
  }
  ~GtkNativeWidget() override {
    g_signal_handlers_disconnect_matched(widget_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    g_object_unref(widget_);
  }
  GtkNativeWidget(const GtkNativeWidget&) = delete;
  GtkNativeWidget& operator=(const GtkNativeWidget&) = delete;

  std::string text() const override {
    switch (kind_) {
      case ComponentKind::label: return gtk_label_get_text(GTK_LABEL(widget_));
      case ComponentKind::edit:
      case ComponentKind::combo_box: return gtk_entry_get_text(GTK_ENTRY(focus_widget()));
      case ComponentKind::button: {
        const gchar* label = gtk_button_get_label(GTK_BUTTON(widget_));
        return label ? label : "";
      }
      default: return {};
    }
  }
  void set_text(const std::string& text) override {
    const std::string t = valid(text);
    switch (kind_) {
      case ComponentKind::label: gtk_label_set_text(GTK_LABEL(widget_), t.c_str()); break;
      case ComponentKind::edit:
      case ComponentKind::combo_box: gtk_entry_set_text(GTK_ENTRY(focus_widget()), t.c_str()); break;
      case ComponentKind::button: gtk_button_set_label(GTK_BUTTON(widget_), t.c_str()); break;
      default: break;
    }
  }
  void focus() override { gtk_widget_grab_focus(focus_widget()); }
  bool has_focus() const override { return gtk_widget_is_focus(focus_widget()); }
  void add_item(const std::string& item) override {
    if (kind_ == ComponentKind::combo_box)
      gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(widget_), valid(item).c_str());
  }
  void clear_items() override {
    if (kind_ == ComponentKind::combo_box) gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(widget_));
  }
  std::vector<std::string> items() const override {
    std::vector<std::string> list;
    if (kind_ != ComponentKind::combo_box) return list;
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(widget_));
    const int column = gtk_combo_box_get_entry_text_column(GTK_COMBO_BOX(widget_));
    GtkTreeIter it;
    for (bool more = gtk_tree_model_get_iter_first(model, &it); more; more = gtk_tree_model_iter_next(model, &it)) {
      gchar* item = nullptr;
      gtk_tree_model_get(model, &it, column, &item, -1);
      list.emplace_back(item ? item : "");
      g_free(item);
    }
    return list;
  }
  void click() override {
    if (kind_ == ComponentKind::button) gtk_button_clicked(GTK_BUTTON(widget_));
  }

 private:
  // The widget taking the keys: the combo box's entry, else the widget itself.
  GtkWidget* focus_widget() const {
    return kind_ == ComponentKind::combo_box ? gtk_bin_get_child(GTK_BIN(widget_)) : widget_;
  }
  static void on_clicked(GtkButton*, gpointer self) {
    const std::function<void()> run = static_cast<GtkNativeWidget*>(self)->on_click_;
    if (run) run();
  }

  GtkWidget* widget_;
  ComponentKind kind_;
  std::function<void()> on_click_;
};

GtkWidget* make_widget(const ComponentDescription& d) {
  const std::string text = valid(d.text);
  switch (d.kind) {
    case ComponentKind::label: {
      GtkWidget* label = gtk_label_new(text.c_str());
      gtk_label_set_xalign(GTK_LABEL(label), 0);
      gtk_label_set_yalign(GTK_LABEL(label), 0.5);
      if (!d.font.empty()) {
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes, pango_attr_family_new(d.font.c_str()));
        gtk_label_set_attributes(GTK_LABEL(label), attributes);
        pango_attr_list_unref(attributes);
      }
      return label;
    }
    case ComponentKind::edit: {
      GtkWidget* entry = gtk_entry_new();
      gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
      gtk_entry_set_text(GTK_ENTRY(entry), text.c_str());
      return entry;
    }
    case ComponentKind::combo_box: {
      GtkWidget* combo = gtk_combo_box_text_new_with_entry();
      for (const std::string& item : d.items)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), valid(item).c_str());
      GtkEntry* entry = GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo)));
      gtk_entry_set_width_chars(entry, 1);
      gtk_entry_set_text(entry, text.c_str());
      return combo;
    }
    case ComponentKind::button: return gtk_button_new_with_label(text.c_str());
    default: return nullptr;
  }
}

}  // namespace

void give_native_frame(win::Hwnd window) {
  win::GtkBackend* gtk = win::gtk_backend();
  GtkWidget* native = gtk ? gtk->native_window(window) : nullptr;
  if (!native) return;
  gtk_window_set_decorated(GTK_WINDOW(native), TRUE);
  gtk_window_set_type_hint(GTK_WINDOW(native), GDK_WINDOW_TYPE_HINT_DIALOG);
}

std::unique_ptr<NativeWidget> make_native_widget(win::Hwnd window, const ComponentDescription& d,
                                                 std::function<void()> on_click) {
  win::GtkBackend* gtk = win::gtk_backend();
  if (!gtk) return nullptr;
  GtkWidget* layer = gtk->widget_layer(window);
  GtkWidget* widget = layer ? make_widget(d) : nullptr;
  if (!widget) return nullptr;
  install_form_style(layer);
  gtk_widget_set_size_request(widget, d.rect.width(), d.rect.height());
  gtk_fixed_put(GTK_FIXED(layer), widget, d.rect.left, d.rect.top);
  gtk_widget_show(widget);
  return std::make_unique<GtkNativeWidget>(widget, d.kind, std::move(on_click));
}

}  // namespace forms
