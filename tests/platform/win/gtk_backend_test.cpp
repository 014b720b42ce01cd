// The GTK display on a real X server (Xvfb): what windows show on the screen, and
// what the user does at the display arriving as window messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <ostream>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/display_programs.h"  // after gtest: X11 defines macros like None
#include "support/gtk_display.h"

#include <X11/extensions/XTest.h>

namespace {

using namespace std::chrono_literals;
using win::Hwnd;
using namespace test_support;

struct Logged {
  win::Msg message;
  win::Wparam w;
  win::Lparam l;
  bool operator==(const Logged&) const = default;
};

void PrintTo(const Logged& m, std::ostream* os) {
  *os << "{0x" << std::hex << m.message << std::dec << ", w=" << m.w << ", (" << win::get_x_lparam(m.l) << ","
      << win::get_y_lparam(m.l) << ")}";
}

// A WM_ACTIVATE: the window that received it, WA_ACTIVE or WA_INACTIVE, and the window
// its lParam names (the one losing or taking the activation; 0 for another program's).
struct Activation {
  Hwnd to;
  win::Wparam state;
  Hwnd other;
  bool operator==(const Activation&) const = default;
};

void PrintTo(const Activation& a, std::ostream* os) {
  *os << "{to " << a.to.id << (a.state == win::WA_INACTIVE ? ", inactive" : ", active") << ", other " << a.other.id
      << "}";
}

// Message kinds and wParams, without the lParams.
std::vector<std::pair<win::Msg, win::Wparam>> kinds_and_params(const std::vector<Logged>& log) {
  std::vector<std::pair<win::Msg, win::Wparam>> out;
  for (const auto& m : log) out.emplace_back(m.message, m.w);
  return out;
}

// What a native window itself holds, with its alpha channel.
Pixbuf window_pixels(GdkWindow* window) {
  return Pixbuf(gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window)));
}

// Presses the left button at one screen point and, once the window system has the
// press (which starts a move or resize), moves the pointer to another, the button
// still down. False when the press never arrived.
bool press_and_drag(Display* x, win::Point from, win::Point to) {
  XTestFakeMotionEvent(x, -1, from.x, from.y, CurrentTime);
  XTestFakeButtonEvent(x, 1, True, CurrentTime);
  XFlush(x);
  if (!win::wait_pumping([] { return win::get_key_state(win::VK_LBUTTON) < 0; }, PATIENCE)) return false;
  win::pump_messages();  // the press starts the drag
  XTestFakeMotionEvent(x, -1, to.x, to.y, CurrentTime);
  XFlush(x);
  return true;
}

class GtkBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display_.start());
    gtk_ = &display_.backend();
    win::WindowClass cls;
    cls.name = "GtkBackendTest";
    cls.style = win::CS_DBLCLKS;
    cls.proc = [this](Hwnd h, win::Msg m, win::Wparam w, win::Lparam l) -> win::Lresult {
      if (m == win::WM_PAINT) {
        if (auto it = painters_.find(h); it != painters_.end()) it->second(*win::get_dc(h));
        return 0;
      }
      const bool input = (m >= win::WM_KEYDOWN && m <= win::WM_SYSCHAR) ||
                         (m >= win::WM_MOUSEMOVE && m <= win::WM_MOUSEWHEEL) || m == win::WM_MOVE ||
                         m == win::WM_SIZE;
      if (input) log_.push_back({m, w, l});
      if (m == win::WM_ACTIVATE) activations_.push_back({h, w, win::hwnd_from(l)});
      return win::def_window_proc(h, m, w, l);
    };
    ASSERT_TRUE(win::register_class(cls));
  }

  Hwnd create(int x, int y, int width, int height, std::function<void(gdi::Dc&)> painter = {},
              std::uint32_t ex_style = 0) {
    const Hwnd h = win::create_window(ex_style, "GtkBackendTest", "test", win::WS_POPUP, x, y, width, height);
    if (painter) painters_[h] = std::move(painter);
    win::show_window(h, win::SW_SHOW);
    return h;
  }

  GdkWindow* gdk_window(Hwnd h) const { return display_.gdk_window(h); }
  bool mapped(Hwnd h) const { return display_.mapped(h); }

  // The window's geometry as the X server last reported it.
  gdi::Rect native_rect(Hwnd h) const {
    int x = 0, y = 0;
    GdkWindow* g = gdk_window(h);
    gdk_window_get_origin(g, &x, &y);
    return {x, y, x + gdk_window_get_width(g), y + gdk_window_get_height(g)};
  }

  void send(Hwnd h, const Event& event) { display_.send(h, event); }
  void send_key(Hwnd h, KeySym key, guint state, GdkEventType type) { display_.send_key(h, key, state, type); }

  std::vector<Logged> logged(std::initializer_list<win::Msg> kinds) const {
    std::vector<Logged> out;
    for (const auto& m : log_)
      if (std::find(kinds.begin(), kinds.end(), m.message) != kinds.end()) out.push_back(m);
    return out;
  }

  win::GtkBackend* gtk_ = nullptr;
  std::map<Hwnd, std::function<void(gdi::Dc&)>> painters_;
  std::vector<Logged> log_;
  std::vector<Activation> activations_;
  GtkDisplay display_;  // last: shut down first, while what the window procedure uses lives
};

