// Window procedures and subclassing, the default procedure, properties, and what a
// window shows.
#include "platform/win/headless.h"
#include "platform/win/win.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace win {
namespace {

struct Seen {
  Hwnd hwnd;
  Msg message;
  Wparam w;
  Lparam l;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::start();
    register_class({"zuvo.test.window", [this](Hwnd h, Msg m, Wparam w, Lparam l) {
                      seen.push_back({h, m, w, l});
                      return def_window_proc(h, m, w, l);
                    }});
  }
  void TearDown() override { shutdown(); }

  Hwnd make(int x = 100, int y = 50, int width = 200, int height = 120, Hwnd owner = {}, std::uint32_t ex_style = 0) {
    return create_window(ex_style, "zuvo.test.window", "", WS_POPUP | WS_VISIBLE, x, y, width, height, owner);
  }

  // Subclasses the window with a procedure that gets the one it replaced; returns that one.
  // The procedure may outlive the test body (until shutdown), so it owns what it uses.
  using Layer = std::function<Lresult(const WindowProc& previous, Hwnd, Msg, Wparam, Lparam)>;
  static WindowProc subclass(Hwnd hwnd, Layer layer) {
    auto previous = std::make_shared<WindowProc>();
    *previous = set_window_proc(hwnd, [previous, layer](Hwnd h, Msg m, Wparam w, Lparam l) {
      return layer(*previous, h, m, w, l);
    });
    return *previous;
  }

  std::vector<Seen> seen_by(Hwnd hwnd, Msg message) const {
    std::vector<Seen> out;
    for (const Seen& s : seen)
      if (s.hwnd == hwnd && s.message == message) out.push_back(s);
    return out;
  }

  std::vector<Seen> seen;
};

TEST_F(WindowTest, SubclassProceduresChainAndMayRemoveThemselves) {
  const Hwnd h = make();
  constexpr Msg HANDLED = WM_USER + 1, PASSED_ON = WM_USER + 2;
  const WindowProc class_proc = get_window_proc(h);

  // First layer answers one message itself and passes the others down.
  auto first_calls = std::make_shared<int>(0);
  auto below_first = std::make_shared<WindowProc>();
  *below_first = set_window_proc(h, [below_first, first_calls](Hwnd hw, Msg m, Wparam w, Lparam l) -> Lresult {
    ++*first_calls;
    return m == HANDLED ? 42 : call_window_proc(*below_first, hw, m, w, l);
  });
  ASSERT_TRUE(*below_first);
  EXPECT_EQ(below_first->target_type(), class_proc.target_type());

  // Second layer removes itself while handling a message, then still uses its own state.
  auto label = std::make_shared<std::string>("second layer");
  subclass(h, [label](const WindowProc& previous, Hwnd hw, Msg m, Wparam w, Lparam l) -> Lresult {
    if (m != PASSED_ON) return call_window_proc(previous, hw, m, w, l);
    const WindowProc below = previous;
    set_window_proc(hw, below);
    return call_window_proc(below, hw, m, w, l) + static_cast<Lresult>(label->size());
  });
  label.reset();  // the procedure alone keeps it

  EXPECT_EQ(send_message(h, HANDLED, 0, 0), 42);
  EXPECT_TRUE(seen_by(h, HANDLED).empty());

  EXPECT_EQ(send_message(h, PASSED_ON, 7, 8), static_cast<Lresult>(std::string("second layer").size()));
  ASSERT_EQ(seen_by(h, PASSED_ON).size(), 1u);
  EXPECT_EQ(seen_by(h, PASSED_ON)[0].w, 7);
  EXPECT_EQ(*first_calls, 2);

  // The second layer is gone: the first answers directly again.
  EXPECT_EQ(get_window_proc(h)(h, HANDLED, 0, 0), 42);
  EXPECT_EQ(*first_calls, 3);
}

TEST_F(WindowTest, EmptyPreviousProcedureMeansTheDefault) {
  ASSERT_TRUE(register_class({"zuvo.test.bare", {}}));
  const Hwnd h = create_window(0, "zuvo.test.bare", "old", WS_POPUP, 0, 0, 10, 10);
  ASSERT_TRUE(h);
  const WindowProc previous = subclass(h, [](const WindowProc& below, Hwnd hw, Msg m, Wparam w, Lparam l) {
    return call_window_proc(below, hw, m, w, l);
  });
  EXPECT_FALSE(previous);

  EXPECT_TRUE(set_window_text(h, "new"));
  EXPECT_EQ(get_window_text(h), "new");
}

