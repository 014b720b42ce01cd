// Composition of a window's back buffer and its redraw queue.
#include "ui_core/composition.h"

#include "ui_core/frame.h"
#include "ui_fixture.h"

namespace zuvo_test {
namespace {

class Composition : public UiFixture {
 protected:
  std::uint32_t shows(int x, int y) const { return win::headless::pixel(hwnd, x, y); }
  std::vector<gdi::Rect>& presents() { return win::headless::backend().presents; }
  // A window without caption on the host, layered (fully opaque) or not.
  win::Hwnd open_plain_or_layered(ui::HostWindow& host, bool layered) {
    ui::AttachOptions options = with_caption(0);
    if (layered) options.layered_alpha = 255;
    return open_window(host, options);
  }
};

// Areas asked for while a drain runs are rendered by that drain in arrival order; a
// request put first goes before them.
TEST_F(Composition, RequestsDuringADrainAreRenderedInOrderWithFirstModeFirst) {
  ProbeControl& c = make_control(hwnd, {10, 10, 20, 20});
  c.disabled(true);  // so that composing it asks it about its look
  win::pump_messages();
  bool asked = false;
  c.actions[ui::UIM_QUERY_DISABLED_LOOK] = [&] {
    if (asked) return;
    asked = true;
    host.queue_redraw({100, 0, 10, 10}, ui::REDRAW_APPEND);
    host.queue_redraw({110, 0, 10, 10}, ui::REDRAW_APPEND);
    host.queue_redraw({120, 0, 10, 10}, ui::REDRAW_FIRST);
  };
  presents().clear();

  host.queue_redraw({10, 10, 20, 20}, ui::REDRAW_APPEND);

  EXPECT_EQ(presents(), (std::vector<gdi::Rect>{
                            {10, 10, 30, 30}, {120, 0, 130, 10}, {100, 0, 110, 10}, {110, 0, 120, 10}}));
  EXPECT_TRUE(host.redraw_queue.is_idle());
}

// A layered window shows its whole buffer once per drain; an ordinary one presents each
// area.
TEST_F(Composition, LayeredWindowPresentsOncePerDrain) {
  for (const bool layered : {false, true}) {
    SCOPED_TRACE(layered ? "layered" : "ordinary");
    ui::HostWindow other;
    const win::Hwnd h = open_plain_or_layered(other, layered);
    ProbeControl& c = make_control(h, {10, 10, 20, 20});
    c.disabled(true);
    win::pump_messages();
    bool asked = false;
    c.actions[ui::UIM_QUERY_DISABLED_LOOK] = [&] {
      if (asked) return;
      asked = true;
      other.queue_redraw({100, 0, 10, 10}, ui::REDRAW_APPEND);
      other.queue_redraw({110, 0, 10, 10}, ui::REDRAW_APPEND);
    };
    presents().clear();

    other.queue_redraw({10, 10, 20, 20}, ui::REDRAW_APPEND);

    EXPECT_EQ(presents().size(), layered ? 1u : 3u);
    c.destroy();
  }
}

// What was asked for while the window was busy (a show animation) is composed area by
// area once it is free, then put on the screen at once: one present, showing every area.
TEST_F(Composition, AreasAskedForWhileBusyArePresentedAtOnce) {
  for (const bool layered : {false, true}) {
    SCOPED_TRACE(layered ? "layered" : "ordinary");
    ui::HostWindow other;
    const win::Hwnd h = open_plain_or_layered(other, layered);
    ProbeControl& a = make_control(h, {10, 10, 20, 20}, "a");
    ProbeControl& b = make_control(h, {100, 50, 20, 20}, "b");
    win::pump_messages();
    other.set_busy(true);
    a.colour = 0xFF2040D0;
    b.colour = 0xFFD04020;
    for (ProbeControl* c : {&a, &b}) {
      c->repaint();
      c->invalidate();
    }
    win::pump_messages();
    presents().clear();

    other.set_busy(false);

    EXPECT_EQ(presents().size(), 1u);
    EXPECT_EQ(win::headless::pixel(h, 20, 20), a.colour);
    EXPECT_EQ(win::headless::pixel(h, 110, 60), b.colour);
    a.destroy();
    b.destroy();
  }
}

// A control that only touches the area is not composed; one that overlaps it is.
TEST_F(Composition, TouchingControlsStayOutOfTheArea) {
  ProbeControl& left = make_control(hwnd, {10, 10, 20, 20}, "left");
  ProbeControl& right = make_control(hwnd, {30, 10, 20, 20}, "right");
  right.disabled(true);
  win::pump_messages();
  right.received.clear();

  host.queue_redraw(left.current_rect(), ui::REDRAW_APPEND);
  EXPECT_EQ(right.count(ui::UIM_QUERY_DISABLED_LOOK), 0);

  host.queue_redraw({10, 10, 20.5f, 20}, ui::REDRAW_APPEND);
  EXPECT_EQ(right.count(ui::UIM_QUERY_DISABLED_LOOK), 1);
}

// A child reaching beyond its parent is cut at the parent's rectangle, and the parent's
// later siblings are not clipped by it.
TEST_F(Composition, ChildIsCutAtItsParentsRectangle) {
  ProbeControl& parent = make_control(hwnd, {20, 20, 40, 40}, "parent");
  auto child = std::make_unique<ProbeControl>("child", 0xFF20C020);
  ASSERT_EQ(child->create(&parent, {40, 40, 50, 50}, ui::TYPE_PLAIN_BUTTON, true), child.get());
  ProbeControl& sibling = make_control(hwnd, {70, 70, 20, 20}, "sibling");
  sibling.colour = 0xFF2020C0;
  sibling.repaint();

  // Both the full render and the composition of an area.
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "full render" : "area");
    if (full)
      host.render();
    else
      host.queue_redraw({0, 0, WIDTH, HEIGHT}, ui::REDRAW_APPEND);
    EXPECT_EQ(shows(50, 50), child->colour);
    EXPECT_EQ(shows(30, 30), parent.colour);
    EXPECT_NE(shows(65, 50), child->colour);
    EXPECT_NE(shows(50, 65), child->colour);
    EXPECT_EQ(shows(80, 80), sibling.colour);
  }
  child.reset();
}