constexpr std::uint32_t BACKGROUND = 0x204080;  // 0xRRGGBB of fill_rect's 0x00BBGGRR 0x804020
constexpr std::uint32_t RED = 0xFF0000;

// A plain window at (100, 100), 200 x 150: background colour, a red rectangle at
// client (20, 30)-(120, 90), half-transparent green at (150, 100)-(190, 140), and its
// top-left 10 x 10 left transparent.
void paint_plain(gdi::Dc& dc) {
  gdi::fill_rect(dc, {10, 0, 200, 150}, 0x804020);
  gdi::fill_rect(dc, {0, 10, 10, 150}, 0x804020);
  gdi::fill_rect(dc, {20, 30, 120, 90}, 0x0000FF);
  cairo_t* cr = cairo_create(dc.surface());
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 1, 0, 0.5);  // premultiplied 0x80008000
  cairo_rectangle(cr, 150, 100, 40, 40);
  cairo_fill(cr);
  cairo_destroy(cr);
  dc.changed({150, 100, 190, 140});
}

TEST_F(GtkBackendTest, WindowsShowTheirPicturesAtTheirScreenPlaces) {
  const Hwnd plain = create(100, 100, 200, 150, paint_plain);
  // A layered window showing half-transparent green.
  const Hwnd layered = create(340, 100, 120, 80, {}, win::WS_EX_LAYERED);
  auto picture = gdi::create_dib_section(120, 80);
  {
    cairo_t* cr = cairo_create(picture->surface());
    cairo_set_source_rgba(cr, 0, 1, 0, 0.5);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  gdi::Dc source;
  source.select_object(picture);
  ASSERT_TRUE(win::update_layered_window(layered, source, {120, 80}));

  const bool shown = win::wait_pumping(
      [&] {
        if (!mapped(plain) || !mapped(layered)) return false;
        Pixbuf a = screenshot(120, 130, 1, 1), b = screenshot(400, 140, 1, 1);
        return a && b && rgb(a, 0, 0) == RED && rgb(b, 0, 0) != 0;
      },
      PATIENCE);

  Pixbuf shot = screenshot(0, 0, 640, 400);
  ASSERT_TRUE(shot);
  keep_png(shot, "gtk_backend_screenshot.png");
  ASSERT_TRUE(shown) << "the windows never showed";

  // The picture is where the window is, pixel for pixel.
  EXPECT_EQ(rgb(shot, 120, 130), RED);
  EXPECT_EQ(rgb(shot, 219, 189), RED);
  EXPECT_EQ(rgb(shot, 119, 129), BACKGROUND);
  EXPECT_EQ(rgb(shot, 220, 190), BACKGROUND);
  EXPECT_EQ(rgb(shot, 299, 249), BACKGROUND);
  EXPECT_NE(rgb(shot, 300, 250), BACKGROUND);
  EXPECT_NE(rgb(shot, 99, 99), BACKGROUND);
  EXPECT_EQ(rgb(shot, 400, 140), 0x008000u);
  EXPECT_EQ(rgb(shot, 270, 220), 0x008000u);

  // The windows hold an alpha channel (Xvfb shows it without blending). A plain
  // window is opaque, black where nothing was painted, and shows a half-transparent
  // colour as it would be over black; a layered one keeps its alpha.
  Pixbuf plain_pixels = window_pixels(gdk_window(plain)), layered_pixels = window_pixels(gdk_window(layered));
  ASSERT_TRUE(plain_pixels && layered_pixels);
  ASSERT_TRUE(gdk_pixbuf_get_has_alpha(plain_pixels.get())) << "the windows have no alpha visual";
  EXPECT_EQ(argb(plain_pixels, 5, 5), 0xFF000000u);
  EXPECT_EQ(argb(plain_pixels, 50, 50), 0xFFFF0000u);
  EXPECT_EQ(argb(plain_pixels, 170, 120), 0xFF008000u);
  const std::uint32_t green = argb(layered_pixels, 60, 40);
  EXPECT_NEAR(green >> 24, 0x80, 1);
  EXPECT_EQ(green & 0xFFFFFF, 0x00FF00u);
}

// Without a compositor (as on this Xvfb server) a layered window is cut to its visible
// pixels, so what lies below shows through its transparent margin instead of black;
// once its picture is fully opaque the whole window shows again.
TEST_F(GtkBackendTest, LayeredWindowWithoutCompositorShowsWhatLiesBelow) {
  if (gdk_screen_is_composited(gdk_screen_get_default())) GTEST_SKIP() << "a compositor blends the window";
  const Hwnd below = create(500, 300, 200, 120, paint_plain);
  const Hwnd layered = create(520, 320, 100, 60, {}, win::WS_EX_LAYERED);
  auto present = [&](int margin) {
    auto picture = gdi::create_dib_section(100, 60);
    cairo_t* cr = cairo_create(picture->surface());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, margin, margin, 100 - 2 * margin, 60 - 2 * margin);
    cairo_fill(cr);
    cairo_destroy(cr);
    gdi::Dc source;
    source.select_object(picture);
    return win::update_layered_window(layered, source, {100, 60});
  };
  auto colour_at = [](int x, int y) {
    Pixbuf p = screenshot(x, y, 1, 1);
    return p ? rgb(p, 0, 0) : 0xFFFFFFFFu;
  };
  ASSERT_TRUE(present(10));
  ASSERT_TRUE(win::wait_pumping(
      [&] { return mapped(below) && mapped(layered) && colour_at(560, 350) == 0xFFFFFF && colour_at(524, 324) == BACKGROUND; },
      PATIENCE))
      << "margin shows " << std::hex << colour_at(524, 324);

  ASSERT_TRUE(present(0));
  EXPECT_TRUE(win::wait_pumping([&] { return colour_at(524, 324) == 0xFFFFFF; }, PATIENCE));
}

