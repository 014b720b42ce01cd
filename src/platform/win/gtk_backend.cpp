// GTK3 display: native windows, their painting, and GDK input turned into messages.
#include "platform/win/gtk_backend.h"

#include "platform/gdi/region.h"
#include "platform/text/utf8.h"
#include "platform/win/clipboard.h"
#include "platform/win/ime.h"
#include "platform/win/tooltip.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include <gdk/gdkx.h>  // last: the X11 headers define short macros

namespace win {
namespace {

// GTK starts once per process; a later backend reuses it.
bool start_gtk() {
  static const bool started = [] {
    // Only the X11 backend honours the positions the program gives its windows.
    gdk_set_allowed_backends("x11");
    // The program draws with cairo only: GDK need not load the GL driver to pick its
    // visuals, which takes tens of milliseconds of start-up. Programs it starts get the
    // environment as it was.
    const bool gl_unset = g_getenv("GDK_GL") == nullptr;
    if (gl_unset) g_setenv("GDK_GL", "disable", TRUE);
    const bool opened = gtk_init_check(nullptr, nullptr);
    if (gl_unset) g_unsetenv("GDK_GL");
    if (!opened) return false;
    // Pictures, positions and sizes are device pixels.
    if (GdkDisplay* display = gdk_display_get_default(); display && GDK_IS_X11_DISPLAY(display))
      gdk_x11_display_set_window_scale(display, 1);
    return true;
  }();
  return started;
}

// ---- Keys ---------------------------------------------------------------------------

constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_LWIN = 0x5B;
constexpr int VK_APPS = 0x5D;
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_OEM_1 = 0xBA;       // ;:
constexpr int VK_OEM_PLUS = 0xBB;    // =+
constexpr int VK_OEM_COMMA = 0xBC;   // ,<
constexpr int VK_OEM_MINUS = 0xBD;   // -_
constexpr int VK_OEM_PERIOD = 0xBE;  // .>
constexpr int VK_OEM_2 = 0xBF;       // /?
constexpr int VK_OEM_3 = 0xC0;       // `~
constexpr int VK_OEM_4 = 0xDB;       // [{
constexpr int VK_OEM_5 = 0xDC;       // \|
constexpr int VK_OEM_6 = 0xDD;       // ]}
constexpr int VK_OEM_7 = 0xDE;       // '"
constexpr int VK_PACKET = 0xE7;      // a key known only by the character it types

constexpr std::pair<guint, int> KEY_TABLE[] = {
    {GDK_KEY_Return, VK_RETURN},      {GDK_KEY_KP_Enter, VK_RETURN},     {GDK_KEY_Tab, VK_TAB},
    {GDK_KEY_ISO_Left_Tab, VK_TAB},   {GDK_KEY_Escape, VK_ESCAPE},       {GDK_KEY_space, VK_SPACE},
    {GDK_KEY_KP_Space, VK_SPACE},     {GDK_KEY_BackSpace, VK_BACK},      {GDK_KEY_Delete, VK_DELETE},
    {GDK_KEY_KP_Delete, VK_DELETE},   {GDK_KEY_Insert, VK_INSERT},       {GDK_KEY_KP_Insert, VK_INSERT},
    {GDK_KEY_Left, VK_LEFT},          {GDK_KEY_KP_Left, VK_LEFT},        {GDK_KEY_Right, VK_RIGHT},
    {GDK_KEY_KP_Right, VK_RIGHT},     {GDK_KEY_Up, VK_UP},               {GDK_KEY_KP_Up, VK_UP},
    {GDK_KEY_Down, VK_DOWN},          {GDK_KEY_KP_Down, VK_DOWN},        {GDK_KEY_Home, VK_HOME},
    {GDK_KEY_KP_Home, VK_HOME},       {GDK_KEY_End, VK_END},             {GDK_KEY_KP_End, VK_END},
    {GDK_KEY_Page_Up, VK_PRIOR},      {GDK_KEY_KP_Page_Up, VK_PRIOR},    {GDK_KEY_Page_Down, VK_NEXT},
    {GDK_KEY_KP_Page_Down, VK_NEXT},  {GDK_KEY_Shift_L, VK_SHIFT},       {GDK_KEY_Shift_R, VK_SHIFT},
    {GDK_KEY_Control_L, VK_CONTROL},  {GDK_KEY_Control_R, VK_CONTROL},   {GDK_KEY_Alt_L, VK_MENU},
    {GDK_KEY_Alt_R, VK_MENU},         {GDK_KEY_Meta_L, VK_MENU},         {GDK_KEY_Meta_R, VK_MENU},
    {GDK_KEY_Super_L, VK_LWIN},       {GDK_KEY_Super_R, VK_LWIN},        {GDK_KEY_Menu, VK_APPS},
    {GDK_KEY_Caps_Lock, VK_CAPITAL},  {GDK_KEY_Num_Lock, VK_NUMLOCK},    {GDK_KEY_Scroll_Lock, VK_SCROLL},
    {GDK_KEY_Pause, VK_PAUSE},        {GDK_KEY_Print, VK_SNAPSHOT},      {GDK_KEY_KP_Multiply, VK_MULTIPLY},
    {GDK_KEY_KP_Add, VK_ADD},         {GDK_KEY_KP_Subtract, VK_SUBTRACT}, {GDK_KEY_KP_Decimal, VK_DECIMAL},
    {GDK_KEY_KP_Divide, VK_DIVIDE},   {GDK_KEY_semicolon, VK_OEM_1},     {GDK_KEY_equal, VK_OEM_PLUS},
    {GDK_KEY_comma, VK_OEM_COMMA},    {GDK_KEY_minus, VK_OEM_MINUS},     {GDK_KEY_period, VK_OEM_PERIOD},
    {GDK_KEY_slash, VK_OEM_2},        {GDK_KEY_grave, VK_OEM_3},         {GDK_KEY_bracketleft, VK_OEM_4},
    {GDK_KEY_backslash, VK_OEM_5},    {GDK_KEY_bracketright, VK_OEM_6},  {GDK_KEY_apostrophe, VK_OEM_7},
};

// The virtual-key code of a key symbol; 0 when it has none.
int virtual_key(guint keyval) {
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return 'A' + static_cast<int>(keyval - GDK_KEY_a);
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return static_cast<int>(keyval);
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return static_cast<int>(keyval);
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) return VK_NUMPAD0 + static_cast<int>(keyval - GDK_KEY_KP_0);
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24) return VK_F1 + static_cast<int>(keyval - GDK_KEY_F1);
  for (const auto& [sym, vk] : KEY_TABLE)
    if (sym == keyval) return vk;
  return 0;
}