// A control its own handler deletes in the middle of a composition is skipped; the
// controls after it are still composed.
TEST_F(Composition, ControlDeletedWhileComposedIsSkipped) {
  ProbeControl& doomed = make_control(hwnd, {10, 10, 20, 20}, "doomed");
  ProbeControl& after = make_control(hwnd, {20, 20, 20, 20}, "after");
  doomed.disabled(true);
  win::pump_messages();
  doomed.actions[ui::UIM_QUERY_DISABLED_LOOK] = [&] { controls.erase(controls.begin()); };
  after.colour = 0xFF2020C0;
  after.repaint();
  host.queue_redraw({0, 0, WIDTH, HEIGHT}, ui::REDRAW_APPEND);

  EXPECT_EQ(shows(30, 30), after.colour);
  EXPECT_EQ(host.first_control, &after);
}

// A handler that destroys the window in the middle of a composition ends it: nothing
// is drawn into or presented from the buffers the window let go.
TEST_F(Composition, WindowDestroyedWhileComposedEndsTheComposition) {
  struct Case {
    const char* name;
    win::Msg message;  // the handler that destroys the window
    bool full_render;
  };
  for (const Case& k : {Case{"disabled look, area", ui::UIM_QUERY_DISABLED_LOOK, false},
                        Case{"disabled look, full render", ui::UIM_QUERY_DISABLED_LOOK, true},
                        Case{"background changed, full render", ui::UIM_BACKGROUND_CHANGED, true}}) {
    SCOPED_TRACE(k.name);
    ui::HostWindow other;
    const win::Hwnd h = open_window(other);
    ProbeControl& parent = make_control(h, {10, 10, 60, 60}, "parent");
    auto child = std::make_unique<ProbeControl>("child");
    ASSERT_EQ(child->create(&parent, {20, 20, 20, 20}, ui::TYPE_PLAIN_BUTTON, true), child.get());
    child->disabled(true);
    win::pump_messages();
    child->actions[k.message] = [h] { win::destroy_window(h); };

    if (k.full_render)
      other.render();
    else
      other.queue_redraw({0, 0, WIDTH, HEIGHT}, ui::REDRAW_APPEND);

    EXPECT_FALSE(win::is_window(h));
    EXPECT_FALSE(other.back_graphics);
    EXPECT_EQ(other.first_control, nullptr);
  }
}

