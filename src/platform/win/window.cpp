// The window table: classes, creation and destruction, procedures, styles,
// properties, text, geometry, visibility and what each window shows.
#include "platform/win/core.h"

#include <algorithm>
#include <cstring>

namespace win {
namespace detail {

Window::~Window() {
  if (region) cairo_region_destroy(region);
}

Window* find(Hwnd hwnd) {
  if (!hwnd) return nullptr;
  auto it = core().windows.find(hwnd.id);
  return it == core().windows.end() ? nullptr : it->second.get();
}

namespace {

bool is_topmost(Hwnd hwnd) {
  const Window* w = find(hwnd);
  return w && (w->ex_style & WS_EX_TOPMOST);
}

// Puts the window at the top of its band: topmost windows stay above all others.
void raise(Hwnd hwnd) {
  auto& z = core().z_order;
  z.erase(std::remove(z.begin(), z.end(), hwnd), z.end());
  const auto band_end = is_topmost(hwnd) ? z.end() : std::find_if(z.begin(), z.end(), is_topmost);
  z.insert(band_end, hwnd);
}

void resize_screen(Window& w) {
  const int width = std::max(w.rect.width(), 1), height = std::max(w.rect.height(), 1);
  if (w.screen && w.screen->width() == width && w.screen->height() == height) return;
  // Null when the size is too large for a picture: the window then shows nothing.
  auto fresh = gdi::create_dib_section(width, height);
  if (w.screen && fresh) {
    // Keep what was shown at the top left until the window repaints.
    gdi::Dc from, to;
    from.select_object(w.screen);
    to.select_object(fresh);
    gdi::bit_blt(to, 0, 0, width, height, from, 0, 0);
  }
  w.screen = std::move(fresh);
}

}  // namespace

void show_icon(Window& w) {
  Icon shown = w.big_icon ? w.big_icon : w.small_icon ? w.small_icon : w.class_icon;
  if (shown == w.shown_icon) return;
  w.shown_icon = std::move(shown);
  core().backend->set_icon(w.hwnd, w.shown_icon);
}

// Applies a new rectangle and tells the window (WM_MOVE, WM_SIZE) what changed.
void apply_rect(Hwnd hwnd, const gdi::Rect& rect, Wparam size_kind, bool tell_backend) {
  Window* w = find(hwnd);
  if (!w) return;
  const gdi::Rect old = w->rect;
  w->rect = rect;
  resize_screen(*w);
  if (tell_backend) core().backend->move(hwnd, rect);
  if (old.left != rect.left || old.top != rect.top) deliver(hwnd, WM_MOVE, 0, make_lparam(rect.left, rect.top));
  if (old.width() != rect.width() || old.height() != rect.height() || size_kind != SIZE_RESTORED)
    deliver(hwnd, WM_SIZE, size_kind, make_lparam(rect.width(), rect.height()));
}

}  // namespace detail

using namespace detail;

bool register_class(const WindowClass& window_class) {
  require_ui_thread("register_class");
  if (window_class.name.empty() || core().classes.count(window_class.name)) return false;
  core().classes.emplace(window_class.name, window_class);
  return true;
}

bool is_class_registered(const std::string& name) {
  require_ui_thread("is_class_registered");
  return core().classes.count(name) != 0;
}

Hwnd create_window(std::uint32_t ex_style, const std::string& class_name, const std::string& text,
                   std::uint32_t style, int x, int y, int width, int height, Hwnd owner) {
  require_ui_thread("create_window");
  Core& c = core();
  auto cls = c.classes.find(class_name);
  if (cls == c.classes.end()) return {};
  auto window = std::make_unique<Window>();
  Window& w = *window;
  w.hwnd = Hwnd{c.next_hwnd++};
  w.class_name = class_name;
  w.class_style = cls->second.style;
  w.class_cursor = cls->second.cursor;
  w.class_icon = cls->second.icon;
  w.class_small_icon = cls->second.small_icon ? cls->second.small_icon : cls->second.icon;
  w.proc = std::make_shared<const WindowProc>(cls->second.proc);
  w.style = style & ~WS_VISIBLE;
  w.ex_style = ex_style;
  w.rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
  w.restore_rect = w.rect;
  w.owner = is_window(owner) ? owner : Hwnd{};
  w.text = text;
  resize_screen(w);
  const Hwnd hwnd = w.hwnd;
  {
    std::lock_guard lock(c.table_mutex);
    c.windows.emplace(hwnd.id, std::move(window));
  }
  raise(hwnd);
  c.backend->create(hwnd, NativeWindowInfo{w.style, w.ex_style, w.rect, w.text, w.owner, w.class_name});
  show_icon(w);
  if (!deliver(hwnd, WM_NCCREATE, 0, 0) && find(hwnd) && find(hwnd)->proc && *find(hwnd)->proc) {
    // A procedure that refuses WM_NCCREATE refuses the window. (The default answers 1.)
    destroy_window(hwnd);
    return {};
  }
  if (deliver(hwnd, WM_CREATE, 0, 0) == -1) {
    destroy_window(hwnd);
    return {};
  }
  if (!find(hwnd)) return {};
  if (style & WS_VISIBLE) show_window(hwnd, SW_SHOW);
  return hwnd;
}

bool destroy_window(Hwnd hwnd) {
  require_ui_thread("destroy_window");
  Core& c = core();
  Window* w = find(hwnd);
  if (!w || w->destroying) return false;
  w->destroying = true;
  // Owned windows go first.
  std::vector<Hwnd> owned;
  for (auto& [id, other] : c.windows)
    if (other->owner == hwnd) owned.push_back(other->hwnd);
  for (Hwnd o : owned) destroy_window(o);
  if (find(hwnd)->visible) show_window(hwnd, SW_HIDE);
  deliver(hwnd, WM_DESTROY, 0, 0);
  deliver(hwnd, WM_NCDESTROY, 0, 0);
  drop_window_timers(hwnd);
  drop_window_input(hwnd);
  c.backend->destroy(hwnd);
  c.z_order.erase(std::remove(c.z_order.begin(), c.z_order.end(), hwnd), c.z_order.end());
  {
    std::lock_guard lock(c.table_mutex);
    c.windows.erase(hwnd.id);
  }
  {
    // Messages still queued for it would reach nothing; threads waiting on a message
    // sent to it get 0 now rather than whenever the queue is next served.
    std::lock_guard lock(c.queue_mutex);
    auto& q = c.posted;
    q.erase(std::remove_if(q.begin(), q.end(), [&](const Message& m) { return m.hwnd == hwnd && !m.task; }),
            q.end());
    auto& sent = c.sent;
    sent.erase(std::remove_if(sent.begin(), sent.end(),
                              [&](const std::shared_ptr<SentMessage>& s) {
                                if (s->hwnd != hwnd || s->task) return false;
                                s->done = true;
                                return true;
                              }),
               sent.end());
  }
  c.sent_done.notify_all();
  return true;
}

bool is_window(Hwnd hwnd) {
  if (!hwnd) return false;
  std::lock_guard lock(core().table_mutex);
  return core().windows.count(hwnd.id) != 0;
}

WindowProc set_window_proc(Hwnd hwnd, WindowProc proc) {
  require_ui_thread("set_window_proc");
  Window* w = find(hwnd);
  if (!w) return {};
  WindowProc previous = w->proc ? *w->proc : WindowProc{};
  w->proc = std::make_shared<const WindowProc>(std::move(proc));
  return previous;
}

WindowProc get_window_proc(Hwnd hwnd) {
  require_ui_thread("get_window_proc");
  Window* w = find(hwnd);
  return w && w->proc ? *w->proc : WindowProc{};
}

Lresult call_window_proc(const WindowProc& proc, Hwnd hwnd, Msg message, Wparam w, Lparam l) {
  if (!proc) return def_window_proc(hwnd, message, w, l);
  return proc(hwnd, message, w, l);
}

std::intptr_t get_window_long(Hwnd hwnd, int index) {
  require_ui_thread("get_window_long");
  Window* w = find(hwnd);
  if (!w) return 0;
  if (index == GWL_STYLE) return w->style | (w->visible ? WS_VISIBLE : 0) | (w->zoomed ? WS_MAXIMIZE : 0);
  if (index == GWL_EXSTYLE) return w->ex_style;
  return 0;
}

std::intptr_t set_window_long(Hwnd hwnd, int index, std::intptr_t value) {
  require_ui_thread("set_window_long");
  Window* w = find(hwnd);
  if (!w || (index != GWL_STYLE && index != GWL_EXSTYLE)) return 0;
  const std::intptr_t previous = get_window_long(hwnd, index);
  if (index == GWL_STYLE)
    w->style = static_cast<std::uint32_t>(value) & ~(WS_VISIBLE | WS_MAXIMIZE);
  else
    w->ex_style = static_cast<std::uint32_t>(value);
  // A window that becomes layered, or stops being, takes its next picture whole.
  if (index == GWL_EXSTYLE && ((previous ^ value) & WS_EX_LAYERED)) w->layered_shown = false;
  core().backend->set_styles(hwnd, w->style, w->ex_style);
  deliver(hwnd, WM_STYLECHANGED, index, 0);
  return previous;
}

std::string get_class_name(Hwnd hwnd) {
  require_ui_thread("get_class_name");
  Window* w = find(hwnd);
  return w ? w->class_name : std::string{};
}

Icon get_class_icon(Hwnd hwnd, bool big) {
  require_ui_thread("get_class_icon");
  Window* w = find(hwnd);
  if (!w) return nullptr;
  return big ? w->class_icon : w->class_small_icon;
}

Hwnd get_owner(Hwnd hwnd) {
  require_ui_thread("get_owner");
  Window* w = find(hwnd);
  return w ? w->owner : Hwnd{};
}

bool set_prop(Hwnd hwnd, const std::string& name, std::intptr_t value) {
  require_ui_thread("set_prop");
  Window* w = find(hwnd);
  if (!w) return false;
  w->props[name] = value;
  return true;
}

std::intptr_t get_prop(Hwnd hwnd, const std::string& name) {
  require_ui_thread("get_prop");
  Window* w = find(hwnd);
  if (!w) return 0;
  auto it = w->props.find(name);
  return it == w->props.end() ? 0 : it->second;
}

std::intptr_t remove_prop(Hwnd hwnd, const std::string& name) {
  require_ui_thread("remove_prop");
  Window* w = find(hwnd);
  if (!w) return 0;
  auto it = w->props.find(name);
  if (it == w->props.end()) return 0;
  const auto value = it->second;
  w->props.erase(it);
  return value;
}

std::string get_window_text(Hwnd hwnd) {
  require_ui_thread("get_window_text");
  Window* w = find(hwnd);
  return w ? w->text : std::string{};
}

bool set_window_text(Hwnd hwnd, const std::string& text) {
  require_ui_thread("set_window_text");
  return deliver(hwnd, WM_SETTEXT, 0, reinterpret_cast<Lparam>(text.c_str())) != 0;
}

gdi::Rect get_window_rect(Hwnd hwnd) {
  require_ui_thread("get_window_rect");
  Window* w = find(hwnd);
  return w ? w->rect : gdi::Rect{};
}

gdi::Rect get_client_rect(Hwnd hwnd) {
  const gdi::Rect r = get_window_rect(hwnd);
  return {0, 0, r.width(), r.height()};
}

Point client_to_screen(Hwnd hwnd, Point p) {
  const gdi::Rect r = get_window_rect(hwnd);
  return {p.x + r.left, p.y + r.top};
}

Point screen_to_client(Hwnd hwnd, Point p) {
  const gdi::Rect r = get_window_rect(hwnd);
  return {p.x - r.left, p.y - r.top};
}

bool move_window(Hwnd hwnd, int x, int y, int width, int height, bool repaint) {
  require_ui_thread("move_window");
  if (!find(hwnd)) return false;
  apply_rect(hwnd, {x, y, x + std::max(width, 0), y + std::max(height, 0)}, SIZE_RESTORED, true);
  if (repaint) invalidate_window(hwnd);
  return true;
}

bool set_window_pos(Hwnd hwnd, Hwnd insert_after, int x, int y, int width, int height, std::uint32_t flags) {
  require_ui_thread("set_window_pos");
  Window* w = find(hwnd);
  if (!w) return false;
  if (!(flags & SWP_NOZORDER)) {
    if (insert_after == HWND_TOPMOST || insert_after == HWND_NOTOPMOST) {
      const bool topmost = insert_after == HWND_TOPMOST;
      w->ex_style = topmost ? (w->ex_style | WS_EX_TOPMOST) : (w->ex_style & ~WS_EX_TOPMOST);
      core().backend->set_topmost(hwnd, topmost);
    }
    raise(hwnd);
    core().backend->raise(hwnd);
  }
  gdi::Rect r = w->rect;
  if (!(flags & SWP_NOMOVE)) r = {x, y, x + r.width(), y + r.height()};
  if (!(flags & SWP_NOSIZE)) r.right = r.left + std::max(width, 0), r.bottom = r.top + std::max(height, 0);
  if (!(r == w->rect)) apply_rect(hwnd, r, SIZE_RESTORED, true);
  if (flags & SWP_SHOWWINDOW) show_window(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) show_window(hwnd, SW_HIDE);
  return true;
}

bool show_window(Hwnd hwnd, int command) {
  require_ui_thread("show_window");
  Window* w = find(hwnd);
  if (!w) return false;
  const bool was_visible = w->visible;
  Core& c = core();
  switch (command) {
    case SW_HIDE:
      if (!was_visible) return false;
      w->visible = false;
      deliver(hwnd, WM_SHOWWINDOW, 0, 0);
      if ((w = find(hwnd))) c.backend->show(hwnd, false, false);
      if (c.capture == hwnd) release_capture();
      if (c.active == hwnd) {
        // Activation passes to the top-most other visible window, if any.
        Hwnd next;
        for (auto it = c.z_order.rbegin(); it != c.z_order.rend(); ++it) {
          Window* o = find(*it);
          if (*it != hwnd && o && o->visible) {
            next = *it;
            break;
          }
        }
        set_active_window(next);
      }
      return was_visible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      def_window_proc(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      return was_visible;
    case SW_SHOWMAXIMIZED:
      if (!was_visible) show_window(hwnd, SW_SHOW);
      def_window_proc(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
      return was_visible;
    case SW_RESTORE:
      if (!was_visible) show_window(hwnd, SW_SHOW);
      def_window_proc(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
      return was_visible;
    default: {
      const bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
                            !(w->ex_style & WS_EX_NOACTIVATE);
      if (!was_visible) {
        w->visible = true;
        raise(hwnd);
        deliver(hwnd, WM_SHOWWINDOW, 1, 0);
        if (!find(hwnd)) return false;
        c.backend->show(hwnd, true, activate);
        invalidate_window(hwnd);
      }
      if (activate) set_active_window(hwnd);
      return was_visible;
    }
  }
}

bool is_window_visible(Hwnd hwnd) {
  require_ui_thread("is_window_visible");
  Window* w = find(hwnd);
  return w && w->visible;
}

bool is_zoomed(Hwnd hwnd) {
  require_ui_thread("is_zoomed");
  Window* w = find(hwnd);
  return w && w->zoomed;
}

bool is_iconic(Hwnd hwnd) {
  require_ui_thread("is_iconic");
  Window* w = find(hwnd);
  return w && w->iconic;
}

bool enable_window(Hwnd hwnd, bool enable) {
  require_ui_thread("enable_window");
  Window* w = find(hwnd);
  if (!w) return false;
  const bool was_disabled = !w->enabled;
  if (w->enabled != enable) {
    w->enabled = enable;
    deliver(hwnd, WM_ENABLE, enable, 0);
  }
  return was_disabled;
}

bool is_window_enabled(Hwnd hwnd) {
  require_ui_thread("is_window_enabled");
  Window* w = find(hwnd);
  return w && w->enabled;
}

Hwnd window_from_point(Point screen) {
  require_ui_thread("window_from_point");
  auto& z = core().z_order;
  for (auto it = z.rbegin(); it != z.rend(); ++it) {
    Window* w = find(*it);
    if (!w || !w->visible || w->iconic) continue;
    const gdi::Rect& r = w->rect;
    if (screen.x < r.left || screen.y < r.top || screen.x >= r.right || screen.y >= r.bottom) continue;
    if (w->region && !cairo_region_contains_point(w->region, screen.x - r.left, screen.y - r.top)) continue;
    if (w->ex_style & WS_EX_TRANSPARENT) continue;
    return *it;
  }
  return {};
}

void invalidate_window(Hwnd hwnd) {
  require_ui_thread("invalidate_window");
  if (Window* w = find(hwnd); w && w->visible) {
    w->paint_pending = true;
    wake_ui();
  }
}

bool update_window(Hwnd hwnd) {
  require_ui_thread("update_window");
  Window* w = find(hwnd);
  if (!w) return false;
  if (w->paint_pending) {
    w->paint_pending = false;
    deliver(hwnd, WM_PAINT, 0, 0);
  }
  return true;
}

// ---- What a window shows -------------------------------------------------------------

namespace {

class WindowDcTarget final : public gdi::DcTarget {
 public:
  explicit WindowDcTarget(Hwnd hwnd) : hwnd_(hwnd) {}
  cairo_surface_t* surface() override {
    Window* w = find(hwnd_);
    return w && w->screen ? w->screen->surface() : nullptr;
  }
  void changed(const gdi::Rect& area) override {
    Window* w = find(hwnd_);
    if (!w) return;
    w->layered_shown = false;
    core().backend->presented(hwnd_, area);
  }

 private:
  Hwnd hwnd_;
};

}  // namespace

gdi::DcPtr get_dc(Hwnd hwnd) {
  require_ui_thread("get_dc");
  if (!find(hwnd)) return nullptr;
  return std::make_unique<gdi::Dc>(std::make_shared<WindowDcTarget>(hwnd));
}

namespace {

bool is_argb_image(cairo_surface_t* surface) {
  return cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
         cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32 && cairo_image_surface_get_data(surface);
}

// The smallest rectangle holding every pixel of the area that differs between the two
// ARGB32 image surfaces (the area inside both); empty when none does.
gdi::Rect changed_part(cairo_surface_t* from, cairo_surface_t* to, const gdi::Rect& area) {
  if (area.empty()) return {};
  cairo_surface_flush(from);
  cairo_surface_flush(to);
  const int from_stride = cairo_image_surface_get_stride(from), to_stride = cairo_image_surface_get_stride(to);
  const std::uint8_t* from_bits = cairo_image_surface_get_data(from);
  const std::uint8_t* to_bits = cairo_image_surface_get_data(to);
  const auto row = [&](const std::uint8_t* bits, int stride, int y) {
    return reinterpret_cast<const std::uint32_t*>(bits + std::ptrdiff_t{y} * stride);
  };
  const std::size_t row_bytes = static_cast<std::size_t>(area.width()) * 4;
  const auto row_differs = [&](int y) {
    return std::memcmp(row(from_bits, from_stride, y) + area.left, row(to_bits, to_stride, y) + area.left,
                       row_bytes) != 0;
  };
  int top = area.top, bottom = area.bottom;
  while (top < bottom && !row_differs(top)) ++top;
  if (top == bottom) return {};
  while (!row_differs(bottom - 1)) --bottom;
  int left = area.right, right = area.left;
  // Rows alike throughout add nothing; once the columns span the whole area, no row can
  // widen them.
  for (int y = top; y < bottom && (left > area.left || right < area.right); ++y) {
    if (y != top && y != bottom - 1 && !row_differs(y)) continue;
    const std::uint32_t* a = row(from_bits, from_stride, y);
    const std::uint32_t* b = row(to_bits, to_stride, y);
    int x = area.left;
    while (x < left && a[x] == b[x]) ++x;
    left = std::min(left, x);
    x = area.right;
    while (x > right && a[x - 1] == b[x - 1]) --x;
    right = std::max(right, x);
  }
  return {left, top, right, bottom};
}

}  // namespace

// Only the pixels that differ from what the window shows are copied and presented: a
// picture drawn again each frame mostly changes in a small part, and the window system
// then reshapes and redraws only that part.
bool update_layered_window(Hwnd hwnd, gdi::Dc& source, Size size, const std::optional<gdi::Rect>& dirty) {
  require_ui_thread("update_layered_window");
  Window* w = find(hwnd);
  if (!w || !(w->ex_style & WS_EX_LAYERED) || !w->screen || !source.surface()) return false;
  gdi::Dc to;
  to.select_object(w->screen);
  const int width = std::min(size.width, w->screen->width()), height = std::min(size.height, w->screen->height());
  cairo_surface_t* from = source.surface();
  const bool comparable = width > 0 && height > 0 && is_argb_image(from) && is_argb_image(w->screen->surface()) &&
                          cairo_image_surface_get_width(from) >= width && cairo_image_surface_get_height(from) >= height;
  if (!comparable || !w->layered_shown) {
    // The first picture after the window showed anything else is presented whole.
    gdi::bit_blt(to, 0, 0, width, height, source, 0, 0);
    w->layered_shown = true;
    core().backend->presented(hwnd, {0, 0, w->screen->width(), w->screen->height()});
    return true;
  }
  const gdi::Rect whole{0, 0, width, height};
  const gdi::Rect changed = changed_part(from, w->screen->surface(), dirty ? gdi::intersect(*dirty, whole) : whole);
  // An unchanged picture is still reported, with an empty area: nothing to redraw.
  if (!changed.empty())
    gdi::bit_blt(to, changed.left, changed.top, changed.width(), changed.height(), source, changed.left, changed.top);
  core().backend->presented(hwnd, changed);
  return true;
}

bool set_window_region(Hwnd hwnd, const cairo_region_t* region) {
  require_ui_thread("set_window_region");
  Window* w = find(hwnd);
  if (!w) return false;
  if (w->region) cairo_region_destroy(w->region);
  w->region = region ? cairo_region_copy(region) : nullptr;
  core().backend->set_region(hwnd, w->region);
  return true;
}

gdi::BitmapPtr presented_bitmap(Hwnd hwnd) {
  require_ui_thread("presented_bitmap");
  Window* w = find(hwnd);
  return w ? w->screen : nullptr;
}

bool is_layered_shown(Hwnd hwnd) {
  require_ui_thread("is_layered_shown");
  Window* w = find(hwnd);
  return w && w->layered_shown;
}

}  // namespace win