// A virtual-key code names the key, not what it types: Shift+1 is '1', not '!'. The
// key's unshifted symbol is looked up in the current layout group, then in the first
// (a Latin one on most systems, as Windows' codes for letters expect).
int key_code(const GdkEventKey* event) {
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
  const auto num_lock = static_cast<GdkModifierType>(event->state & GDK_MOD2_MASK);  // decides the keypad
  for (const int group : {static_cast<int>(event->group), 0}) {
    guint keyval = 0;
    if (gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, num_lock, group, &keyval, nullptr,
                                            nullptr, nullptr))
      if (const int vk = virtual_key(keyval)) return vk;
  }
  return virtual_key(event->keyval);
}

// The text a key types; control characters type nothing.
std::string typed_text(guint keyval) {
  const gunichar c = gdk_keyval_to_unicode(keyval);
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return {};
  std::string typed;
  text::append_char(typed, c);
  return typed;
}

// The modifier keys, and the bit of a GDK event's state that says each is held.
constexpr struct {
  int vk;
  guint mask;
} MODIFIERS[] = {{VK_SHIFT, GDK_SHIFT_MASK}, {VK_CONTROL, GDK_CONTROL_MASK}, {VK_MENU, GDK_MOD1_MASK}};

// A modifier released where we did not see it (another window had the focus, a grab
// took the release) is still down in the window system: every key and pointer event
// says which modifiers are held, and those it does not name are released. The key an
// event reports itself (own_vk) is left to that event.
void release_stale_modifiers(guint state, int own_vk = 0) {
  for (const auto& m : MODIFIERS)
    if (m.vk != own_vk && !(state & m.mask) && get_async_key_state(m.vk) < 0) input::key(m.vk, false);
}

// Every key still down goes up: the program lost the focus, and releases made while
// another program has it never reach us. Mouse buttons are settled by the pointer
// events (release_missed_buttons).
void release_keys_down() {
  for (int vk = 1; vk < 256; ++vk)
    if (vk != VK_LBUTTON && vk != VK_RBUTTON && vk != VK_MBUTTON && get_async_key_state(vk) < 0) input::key(vk, false);
}

// ---- Pointer ------------------------------------------------------------------------

// The window under the pointer and the point in its client coordinates. The X server
// keeps sending the pressed window the pointer until the release (an implicit grab);
// the window system decides itself where such a point goes, so a point outside the
// event's window is reported for the window of ours that is there, or as a screen
// point over no window.
std::pair<Hwnd, Point> pointer_target(Hwnd hwnd, double x, double y, double x_root, double y_root) {
  const Point client{static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
  const gdi::Rect r = get_client_rect(hwnd);
  if (client.x >= 0 && client.y >= 0 && client.x < r.right && client.y < r.bottom) return {hwnd, client};
  const Point screen{static_cast<int>(std::floor(x_root)), static_cast<int>(std::floor(y_root))};
  const Hwnd other = window_from_point(screen);
  return other ? std::pair{other, screen_to_client(other, screen)} : std::pair{Hwnd{}, screen};
}

// A press whose release went to the window manager (a move or resize it ran) would
// leave the button down in the window system; the next pointer event settles it.
void release_missed_buttons(guint state, double x_root, double y_root) {
  static constexpr struct {
    Button button;
    int vk;
    guint mask;
  } BUTTONS[] = {{Button::left, VK_LBUTTON, GDK_BUTTON1_MASK},
                 {Button::middle, VK_MBUTTON, GDK_BUTTON2_MASK},
                 {Button::right, VK_RBUTTON, GDK_BUTTON3_MASK}};
  for (const auto& b : BUTTONS)
    if (!(state & b.mask) && get_async_key_state(b.vk) < 0)
      input::mouse_button({}, {static_cast<int>(x_root), static_cast<int>(y_root)}, b.button, false);
}

const char* cursor_name(Cursor cursor) {
  switch (cursor) {
    case IDC_IBEAM: return "text";
    case IDC_WAIT: return "wait";
    case IDC_CROSS: return "crosshair";
    case IDC_SIZENWSE: return "nwse-resize";
    case IDC_SIZENESW: return "nesw-resize";
    case IDC_SIZEWE: return "ew-resize";
    case IDC_SIZENS: return "ns-resize";
    case IDC_SIZEALL: return "move";
    case IDC_NO: return "not-allowed";
    case IDC_HAND: return "pointer";
    default: return "default";
  }
}

// How long a window waits for the window system to confirm the geometry it asked for
// before it takes what the window system reports instead.
constexpr guint SETTLE_MS = 250;

// The widget layer's type: a GtkFixed that asks for no size, so widgets lying partly
// outside their window never make the window larger than the program made it.
GType widget_layer_type() {
  static const GType type = g_type_register_static_simple(
      GTK_TYPE_FIXED, "ZuvoWidgetLayer", sizeof(GtkFixedClass),
      [](gpointer klass, gpointer) {
        auto* widget_class = GTK_WIDGET_CLASS(klass);
        widget_class->get_preferred_width = [](GtkWidget*, gint* minimum, gint* natural) { *minimum = *natural = 0; };
        widget_class->get_preferred_height = [](GtkWidget*, gint* minimum, gint* natural) { *minimum = *natural = 0; };
      },
      sizeof(GtkFixed), nullptr, static_cast<GTypeFlags>(0));
  return type;
}

// Without a compositor a layered window is cut to its pixels at least this opaque (a quarter).
constexpr std::uint8_t WINDOW_CUT_ALPHA = 0x40;

// Whether every pixel of the part (inside the picture) is at least that opaque.
bool opaque_throughout(gdi::Bitmap& picture, std::uint8_t min_alpha, const gdi::Rect& part) {
  const std::uint8_t* bits = picture.bits();
  if (!bits) return false;
  for (int y = part.top; y < part.bottom; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(bits + std::ptrdiff_t{y} * picture.stride());
    for (int x = part.left; x < part.right; ++x)
      if ((row[x] >> 24) < min_alpha) return false;
  }
  return true;
}

}  // namespace

