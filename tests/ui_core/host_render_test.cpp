// The full render of a framework window: background colour and picture in their
// layouts, the panel's frame and region, edge fading, the layered shadow, the
// background-paint event, and the fade-in of a new picture.
#include "ui_core/frame.h"
#include "ui_core/host_window.h"
#include "ui_core/image_helpers.h"

#include "support/pictures.h"
#include "ui_fixture.h"

#include <cstdlib>

namespace zuvo_test {
namespace {

constexpr std::uint32_t RED = 0xFFFF0000;
constexpr std::uint32_t GREEN = 0xFF00FF00;
constexpr std::uint32_t BLUE = 0xFF0000FF;

int channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// An opaque colour as a plain window's panel shows it: alpha 254, premultiplied.
std::uint32_t panel(std::uint32_t rgb) {
  std::uint32_t out = 254u << 24;
  for (const int shift : {16, 8, 0})
    out |= static_cast<std::uint32_t>((channel(rgb, shift) * 254 + 127) / 255) << shift;
  return out;
}

class HostRender : public UiFixture {
 protected:
  static constexpr int W = 300;
  static constexpr int H = 240;

  // A shown window of W x H at (100, 100) with a host attached with the options.
  win::Hwnd open(ui::HostWindow& on, ui::AttachOptions options) {
    options.caption_flags = options.caption_flags.value_or(0);
    const win::Hwnd h = win::create_window(0, "TestHost", "", win::WS_POPUP, 100, 100, W, H);
    win::show_window(h, win::SW_SHOW);
    EXPECT_TRUE(on.attach(h, options));
    win::pump_messages();
    return h;
  }
  static std::shared_ptr<gdip::Image> picture(int width, int height, const std::vector<std::uint32_t>& pixels) {
    const Bytes bytes = png_bytes(width, height, pixels);
    return std::shared_ptr<gdip::Image>(ui::image_from_bytes(bytes));
  }
  static std::uint32_t at(win::Hwnd h, int x, int y) { return win::headless::pixel(h, x, y); }
};

// A plain window: transparent margin, the panel in the background colour at alpha 254,
// a grey outline one pixel inside the panel's edge and a light line inside that.
TEST_F(HostRender, PlainWindowShowsAPanelWithItsFrame) {
  ui::HostWindow h;
  ui::AttachOptions o;
  o.background_colour = 0x00402010;  // 0x00BBGGRR
  const win::Hwnd window = open(h, o);

  EXPECT_TRUE(near_colour(at(window, 150, 120), panel(0x102040), 1));
  EXPECT_EQ(at(window, 2, 120), 0u) << "the margin is left transparent";
  const std::uint32_t outline = at(window, 6, 120), highlight = at(window, 7, 120);
  EXPECT_GT(channel(outline, 16), 0x10) << "the grey outline lies over the panel";
  EXPECT_GT(channel(highlight, 16), channel(at(window, 150, 120), 16)) << "the inner line is lighter";
  // The window's region is the rounded panel: its corner takes no input.
  EXPECT_EQ(win::window_from_point({100 + 150, 100 + 120}), window);
  EXPECT_EQ(win::window_from_point({100 + 6, 100 + 6}), win::Hwnd{});
  EXPECT_EQ(win::window_from_point({100 + 6, 100 + 120}), window);
}

TEST_F(HostRender, SquareFrameKeepsTheCorners) {
  ui::HostWindow h;
  ui::AttachOptions o;
  o.background_colour = 0x00402010;
  o.frame_option = ui::FRAME_SQUARE;
  const win::Hwnd window = open(h, o);
  EXPECT_EQ(win::window_from_point({100 + 6, 100 + 6}), window);
  EXPECT_EQ(win::window_from_point({100 + 5, 100 + 5}), win::Hwnd{});
}

TEST_F(HostRender, NoFrameDrawsOnlyThePictureAndWhatThePaintEventAdds) {
  ui::HostWindow h;
  ui::AttachOptions o;
  o.frame_option = ui::FRAME_NONE;
  o.background_image = picture(20, 10, {BLUE});
  int painted_width = 0;
  h.set_paint_background_handler([&](win::Hwnd, gdip::Graphics& g, int width, int) {
    painted_width = width;
    gdip::SolidBrush brush(GREEN);
    gdip::fill_rectangle(g, brush, 100, 100, 10, 10);
  });
  const win::Hwnd window = open(h, o);

  EXPECT_EQ(at(window, 0, 0), BLUE);
  EXPECT_EQ(at(window, 25, 5), 0u);
  EXPECT_EQ(at(window, 105, 105), GREEN);
  EXPECT_EQ(painted_width, W);
  EXPECT_EQ(h.frame_region, nullptr);
}

// A window whose frame is taken away keeps the interior its last framed render made:
// its controls stay clipped to it, also when a single control is recomposed later.
TEST_F(HostRender, DroppingTheFrameKeepsTheInteriorClip) {
  ui::HostWindow h;
  ui::AttachOptions o;
  o.background_colour = 0x00402010;
  const win::Hwnd window = open(h, o);
  ASSERT_NE(h.frame_region, nullptr);
  const gdip::Region* interior = h.frame_region.get();
  ProbeControl& corner = make_control(window, {0, 0, 20, 20}, "corner");
  corner.colour = RED;
  h.frame_option(ui::FRAME_NONE);
  h.render();
  EXPECT_EQ(h.frame_region.get(), interior);
  corner.repaint();
  corner.invalidate();
  win::pump_messages();
  EXPECT_NE(at(window, 2, 2), RED);
  EXPECT_EQ(at(window, 15, 15), RED);
}

// Where each layout puts a 40 x 30 blue picture on a green panel (no edge fading).
struct Layout {
  const char* name;
  int layout;
  win::Point blue;   // a point on the picture
  win::Point green;  // a point on the panel beside it
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

class PictureLayout : public HostRender, public ::testing::WithParamInterface<Layout> {};

TEST_P(PictureLayout, PlacesThePicture) {
  ui::HostWindow h;
  ui::AttachOptions o;
  o.background_image = picture(40, 30, {BLUE});
  o.background_colour = 0x0000FF00;
  o.background_layout = GetParam().layout;
  o.border = 0;
  const win::Hwnd window = open(h, o);

  if (GetParam().blue.x >= 0) {
    EXPECT_TRUE(near_colour(at(window, GetParam().blue.x, GetParam().blue.y), BLUE, 3));
  }
  EXPECT_TRUE(near_colour(at(window, GetParam().green.x, GetParam().green.y), panel(0x00FF00), 3));
}

INSTANTIATE_TEST_SUITE_P(HostRender, PictureLayout,
                         ::testing::Values(Layout{"TopLeft", 0, {10, 10}, {46, 36}},
                                           Layout{"Centred", 2, {130, 105}, {128, 103}},
                                           Layout{"NotDrawn", 3, {-1, -1}, {20, 20}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stretched picture covers the whole panel.
TEST_F(HostRender, StretchedPictureCoversThePanel) {
  ui::HostWindow h;
  ui::AttachOptions o;
  o.background_image = picture(40, 30, {BLUE});
  o.background_layout = 1;
  const win::Hwnd window = open(h, o);
  EXPECT_TRUE(near_colour(at(window, 150, 120), BLUE, 3));
  EXPECT_TRUE(near_colour(at(window, 20, 220), BLUE, 3));
}

// The background colour follows the picture's mean colour unless a colour is given;
// -1 keeps it; empty picture bytes remove the picture and, without a colour, leave black.
TEST_F(HostRender, BackgroundColourFollowsThePicturesMean) {
  ui::HostWindow h;
  ui::AttachOptions o;
  o.background_layout = 3;  // the picture is not drawn, only its colour shows
  const win::Hwnd window = open(h, o);
  std::vector<std::uint32_t> halves(40 * 20);
  for (std::size_t i = 0; i < halves.size(); ++i) halves[i] = (i % 40) < 20 ? RED : BLUE;
  const Bytes half_red_half_blue = png_bytes(40, 20, halves);

  h.render(half_red_half_blue);
  EXPECT_EQ(h.background_colour, 0x007F007F);
  EXPECT_TRUE(near_colour(at(window, 150, 120), panel(0x7F007F), 3));

  h.render(half_red_half_blue, -1);
  EXPECT_EQ(h.background_colour, 0x007F007F);
  h.render(half_red_half_blue, 0x0000FF00);
  EXPECT_EQ(h.background_colour, 0x0000FF00);

  h.render(Bytes{});
  EXPECT_EQ(h.background_image, nullptr);
  EXPECT_TRUE(near_colour(at(window, 150, 120), panel(0), 1));
}

// Layout 0 fades the picture's right and bottom edges into the background colour over
// 100 pixels.
TEST_F(HostRender, PictureEdgesFadeIntoTheBackground) {
  ui::HostWindow h;
  ui::AttachOptions o;
  o.background_image = picture(250, 200, {BLUE});
  o.background_colour = 0x000000FF;  // red
  const win::Hwnd window = open(h, o);

  const int y = 60;
  const std::uint32_t inner = at(window, 60, y), near_edge = at(window, 250, y);
  EXPECT_TRUE(near_colour(inner, BLUE, 3)) << "100 pixels from the edge the picture is untouched";
  EXPECT_GT(channel(near_edge, 16), 200) << "at the edge the picture has faded into red";
  EXPECT_GT(channel(at(window, 200, y), 16), channel(at(window, 160, y), 16)) << "the fade grows toward the edge";
}

// A layered window keeps its margin for a soft shadow, darker close to the panel.
TEST_F(HostRender, LayeredWindowHasASoftShadow) {
  ui::HostWindow h;
  ui::AttachOptions o;
  o.layered_alpha = 255;
  o.background_colour = 0x00FFFFFF;
  const win::Hwnd window = open(h, o);

  const int a5 = channel(at(window, 5, 120), 24), a4 = channel(at(window, 4, 120), 24),
            a2 = channel(at(window, 2, 120), 24);
  EXPECT_GT(a5, a4);
  EXPECT_GT(a4, a2);
  EXPECT_GT(a2, 0);
  EXPECT_EQ(channel(at(window, 0, 120), 24), 0);
  EXPECT_EQ(at(window, 5, 120) & 0x00FFFFFF, 0u) << "the shadow is black";
  EXPECT_EQ(channel(at(window, 150, 120), 24), 254) << "the panel colour keeps alpha 254";
}

TEST_F(HostRender, LayeredPictureIsLaidAtTheWindowsOpacity) {
  ui::HostWindow h;
  ui::AttachOptions o;
  o.layered_alpha = 128;
  o.background_image = picture(40, 30, {BLUE});
  o.background_layout = 1;
  const win::Hwnd window = open(h, o);
  EXPECT_TRUE(near_colour(at(window, 150, 120), 0x80000080, 3));  // blue at alpha 128, premultiplied
}

// Nothing blurs behind a window here, so a layered window asking for glass keeps its
// background (colour or picture) at least GLASS_WITHOUT_BLUR_ALPHA opaque; without the
// glass, or already more opaque, it keeps its own opacity.
TEST_F(HostRender, GlassBackgroundStaysReadableWithoutBlur) {
  const struct {
    const char* name;
    int layered_alpha;
    int blur;
    bool picture;
    std::uint32_t alpha;
  } cases[] = {
      {"nearly clear glass", 1, 1, false, ui::GLASS_WITHOUT_BLUR_ALPHA},
      {"nearly clear, no glass", 1, 0, false, 1},
      {"opaque glass", 240, 1, false, 240},
      {"glass over a picture", 1, 1, true, ui::GLASS_WITHOUT_BLUR_ALPHA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::HostWindow h;
    ui::AttachOptions o;
    o.layered_alpha = c.layered_alpha;
    o.blur = c.blur;
    o.background_colour = 0x00FFFFFF;
    if (c.picture) {
      o.background_image = picture(40, 30, {0xFFFFFFFF});
      o.background_layout = 1;
    }
    const win::Hwnd window = open(h, o);
    // White premultiplied at alpha a is a in every channel.
    const std::uint32_t a = c.alpha;
    EXPECT_TRUE(near_colour(at(window, 150, 120), a << 24 | a << 16 | a << 8 | a, 3)) << std::hex
                                                                                       << at(window, 150, 120);
    win::destroy_window(window);
  }
}

TEST_F(HostRender, FullRenderPresentsOnce) {
  auto& presents = win::headless::backend().presents;
  presents.clear();
  host.render();
  EXPECT_EQ(presents.size(), 1u);
  presents.clear();
  host.render({}, {}, -1);
  EXPECT_TRUE(presents.empty()) << "mode -1 leaves the picture in the back buffer";
}

// The fade-in lays the new picture over the old one in five steps of 50 ms; the window
// is busy meanwhile and composes what was asked for once it ends.
TEST_F(HostRender, FadeInRunsOnTheClock) {
  ui::HostWindow h;
  ui::AttachOptions o;
  o.background_colour = 0x000000FF;
  const win::Hwnd window = open(h, o);
  ASSERT_TRUE(near_colour(at(window, 150, 120), panel(0xFF0000), 3));

  h.render({}, 0x00FF0000, 1);  // to blue
  EXPECT_TRUE(h.busy);
  EXPECT_TRUE(near_colour(at(window, 150, 120), panel(0xFF0000), 3)) << "nothing changes before the first tick";
  int last_blue = 0;
  for (int tick = 1; tick <= 5; ++tick) {
    win::headless::advance(std::chrono::milliseconds(50));
    const int blue = channel(at(window, 150, 120), 0);
    EXPECT_GT(blue, last_blue) << "tick " << tick;
    last_blue = blue;
  }
  EXPECT_TRUE(near_colour(at(window, 150, 120), panel(0x0000FF), 3));
  EXPECT_FALSE(h.busy);
  EXPECT_FALSE(win::has_timer(window, reinterpret_cast<win::TimerId>(&h)));
}

// A window borrowing another's skin shows the lender's picture and colour; a lender
// that is gone is ignored.
TEST_F(HostRender, SkinSourceLendsItsBackground) {
  ui::HostWindow lender;
  ui::AttachOptions lo;
  lo.background_colour = 0x0000FF00;
  const win::Hwnd lender_window = open(lender, lo);

  ui::HostWindow borrower;
  ui::AttachOptions bo;
  bo.background_colour = 0x000000FF;
  bo.skin_source_window = lender_window;
  const win::Hwnd window = open(borrower, bo);
  EXPECT_TRUE(near_colour(at(window, 150, 120), panel(0x00FF00), 1));

  win::destroy_window(lender_window);
  borrower.render({}, 0x00FF0000);
  EXPECT_TRUE(near_colour(at(window, 150, 120), panel(0x0000FF), 1));
}

// Controls are drawn inside the panel's interior: a control reaching into the margin
// is cut at the frame, by a full render and by the composition of its area alike.
TEST_F(HostRender, ControlsStayInsideThePanel) {
  ui::HostWindow h;
  ui::AttachOptions o;
  o.background_colour = 0x00402010;
  const win::Hwnd window = open(h, o);
  ProbeControl c("edge", RED);
  ASSERT_EQ(c.create(window, {0, 50, 40, 40}, ui::TYPE_PLAIN_BUTTON, true), &c);
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "full render" : "area");
    if (full)
      h.render();
    else
      h.queue_redraw({0, 50, 40, 40}, ui::REDRAW_APPEND);
    EXPECT_EQ(at(window, 20, 70), RED);
    EXPECT_EQ(at(window, 3, 70), 0u) << "the margin stays clear";
  }
}

TEST_F(HostRender, AverageColourOfAPictureOverBlack) {
  std::vector<std::uint32_t> pixels = {0xFFFF0000, 0xFF0000FF, 0x00000000, 0xFF00FF00};
  const Bytes bytes = png_bytes(2, 2, pixels);
  const auto image = ui::image_from_bytes(bytes);
  EXPECT_EQ(ui::image_average_colour(image.get()), 0x003F3F3Fu);
  EXPECT_EQ(ui::image_average_colour(nullptr), 0u);
}

}  // namespace
}  // namespace zuvo_test