// A picture that changes in one corner only reshapes that corner: the rest of the cut
// stays as it was.
TEST_F(GtkBackendTest, LayeredWindowWithoutCompositorFollowsAChangedCorner) {
  if (gdk_screen_is_composited(gdk_screen_get_default())) GTEST_SKIP() << "a compositor blends the window";
  const Hwnd below = create(500, 300, 200, 120, paint_plain);
  const Hwnd layered = create(520, 320, 100, 60, {}, win::WS_EX_LAYERED);
  auto picture = gdi::create_dib_section(100, 60);
  gdi::Dc source;
  source.select_object(picture);
  gdi::fill_rect(source, {10, 10, 90, 50}, 0xFFFFFF);
  auto colour_at = [](int x, int y) {
    Pixbuf p = screenshot(x, y, 1, 1);
    return p ? rgb(p, 0, 0) : 0xFFFFFFFFu;
  };
  ASSERT_TRUE(win::update_layered_window(layered, source, {100, 60}));
  ASSERT_TRUE(win::wait_pumping(
      [&] { return mapped(below) && mapped(layered) && colour_at(560, 350) == 0xFFFFFF && colour_at(524, 324) == BACKGROUND; },
      PATIENCE));

  gdi::fill_rect(source, {0, 0, 8, 8}, 0xFFFFFF);  // the top-left corner of the margin
  ASSERT_TRUE(win::update_layered_window(layered, source, {100, 60}));
  EXPECT_TRUE(win::wait_pumping([&] { return colour_at(524, 324) == 0xFFFFFF; }, PATIENCE));
  EXPECT_EQ(colour_at(615, 375), RED) << "the other corners stay cut: the window below shows";
  EXPECT_EQ(colour_at(560, 350), 0xFFFFFFu);

  cairo_t* cr = cairo_create(picture->surface());
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_rectangle(cr, 0, 0, 8, 8);
  cairo_fill(cr);
  cairo_destroy(cr);
  ASSERT_TRUE(win::update_layered_window(layered, source, {100, 60}));
  EXPECT_TRUE(win::wait_pumping([&] { return colour_at(524, 324) == BACKGROUND; }, PATIENCE));
  EXPECT_EQ(colour_at(560, 350), 0xFFFFFFu);
}

// With a compositor a layered window stays whole on the screen, and the mouse goes
// through its fully transparent pixels to the window below (as through the transparent
// desktop lyrics to the desktop); a click on its visible pixels is its own.
TEST_F(GtkBackendTest, LayeredWindowLetsClicksThroughItsTransparentPixels) {
  Compositor compositor;
  ASSERT_TRUE(compositor.running()) << "no compositing manager: install xcompmgr (tools/install-deps)";
  const Hwnd below = create(500, 300, 200, 120, paint_plain);
  const Hwnd layered = create(520, 320, 100, 60, {}, win::WS_EX_LAYERED);
  auto picture = gdi::create_dib_section(100, 60);
  gdi::Dc source;
  source.select_object(picture);
  gdi::fill_rect(source, {50, 0, 100, 60}, 0xFFFFFF);  // the right half opaque, the left clear
  ASSERT_TRUE(win::update_layered_window(layered, source, {100, 60}));
  ASSERT_TRUE(win::wait_pumping([&] { return mapped(below) && mapped(layered); }, PATIENCE));
  pump_for(100ms);  // the shapes reach the X server

  ServerGrab grab;
  for (const int screen_x : {530, 600}) grab.click(screen_x, 340);
  ASSERT_TRUE(win::wait_pumping([&] { return logged({win::WM_LBUTTONUP}).size() == 2; }, PATIENCE));
  // Client points: (30, 40) of the window below, then (80, 20) of the layered one.
  EXPECT_EQ(logged({win::WM_LBUTTONDOWN}),
            (std::vector<Logged>{{win::WM_LBUTTONDOWN, win::MK_LBUTTON, win::make_lparam(30, 40)},
                                 {win::WM_LBUTTONDOWN, win::MK_LBUTTON, win::make_lparam(80, 20)}}));
}