// ---- A native window ------------------------------------------------------------------

struct WidgetDestroy {
  void operator()(GtkWidget* widget) const { gtk_widget_destroy(widget); }
};

struct GtkBackend::Native {
  GtkBackend& backend;
  Hwnd hwnd;
  Hwnd owner;
  std::uint32_t ex_style = 0;
  std::unique_ptr<GtkWidget, WidgetDestroy> widget;
  Cursor cursor = -1;  // the cursor set on the GdkWindow; -1 none yet
  bool want_iconic = false;

  // Geometry the program asked for and the X server has not confirmed yet. Reports
  // on the way there are stale and not passed on; see configured().
  struct Request {
    gdi::Rect sent;    // what the X server was asked for: at least 1 x 1
    gdi::Rect wanted;  // what the program asked for
  };
  std::vector<Request> requested;
  gdi::Rect native_rect;  // the last geometry the X server reported
  // The input method: it sees the window's keys while ime_on (the focused window's
  // input context is associated) and reports its text to the focused window.
  GtkIMContext* im = nullptr;
  bool ime_on = true;
  bool filtering = false;           // inside gtk_im_context_filter_keypress
  std::string filtered_commit;      // what the input method committed meanwhile
  std::optional<std::pair<std::string, int>> filtered_preedit;  // and its last pre-edit
  bool preedit_shown = false;
  std::optional<gdi::Rect> im_cursor;  // the caret the input method was last told of
  guint settle_source = 0;
  bool size_hints = false;  // a resize drag gave the window manager size limits
  bool has_region = false;   // the program cut the window with a window region
  // How a layered window's picture shapes it: not at all, its input (with a compositor)
  // or its whole window (without one); alpha_shape holds the pixels last given.
  enum class AlphaShape { none, input, window };
  AlphaShape alpha_shaped = AlphaShape::none;
  gdi::RegionPtr alpha_shape;
  std::weak_ptr<gdi::Bitmap> alpha_shape_of;  // the picture alpha_shape was cut from
  bool input_passes = false;  // the window takes no pointer input at all
  GtkWidget* layer = nullptr;  // the widget layer, a child of widget; null until asked for

  Native(GtkBackend& b, Hwnd h, const NativeWindowInfo& info);
  ~Native();
  Native(const Native&) = delete;
  Native& operator=(const Native&) = delete;

  GtkWindow* window() const { return GTK_WINDOW(widget.get()); }
  // The window takes no pointer input: an empty input shape.
  void pass_input_through() {
    input_passes = true;
    cairo_region_t* none = cairo_region_create();
    gtk_widget_input_shape_combine_region(widget.get(), none);
    cairo_region_destroy(none);
  }
  void apply_ex_style(std::uint32_t ex);
  // area: the part of the picture that changed since the shape was last cut.
  void shape_to_picture(const gdi::Rect& area);
  void request_geometry(const gdi::Rect& rect);
  void configured(const gdi::Rect& rect);
  void stop_settling();
  // The window the input method's text is for: the focused one, as for keys.
  Hwnd ime_target() const {
    const Hwnd focus = get_focus();
    return focus ? focus : hwnd;
  }