TEST_F(WindowTest, CloseDestroysOwnedWindowsFirstThenTheWindow) {
  const Hwnd owner = make();
  const Hwnd owned = make(0, 0, 50, 50, owner);
  seen.clear();

  EXPECT_EQ(send_message(owner, WM_CLOSE, 0, 0), 0);

  std::vector<std::pair<Hwnd, Msg>> order;
  for (const Seen& s : seen)
    if (s.message == WM_DESTROY || s.message == WM_NCDESTROY) order.push_back({s.hwnd, s.message});
  const std::vector<std::pair<Hwnd, Msg>> expected{
      {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {owner, WM_DESTROY}, {owner, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(is_window(owner));
  EXPECT_FALSE(is_window(owned));
  EXPECT_FALSE(destroy_window(owner));
}

TEST_F(WindowTest, ProcedureThatKeepsCloseKeepsTheWindow) {
  const Hwnd h = make();
  subclass(h, [](const WindowProc& previous, Hwnd hw, Msg m, Wparam w, Lparam l) -> Lresult {
    return m == WM_CLOSE ? 0 : call_window_proc(previous, hw, m, w, l);
  });
  input::close_requested(h);  // the close button of the window system
  pump_messages();
  send_message(h, WM_CLOSE, 0, 0);
  EXPECT_TRUE(is_window(h));
}

TEST_F(WindowTest, TextGoesThroughSetTextAndCutsOnWholeCharacters) {
  const Hwnd h = make();
  ASSERT_TRUE(set_window_text(h, "歌词 A"));
  ASSERT_EQ(seen_by(h, WM_SETTEXT).size(), 1u);
  EXPECT_EQ(get_window_text(h), "歌词 A");
  EXPECT_EQ(send_message(h, WM_GETTEXTLENGTH, 0, 0), 8);

  char buffer[16];
  // Room for 4 bytes: "歌" is 3 bytes and the next character does not fit whole.
  EXPECT_EQ(send_message(h, WM_GETTEXT, 5, reinterpret_cast<Lparam>(buffer)), 3);
  EXPECT_STREQ(buffer, "歌");
  EXPECT_EQ(send_message(h, WM_GETTEXT, sizeof buffer, reinterpret_cast<Lparam>(buffer)), 8);
  EXPECT_STREQ(buffer, "歌词 A");
}

struct MaximizeCase {
  const char* name;
  bool procedure_limits;  // the procedure answers WM_GETMINMAXINFO with its own rectangle
  gdi::Rect maximized;
  friend std::ostream& operator<<(std::ostream& os, const MaximizeCase& c) { return os << c.name; }
};

class Maximize : public WindowTest, public ::testing::WithParamInterface<MaximizeCase> {};

TEST_P(Maximize, UsesTheMinMaxAnswerAndRestoresTheOldRectangle) {
  const MaximizeCase c = GetParam();
  const Hwnd h = make(0, 0, 10, 10);
  move_window(h, 100, 50, 200, 120);  // the rectangle to come back to
  subclass(h, [c](const WindowProc& previous, Hwnd hw, Msg m, Wparam w, Lparam l) -> Lresult {
    const Lresult r = call_window_proc(previous, hw, m, w, l);
    if (m == WM_GETMINMAXINFO && c.procedure_limits) {
      auto* info = reinterpret_cast<MinMaxInfo*>(l);
      info->max_position = {c.maximized.left, c.maximized.top};
      info->max_size = {c.maximized.width(), c.maximized.height()};
    }
    return r;
  });
  seen.clear();

  send_message(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);

  EXPECT_TRUE(is_zoomed(h));
  EXPECT_EQ(get_window_rect(h), c.maximized);
  auto sizes = seen_by(h, WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].w, SIZE_MAXIMIZED);
  EXPECT_EQ(get_x_lparam(sizes[0].l), c.maximized.width());
  EXPECT_EQ(get_y_lparam(sizes[0].l), c.maximized.height());
  EXPECT_EQ(presented_bitmap(h)->width(), c.maximized.width());

  seen.clear();
  send_message(h, WM_SYSCOMMAND, SC_RESTORE, 0);

  EXPECT_FALSE(is_zoomed(h));
  EXPECT_EQ(get_window_rect(h), (gdi::Rect{100, 50, 300, 170}));
  sizes = seen_by(h, WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].w, SIZE_RESTORED);
  EXPECT_EQ(get_x_lparam(sizes[0].l), 200);
}

INSTANTIATE_TEST_SUITE_P(MinMax, Maximize,
                         ::testing::Values(MaximizeCase{"WorkArea", false, {0, 0, 1280, 800}},
                                           MaximizeCase{"ProcedureRectangle", true, {40, 30, 940, 630}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, NonClientPressStartsTheWindowSystemsDrag) {
  const Hwnd h = make();
  // The usual frameless-window idiom: a press in the client area becomes a caption press.
  subclass(h, [](const WindowProc& previous, Hwnd hw, Msg m, Wparam w, Lparam l) -> Lresult {
    if (m == WM_LBUTTONDOWN) {
      release_capture();
      return send_message(hw, WM_NCLBUTTONDOWN, HTCAPTION, 0);
    }
    return call_window_proc(previous, hw, m, w, l);
  });
  HeadlessBackend& display = headless::backend();

  headless::press(h, 10, 10);
  ASSERT_EQ(display.drags, std::vector<Hwnd>{h});

  send_message(h, WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, 0);
  send_message(h, WM_NCLBUTTONDOWN, HTCLIENT, 0);
  EXPECT_EQ(display.drags.size(), 1u);
  EXPECT_EQ(display.resizes, (std::vector<std::pair<Hwnd, int>>{{h, static_cast<int>(HTBOTTOMRIGHT)}}));
}

TEST_F(WindowTest, PropertiesBelongToTheirWindow) {
  const Hwnd a = make(), b = make();
  EXPECT_TRUE(set_prop(a, "skin", 11));
  EXPECT_TRUE(set_prop(a, "skin", 12));  // replaces
  EXPECT_TRUE(set_prop(b, "skin", 21));

  EXPECT_EQ(get_prop(a, "skin"), 12);
  EXPECT_EQ(get_prop(b, "skin"), 21);
  EXPECT_EQ(get_prop(a, "missing"), 0);
  EXPECT_EQ(remove_prop(a, "skin"), 12);
  EXPECT_EQ(get_prop(a, "skin"), 0);
  EXPECT_EQ(remove_prop(a, "skin"), 0);

  destroy_window(b);
  EXPECT_FALSE(set_prop(b, "skin", 1));
  EXPECT_EQ(get_prop(b, "skin"), 0);
  EXPECT_EQ(remove_prop(b, "skin"), 0);
  EXPECT_EQ(get_prop(make(), "skin"), 0);  // a new window starts without them
}

TEST_F(WindowTest, DrawingOnTheWindowDcIsShownAndReported) {
  const Hwnd h = make(100, 50, 20, 10);
  HeadlessBackend& display = headless::backend();
  display.presents.clear();

  gdi::DcPtr dc = get_dc(h);
  ASSERT_TRUE(dc);
  gdi::fill_rect(*dc, {2, 3, 6, 5}, 0x0000FF00);          // COLORREF green
  gdi::fill_rect(*dc, {15, -4, 40, 2}, 0x000000FF);       // red, partly outside

  EXPECT_EQ(headless::pixel(h, 2, 3), 0xFF00FF00u);
  EXPECT_EQ(headless::pixel(h, 5, 4), 0xFF00FF00u);
  EXPECT_EQ(headless::pixel(h, 6, 4), 0u);
  EXPECT_EQ(headless::pixel(h, 19, 1), 0xFFFF0000u);
  EXPECT_EQ(display.presents, (std::vector<gdi::Rect>{{2, 3, 6, 5}, {15, 0, 20, 2}}));

  // A DC kept past its window draws nothing and reports nothing.
  destroy_window(h);
  display.presents.clear();
  gdi::fill_rect(*dc, {0, 0, 4, 4}, 0);
  EXPECT_TRUE(display.presents.empty());
  EXPECT_FALSE(get_dc(h));
}

TEST_F(WindowTest, LayeredUpdateOnlyForLayeredWindows) {
  const Hwnd plain = make(0, 0, 4, 4);
  const Hwnd layered = make(10, 0, 4, 4, {}, WS_EX_LAYERED);
  gdi::Dc picture;
  picture.select_object(gdi::create_dib_section(8, 8));
  gdi::fill_rect(picture, {0, 0, 8, 8}, 0x00FF0000);  // blue
  {
    // A half-transparent pixel (premultiplied) must arrive unchanged.
    cairo_t* cr = cairo_create(picture.surface());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 1, 0, 0, 0.5);
    cairo_rectangle(cr, 1, 1, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
  }
  const std::uint32_t half_red = picture.selected()->pixel(1, 1);
  HeadlessBackend& display = headless::backend();
  display.presents.clear();

  EXPECT_FALSE(update_layered_window(plain, picture, {4, 4}));
  EXPECT_EQ(headless::pixel(plain, 0, 0), 0u);
  EXPECT_TRUE(display.presents.empty());

  EXPECT_TRUE(update_layered_window(layered, picture, {8, 8}));  // larger than the window
  EXPECT_TRUE(is_layered_shown(layered));
  EXPECT_EQ(headless::pixel(layered, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(headless::pixel(layered, 1, 1), half_red);
  EXPECT_EQ(headless::pixel(layered, 3, 3), 0xFF0000FFu);
  EXPECT_EQ(display.presents, (std::vector<gdi::Rect>{{0, 0, 4, 4}}));

  gdi::fill_rect(*get_dc(layered), {0, 0, 1, 1}, 0);
  EXPECT_FALSE(is_layered_shown(layered));
}

// A layered window takes from each new picture only the pixels that differ from what it
// shows, and presents only their bounding box (empty when none differs); it still shows
// the picture exactly.
TEST_F(WindowTest, LayeredUpdatesPresentOnlyWhatChanged) {
  constexpr int W = 8, H = 6;
  const Hwnd layered = make(0, 0, W, H, {}, WS_EX_LAYERED);
  gdi::Dc picture;
  picture.select_object(gdi::create_dib_section(W, H));
  gdi::fill_rect(picture, {0, 0, W, H}, 0x00336699);
  HeadlessBackend& display = headless::backend();
  ASSERT_TRUE(update_layered_window(layered, picture, {W, H}));

  struct Change {
    const char* name;
    std::vector<gdi::Rect> painted;  // each filled with the next colour
    std::vector<gdi::Rect> presented;
  };
  const Change changes[] = {
      {"nothing", {}, {{}}},  // presented with nothing to redraw
      {"the top-left pixel", {{0, 0, 1, 1}}, {{0, 0, 1, 1}}},
      {"the bottom-right pixel", {{W - 1, H - 1, W, H}}, {{W - 1, H - 1, W, H}}},
      {"two pixels far apart", {{1, 4, 2, 5}, {6, 2, 7, 3}}, {{1, 2, 7, 5}}},
      {"the outermost pixels in rows between unchanged ones",
       {{3, 0, 4, 1}, {0, 2, 1, 3}, {W - 1, 4, W, 5}, {3, H - 1, 4, H}},
       {{0, 0, W, H}}},
      {"a column at the right edge", {{W - 1, 0, W, H}}, {{W - 1, 0, W, H}}},
      {"everything", {{0, 0, W, H}}, {{0, 0, W, H}}},
  };
  std::uint32_t colour = 0x00000010;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    for (const gdi::Rect& r : c.painted) gdi::fill_rect(picture, r, colour += 0x00102030);
    display.presents.clear();
    ASSERT_TRUE(update_layered_window(layered, picture, {W, H}));
    EXPECT_EQ(display.presents, c.presented);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) ASSERT_EQ(headless::pixel(layered, x, y), picture.selected()->pixel(x, y)) << x << "," << y;
  }

  // Once something else drew on the window, and once it stopped and became layered again,
  // the next picture is presented whole.
  gdi::fill_rect(*get_dc(layered), {0, 0, 1, 1}, 0);
  display.presents.clear();
  ASSERT_TRUE(update_layered_window(layered, picture, {W, H}));
  EXPECT_EQ(display.presents, (std::vector<gdi::Rect>{{0, 0, W, H}}));
  set_window_long(layered, GWL_EXSTYLE, 0);
  set_window_long(layered, GWL_EXSTYLE, WS_EX_LAYERED);
  display.presents.clear();
  ASSERT_TRUE(update_layered_window(layered, picture, {W, H}));
  EXPECT_EQ(display.presents, (std::vector<gdi::Rect>{{0, 0, W, H}}));
}

// Topmost windows stay above the others however those are raised; leaving the band
// puts a window at the top of the others.
TEST_F(WindowTest, TopmostWindowsStayAboveTheOthers) {
  const Hwnd pinned = make(0, 0, 100, 100, {}, WS_EX_TOPMOST);
  const Hwnd plain = make(0, 0, 100, 100);
  EXPECT_EQ(window_from_point({50, 50}), pinned);
  set_window_pos(plain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(window_from_point({50, 50}), pinned);

  const Hwnd made_topmost = make(0, 0, 100, 100);
  ASSERT_TRUE(set_window_pos(made_topmost, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_EQ(window_from_point({50, 50}), made_topmost);
  EXPECT_TRUE(headless::backend().topmost_windows[made_topmost]);

  ASSERT_TRUE(set_window_pos(made_topmost, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_FALSE(get_window_long(made_topmost, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(headless::backend().topmost_windows[made_topmost]);
  EXPECT_EQ(window_from_point({50, 50}), pinned);
  destroy_window(pinned);
  EXPECT_EQ(window_from_point({50, 50}), made_topmost);
}

}  // namespace
}  // namespace win