// A click made at the display reaches the window as messages at client coordinates;
// the second press of a double click is the window system's double click, not a third
// press from GTK's own double-click events.
TEST_F(GtkBackendTest, DisplayClicksBecomeMouseMessages) {
  const Hwnd h = create(700, 120, 200, 150, [](gdi::Dc& dc) { gdi::fill_rect(dc, {0, 0, 200, 150}, 0x00FF00); });
  ASSERT_TRUE(win::wait_pumping([&] { return mapped(h) && native_rect(h) == win::get_window_rect(h); }, PATIENCE));

  ServerGrab grab;
  Display* x = grab.display();
  XTestFakeMotionEvent(x, -1, 737, 162, CurrentTime);
  for (int i = 0; i < 2; ++i) {
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
  }
  XTestFakeButtonEvent(x, 4, True, CurrentTime);  // the wheel turned away from the user
  XTestFakeButtonEvent(x, 4, False, CurrentTime);
  XFlush(x);
  win::wait_pumping([&] { return !logged({win::WM_MOUSEWHEEL}).empty(); }, PATIENCE);
  EXPECT_EQ(win::get_cursor_pos(), (win::Point{737, 162}));
  GdkWindow* root = gdk_get_default_root_window();
  EXPECT_EQ(win::get_work_area(), (gdi::Rect{0, 0, gdk_window_get_width(root), gdk_window_get_height(root)}));

  const win::Lparam at = win::make_lparam(37, 42);
  const std::vector<Logged> expected = {
      {win::WM_LBUTTONDOWN, win::MK_LBUTTON, at},
      {win::WM_LBUTTONUP, 0, at},
      {win::WM_LBUTTONDBLCLK, win::MK_LBUTTON, at},
      {win::WM_LBUTTONUP, 0, at},
      {win::WM_MOUSEWHEEL, win::make_lparam(0, 120), win::make_lparam(737, 162)},
  };
  EXPECT_EQ(logged({win::WM_LBUTTONDOWN, win::WM_LBUTTONUP, win::WM_LBUTTONDBLCLK, win::WM_RBUTTONDOWN,
                    win::WM_MBUTTONDOWN, win::WM_MOUSEWHEEL}),
            expected);
}

// A window region cuts the window: outside it the desktop shows and clicks pass
// through; without a region the whole window is back.
TEST_F(GtkBackendTest, WindowRegionShapesPictureAndInput) {
  const Hwnd h = create(100, 300, 160, 100, [](gdi::Dc& dc) { gdi::fill_rect(dc, {0, 0, 160, 100}, 0xFFFFFF); });
  const cairo_rectangle_int_t left_half{0, 0, 80, 100};
  cairo_region_t* region = cairo_region_create_rectangle(&left_half);
  win::set_window_region(h, region);
  cairo_region_destroy(region);
  auto white_at = [](int x, int y) {
    Pixbuf p = screenshot(x, y, 1, 1);
    return p && rgb(p, 0, 0) == 0xFFFFFF;
  };
  ASSERT_TRUE(win::wait_pumping([&] { return mapped(h) && white_at(140, 350); }, PATIENCE));
  EXPECT_FALSE(white_at(220, 350));

  // A click outside the region, then one inside.
  ServerGrab grab;
  for (const int screen_x : {220, 140}) grab.click(screen_x, 350);
  ASSERT_TRUE(win::wait_pumping([&] { return !logged({win::WM_LBUTTONUP}).empty(); }, PATIENCE));
  EXPECT_EQ(logged({win::WM_LBUTTONDOWN}),
            (std::vector<Logged>{{win::WM_LBUTTONDOWN, win::MK_LBUTTON, win::make_lparam(40, 50)}}));

  win::set_window_region(h, nullptr);
  EXPECT_TRUE(win::wait_pumping([&] { return white_at(220, 350); }, PATIENCE));
}

// Pressing on a window's caption lets the window system move the window with the
// pointer; the window learns its new place, and the button is up again afterwards
// although its release went to the move.
TEST_F(GtkBackendTest, CaptionDragMovesTheWindow) {
  const Hwnd h = create(900, 400, 120, 60);
  win::set_window_proc(h, [this, base = win::get_window_proc(h)](Hwnd w, win::Msg m, win::Wparam wp, win::Lparam l) {
    if (m == win::WM_LBUTTONDOWN) return win::def_window_proc(w, win::WM_NCLBUTTONDOWN, win::HTCAPTION, l);
    return base(w, m, wp, l);
  });
  ASSERT_TRUE(win::wait_pumping([&] { return mapped(h) && native_rect(h) == win::get_window_rect(h); }, PATIENCE));

  ServerGrab grab;
  Display* x = grab.display();
  ASSERT_TRUE(press_and_drag(x, {930, 420}, {980, 450}));
  EXPECT_TRUE(win::wait_pumping([&] { return win::get_window_rect(h).left == 950; }, PATIENCE));
  EXPECT_EQ(win::get_window_rect(h), (gdi::Rect{950, 430, 1070, 490}));
  EXPECT_EQ(native_rect(h), (gdi::Rect{950, 430, 1070, 490}));

  // The release ends the move; the pointer moves on over the window.
  XTestFakeButtonEvent(x, 1, False, CurrentTime);
  int step = 0;
  EXPECT_TRUE(win::wait_pumping(
      [&] {
        XTestFakeMotionEvent(x, -1, 990 + step++ % 2, 460, CurrentTime);
        XFlush(x);
        return win::get_key_state(win::VK_LBUTTON) >= 0;
      },
      PATIENCE));
  EXPECT_EQ(win::get_window_rect(h).left, 950);
}

