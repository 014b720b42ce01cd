// The paint bracket and transitions, checked by the pixels the window shows.
#include "ui_core/paint.h"

#include "ui_core/composition.h"
#include "support/pictures.h"
#include "ui_fixture.h"

#include <cstdlib>
#include <functional>

namespace zuvo_test {
namespace {

constexpr gdip::Argb RED = 0xFFFF0000;
constexpr gdip::Argb BLUE = 0xFF0000FF;
constexpr gdip::Argb GREEN = 0xFF00FF00;

// A control that paints itself one colour through begin_paint/end_paint, and ends its
// transitions as the framework's controls do (frames back to 0).
class PaintedControl : public ui::ControlBase {
 public:
  ~PaintedControl() override { destroy(); }

  win::Lresult handle_message(win::Msg message, win::Wparam, win::Lparam) override {
    received.push_back(message);
    switch (message) {
      case win::WM_PAINT:
        paint(colour);
        return 0;
      case ui::UIM_TRANSITION_END:
        transition_frames(0);
        return 0;
      case ui::UIM_QUERY_DISABLED_LOOK:
        return disabled_look_answer;
      case ui::UIM_DRAW_TRANSITION:
        if (on_draw_transition) {
          const std::function<void()> run = std::move(on_draw_transition);
          on_draw_transition = nullptr;
          run();
        }
        return draw_transition_answer;
      default:
        return -1;
    }
  }

  void paint(gdip::Argb c, std::optional<ui::RectF> area = {}, bool present = true) {
    ui::PaintContext context;
    if (!ui::begin_paint(*this, context, area, present)) return;
    gdip::SolidBrush brush(c);
    gdip::fill_rectangle(*context.graphics, brush, context.rect.x, context.rect.y, context.rect.width,
                         context.rect.height);
    ui::end_paint(*this, context);
  }

  int count(win::Msg message) const { return static_cast<int>(std::count(received.begin(), received.end(), message)); }

  gdip::Argb colour = RED;
  win::Lresult disabled_look_answer = -1;
  win::Lresult draw_transition_answer = -1;
  std::function<void()> on_draw_transition;  // run once, at the next frame
  std::vector<win::Msg> received;
};

// An opaque colour mixed from two others, b weighing alpha / 255.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, int alpha) {
  std::uint32_t out = 0xFF000000;
  for (const int shift : {16, 8, 0}) {
    const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= static_cast<std::uint32_t>((cb * alpha + ca * (255 - alpha)) / 255) << shift;
  }
  return out;
}

class Paint : public UiFixture {
 protected:
  PaintedControl& make_painted(ui::RectF rect) {
    painted.push_back(std::make_unique<PaintedControl>());
    PaintedControl& c = *painted.back();
    EXPECT_EQ(c.create(hwnd, rect, ui::TYPE_PLAIN_BUTTON, true), &c);
    return c;
  }
  std::uint32_t shows(int x, int y) const { return win::headless::pixel(hwnd, x, y); }
  // A point of the panel no test control covers.
  std::uint32_t background() const { return shows(WIDTH - 20, HEIGHT - 20); }