  static gboolean on_draw(GtkWidget*, cairo_t* cr, gpointer self);
  static void paint_picture(GtkWidget*, cairo_t* cr, Native* n);
  static gboolean on_button(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean on_motion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static gboolean on_crossing(GtkWidget*, GdkEventCrossing* event, gpointer self);
  static gboolean on_scroll(GtkWidget*, GdkEventScroll* event, gpointer self);
  static gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean on_focus(GtkWidget*, GdkEventFocus* event, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self);
  static gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_settled(gpointer self);
  static void on_realize(GtkWidget* widget, gpointer self);
  static void on_im_commit(GtkIMContext*, const gchar* text, gpointer self);
  static void on_im_preedit(GtkIMContext* context, gpointer self);
};

GtkBackend::Native::Native(GtkBackend& b, Hwnd h, const NativeWindowInfo& info)
    : backend(b),
      hwnd(h),
      owner(info.owner),
      widget(gtk_window_new(info.class_name == TOOLTIPS_CLASS ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL)),
      native_rect(info.rect) {
  GtkWidget* w = widget.get();
  GtkWindow* win = window();
  gtk_window_set_decorated(win, FALSE);
  gtk_widget_set_app_paintable(w, TRUE);
  GdkScreen* screen = gtk_widget_get_screen(w);
  GdkVisual* rgba = gdk_screen_get_rgba_visual(screen);
  gtk_widget_set_visual(w, rgba ? rgba : gdk_screen_get_system_visual(screen));
  gtk_window_set_title(win, "");
  if (Native* o = backend.find(owner)) {
    gtk_window_set_transient_for(win, o->window());
    if (info.style & WS_POPUP) gtk_window_set_type_hint(win, GDK_WINDOW_TYPE_HINT_UTILITY);
  }
  if (info.class_name == TOOLTIPS_CLASS) {
    // A tooltip is a window of its own that the window manager leaves alone: it never
    // takes the focus, and the mouse goes through it to the window below.
    gtk_window_set_type_hint(win, GDK_WINDOW_TYPE_HINT_TOOLTIP);
    gtk_window_set_accept_focus(win, FALSE);
    gtk_window_set_focus_on_map(win, FALSE);
    pass_input_through();
  }
  // The window may be made as small as the program likes.
  gtk_widget_set_size_request(w, 1, 1);
  gtk_window_resize(win, std::max(info.rect.width(), 1), std::max(info.rect.height(), 1));
  gtk_window_move(win, info.rect.left, info.rect.top);
  apply_ex_style(info.ex_style);

  gtk_widget_add_events(w, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                               GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK |
                               GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK |
                               GDK_STRUCTURE_MASK);
  g_signal_connect(w, "draw", G_CALLBACK(on_draw), this);
  g_signal_connect(w, "button-press-event", G_CALLBACK(on_button), this);
  g_signal_connect(w, "button-release-event", G_CALLBACK(on_button), this);
  g_signal_connect(w, "motion-notify-event", G_CALLBACK(on_motion), this);
  g_signal_connect(w, "enter-notify-event", G_CALLBACK(on_crossing), this);
  g_signal_connect(w, "leave-notify-event", G_CALLBACK(on_crossing), this);
  g_signal_connect(w, "scroll-event", G_CALLBACK(on_scroll), this);
  g_signal_connect(w, "key-press-event", G_CALLBACK(on_key), this);
  g_signal_connect(w, "key-release-event", G_CALLBACK(on_key), this);
  g_signal_connect(w, "focus-in-event", G_CALLBACK(on_focus), this);
  g_signal_connect(w, "focus-out-event", G_CALLBACK(on_focus), this);
  g_signal_connect(w, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(w, "window-state-event", G_CALLBACK(on_window_state), this);
  g_signal_connect(w, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(w, "realize", G_CALLBACK(on_realize), this);
  im = gtk_im_multicontext_new();
  g_signal_connect(im, "commit", G_CALLBACK(on_im_commit), this);
  g_signal_connect(im, "preedit-changed", G_CALLBACK(on_im_preedit), this);
}

GtkBackend::Native::~Native() {
  stop_settling();
  // Nothing reaches this object while GTK takes the window down.
  g_signal_handlers_disconnect_matched(widget.get(), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  g_signal_handlers_disconnect_matched(im, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  gtk_im_context_set_client_window(im, nullptr);
  g_object_unref(im);
}

void GtkBackend::Native::apply_ex_style(std::uint32_t ex) {
  ex_style = ex;
  GtkWindow* win = window();
  // As on Windows, tool windows and owned windows stay out of the taskbar unless they
  // ask to be there.
  const bool skip = (ex & WS_EX_TOOLWINDOW) || (owner && !(ex & WS_EX_APPWINDOW));
  gtk_window_set_skip_taskbar_hint(win, skip);
  gtk_window_set_skip_pager_hint(win, skip);
  gtk_window_set_keep_above(win, (ex & WS_EX_TOPMOST) != 0);
  gtk_window_set_accept_focus(win, !(ex & WS_EX_NOACTIVATE));
}

void GtkBackend::Native::request_geometry(const gdi::Rect& rect) {
  GtkWindow* win = window();
  // The limits a resize drag gave the window manager are not the program's: GTK holds
  // every size it asks for to them.
  if (size_hints) {
    GdkGeometry none{};
    gtk_window_set_geometry_hints(win, nullptr, &none, static_cast<GdkWindowHints>(0));
    size_hints = false;
  }
  // An X window is at least 1 x 1.
  const gdi::Rect sent{rect.left, rect.top, rect.left + std::max(rect.width(), 1),
                       rect.top + std::max(rect.height(), 1)};
  gtk_window_move(win, sent.left, sent.top);
  gtk_window_resize(win, sent.width(), sent.height());
  // An unmapped window reports its geometry when it is mapped; a request for the
  // geometry it has (or will have) already may not be answered at all.
  const gdi::Rect& expected = requested.empty() ? native_rect : requested.back().sent;
  if (!gtk_widget_get_mapped(widget.get()) || sent == expected) return;
  requested.push_back({sent, rect});
  if (requested.size() > 16) requested.erase(requested.begin());
}

// The X server reports a window's geometry after every change, the program's own
// included. While requests are outstanding, the reports on their way are stale (GDK
// reads a top-level's position when it handles the report, so they show the latest
// position with an earlier size): passing them on would resize the window back and
// forth under the program. A report that matches a request settles the requests up
// to it, and the window is where the program put it (an empty size included); a
// report that the window system decided itself (a move by the user, a window
// manager's placement) is passed on, at the latest when the outstanding requests went
// unanswered for SETTLE_MS.
void GtkBackend::Native::configured(const gdi::Rect& rect) {
  native_rect = rect;
  gdi::Rect report = rect;
  if (!requested.empty()) {
    auto match = std::find_if(requested.begin(), requested.end(), [&](const Request& r) { return r.sent == rect; });
    if (match != requested.end()) {
      report = match->wanted;
      requested.erase(requested.begin(), match + 1);
    }
    if (!requested.empty()) {
      stop_settling();
      settle_source = g_timeout_add(SETTLE_MS, on_settled, this);
      return;
    }
    stop_settling();
  }
  input::window_configured(hwnd, report);
}

void GtkBackend::Native::stop_settling() {
  if (settle_source) g_source_remove(settle_source);
  settle_source = 0;
}

gboolean GtkBackend::Native::on_settled(gpointer self) {
  auto* n = static_cast<Native*>(self);
  n->settle_source = 0;
  n->requested.clear();
  input::window_configured(n->hwnd, n->native_rect);
  return G_SOURCE_REMOVE;
}

// The window's pixels are replaced, each once. A layered window shows its picture
// with its alpha, transparent beyond it. A plain window is opaque, black beyond its
// picture, and ignores the picture's alpha: its premultiplied pixels read as RGB24
// show their colour bytes, which is what they show over black.
gboolean GtkBackend::Native::on_draw(GtkWidget* widget, cairo_t* cr, gpointer self) {
  auto* n = static_cast<Native*>(self);
  cairo_save(cr);
  paint_picture(widget, cr, n);
  cairo_restore(cr);
  // The program's own GTK widgets, over the picture.
  if (n->layer) gtk_container_propagate_draw(GTK_CONTAINER(widget), n->layer, cr);
  return TRUE;
}

void GtkBackend::Native::paint_picture(GtkWidget* widget, cairo_t* cr, Native* n) {
  const bool layered = (n->ex_style & WS_EX_LAYERED) != 0;
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  gdi::BitmapPtr picture = presented_bitmap(n->hwnd);
  if (!picture) {
    cairo_set_source_rgba(cr, 0, 0, 0, layered ? 0 : 1);
    cairo_paint(cr);
    return;
  }
  if (layered) {
    cairo_set_source_surface(cr, picture->surface(), 0, 0);
    cairo_paint(cr);
    return;
  }
  const int width = picture->width(), height = picture->height();
  cairo_surface_t* opaque =
      cairo_image_surface_create_for_data(picture->bits(), CAIRO_FORMAT_RGB24, width, height, picture->stride());
  cairo_set_source_surface(cr, opaque, 0, 0);
  cairo_surface_destroy(opaque);  // the source holds it until it is replaced below
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  // A window the window system made larger than its picture, until the picture follows.
  const int window_width = gtk_widget_get_allocated_width(widget);
  const int window_height = gtk_widget_get_allocated_height(widget);
  if (window_width > width || window_height > height) {
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, std::max(window_width, width), std::max(window_height, height));
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
  }
}

gboolean GtkBackend::Native::on_button(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* n = static_cast<Native*>(self);
  release_stale_modifiers(event->state);
  // GDK's own double and triple clicks are not passed on: the window system makes
  // double clicks itself from the presses.
  if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
  Button button;
  switch (event->button) {
    case 1: button = Button::left; break;
    case 2: button = Button::middle; break;
    case 3: button = Button::right; break;
    default: return FALSE;
  }
  const bool down = event->type == GDK_BUTTON_PRESS;
  if (down) n->backend.last_press_time_ = event->time;
  const auto [over, at] = pointer_target(n->hwnd, event->x, event->y, event->x_root, event->y_root);
  input::mouse_button(over, at, button, down);
  return TRUE;
}

gboolean GtkBackend::Native::on_motion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  auto* n = static_cast<Native*>(self);
  release_stale_modifiers(event->state);
  release_missed_buttons(event->state, event->x_root, event->y_root);
  const auto [over, at] = pointer_target(n->hwnd, event->x, event->y, event->x_root, event->y_root);
  input::mouse_move(over, at);
  return TRUE;
}

gboolean GtkBackend::Native::on_crossing(GtkWidget*, GdkEventCrossing* event, gpointer self) {
  auto* n = static_cast<Native*>(self);
  release_stale_modifiers(event->state);
  if (event->detail == GDK_NOTIFY_INFERIOR) return FALSE;
  if (event->type == GDK_LEAVE_NOTIFY) {
    input::pointer_left(n->hwnd);
    return FALSE;
  }
  // Entering is a move to the point where the pointer came in.
  release_missed_buttons(event->state, event->x_root, event->y_root);
  const auto [over, at] = pointer_target(n->hwnd, event->x, event->y, event->x_root, event->y_root);
  input::mouse_move(over, at);
  return FALSE;
}

// The window does not ask GDK for smooth scrolling, so every device scrolls in the
// steps of a wheel (the X server makes them from a touchpad's movement): one step is
// one notch of WHEEL_DELTA.
gboolean GtkBackend::Native::on_scroll(GtkWidget*, GdkEventScroll* event, gpointer self) {
  auto* n = static_cast<Native*>(self);
  constexpr int WHEEL_DELTA = 120;
  int delta = 0;
  if (event->direction == GDK_SCROLL_UP)
    delta = WHEEL_DELTA;
  else if (event->direction == GDK_SCROLL_DOWN)
    delta = -WHEEL_DELTA;
  if (delta == 0) return FALSE;
  release_stale_modifiers(event->state);
  const auto [over, at] = pointer_target(n->hwnd, event->x, event->y, event->x_root, event->y_root);
  input::mouse_wheel(over, at, delta);
  return TRUE;
}

gboolean GtkBackend::Native::on_key(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto* n = static_cast<Native*>(self);
  // A widget of the layer with GTK's focus takes the keys itself (GTK hands them on).
  if (GtkWidget* focus = n->layer ? gtk_window_get_focus(n->window()) : nullptr;
      focus && gtk_widget_is_ancestor(focus, n->layer))
    return FALSE;
  const bool down = event->type == GDK_KEY_PRESS;
  // With Control held a key is a command, not text.
  const std::string typed = down && !(event->state & GDK_CONTROL_MASK) ? typed_text(event->keyval) : std::string{};
  if (n->ime_on) {
    // The input method sees the key first. A key it takes goes no further, unless all
    // it made of it is the key's own text: that is typed as a plain key. A release
    // always goes on, so that no key stays down.
    n->filtering = true;
    const bool taken = gtk_im_context_filter_keypress(n->im, event);
    n->filtering = false;
    const std::string committed = std::exchange(n->filtered_commit, {});
    const auto preedit = std::exchange(n->filtered_preedit, std::nullopt);
    const bool plain = committed == typed && !n->preedit_shown;
    if (!committed.empty() && !(taken && down && plain)) input::ime_commit(n->ime_target(), committed);
    // A pre-edit emptied for the text it became is closed by the commit itself.
    if (preedit && !(preedit->first.empty() && !committed.empty()))
      input::ime_preedit(n->ime_target(), preedit->first, preedit->second);
    if (taken && down && !(plain && !typed.empty())) return TRUE;
  }
  int vk = key_code(event);
  if (!vk && !typed.empty()) vk = VK_PACKET;
  if (!vk) return FALSE;
  release_stale_modifiers(event->state, vk);
  input::key(vk, down, typed);
  return TRUE;
}

gboolean GtkBackend::Native::on_focus(GtkWidget*, GdkEventFocus* event, gpointer self) {
  auto* n = static_cast<Native*>(self);
  if (event->in) {
    if (n->ime_on) gtk_im_context_focus_in(n->im);
    n->backend.focus_entered(n->hwnd);
  } else {
    gtk_im_context_focus_out(n->im);
    n->backend.focus_left(n->hwnd);
  }
  return FALSE;  // GTK keeps its own record of the focus
}

gboolean GtkBackend::Native::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
  // GDK gives a top-level's position in root coordinates.
  static_cast<Native*>(self)->configured(
      {event->x, event->y, event->x + event->width, event->y + event->height});
  return FALSE;  // GTK sizes the window from it too
}

// The user minimized or restored the window through the window system (a taskbar,
// a key): the window hears it as the system command Windows would send.
gboolean GtkBackend::Native::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  auto* n = static_cast<Native*>(self);
  if (!(event->changed_mask & GDK_WINDOW_STATE_ICONIFIED)) return FALSE;
  const bool iconified = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  if (iconified == n->want_iconic) return FALSE;
  n->want_iconic = iconified;
  post_message(n->hwnd, WM_SYSCOMMAND, iconified ? SC_MINIMIZE : SC_RESTORE, 0);
  return FALSE;
}

void GtkBackend::Native::on_realize(GtkWidget* widget, gpointer self) {
  gtk_im_context_set_client_window(static_cast<Native*>(self)->im, gtk_widget_get_window(widget));
}

void GtkBackend::Native::on_im_commit(GtkIMContext*, const gchar* text, gpointer self) {
  auto* n = static_cast<Native*>(self);
  if (!text || !*text) return;
  if (n->filtering)
    n->filtered_commit += text;  // on_key decides what it is
  else if (n->ime_on)
    input::ime_commit(n->ime_target(), text);
}

void GtkBackend::Native::on_im_preedit(GtkIMContext* context, gpointer self) {
  auto* n = static_cast<Native*>(self);
  gchar* text = nullptr;
  gint cursor = 0;
  gtk_im_context_get_preedit_string(context, &text, nullptr, &cursor);
  const std::string preedit = text ? text : "";
  g_free(text);
  if (!n->ime_on || (preedit.empty() && !n->preedit_shown)) return;
  n->preedit_shown = !preedit.empty();
  if (n->filtering)
    n->filtered_preedit.emplace(preedit, cursor);  // on_key reports it after the commit
  else
    input::ime_preedit(n->ime_target(), preedit, cursor);
}

gboolean GtkBackend::Native::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  input::close_requested(static_cast<Native*>(self)->hwnd);
  return TRUE;  // the program decides whether the window closes
}