// Keys arrive with the code of the key and the text it types. The events are given
// to the window directly: without a window manager, X keyboard focus is not dependable,
// and the window never takes it, so that other windows taking it do not matter here.
TEST_F(GtkBackendTest, KeysBecomeKeyAndCharacterMessages) {
  const Hwnd h = create(700, 320, 100, 60, {}, win::WS_EX_NOACTIVATE);
  ASSERT_TRUE(win::wait_pumping([&] { return mapped(h); }, PATIENCE));
  win::set_focus(h);

  struct Case {
    const char* name;
    KeySym key;
    guint state;
    int vk;
    win::Wparam typed;  // 0: no character
  };
  const Case cases[] = {
      {"letter", XK_a, 0, 'A', 'a'},
      {"shifted letter", XK_a, GDK_SHIFT_MASK, 'A', 'A'},
      {"shifted digit", XK_1, GDK_SHIFT_MASK, '1', '!'},
      {"shifted punctuation", XK_slash, GDK_SHIFT_MASK, 0xBF, '?'},
      {"control letter", XK_a, GDK_CONTROL_MASK, 'A', 0},
      {"return", XK_Return, 0, win::VK_RETURN, 0},
      {"escape", XK_Escape, 0, win::VK_ESCAPE, 0},
      {"function key", XK_F5, 0, win::VK_F1 + 4, 0},
      {"arrow", XK_Left, 0, win::VK_LEFT, 0},
      {"shift itself", XK_Shift_L, 0, win::VK_SHIFT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    send_key(h, c.key, c.state, GDK_KEY_PRESS);
    // A modifier's own release is made with it held.
    send_key(h, c.key, c.vk == win::VK_SHIFT ? c.state | GDK_SHIFT_MASK : c.state, GDK_KEY_RELEASE);
    win::pump_messages();
    std::vector<win::Msg> messages;
    std::vector<win::Wparam> params;
    for (const auto& m : logged({win::WM_KEYDOWN, win::WM_KEYUP, win::WM_CHAR, win::WM_SYSKEYDOWN, win::WM_SYSKEYUP,
                                 win::WM_SYSCHAR})) {
      messages.push_back(m.message);
      params.push_back(m.w);
    }
    if (c.typed) {
      EXPECT_EQ(messages, (std::vector<win::Msg>{win::WM_KEYDOWN, win::WM_CHAR, win::WM_KEYUP}));
      EXPECT_EQ(params, (std::vector<win::Wparam>{c.vk, c.typed, c.vk}));
    } else {
      EXPECT_EQ(messages, (std::vector<win::Msg>{win::WM_KEYDOWN, win::WM_KEYUP}));
      EXPECT_EQ(params, (std::vector<win::Wparam>{c.vk, c.vk}));
    }
  }
}

using KeyLog = std::vector<std::pair<win::Msg, win::Wparam>>;

// A modifier released where the window did not see it (another program had the
// focus, a grab took the release) does not stay down: losing the focus to another
// program releases every key, and a key or pointer event releases the modifiers its
// state says are up.
TEST_F(GtkBackendTest, ModifiersReleasedUnseenAreUpAgain) {
  // A window that never takes the X focus itself: only the events given here move it.
  const Hwnd h = create(1050, 700, 200, 80, {}, win::WS_EX_NOACTIVATE);
  ASSERT_TRUE(win::wait_pumping([&] { return mapped(h); }, PATIENCE));
  send(h, focus_event(gdk_window(h), true));
  win::pump_messages();
  ASSERT_EQ(win::get_focus(), h);
  const auto keys = [this] {
    return kinds_and_params(logged(
        {win::WM_KEYDOWN, win::WM_KEYUP, win::WM_CHAR, win::WM_SYSKEYDOWN, win::WM_SYSKEYUP, win::WM_SYSCHAR}));
  };

  // Alt and Shift are held when another program takes the focus.
  send_key(h, XK_Alt_L, 0, GDK_KEY_PRESS);
  send_key(h, XK_Shift_L, GDK_MOD1_MASK, GDK_KEY_PRESS);
  win::pump_messages();
  log_.clear();
  send(h, focus_event(gdk_window(h), false));
  ASSERT_TRUE(win::wait_pumping([] { return !win::get_active_window(); }, PATIENCE));
  EXPECT_EQ(keys(), (KeyLog{{win::WM_SYSKEYUP, win::VK_SHIFT}, {win::WM_SYSKEYUP, win::VK_MENU}}));
  EXPECT_GE(win::get_key_state(win::VK_MENU), 0);
  EXPECT_GE(win::get_key_state(win::VK_SHIFT), 0);

  // Back in the window, a plain key is a plain key.
  send(h, focus_event(gdk_window(h), true));
  win::pump_messages();
  log_.clear();
  send_key(h, XK_a, 0, GDK_KEY_PRESS);
  send_key(h, XK_a, 0, GDK_KEY_RELEASE);
  win::pump_messages();
  EXPECT_EQ(keys(), (KeyLog{{win::WM_KEYDOWN, 'A'}, {win::WM_CHAR, 'a'}, {win::WM_KEYUP, 'A'}}));

  // A modifier is pressed, then an event comes that says it is still held, or not.
  struct Case {
    const char* name;
    KeySym modifier;
    int vk;
    guint mask;
    GdkEventType event;
    win::Msg message;   // the pointer event's message
    win::Wparam flag;   // the MK_* flag the modifier gives it
  };
  const Case cases[] = {
      {"Alt, then a key", XK_Alt_L, win::VK_MENU, GDK_MOD1_MASK, GDK_KEY_PRESS, 0, 0},
      {"Shift, then a press", XK_Shift_L, win::VK_SHIFT, GDK_SHIFT_MASK, GDK_BUTTON_PRESS, win::WM_LBUTTONDOWN,
       win::MK_SHIFT},
      {"Control, then a move", XK_Control_L, win::VK_CONTROL, GDK_CONTROL_MASK, GDK_MOTION_NOTIFY, win::WM_MOUSEMOVE,
       win::MK_CONTROL},
      {"Shift, then an entry", XK_Shift_L, win::VK_SHIFT, GDK_SHIFT_MASK, GDK_ENTER_NOTIFY, win::WM_MOUSEMOVE,
       win::MK_SHIFT},
      {"Control, then a wheel turn", XK_Control_L, win::VK_CONTROL, GDK_CONTROL_MASK, GDK_SCROLL, win::WM_MOUSEWHEEL,
       win::MK_CONTROL},
  };
  int round = 0;
  for (const Case& c : cases) {
    for (const bool held : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (held ? ", still held" : ", released unseen"));
      const int x = 20 + 50 * (round++ % 3);  // presses far apart make no double click
      const guint state = held ? c.mask : 0;
      send_key(h, c.modifier, 0, GDK_KEY_PRESS);
      win::pump_messages();
      log_.clear();
      if (c.event == GDK_KEY_PRESS)
        send_key(h, XK_a, state, GDK_KEY_PRESS);
      else
        send(h, pointer_event(gdk_window(h), c.event, x, 40, state));
      win::pump_messages();

      EXPECT_EQ(win::get_key_state(c.vk) < 0, held);
      if (c.event == GDK_KEY_PRESS) {
        const KeyLog expected =
            held ? KeyLog{{win::WM_SYSKEYDOWN, 'A'}, {win::WM_SYSCHAR, 'a'}}
                 : KeyLog{{win::WM_SYSKEYUP, win::VK_MENU}, {win::WM_KEYDOWN, 'A'}, {win::WM_CHAR, 'a'}};
        EXPECT_EQ(keys(), expected);
      } else {
        const std::vector<Logged> got = logged({c.message});
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ((got[0].w & c.flag) != 0, held);
      }

      // Everything goes up again.
      if (c.event == GDK_KEY_PRESS) send_key(h, XK_a, state, GDK_KEY_RELEASE);
      if (c.event == GDK_BUTTON_PRESS)
        send(h, pointer_event(gdk_window(h), GDK_BUTTON_RELEASE, x, 40, state | GDK_BUTTON1_MASK));
      send_key(h, c.modifier, c.mask, GDK_KEY_RELEASE);
      win::pump_messages();
      ASSERT_GE(win::get_key_state(c.vk), 0);
      ASSERT_GE(win::get_key_state(win::VK_LBUTTON), 0);
    }
  }
}

