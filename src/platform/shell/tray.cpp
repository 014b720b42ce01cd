// The tray icon: a GtkStatusIcon on GTK (the only tray icon GTK 3 offers, deprecated
// there but still the X11 system-tray protocol), and a record of what was set on the
// headless backend.
//
// Making a status icon costs tens of milliseconds of the UI thread (its plug window, its
// style and the tray's selection). An icon set for a window that is showing is made once
// that window has shown: after its first frame, when no frame has followed for
// SETTLE_TIME_MS (its show played), at the latest FIRST_FRAME_PATIENCE_MS after it was
// set. Meanwhile asking for the tray host makes it at once, setting another icon
// replaces what waits and removing the icon drops it.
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
#include <utility>

namespace shell {
namespace {

// How long an icon may take to be embedded once a tray host exists.
constexpr auto EMBED_PATIENCE = std::chrono::seconds(2);
// A waiting icon is made when its window has painted no frame for this long after its
// first one, or this long after it was set whatever the window did.
constexpr guint SETTLE_TIME_MS = 60;
constexpr guint FIRST_FRAME_PATIENCE_MS = 1000;

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

// An icon set while its window was showing, made once the window has shown.
struct WaitingIcon {
  std::unique_ptr<GdkPixbuf, ObjectUnref> picture;
  std::string tip;
  std::unique_ptr<GdkFrameClock, ObjectUnref> clock;  // the window's
  gulong paint_handler = 0;
  guint settle_timer = 0;    // after a frame: none followed for SETTLE_TIME_MS
  guint patience_timer = 0;  // FIRST_FRAME_PATIENCE_MS after it was set
};

struct GtkTray {
  std::unique_ptr<GtkStatusIcon, ObjectUnref> icon;
  win::Hwnd owner;
  win::Clock::time_point set_at;  // steady clock time the icon was (re)set
  std::optional<WaitingIcon> waiting;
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

// Shows the picture with the tip as the tray icon, making the status icon when there is
// none.
void show_gtk_icon(GdkPixbuf* picture, const std::string& tip) {
  GtkTray& tray = gtk_tray();
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (!tray.icon) {
    tray.icon.reset(gtk_status_icon_new_from_pixbuf(picture));
    g_signal_connect(tray.icon.get(), "button-press-event", G_CALLBACK(on_button_press), nullptr);
    g_signal_connect(tray.icon.get(), "button-release-event", G_CALLBACK(on_button_release), nullptr);
    g_signal_connect(tray.icon.get(), "popup-menu", G_CALLBACK(on_popup_menu), nullptr);
    gtk_status_icon_set_title(tray.icon.get(), tip.c_str());
    tray.set_at = win::Clock::now();
  } else {
    gtk_status_icon_set_from_pixbuf(tray.icon.get(), picture);
  }
  gtk_status_icon_set_tooltip_text(tray.icon.get(), tip.c_str());
  gtk_status_icon_set_visible(tray.icon.get(), TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

// Takes the waiting icon off its window's frames and timers; the icon, if any, is returned.
std::optional<WaitingIcon> stop_waiting() {
  GtkTray& tray = gtk_tray();
  std::optional<WaitingIcon> waiting = std::exchange(tray.waiting, std::nullopt);
  if (waiting) {
    g_signal_handler_disconnect(waiting->clock.get(), waiting->paint_handler);
    if (waiting->settle_timer) g_source_remove(waiting->settle_timer);
    if (waiting->patience_timer) g_source_remove(waiting->patience_timer);
  }
  return waiting;
}

// Makes the waiting icon now.
void settle_waiting_icon() {
  if (std::optional<WaitingIcon> waiting = stop_waiting()) show_gtk_icon(waiting->picture.get(), waiting->tip);
}

gboolean on_waiting_time_up(gpointer timer) {
  // The source ends here: it must not be removed again.
  WaitingIcon& waiting = *gtk_tray().waiting;
  (timer == &waiting.settle_timer ? waiting.settle_timer : waiting.patience_timer) = 0;
  settle_waiting_icon();
  return G_SOURCE_REMOVE;
}

// A frame of the window painted: the icon waits until none has followed for SETTLE_TIME_MS.
void on_window_painted(GdkFrameClock*, gpointer) {
  WaitingIcon& waiting = *gtk_tray().waiting;
  if (waiting.settle_timer) g_source_remove(waiting.settle_timer);
  waiting.settle_timer =
      g_timeout_add_full(G_PRIORITY_LOW, SETTLE_TIME_MS, on_waiting_time_up, &waiting.settle_timer, nullptr);
}

// Makes the icon wait for the window when the window is showing; false when it is not.
bool wait_for_window(win::Hwnd owner, std::unique_ptr<GdkPixbuf, ObjectUnref>& picture, const std::string& tip) {
  GtkWindow* window = detail::gtk_parent(owner);
  if (!window || !gtk_widget_get_mapped(GTK_WIDGET(window))) return false;
  GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(window));
  if (!clock) return false;
  GtkTray& tray = gtk_tray();
  WaitingIcon& waiting = tray.waiting.emplace();
  waiting.picture = std::move(picture);
  waiting.tip = tip;
  waiting.clock.reset(GDK_FRAME_CLOCK(g_object_ref(clock)));
  waiting.paint_handler = g_signal_connect(clock, "after-paint", G_CALLBACK(on_window_painted), nullptr);
  waiting.patience_timer = g_timeout_add_full(G_PRIORITY_LOW, FIRST_FRAME_PATIENCE_MS, on_waiting_time_up,
                                              &waiting.patience_timer, nullptr);
  return true;
}

bool set_gtk_icon(win::Hwnd owner, std::span<const std::uint8_t> bytes, std::string_view tip) {
  GtkTray& tray = gtk_tray();
  if (bytes.empty()) {
    stop_waiting();
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (tray.icon) gtk_status_icon_set_visible(tray.icon.get(), FALSE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    tray.icon.reset();
    return false;
  }
  auto picture = picture_of(bytes);
  if (!picture) return false;
  const std::string tip_text(tip);
  tray.owner = owner;
  if (tray.waiting) {
    tray.waiting->picture = std::move(picture);
    tray.waiting->tip = tip_text;
  } else if (tray.icon || !wait_for_window(owner, picture, tip_text)) {
    show_gtk_icon(picture.get(), tip_text);
  }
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
  settle_waiting_icon();
  if (!gtk_tray().icon) return true;
  const auto deadline = gtk_tray().set_at + EMBED_PATIENCE;
  const auto now = win::Clock::now();
  if (!gtk_icon_embedded() && now < deadline)
    win::wait_pumping(gtk_icon_embedded, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
  return gtk_icon_embedded();
}

GtkStatusIcon* detail::status_icon() { return gtk_tray().icon.get(); }

bool detail::tray_icon_waiting() { return gtk_tray().waiting.has_value(); }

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
