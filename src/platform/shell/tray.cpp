// The tray icon: a GtkStatusIcon on GTK (the only tray icon GTK 3 offers, deprecated
// there but still the X11 system-tray protocol), and a record of what was set on the
// headless backend.
#include "platform/gdip/image_decode.h"
#include "platform/shell/shell.h"
#include "platform/shell/shell_internal.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace shell {
namespace {

// How long an icon may take to be embedded once a tray host exists.
constexpr auto EMBED_PATIENCE = std::chrono::seconds(2);

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

struct GtkTray {
  std::unique_ptr<GtkStatusIcon, ObjectUnref> icon;
  win::Hwnd owner;
  win::Clock::time_point set_at;  // steady clock time the icon was (re)set
};

struct HeadlessTray {
  std::mutex mutex;
  headless::TrayState state;
  bool host = false;
};

GtkTray& gtk_tray() {
  static GtkTray t;
  return t;
}

HeadlessTray& headless_tray() {
  static HeadlessTray t;
  return t;
}

void post_action(win::Hwnd owner, int action) { win::post_message(owner, WM_TRAY_NOTIFY, action, 0); }

gboolean on_button_press(GtkStatusIcon*, GdkEventButton* event, gpointer) {
  if (event->button == 1 && event->type == GDK_2BUTTON_PRESS) post_action(gtk_tray().owner, 2);
  return TRUE;  // the releases and popup-menu below report the rest
}

gboolean on_button_release(GtkStatusIcon*, GdkEventButton* event, gpointer) {
  if (event->button == 1) post_action(gtk_tray().owner, 1);
  if (event->button == 3) post_action(gtk_tray().owner, 3);
  return TRUE;
}

void on_popup_menu(GtkStatusIcon*, guint, guint, gpointer) { post_action(gtk_tray().owner, 3); }

// Trays show icons of 16 to 48 pixels: an image this large is scaled down for any of them.
constexpr int TRAY_PICTURE_SIZE = 64;

// The PNG of the icon file's smallest image of at least TRAY_PICTURE_SIZE pixels (else
// its largest), so that only that one is decoded; the whole file when that image is
// not a PNG or the directory cannot be read.
std::span<const std::uint8_t> tray_sized_image(std::span<const std::uint8_t> ico) {
  const auto le = [&](std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | ico[at + i];
    return value;
  };
  if (ico.size() < 6 || le(0, 2) != 0 || le(2, 2) != 1) return ico;  // not an icon file
  const std::size_t count = le(4, 2);
  if (ico.size() < 6 + count * 16) return ico;
  std::optional<std::size_t> chosen;
  int chosen_size = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const int size = ico[6 + i * 16] == 0 ? 256 : ico[6 + i * 16];  // 0 stands for 256
    const bool better = !chosen || (size >= TRAY_PICTURE_SIZE ? chosen_size < TRAY_PICTURE_SIZE || size < chosen_size
                                                              : size > chosen_size);
    if (better) chosen = i, chosen_size = size;
  }
  if (!chosen) return ico;
  const std::size_t length = le(6 + *chosen * 16 + 8, 4), offset = le(6 + *chosen * 16 + 12, 4);
  static constexpr std::uint8_t PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G'};
  if (offset > ico.size() || length > ico.size() - offset || length < sizeof PNG_SIGNATURE ||
      !std::equal(std::begin(PNG_SIGNATURE), std::end(PNG_SIGNATURE), ico.begin() + offset))
    return ico;
  return ico.subspan(offset, length);
}

// The image the icon file shows at a tray's size, decoded; null when the bytes hold none.
std::unique_ptr<gdip::Bitmap> tray_bitmap(std::span<const std::uint8_t> bytes) {
  std::unique_ptr<gdip::Bitmap> bitmap;
  if (gdip::create_bitmap_from_memory(tray_sized_image(bytes), bitmap) != gdip::Status::Ok) return nullptr;
  return bitmap;
}