// The X focus moves from one of our windows to another as a focus-out and a
// focus-in; each window's WM_ACTIVATE names the other one (a popup menu tells from it
// whether the focus stayed in the program). Focus going to another program names
// no window.
TEST_F(GtkBackendTest, FocusMovingBetweenOurWindowsNamesTheOtherWindow) {
  // Windows that never take the X focus themselves: only the events given here move it.
  const Hwnd a = create(1050, 610, 80, 60, {}, win::WS_EX_NOACTIVATE);
  const Hwnd b = create(1170, 610, 80, 60, {}, win::WS_EX_NOACTIVATE);
  ASSERT_TRUE(win::wait_pumping([&] { return mapped(a) && mapped(b); }, PATIENCE));
  send(a, focus_event(gdk_window(a), true));
  win::pump_messages();
  ASSERT_EQ(win::get_active_window(), a);
  activations_.clear();

  send(a, focus_event(gdk_window(a), false));
  send(b, focus_event(gdk_window(b), true));
  win::pump_messages();
  EXPECT_EQ(activations_, (std::vector<Activation>{{a, win::WA_INACTIVE, b}, {b, win::WA_ACTIVE, a}}));
  EXPECT_EQ(win::get_active_window(), b);
  EXPECT_EQ(win::get_focus(), b);

  activations_.clear();
  send(b, focus_event(gdk_window(b), false));
  EXPECT_TRUE(win::wait_pumping([] { return !win::get_active_window(); }, PATIENCE));
  EXPECT_EQ(activations_, (std::vector<Activation>{{b, win::WA_INACTIVE, Hwnd{}}}));
  EXPECT_EQ(win::get_focus(), Hwnd{});
}