  std::vector<std::unique_ptr<PaintedControl>> painted;
};

// A present-painting shows at the control's place; only its rectangle is recomposed
// and put on screen.
TEST_F(Paint, PresentPaintingRecomposesOnlyTheControlsRectangle) {
  PaintedControl& c = make_painted({20, 30, 40, 20});
  EXPECT_EQ(shows(25, 35), RED);
  // A mark in the back buffer away from the control shows whether anything else is
  // composed again.
  gdi::fill_rect(*host.back_dc, {150, 100, 160, 110}, 0x00FF00FF);
  auto& presents = win::headless::backend().presents;
  presents.clear();

  c.paint(BLUE);

  EXPECT_EQ(shows(20, 30), BLUE);
  EXPECT_EQ(shows(59, 49), BLUE);
  EXPECT_EQ(shows(60, 49), background());
  EXPECT_EQ(host.back_dc->selected()->pixel(155, 105), 0xFFFF00FFu);
  ASSERT_EQ(presents.size(), 1u);
  EXPECT_EQ(presents[0], (gdi::Rect{20, 30, 60, 50}));
}

// Without the present flag the painter draws over the old image, and nothing reaches
// the screen until the area is composed again.
TEST_F(Paint, PartialPaintingKeepsTheOldPixelsAndWaitsForTheNextComposition) {
  PaintedControl& c = make_painted({20, 30, 40, 20});
  c.paint(BLUE, ui::RectF{0, 0, 10, 20}, false);

  EXPECT_EQ(shows(25, 35), RED);
  c.invalidate();
  win::pump_messages();
  EXPECT_EQ(shows(25, 35), BLUE);
  EXPECT_EQ(shows(35, 35), RED);
}

struct Suppressed {
  const char* name;
  bool redraw_enabled;
  bool visible;
};

void PrintTo(const Suppressed& s, std::ostream* os) { *os << s.name; }

class PaintSuppressed : public Paint, public ::testing::WithParamInterface<Suppressed> {};

TEST_P(PaintSuppressed, NeitherRecomposesNorStartsATransition) {
  PaintedControl& c = make_painted({20, 30, 40, 20});
  c.transition_frames(4, 50);
  if (!GetParam().redraw_enabled) c.disable_redraw();
  if (!GetParam().visible) c.visible(false);
  win::pump_messages();
  const std::uint32_t before = shows(25, 35);

  c.paint(BLUE);
  win::headless::advance(std::chrono::milliseconds(500));

  EXPECT_EQ(shows(25, 35), before);
  EXPECT_EQ(c.count(ui::UIM_TRANSITION_START), 0);
  EXPECT_FALSE(win::has_timer(hwnd, c.transition_timer_id()));
}

INSTANTIATE_TEST_SUITE_P(Paint, PaintSuppressed,
                         ::testing::Values(Suppressed{"RedrawDisabled", false, true},
                                           Suppressed{"Hidden", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Paint, BeginPaintRefusesAControlThatIsNotCreated) {
  PaintedControl c;
  ui::PaintContext context;
  EXPECT_FALSE(ui::begin_paint(c, context, {}, true));
  EXPECT_EQ(context.graphics, nullptr);
}

// A cross-fade of N = 4 frames: each tick blends the new image over the old one at
// 255 * f / 4, and the last frame is the plain new image.
TEST_F(Paint, CrossFadeBlendsFrameByFrameAndEndsOnTheNewImage) {
  PaintedControl& c = make_painted({20, 30, 40, 20});
  c.transition_frames(4, 50);
  c.colour = BLUE;
  c.repaint();

  EXPECT_EQ(shows(30, 40), RED) << "the old image stays until the first frame";
  EXPECT_EQ(c.count(ui::UIM_TRANSITION_START), 1);
  for (const int blend : {63, 127, 191}) {
    win::headless::advance(std::chrono::milliseconds(50));
    EXPECT_TRUE(near_colour(shows(30, 40), mix(RED, BLUE, blend), 3)) << "blend " << blend;
  }
  EXPECT_EQ(c.count(ui::UIM_TRANSITION_END), 0);
  win::headless::advance(std::chrono::milliseconds(50));

  EXPECT_EQ(shows(30, 40), BLUE);
  EXPECT_EQ(c.count(ui::UIM_DRAW_TRANSITION), 3);
  EXPECT_EQ(c.count(ui::UIM_TRANSITION_END), 1);
  EXPECT_FALSE(win::has_timer(hwnd, c.transition_timer_id()));
  EXPECT_EQ(c.previous_image(), nullptr);
  EXPECT_EQ(shows(19, 40), background()) << "nothing spills out of the rectangle";
}

// The cross-fade fades the old and new images by the control's own alpha too: the
// background shows through both.
TEST_F(Paint, CrossFadeKeepsTheControlsAlpha) {
  PaintedControl& c = make_painted({20, 30, 40, 20});
  c.alpha(128);
  win::pump_messages();
  const std::uint32_t faded_red = shows(30, 40);
  c.transition_frames(2, 50);
  c.colour = BLUE;
  c.repaint();
  win::headless::advance(std::chrono::milliseconds(50));

  // Frame 1 of 2 at alpha 128 blends at 64: mostly the faded red, a little faded blue.
  const std::uint32_t faded_blue = mix(background(), BLUE, 128);
  EXPECT_TRUE(near_colour(shows(30, 40), mix(faded_red, faded_blue, 64), 4));
  win::headless::advance(std::chrono::milliseconds(50));
  EXPECT_TRUE(near_colour(shows(30, 40), faded_blue, 3));
}

// The slides at frame 1 of 4 on a 40 x 32 control at (20, 30): steps of 10 px across
// and 8 px down; the new image enters from the side the old one leaves.
struct Slide {
  const char* name;
  int style;
  win::Point new_at;  // a point showing the new image at frame 1
  win::Point old_at;  // a point still showing the old image
};

void PrintTo(const Slide& s, std::ostream* os) { *os << s.name; }

class SlideTransition : public Paint, public ::testing::WithParamInterface<Slide> {};

TEST_P(SlideTransition, MovesTheOldImageOutAndTheNewOneIn) {
  PaintedControl& c = make_painted({20, 30, 40, 32});
  c.transition_frames(4, 40);
  c.transition_style(GetParam().style);
  c.colour = BLUE;
  c.repaint();
  win::headless::advance(std::chrono::milliseconds(40));

  EXPECT_EQ(shows(GetParam().new_at.x, GetParam().new_at.y), BLUE);
  EXPECT_EQ(shows(GetParam().old_at.x, GetParam().old_at.y), RED);
  // What slides out of the rectangle is cut at its edges.
  for (const win::Point outside : {win::Point{19, 45}, win::Point{60, 45}, win::Point{40, 29}, win::Point{40, 62}})
    EXPECT_EQ(shows(outside.x, outside.y), background()) << outside.x << ", " << outside.y;

  for (int i = 0; i < 3; ++i) win::headless::advance(std::chrono::milliseconds(40));
  EXPECT_EQ(shows(GetParam().old_at.x, GetParam().old_at.y), BLUE);
  EXPECT_EQ(c.count(ui::UIM_TRANSITION_END), 1);
}

INSTANTIATE_TEST_SUITE_P(Paint, SlideTransition,
                         ::testing::Values(Slide{"Down", ui::TRANSITION_SLIDE_DOWN, {40, 37}, {40, 39}},
                                           Slide{"Up", ui::TRANSITION_SLIDE_UP, {40, 54}, {40, 52}},
                                           Slide{"Right", ui::TRANSITION_SLIDE_RIGHT, {29, 45}, {31, 45}},
                                           Slide{"Left", ui::TRANSITION_SLIDE_LEFT, {50, 45}, {48, 45}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A repaint in the middle of a transition restarts it from what is shown: one timer
// at a time, one end.
TEST_F(Paint, RepaintDuringATransitionRestartsIt) {
  PaintedControl& c = make_painted({20, 30, 40, 20});
  c.transition_frames(4, 50);
  c.colour = BLUE;
  c.repaint();
  win::headless::advance(std::chrono::milliseconds(100));
  const std::uint32_t midway = shows(30, 40);

  c.colour = GREEN;
  c.repaint();
  EXPECT_TRUE(near_colour(shows(30, 40), BLUE, 3)) << "the blue being faded in is put on screen at once";
  EXPECT_NE(shows(30, 40), midway);
  EXPECT_EQ(c.count(ui::UIM_TRANSITION_START), 2);
  EXPECT_EQ(c.transition_frame(), 0);

  win::headless::advance(std::chrono::milliseconds(50));
  EXPECT_TRUE(near_colour(shows(30, 40), mix(BLUE, GREEN, 63), 3));
  for (int i = 0; i < 3; ++i) win::headless::advance(std::chrono::milliseconds(50));
  EXPECT_EQ(shows(30, 40), GREEN);
  EXPECT_EQ(c.count(ui::UIM_TRANSITION_END), 1);
}

// A control that draws its own transition frames is asked each frame, and the default
// blend stays out of the way.
TEST_F(Paint, ControlDrawingItsOwnTransitionFramesReplacesTheBlend) {
  PaintedControl& c = make_painted({20, 30, 40, 20});
  c.draw_transition_answer = 1;
  c.transition_frames(4, 50);
  c.colour = BLUE;
  c.repaint();
  win::headless::advance(std::chrono::milliseconds(50));

  // Nothing but the background was composed under the control this frame.
  EXPECT_EQ(shows(30, 40), background());
  EXPECT_EQ(c.count(ui::UIM_DRAW_TRANSITION), 1);
}

// A control that repaints while asked for a transition frame replaces both images the
// frame was to blend; the frame is blended from the new ones and the new transition
// ends on the new image.
TEST_F(Paint, RepaintWhileAskedForATransitionFrameBlendsTheNewImages) {
  PaintedControl& c = make_painted({20, 30, 40, 20});
  c.transition_frames(4, 50);
  c.colour = BLUE;
  c.repaint();
  c.on_draw_transition = [&c] {
    c.colour = GREEN;
    c.paint(GREEN);
  };

  win::headless::advance(std::chrono::milliseconds(50));
  EXPECT_EQ(c.count(ui::UIM_TRANSITION_START), 2);
  for (int i = 0; i < 4; ++i) win::headless::advance(std::chrono::milliseconds(50));
  EXPECT_EQ(shows(30, 40), GREEN);
  EXPECT_EQ(c.count(ui::UIM_TRANSITION_END), 1);
}

// Ticks that fall while the window is busy still count; the frames asked for then are
// composed once it is free.
TEST_F(Paint, TransitionTicksWhileBusyCountAndAreNotLost) {
  PaintedControl& c = make_painted({20, 30, 40, 20});
  c.transition_frames(4, 50);
  c.colour = BLUE;
  c.repaint();
  host.set_busy(true);
  for (int i = 0; i < 4; ++i) win::headless::advance(std::chrono::milliseconds(50));
  EXPECT_EQ(c.count(ui::UIM_TRANSITION_END), 1);
  EXPECT_EQ(shows(30, 40), RED);

  host.set_busy(false);
  EXPECT_EQ(shows(30, 40), BLUE);
}

struct DisabledLook {
  const char* name;
  win::Lresult answer;
  int alpha;
};

void PrintTo(const DisabledLook& d, std::ostream* os) { *os << d.name; }

class DisabledControl : public Paint, public ::testing::WithParamInterface<DisabledLook> {};

// A disabled control is composed at half its alpha unless it paints its own disabled look.
TEST_P(DisabledControl, IsFadedUnlessItDrawsItsOwnLook) {
  PaintedControl& c = make_painted({20, 30, 40, 20});
  c.disabled_look_answer = GetParam().answer;
  c.disabled(true);
  c.invalidate();
  win::pump_messages();

  EXPECT_TRUE(near_colour(shows(30, 40), mix(background(), RED, GetParam().alpha), 3));
}

INSTANTIATE_TEST_SUITE_P(Paint, DisabledControl,
                         ::testing::Values(DisabledLook{"PlainControl", -1, 127},
                                           DisabledLook{"OwnDisabledLook", 0, 255}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Paint, KeyboardCueIsTheControlTabFocused) {
  PaintedControl& a = make_painted({20, 30, 40, 20});
  EXPECT_EQ(ui::host_keyboard_focus(&host), nullptr);
  host.set_focus(&a, true);
  EXPECT_EQ(ui::host_keyboard_focus(&host), &a);
  EXPECT_EQ(ui::host_keyboard_focus(nullptr), nullptr);
}

}  // namespace
}  // namespace zuvo_test