// ---- The backend ----------------------------------------------------------------------

void GtkBackend::CursorUnref::operator()(GdkCursor* cursor) const {
  if (cursor) g_object_unref(cursor);
}

GtkBackend::GtkBackend() {
  if (!start_gtk()) throw std::runtime_error("cannot open the X display");
}

void GtkBackend::load_settings() { gtk_settings_get_default(); }

GtkBackend::~GtkBackend() {
  if (focus_out_source_) g_source_remove(focus_out_source_);
  windows_.clear();
  cursors_.clear();
}

GtkBackend::Native* GtkBackend::find(Hwnd hwnd) const {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second.get();
}

GtkWidget* GtkBackend::native_window(Hwnd hwnd) const {
  Native* n = find(hwnd);
  return n ? n->widget.get() : nullptr;
}

GtkIMContext* GtkBackend::im_context(Hwnd hwnd) const {
  Native* n = find(hwnd);
  return n ? n->im : nullptr;
}

std::optional<gdi::Rect> GtkBackend::im_cursor_location(Hwnd hwnd) const {
  Native* n = find(hwnd);
  return n ? n->im_cursor : std::nullopt;
}

GtkWidget* GtkBackend::widget_layer(Hwnd hwnd) {
  Native* n = find(hwnd);
  if (!n) return nullptr;
  if (!n->layer) {
    n->layer = GTK_WIDGET(g_object_new(widget_layer_type(), nullptr));
    gtk_container_add(GTK_CONTAINER(n->widget.get()), n->layer);
    gtk_widget_show(n->layer);
  }
  return n->layer;
}