// A picture of every kind of pixel, premultiplied: transparent, opaque, translucent
// (one alpha for four pixels, or a new one at each) and the same translucent white
// throughout a stretch, in runs of nine that start anywhere in a group of four, so
// that some groups of four show only that pixel and some show it in part.
std::uint32_t patterned(int x, int y) {
  const std::uint32_t a = std::uint32_t(x * 31 + y * 17) % 256;
  const auto grey = [](std::uint32_t alpha, std::uint32_t shade) {
    const std::uint32_t c = shade * alpha / 255;
    return alpha << 24 | c << 16 | (c / 2) << 8 | c / 3;
  };
  switch ((x / 9 + y) % 5) {
    case 0: return 0;
    case 1: return 0xFF000000 | std::uint32_t(x * 5) << 16 | std::uint32_t(y * 3);
    case 2: return grey(std::uint32_t(y * 13) % 256, 200);
    case 3: return grey(a, 255 - a);
    default: return 0x96969696;
  }
}

void fill_with(gdip::Bitmap& bitmap, std::uint32_t (*pixel)(int, int)) {
  cairo_surface_t* s = bitmap.surface();
  cairo_surface_flush(s);
  for (int y = 0; y < bitmap.height(); ++y) {
    unsigned char* bytes = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    auto* row = reinterpret_cast<std::uint32_t*>(bytes);
    for (int x = 0; x < bitmap.width(); ++x) row[x] = pixel(x, y);
  }
  cairo_surface_mark_dirty(s);
}

// A control whose picture is mostly one pixel, and says so.
class PlainProbe : public ProbeControl {
 public:
  using ProbeControl::ProbeControl;
  std::optional<std::uint32_t> plain_pixel() const override { return 0x96969696; }
};

