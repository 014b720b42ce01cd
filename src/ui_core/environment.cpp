#include "ui_core/environment.h"

#include "platform/win/gtk_backend.h"
#include "resources/embedded.h"
#include "ui_core/framework.h"
#include "ui_core/image_helpers.h"
#include "ui_core/tooltip_look.h"

#include <gtk/gtk.h>

namespace ui {
namespace {

// A face of the system's font table that is taken as the default face instead.
constexpr std::string_view REPLACED_SYSTEM_FACE = "Tahoma";

std::unique_ptr<gdip::Font> create_font_of(std::string_view face, float size, gdip::FontStyle style) {
  std::unique_ptr<gdip::FontFamily> family;
  if (gdip::create_font_family_from_name(face, nullptr, family) != gdip::Status::Ok) return nullptr;
  std::unique_ptr<gdip::Font> font;
  if (gdip::create_font(*family, size, style, gdip::Unit::Pixel, font) != gdip::Status::Ok) return nullptr;
  return font;
}

// The first family of GTK's interface font ("Cantarell 11" gives "Cantarell"); empty
// when GTK has none. On the UI thread, which owns GTK.
std::string gtk_interface_family() {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return {};
  gchar* name = nullptr;
  g_object_get(settings, "gtk-font-name", &name, nullptr);
  if (!name) return {};
  std::string family;
  if (PangoFontDescription* description = pango_font_description_from_string(name)) {
    if (const char* families = pango_font_description_get_family(description)) {
      family = families;
      family = family.substr(0, family.find(','));
    }
    pango_font_description_free(description);
  }
  g_free(name);
  return family;
}

// The interface font's family: GTK's setting when the program runs on the GTK display,
// else the family fontconfig picks for sans-serif.
std::string interface_font_family() {
  std::string family = on_ui_thread([]() -> std::string {
    if (!win::is_initialised() || !dynamic_cast<win::GtkBackend*>(&win::backend())) return {};
    return gtk_interface_family();
  });
  if (!family.empty()) return family;
  std::unique_ptr<gdip::FontFamily> sans;
  if (gdip::get_generic_font_family_sans_serif(sans) == gdip::Status::Ok) return sans->installed_name();
  return {};
}

}  // namespace

void setup_core_environment() {
  // The fonts' configuration loads while GTK reads its theme for the interface font.
  gdip::start_loading_fonts();
  read_os_major_version();
  g_default_font = create_default_font();
  load_default_cursor(win::IDC_ARROW);
  g_title_bar_sprite = image_from_bytes(resources::title_bar_sprite(), true);
  register_window_class(UI_WINDOW_CLASS, {}, {}, {}, default_window_proc);
  win::set_tooltip_painter(framework_tooltip_painter());
}

void read_os_major_version() { g_os_major_version = 0; }

std::unique_ptr<gdip::Font> create_default_font() {
  const std::string faces[] = {DEFAULT_FONT_FACE, system_font_face()};
  return create_first_available_font(faces, DEFAULT_FONT_SIZE);
}

std::unique_ptr<gdip::Font> create_first_available_font(std::span<const std::string> faces, float size) {
  for (const std::string& face : faces)
    if (auto font = create_font_of(face, size, gdip::FontStyle::Regular)) return font;
  return create_font_of(gdip::default_ui_family_name(), size, gdip::FontStyle::Regular);
}

std::string system_font_face(std::optional<int> kind) {
  const int which = kind.value_or(SYSTEM_FONT_CAPTION);
  if (which < SYSTEM_FONT_MENU || which > SYSTEM_FONT_MESSAGE) return DEFAULT_FONT_FACE;
  std::string face = interface_font_family();
  if (face.empty()) return DEFAULT_FONT_FACE;
  if (face == REPLACED_SYSTEM_FACE) face = DEFAULT_FONT_FACE;
  if (!create_font_with_fallback(face, DEFAULT_FONT_SIZE, 0)) return DEFAULT_FONT_FACE;
  return face;
}

std::unique_ptr<gdip::Font> create_font_with_fallback(std::string_view face, float size, int style) {
  const auto font_style = static_cast<gdip::FontStyle>(style);
  if (auto font = create_font_of(face, size, font_style)) return font;
  const std::string fallback = font_family_name(g_default_font.get());
  if (fallback.empty()) return nullptr;
  return create_font_of(fallback, size, font_style);
}

std::string font_family_name(const gdip::Font* font) {
  if (!font) return {};
  std::unique_ptr<gdip::FontFamily> family;
  std::string name;
  if (gdip::get_family(*font, family) != gdip::Status::Ok || gdip::get_family_name(*family, name) != gdip::Status::Ok)
    return {};
  return wide_to_text(name);
}

std::string wide_to_text(std::string_view wide, int code_page) {
  return text_from_utf16(wide.substr(0, wide.find('\0')), code_page);
}

void load_default_cursor(win::Cursor cursor, bool is_handle) {
  g_default_cursor = is_handle ? cursor : win::load_cursor(cursor);
}

win::Icon program_class_icon() {
  static const win::Icon icon = []() -> win::Icon {
    const std::unique_ptr<gdip::Bitmap> picture = image_from_bytes(resources::program_icon_png(CLASS_ICON_SIZE));
    if (!picture) return nullptr;
    return gdip::image_to_gdi_bitmap(*picture);
  }();
  return icon;
}

bool register_window_class(std::optional<std::string> name, std::optional<std::uint32_t> style,
                           std::optional<win::Icon> icon, std::optional<win::Cursor> cursor,
                           win::WindowProc window_proc) {
  win::WindowClass window_class;
  window_class.name = text_to_utf16(name.value_or(UI_WINDOW_CLASS));
  window_class.style = style.value_or(win::CS_DBLCLKS);
  window_class.proc = window_proc ? std::move(window_proc) : win::WindowProc(default_window_proc);
  window_class.icon = icon ? *icon : program_class_icon();
  window_class.cursor = cursor.value_or(g_default_cursor);
  g_class_icon = window_class.icon;
  return win::register_class(window_class);
}

win::Lresult default_window_proc(win::Hwnd hwnd, win::Msg message, win::Wparam w, win::Lparam l) {
  return win::def_window_proc(hwnd, message, w, l);
}

}  // namespace ui