ClipboardStore* GtkBackend::clipboard() {
  if (!clipboard_) clipboard_ = make_gtk_clipboard();
  return clipboard_.get();
}

// A window whose input context is taken away drops what the input method was
// composing and stops feeding it keys; a password edit turns it off this way.
void GtkBackend::ime_enable(Hwnd hwnd, bool enabled) {
  Native* n = find(hwnd);
  if (!n || n->ime_on == enabled) return;
  n->ime_on = enabled;
  if (!enabled) {
    gtk_im_context_reset(n->im);
    gtk_im_context_focus_out(n->im);
    n->preedit_shown = false;
  } else if (gtk_window_has_toplevel_focus(n->window())) {
    gtk_im_context_focus_in(n->im);
  }
}

void GtkBackend::ime_caret(Hwnd hwnd, const gdi::Rect& caret) {
  Native* n = find(hwnd);
  if (!n) return;
  GdkRectangle location{caret.left, caret.top, caret.width(), caret.height()};
  gtk_im_context_set_cursor_location(n->im, &location);
  n->im_cursor = caret;
}

void GtkBackend::create(Hwnd hwnd, const NativeWindowInfo& info) {
  windows_[hwnd] = std::make_unique<Native>(*this, hwnd, info);
  set_title(hwnd, info.title);
}

void GtkBackend::destroy(Hwnd hwnd) { windows_.erase(hwnd); }

void GtkBackend::show(Hwnd hwnd, bool visible, bool activate) {
  Native* n = find(hwnd);
  if (!n) return;
  if (!visible) {
    gtk_widget_hide(n->widget.get());
    return;
  }
  n->want_iconic = false;
  gtk_window_set_focus_on_map(n->window(), activate);
  if (activate)
    gtk_window_present_with_time(n->window(), gtk_get_current_event_time());
  else
    gtk_widget_show(n->widget.get());
}

void GtkBackend::move(Hwnd hwnd, const gdi::Rect& screen_rect) {
  if (Native* n = find(hwnd)) n->request_geometry(screen_rect);
}

void GtkBackend::set_title(Hwnd hwnd, const std::string& title) {
  Native* n = find(hwnd);
  if (!n) return;
  // GTK takes only valid UTF-8; an ill-formed piece becomes U+FFFD.
  gtk_window_set_title(n->window(), text::sanitize_utf8(title).c_str());
}

void GtkBackend::focus_left(Hwnd hwnd) {
  focus_leaving_ = hwnd;
  if (focus_out_source_) return;
  // Below the priority of GDK's events, so a focus-in read with the focus-out comes first.
  focus_out_source_ = g_idle_add(
      [](gpointer self) -> gboolean {
        auto* backend = static_cast<GtkBackend*>(self);
        backend->focus_out_source_ = 0;
        const Hwnd left = std::exchange(backend->focus_leaving_, {});
        release_keys_down();
        input::activation(left, false);
        return G_SOURCE_REMOVE;
      },
      this);
}

void GtkBackend::focus_entered(Hwnd hwnd) {
  if (focus_out_source_) g_source_remove(focus_out_source_);
  focus_out_source_ = 0;
  focus_leaving_ = {};
  // The window that had the focus (still the active one) learns this window, and
  // this window learns it.
  input::activation(hwnd, true);
}

void GtkBackend::set_styles(Hwnd hwnd, std::uint32_t, std::uint32_t ex_style) {
  Native* n = find(hwnd);
  if (!n) return;
  const bool layered_changed = (n->ex_style ^ ex_style) & WS_EX_LAYERED;
  n->apply_ex_style(ex_style);
  if (layered_changed) gtk_widget_queue_draw(n->widget.get());
}