// Composing a control's area gives the picture the full render draws, pixel for pixel,
// whatever lies under, over or in the control, its alpha, where it is, and the
// background, also after the area was composed before the change.
TEST_F(Composition, AnAreaComposesAsTheFullRenderDraws) {
  struct Case {
    const char* name;
    int alpha;
    ui::RectF below;  // a control under it (none when empty)
    ui::RectF above;  // one over it
    ui::RectF child;  // one of its own
    bool new_background;
    int moved;  // pixels the control moves right and down after the first composition
    int frame = ui::FRAME_ROUNDED;  // the window's frame
    bool layered = false;           // a layered window (fully opaque)
  };
  const Case cases[] = {
      {"alone", 255, {}, {}, {}, false, 0},
      {"faded", 128, {}, {}, {}, false, 0},
      {"over a larger control", 255, {5, 5, 120, 100}, {}, {}, false, 0},
      {"over part of a control", 255, {40, 40, 30, 30}, {}, {}, false, 0},
      {"under a control", 255, {}, {30, 30, 20, 70}, {}, false, 0},
      {"with a child", 255, {}, {}, {20, 30, 9, 9}, false, 0},
      {"on a new background", 255, {}, {}, {}, true, 0},
      {"moved", 255, {}, {}, {}, false, 3},
      {"partly off the window", 255, {}, {}, {}, false, -20, ui::FRAME_NONE},
      {"partly outside the frame's interior", 255, {}, {}, {}, false, -20},
      {"in a layered window", 255, {}, {}, {20, 30, 9, 9}, true, 0, ui::FRAME_ROUNDED, true},
  };
  const ui::RectF place{13, 17, 37, 61};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::HostWindow other;
    ui::AttachOptions options = with_caption(0);
    options.frame_option = c.frame;
    if (c.layered) options.layered_alpha = 255;
    const win::Hwnd h = open_window(other, options);
    std::unique_ptr<gdip::Bitmap> picture;
    ASSERT_EQ(gdip::create_bitmap_from_scan0(WIDTH, HEIGHT, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, picture),
              gdip::Status::Ok);
    fill_with(*picture,
              [](int x, int y) { return 0xFF000000 | std::uint32_t(x) << 16 | std::uint32_t(y) << 8 | 0x40; });
    other.render_picture(std::move(picture));
    std::vector<std::unique_ptr<ProbeControl>> made;
    const auto add = [&](std::unique_ptr<ProbeControl> control, ui::ParentRef parent,
                         const ui::RectF& r) -> ProbeControl& {
      made.push_back(std::move(control));
      EXPECT_EQ(made.back()->create(parent, r, ui::TYPE_PLAIN_BUTTON, true), made.back().get());
      return *made.back();
    };
    if (c.below.width > 0) add(std::make_unique<ProbeControl>("", 0x80306090), h, c.below);
    ProbeControl& shown = add(std::make_unique<PlainProbe>("", 0), h, place);
    fill_with(*shown.bitmap(), patterned);
    other.queue_redraw(place, ui::REDRAW_APPEND);
    shown.alpha(c.alpha, false);
    if (c.above.width > 0) add(std::make_unique<ProbeControl>("", 0xA0C04020), h, c.above);
    if (c.child.width > 0) add(std::make_unique<ProbeControl>("", 0x9020C020), &shown, c.child);
    if (c.new_background) other.render({}, 0x203040);
    if (c.moved) shown.move(int(place.x) + c.moved, int(place.y) + c.moved, {}, {}, false);
    other.render();
    std::vector<std::uint32_t> full;
    for (int y = 0; y < HEIGHT; ++y)
      for (int x = 0; x < WIDTH; ++x) full.push_back(other.back_bitmap->pixel(x, y));

    // What the area held is overwritten, so that only what its composition writes counts.
    const ui::RectF& at = shown.current_rect();
    gdi::fill_rect(*other.back_dc, {int(at.x), int(at.y), int(at.x + at.width), int(at.y + at.height)}, 0x123456);
    other.queue_redraw(at, ui::REDRAW_APPEND);

    int differing = 0;
    for (int y = 0; y < HEIGHT; ++y)
      for (int x = 0; x < WIDTH; ++x) differing += other.back_bitmap->pixel(x, y) != full[std::size_t(y * WIDTH + x)];
    EXPECT_EQ(differing, 0);
    made.clear();
  }
}

TEST_F(Composition, ScratchGrowsToCoverEverySizeAndNeverShrinks) {
  ui::HostWindow other;
  other.ensure_scratch_dib(300, 600);
  other.ensure_scratch_dib(800, 200);
  ASSERT_TRUE(other.scratch_bitmap);
  EXPECT_EQ(other.scratch_bitmap->width(), 800);
  EXPECT_EQ(other.scratch_bitmap->height(), 600);
  // The attached window's scratch covers its client area.
  ASSERT_TRUE(host.scratch_bitmap);
  EXPECT_GE(host.scratch_bitmap->width(), WIDTH);
  EXPECT_GE(host.scratch_bitmap->height(), HEIGHT);
}

// The full render tells every visible control, children included, of the new
// background, and draws what they painted in answer.
TEST_F(Composition, FullRenderNotifiesEveryVisibleControlThenDrawsIt) {
  ProbeControl& parent = make_control(hwnd, {20, 20, 40, 40}, "parent");
  auto child = std::make_unique<ProbeControl>("child", 0xFF20C020);
  ASSERT_EQ(child->create(&parent, {30, 30, 10, 10}, ui::TYPE_PLAIN_BUTTON, true), child.get());
  ProbeControl& hidden = make_control(hwnd, {100, 20, 20, 20}, "hidden");
  hidden.visible(false);
  child->actions[ui::UIM_BACKGROUND_CHANGED] = [&] {
    child->colour = 0xFF808000;
    child->repaint();
  };
  child->received.clear();

  host.render();

  EXPECT_EQ(parent.count(ui::UIM_BACKGROUND_CHANGED), 1);
  EXPECT_EQ(child->count(ui::UIM_BACKGROUND_CHANGED), 1);
  EXPECT_EQ(hidden.count(ui::UIM_BACKGROUND_CHANGED), 0);
  EXPECT_EQ(shows(35, 35), 0xFF808000u);
  child.reset();
}

}  // namespace
}  // namespace zuvo_test