// A resize drag tells the window manager the sizes the window accepts; they do not
// hold the sizes the program gives the window afterwards.
TEST_F(GtkBackendTest, ResizeDragLimitsDoNotHoldTheProgramsSizes) {
  const Hwnd h = create(1000, 120, 200, 150);
  win::set_window_proc(h, [base = win::get_window_proc(h)](Hwnd w, win::Msg m, win::Wparam wp, win::Lparam l) {
    if (m == win::WM_GETMINMAXINFO) {
      reinterpret_cast<win::MinMaxInfo*>(l)->min_track_size = {200, 150};
      return win::Lresult{0};
    }
    if (m == win::WM_LBUTTONDOWN) return win::def_window_proc(w, win::WM_NCLBUTTONDOWN, win::HTBOTTOMRIGHT, l);
    return base(w, m, wp, l);
  });
  ASSERT_TRUE(win::wait_pumping([&] { return mapped(h) && native_rect(h) == win::get_window_rect(h); }, PATIENCE));

  {
    ServerGrab grab;
    Display* x = grab.display();
    ASSERT_TRUE(press_and_drag(x, {1190, 260}, {1230, 290}));
    const gdi::Rect dragged{1000, 120, 1240, 300};
    ASSERT_TRUE(win::wait_pumping([&] { return win::get_window_rect(h) == dragged; }, PATIENCE))
        << "the drag never resized the window";
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    int step = 0;
    ASSERT_TRUE(win::wait_pumping(
        [&] {
          XTestFakeMotionEvent(x, -1, 1200 + step++ % 2, 280, CurrentTime);
          XFlush(x);
          return win::get_key_state(win::VK_LBUTTON) >= 0;
        },
        PATIENCE));
    EXPECT_EQ(native_rect(h), dragged);
  }

  win::move_window(h, 1000, 120, 100, 80);
  const gdi::Rect small{1000, 120, 1100, 200};
  EXPECT_TRUE(win::wait_pumping([&] { return native_rect(h) == small; }, PATIENCE))
      << "the X window stayed " << native_rect(h).width() << " x " << native_rect(h).height();
  win::pump_messages();
  EXPECT_EQ(win::get_window_rect(h), small);
}

// An X window is at least 1 x 1. The server's answer to an empty size settles the
// request, so the window keeps its empty size, and a move the window system makes
// next reaches the window with its report.
TEST_F(GtkBackendTest, EmptySizeIsSettledByTheServersAnswer) {
  const Hwnd h = create(1000, 320, 120, 60);
  ASSERT_TRUE(win::wait_pumping([&] { return mapped(h) && native_rect(h) == win::get_window_rect(h); }, PATIENCE));
  // Each geometry the X server reported, and the window's rectangle right after the
  // backend handled the report.
  struct Seen {
    Hwnd hwnd;
    std::vector<std::pair<gdi::Rect, gdi::Rect>> reports;
  } seen{h, {}};
  GtkWidget* widget = gtk_->native_window(h);
  const gulong probe = g_signal_connect(
      widget, "configure-event", G_CALLBACK(+[](GtkWidget*, GdkEventConfigure* e, gpointer data) -> gboolean {
        auto* s = static_cast<Seen*>(data);
        s->reports.push_back({{e->x, e->y, e->x + e->width, e->y + e->height}, win::get_window_rect(s->hwnd)});
        return FALSE;
      }),
      &seen);
  auto reported = [&](const gdi::Rect& r) {
    return std::find_if(seen.reports.begin(), seen.reports.end(), [&](const auto& p) { return p.first == r; });
  };

  win::move_window(h, 1000, 320, 0, 0);
  const gdi::Rect empty{1000, 320, 1000, 320};
  ASSERT_TRUE(win::wait_pumping([&] { return reported({1000, 320, 1001, 321}) != seen.reports.end(); }, PATIENCE));
  EXPECT_EQ(win::get_window_rect(h), empty);

  // As a window manager would.
  Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  XMoveWindow(x, GDK_WINDOW_XID(gdk_window(h)), 1010, 330);
  XFlush(x);
  const gdi::Rect moved{1010, 330, 1011, 331};
  ASSERT_TRUE(win::wait_pumping([&] { return reported(moved) != seen.reports.end(); }, PATIENCE));
  EXPECT_EQ(reported(moved)->second, moved);
  g_signal_handler_disconnect(widget, probe);
}