// A layered window follows its picture, as layered windows do on a desktop that blends
// them: the mouse goes through its fully transparent pixels to what lies below. Without
// a compositor the X server cannot blend it either, and its transparent pixels would show
// black: the window is cut to its pixels at least a quarter opaque instead. The X server
// is told only of a new shape. When only a part of the same picture changed, only that
// part is cut again.
void GtkBackend::Native::shape_to_picture(const gdi::Rect& area) {
  if (has_region) return;
  const gdi::BitmapPtr picture = (ex_style & WS_EX_LAYERED) ? presented_bitmap(hwnd) : nullptr;
  const bool composited = gdk_screen_is_composited(gtk_widget_get_screen(widget.get()));
  AlphaShape kind = AlphaShape::none;
  if (picture) kind = !composited ? AlphaShape::window : input_passes ? AlphaShape::none : AlphaShape::input;
  gdi::RegionPtr region;
  if (kind != AlphaShape::none) {
    const std::uint8_t min_alpha = kind == AlphaShape::input ? 1 : WINDOW_CUT_ALPHA;
    const gdi::Rect part = gdi::intersect(area, {0, 0, picture->width(), picture->height()});
    if (kind == alpha_shaped && alpha_shape && alpha_shape_of.lock() == picture) {
      const cairo_rectangle_int_t changed{part.left, part.top, part.width(), part.height()};
      // Mostly the part lies within the cut and stays opaque (new text on an opaque
      // panel): the cut stays as it is, with no region to build.
      if (cairo_region_contains_rectangle(alpha_shape.get(), &changed) == CAIRO_REGION_OVERLAP_IN &&
          opaque_throughout(*picture, min_alpha, part))
        return;
      gdi::RegionPtr inside = gdi::region_from_alpha(*picture, min_alpha, part);
      gdi::RegionPtr before(cairo_region_copy(alpha_shape.get()));
      cairo_region_intersect_rectangle(before.get(), &changed);
      if (cairo_region_equal(before.get(), inside.get())) return;
      region.reset(cairo_region_copy(alpha_shape.get()));
      cairo_region_subtract_rectangle(region.get(), &changed);
      cairo_region_union(region.get(), inside.get());
    } else {
      region = gdi::region_from_alpha(*picture, min_alpha);
    }
  }
  if (kind == alpha_shaped && (kind == AlphaShape::none || cairo_region_equal(region.get(), alpha_shape.get())))
    return;
  if (alpha_shaped == AlphaShape::window && kind != AlphaShape::window)
    gtk_widget_shape_combine_region(widget.get(), nullptr);
  if (alpha_shaped == AlphaShape::input && kind != AlphaShape::input)
    gtk_widget_input_shape_combine_region(widget.get(), nullptr);
  if (kind == AlphaShape::window) gtk_widget_shape_combine_region(widget.get(), region.get());
  if (kind == AlphaShape::input) gtk_widget_input_shape_combine_region(widget.get(), region.get());
  alpha_shaped = kind;
  alpha_shape = std::move(region);
  alpha_shape_of = picture;
}

void GtkBackend::presented(Hwnd hwnd, const gdi::Rect& area) {
  Native* n = find(hwnd);
  if (!n || area.empty()) return;
  if ((n->ex_style & WS_EX_LAYERED) || n->alpha_shaped != Native::AlphaShape::none) n->shape_to_picture(area);
  gtk_widget_queue_draw_area(n->widget.get(), area.left, area.top, area.width(), area.height());
}

void GtkBackend::set_region(Hwnd hwnd, const cairo_region_t* region) {
  Native* n = find(hwnd);
  if (!n) return;
  // GTK keeps its own copy; it only takes a non-const pointer.
  auto* shape = const_cast<cairo_region_t*>(region);
  n->has_region = region != nullptr;
  n->alpha_shaped = Native::AlphaShape::none;
  n->alpha_shape.reset();
  gtk_widget_shape_combine_region(n->widget.get(), shape);
  if (n->ex_style & WS_EX_TRANSPARENT)
    n->pass_input_through();
  else
    gtk_widget_input_shape_combine_region(n->widget.get(), shape);
}

namespace {

// The icon's picture as a pixbuf, which holds straight (not premultiplied) RGBA; null
// when GDK cannot make one.
GdkPixbuf* pixbuf_from_icon(const gdi::Bitmap& icon) {
  const int width = icon.width(), height = icon.height();
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
  if (!pixbuf) return nullptr;
  cairo_surface_flush(icon.surface());
  const unsigned char* from = cairo_image_surface_get_data(icon.surface());
  const int from_stride = cairo_image_surface_get_stride(icon.surface());
  guchar* to = gdk_pixbuf_get_pixels(pixbuf);
  const int to_stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(from + static_cast<std::ptrdiff_t>(y) * from_stride);
    guchar* out = to + static_cast<std::ptrdiff_t>(y) * to_stride;
    for (int x = 0; x < width; ++x, out += 4) {
      const std::uint32_t argb = row[x];
      const std::uint32_t alpha = argb >> 24;
      const auto straight = [alpha](std::uint32_t premultiplied) -> guchar {
        if (alpha == 0) return 0;
        return static_cast<guchar>(std::min<std::uint32_t>((premultiplied * 255 + alpha / 2) / alpha, 255));
      };
      out[0] = straight((argb >> 16) & 0xFF);
      out[1] = straight((argb >> 8) & 0xFF);
      out[2] = straight(argb & 0xFF);
      out[3] = static_cast<guchar>(alpha);
    }
  }
  return pixbuf;
}

}  // namespace

void GtkBackend::set_icon(Hwnd hwnd, const Icon& icon) {
  Native* n = find(hwnd);
  if (!n) return;
  GdkPixbuf* pixbuf = icon ? pixbuf_from_icon(*icon) : nullptr;
  gtk_window_set_icon(n->window(), pixbuf);  // GTK keeps its own reference
  if (pixbuf) g_object_unref(pixbuf);
}

GdkCursor* GtkBackend::cursor_for(Cursor cursor) {
  auto it = cursors_.find(cursor);
  if (it != cursors_.end()) return it->second.get();
  GdkDisplay* display = gdk_display_get_default();
  GdkCursor* made = cursor == 0 ? gdk_cursor_new_for_display(display, GDK_BLANK_CURSOR)
                                : gdk_cursor_new_from_name(display, cursor_name(cursor));
  if (!made && cursor != 0) made = gdk_cursor_new_from_name(display, "default");
  return cursors_.emplace(cursor, made).first->second.get();
}