std::unique_ptr<GdkPixbuf, ObjectUnref> picture_of(std::span<const std::uint8_t> bytes) {
  const auto bitmap = tray_bitmap(bytes);
  if (!bitmap) return nullptr;
  return std::unique_ptr<GdkPixbuf, ObjectUnref>(
      gdk_pixbuf_get_from_surface(bitmap->surface(), 0, 0, bitmap->width(), bitmap->height()));
}

bool set_gtk_icon(win::Hwnd owner, std::span<const std::uint8_t> bytes, std::string_view tip) {
  GtkTray& tray = gtk_tray();
  if (bytes.empty()) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (tray.icon) gtk_status_icon_set_visible(tray.icon.get(), FALSE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    tray.icon.reset();
    return false;
  }
  auto picture = picture_of(bytes);
  if (!picture) return false;
  const std::string tip_text(tip);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (!tray.icon) {
    tray.icon.reset(gtk_status_icon_new_from_pixbuf(picture.get()));
    g_signal_connect(tray.icon.get(), "button-press-event", G_CALLBACK(on_button_press), nullptr);
    g_signal_connect(tray.icon.get(), "button-release-event", G_CALLBACK(on_button_release), nullptr);
    g_signal_connect(tray.icon.get(), "popup-menu", G_CALLBACK(on_popup_menu), nullptr);
    gtk_status_icon_set_title(tray.icon.get(), tip_text.c_str());
    tray.set_at = win::Clock::now();
  } else {
    gtk_status_icon_set_from_pixbuf(tray.icon.get(), picture.get());
  }
  gtk_status_icon_set_tooltip_text(tray.icon.get(), tip_text.c_str());
  gtk_status_icon_set_visible(tray.icon.get(), TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  tray.owner = owner;
  return true;
}

bool gtk_icon_embedded() {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkStatusIcon* icon = gtk_tray().icon.get();
  return icon && gtk_status_icon_is_embedded(icon);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace

bool set_tray_icon(win::Hwnd owner, std::span<const std::uint8_t> ico_bytes, std::string_view tip) {
  if (detail::on_gtk()) return set_gtk_icon(owner, ico_bytes, tip);
  HeadlessTray& tray = headless_tray();
  if (!ico_bytes.empty() && !tray_bitmap(ico_bytes)) return false;
  std::lock_guard lock(tray.mutex);
  tray.state.owner = ico_bytes.empty() ? win::Hwnd{} : owner;
  tray.state.ico_bytes.assign(ico_bytes.begin(), ico_bytes.end());
  tray.state.tip = ico_bytes.empty() ? std::string() : std::string(tip);
  return !ico_bytes.empty();
}

// Embedding is asynchronous: the status icon asks the tray to dock it when it is
// realised, and the tray reparents it a few round trips later. So without a tray there
// is nothing to wait for; with one, an icon set moments ago gets a bounded wait (the
// window system's messages run meanwhile) before its state counts.
bool tray_host_available() {
  if (!detail::on_gtk()) {
    HeadlessTray& tray = headless_tray();
    std::lock_guard lock(tray.mutex);
    return tray.host;
  }
  if (!detail::tray_manager_running()) return false;
  if (!gtk_tray().icon) return true;
  const auto deadline = gtk_tray().set_at + EMBED_PATIENCE;
  const auto now = win::Clock::now();
  if (!gtk_icon_embedded() && now < deadline)
    win::wait_pumping(gtk_icon_embedded, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
  return gtk_icon_embedded();
}

GtkStatusIcon* detail::status_icon() { return gtk_tray().icon.get(); }

namespace headless {

TrayState tray() {
  HeadlessTray& t = headless_tray();
  std::lock_guard lock(t.mutex);
  return t.state;
}

void tray_action(win::Hwnd owner, int action) {
  post_action(owner, action);
  win::pump_messages();
}

void set_tray_host(bool available) {
  HeadlessTray& t = headless_tray();
  std::lock_guard lock(t.mutex);
  t.host = available;
}

}  // namespace headless

void detail::reset_tray() {
  HeadlessTray& t = headless_tray();
  std::lock_guard lock(t.mutex);
  t.state = {};
  t.host = false;
}
}  // namespace shell