// GTK takes only valid UTF-8 titles: each ill-formed piece of the window's text
// becomes one U+FFFD.
TEST_F(GtkBackendTest, NativeTitlesAreRepairedText) {
  const Hwnd h = win::create_window(0, "GtkBackendTest", "", win::WS_POPUP, 0, 0, 10, 10);
  GtkWindow* native = GTK_WINDOW(gtk_->native_window(h));
  const struct {
    const char* name;
    std::string text;
    std::string title;
  } cases[] = {
      {"valid text", "\xE6\x92\xAD\xE6\x94\xBE list", "\xE6\x92\xAD\xE6\x94\xBE list"},
      {"stray byte", "ab\xFF" "cd", "ab\xEF\xBF\xBD" "cd"},
      {"character cut off by the end", "x\xE4\xB8", "x\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(win::set_window_text(h, c.text));
    EXPECT_EQ(std::string(gtk_window_get_title(native)), c.title);
  }
}

// The native window shows the window's icon in straight (not premultiplied) colour,
// and loses it when the window's icon is removed.
TEST_F(GtkBackendTest, IconsReachTheNativeWindowInStraightColour) {
  const gdi::BitmapPtr picture = gdi::create_dib_section(2, 1);
  auto* row = reinterpret_cast<std::uint32_t*>(picture->bits());
  row[0] = 0x80400000;  // red at half alpha, premultiplied
  row[1] = 0x00000000;
  picture->mark_dirty();
  const win::Icon icon = picture;
  const Hwnd h = win::create_window(0, "GtkBackendTest", "", win::WS_POPUP, 0, 0, 10, 10);
  GtkWindow* native = GTK_WINDOW(gtk_->native_window(h));
  EXPECT_EQ(gtk_window_get_icon(native), nullptr);

  win::send_message(h, win::WM_SETICON, win::ICON_BIG, win::icon_id(icon));
  GdkPixbuf* shown = gtk_window_get_icon(native);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(gdk_pixbuf_get_width(shown), 2);
  ASSERT_EQ(gdk_pixbuf_get_height(shown), 1);
  ASSERT_TRUE(gdk_pixbuf_get_has_alpha(shown));
  const guchar* rgba = gdk_pixbuf_get_pixels(shown);
  EXPECT_EQ(std::vector<int>(rgba, rgba + 8), (std::vector<int>{0x80, 0, 0, 0x80, 0, 0, 0, 0}));

  win::send_message(h, win::WM_SETICON, win::ICON_BIG, 0);
  EXPECT_EQ(gtk_window_get_icon(native), nullptr);
}

// The program's own moves are not reported back to it as the X server confirms them;
// a move made by the window system itself reaches the window.
TEST_F(GtkBackendTest, WindowSystemMovesReachTheWindowWithoutEchoes) {
  const Hwnd h = create(100, 450, 150, 100);
  ASSERT_TRUE(win::wait_pumping([&] { return mapped(h) && native_rect(h) == win::get_window_rect(h); }, PATIENCE));
  log_.clear();

  win::move_window(h, 130, 470, 150, 100);
  win::move_window(h, 160, 480, 180, 120);
  win::move_window(h, 190, 490, 200, 130);
  const gdi::Rect final_rect{190, 490, 390, 620};
  ASSERT_TRUE(win::wait_pumping([&] { return native_rect(h) == final_rect; }, PATIENCE))
      << "the window never reached its place";
  win::pump_messages();
  EXPECT_EQ(win::get_window_rect(h), final_rect);
  const std::vector<Logged> own_changes = {
      {win::WM_MOVE, 0, win::make_lparam(130, 470)}, {win::WM_MOVE, 0, win::make_lparam(160, 480)},
      {win::WM_SIZE, win::SIZE_RESTORED, win::make_lparam(180, 120)}, {win::WM_MOVE, 0, win::make_lparam(190, 490)},
      {win::WM_SIZE, win::SIZE_RESTORED, win::make_lparam(200, 130)}};
  EXPECT_EQ(logged({win::WM_MOVE, win::WM_SIZE}), own_changes);

  // As a window manager would.
  log_.clear();
  Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  XMoveWindow(x, GDK_WINDOW_XID(gdk_window(h)), 300, 500);
  XFlush(x);
  EXPECT_TRUE(win::wait_pumping([&] { return win::get_window_rect(h).left == 300; }, PATIENCE));
  EXPECT_EQ(win::get_window_rect(h), (gdi::Rect{300, 500, 500, 630}));
  EXPECT_EQ(logged({win::WM_MOVE, win::WM_SIZE}),
            (std::vector<Logged>{{win::WM_MOVE, 0, win::make_lparam(300, 500)}}));
}

// Ends the UI thread's wait after a long time if nothing else did, and records that
// it had to: a wait that should have ended by itself shows as a failure, not a hang.
class Rescue {
 public:
  Rescue()
      : thread_([this](std::stop_token stop) {
          std::mutex mutex;
          std::unique_lock lock(mutex);
          std::condition_variable_any().wait_for(lock, stop, PATIENCE, [] { return false; });
          if (stop.stop_requested()) return;
          needed_ = true;
          g_main_context_wakeup(nullptr);
        }) {}
  bool needed() const { return needed_; }

 private:
  std::atomic<bool> needed_{false};
  std::jthread thread_;
};

// The UI thread sleeps in the display's wait: a timer falling due ends it, and so does
// a message posted by another thread.
TEST_F(GtkBackendTest, WaitsEndForTimersAndOtherThreads) {
  const Hwnd h = win::create_window(0, "GtkBackendTest", "", win::WS_POPUP, 0, 0, 10, 10);
  win::Message m;
  {
    Rescue rescue;
    win::set_timer(h, 1, 30);
    ASSERT_TRUE(win::get_message(m));
    EXPECT_EQ(m.message, win::WM_TIMER);
    EXPECT_FALSE(rescue.needed());
    win::kill_timer(h, 1);
  }
  {
    Rescue rescue;
    std::jthread worker([h] {
      std::this_thread::sleep_for(50ms);  // the UI thread is asleep by then
      win::post_message(h, win::WM_APP, 7, 0);
    });
    ASSERT_TRUE(win::get_message(m));
    EXPECT_EQ(m.message, win::WM_APP);
    EXPECT_FALSE(rescue.needed());
  }
}

}  // namespace