void GtkBackend::set_cursor(Hwnd hwnd, Cursor cursor) {
  GdkCursor* shape = cursor_for(cursor);
  auto apply = [&](Native& n) {
    GdkWindow* gdk_window = gtk_widget_get_window(n.widget.get());
    if (!gdk_window || n.cursor == cursor) return;
    gdk_window_set_cursor(gdk_window, shape);
    n.cursor = cursor;
  };
  // Over none of our windows (a captured pointer outside them), every window takes it.
  if (Native* n = find(hwnd)) {
    apply(*n);
    return;
  }
  for (auto& [h, n] : windows_) apply(*n);
}

// The capture needs no grab of its own: while a button is held the X server keeps
// sending the pointer to the pressed window, and the window system routes what comes
// in to the capture window. Grabbing the pointer outside a press would take it away
// from every other application.
void GtkBackend::capture_changed(Hwnd) {}

void GtkBackend::activate(Hwnd hwnd) {
  Native* n = find(hwnd);
  // Presenting shows a window; activating a hidden one only changes what the program
  // considers active.
  if (n && gtk_widget_get_visible(n->widget.get()))
    gtk_window_present_with_time(n->window(), gtk_get_current_event_time());
}

void GtkBackend::raise(Hwnd hwnd) {
  if (Native* n = find(hwnd))
    if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(n->window()))) gdk_window_raise(gdk);
}

void GtkBackend::set_topmost(Hwnd hwnd, bool topmost) {
  if (Native* n = find(hwnd)) {
    n->ex_style = topmost ? (n->ex_style | WS_EX_TOPMOST) : (n->ex_style & ~WS_EX_TOPMOST);
    gtk_window_set_keep_above(n->window(), topmost);
  }
}

namespace {

// The time of the press that starts a drag: the window manager checks it against its
// own record of the pointer.
guint32 press_time(std::uint32_t last_press) {
  const guint32 t = gtk_get_current_event_time();
  return t != GDK_CURRENT_TIME ? t : last_press;
}

}  // namespace

void GtkBackend::begin_move_drag(Hwnd hwnd, Point screen) {
  if (Native* n = find(hwnd))
    gtk_window_begin_move_drag(n->window(), 1, screen.x, screen.y, press_time(last_press_time_));
}

void GtkBackend::begin_resize_drag(Hwnd hwnd, int hit_code, Point screen) {
  Native* n = find(hwnd);
  if (!n) return;
  GdkWindowEdge edge;
  switch (hit_code) {
    case HTLEFT: edge = GDK_WINDOW_EDGE_WEST; break;
    case HTRIGHT: edge = GDK_WINDOW_EDGE_EAST; break;
    case HTTOP: edge = GDK_WINDOW_EDGE_NORTH; break;
    case HTTOPLEFT: edge = GDK_WINDOW_EDGE_NORTH_WEST; break;
    case HTTOPRIGHT: edge = GDK_WINDOW_EDGE_NORTH_EAST; break;
    case HTBOTTOM: edge = GDK_WINDOW_EDGE_SOUTH; break;
    case HTBOTTOMLEFT: edge = GDK_WINDOW_EDGE_SOUTH_WEST; break;
    case HTBOTTOMRIGHT: edge = GDK_WINDOW_EDGE_SOUTH_EAST; break;
    default: return;
  }
  // The window manager runs the resize, so it learns the sizes the window accepts,
  // which the window tells as it would at the start of a sizing loop. They hold until
  // the program places the window itself (request_geometry).
  const MinMaxInfo info = query_min_max(hwnd);
  if (!(n = find(hwnd))) return;
  GdkGeometry geometry{};
  geometry.min_width = std::max(info.min_track_size.x, 1);
  geometry.min_height = std::max(info.min_track_size.y, 1);
  geometry.max_width = std::max(info.max_track_size.x, geometry.min_width);
  geometry.max_height = std::max(info.max_track_size.y, geometry.min_height);
  gtk_window_set_geometry_hints(n->window(), nullptr, &geometry,
                                static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
  n->size_hints = true;
  gtk_window_begin_resize_drag(n->window(), edge, 1, screen.x, screen.y, press_time(last_press_time_));
}

void GtkBackend::minimize(Hwnd hwnd) {
  if (Native* n = find(hwnd)) {
    n->want_iconic = true;
    gtk_window_iconify(n->window());
  }
}

void GtkBackend::beep(std::uint32_t) { gdk_display_beep(gdk_display_get_default()); }

std::uint8_t GtkBackend::layered_cut_alpha() {
  return gdk_screen_is_composited(gdk_screen_get_default()) ? 0 : WINDOW_CUT_ALPHA;
}

gdi::Rect GtkBackend::work_area() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return {};
  GdkRectangle r;
  gdk_monitor_get_workarea(monitor, &r);
  return {r.x, r.y, r.x + r.width, r.y + r.height};
}

Point GtkBackend::cursor_pos() {
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
  Point p;
  if (pointer) gdk_device_get_position(pointer, nullptr, &p.x, &p.y);
  return p;
}

Clock::time_point GtkBackend::now() { return Clock::now(); }

void GtkBackend::poll() {
  GMainContext* context = g_main_context_default();
  // Bounded, so that a source that is always ready cannot keep the queue waiting.
  for (int i = 0; i < 256 && g_main_context_pending(context); ++i) g_main_context_iteration(context, FALSE);
}

void GtkBackend::wait(std::optional<Clock::time_point> deadline) {
  GMainContext* context = g_main_context_default();
  struct SourceRelease {
    void operator()(GSource* s) const {
      g_source_destroy(s);
      g_source_unref(s);
    }
  };
  std::unique_ptr<GSource, SourceRelease> timeout;
  if (deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    if (left <= 0) {
      poll();
      return;
    }
    timeout.reset(g_timeout_source_new(static_cast<guint>(std::min<long long>(left, G_MAXINT))));
    g_source_set_callback(timeout.get(), [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
    g_source_attach(timeout.get(), context);
  }
  g_main_context_iteration(context, TRUE);
}

void GtkBackend::wake() { g_main_context_wakeup(g_main_context_default()); }

std::unique_ptr<DisplayBackend> make_gtk_backend() {
  if (!start_gtk()) return nullptr;
  return std::make_unique<GtkBackend>();
}

GtkBackend* gtk_backend() { return is_initialised() ? dynamic_cast<GtkBackend*>(&backend()) : nullptr; }

}  // namespace win
