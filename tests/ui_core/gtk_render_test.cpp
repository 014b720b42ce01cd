// A framework window on a real X server (Xvfb) as the user sees it: a background
// picture in its panel with the rounded frame, controls painting the toolkit's shapes
// and glowing Chinese text. The screenshot is kept as gtk_render_screenshot.png.
#include "ui_core/host_window.h"
#include "ui_core/image_helpers.h"
#include "ui_core/paint.h"
#include "ui_core/text_toolkit.h"
#include "ui_core/toolkit.h"

#include <gtest/gtest.h>

#include "support/pictures.h"
#include "support/gtk_display.h"  // after gtest: X11 defines macros like None
#undef Status                     // Xlib's, which gdip::Status would meet

#include <cmath>
#include <functional>

namespace {

using namespace test_support;

constexpr int LEFT = 120, TOP = 90, WIDTH = 363, HEIGHT = 300;

// A control whose painting is a function of its graphics and rectangle.
class Painted final : public ui::ControlBase {
 public:
  explicit Painted(std::function<void(gdip::Graphics&, const ui::RectF&)> paint) : paint_(std::move(paint)) {}
  ~Painted() override { destroy(); }
  ui::Lresult handle_message(ui::Msg message, ui::Wparam, ui::Lparam) override {
    if (message != win::WM_PAINT && message != ui::UIM_BACKGROUND_CHANGED) return -1;
    ui::PaintContext context;
    if (!ui::begin_paint(*this, context, {}, true)) return 0;
    paint_(*context.graphics, context.rect);
    ui::end_paint(*this, context);
    return 0;
  }

 private:
  std::function<void(gdip::Graphics&, const ui::RectF&)> paint_;
};

// A dusk-coloured picture with soft bands, as a background photograph might be.
zuvo_test::Bytes dusk_picture(int width, int height) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double t = double(y) / height, wave = 0.5 + 0.5 * std::sin(x * 0.04 + y * 0.02);
      const auto r = static_cast<std::uint32_t>(40 + 120 * t + 30 * wave);
      const auto g = static_cast<std::uint32_t>(50 + 60 * t);
      const auto b = static_cast<std::uint32_t>(110 + 60 * (1 - t) + 20 * wave);
      pixels[static_cast<std::size_t>(y * width + x)] = 0xFF000000 | r << 16 | g << 8 | b;
    }
  return zuvo_test::png_bytes(width, height, pixels);
}

std::unique_ptr<gdip::Font> font(const char* family_name, float size, gdip::FontStyle style) {
  std::unique_ptr<gdip::FontFamily> family;
  EXPECT_EQ(gdip::create_font_family_from_name(family_name, nullptr, family), gdip::Status::Ok) << family_name;
  std::unique_ptr<gdip::Font> f;
  if (family) gdip::create_font(*family, size, style, gdip::Unit::Pixel, f);
  return f;
}

TEST(GtkRender, FramedWindowWithPictureShapesAndText) {
  GtkDisplay display;
  ASSERT_TRUE(display.start());
  win::WindowClass window_class;
  window_class.name = "GtkRenderTest";
  ASSERT_TRUE(win::register_class(window_class));
  const win::Hwnd window = win::create_window(0, "GtkRenderTest", "", win::WS_POPUP, LEFT, TOP, WIDTH, HEIGHT);
  ui::HostWindow host;
  ui::AttachOptions options;
  options.caption_flags = 0;
  options.background_layout = 1;
  ASSERT_TRUE(host.attach(window, options));
  host.render(dusk_picture(180, 150));

  const auto title_font = font("微软雅黑", 22, gdip::FontStyle::Bold);
  const auto body_font = font("宋体", 13, gdip::FontStyle::Regular);
  Painted title([&](gdip::Graphics& g, const ui::RectF& r) {
    ui::RectF box = r;
    ui::draw_text_glow(g, box, "在线音乐 · 歌词同步", title_font.get(), 0xFFFFFFFF, nullptr, 3);
  });
  Painted card([&](gdip::Graphics& g, const ui::RectF& r) {
    ui::fill_rounded_rect(g, r, 12, 0xB0202838);
    ui::draw_rounded_rect(g, r, 12, 0x60FFFFFF);
    ui::RectF bar{14, 16, r.width - 28, 8};
    ui::fill_linear_gradient(g, bar, 0xFF3CC8B4, 0xFF2878DC, 0);
    ui::RectF text{14, 34, r.width - 28, 40};
    ui::draw_text_glow(g, text, "正在播放：夜空中最亮的星", body_font.get(), 0xFFF0F0F0, nullptr, 0);
  });
  Painted borders([&](gdip::Graphics& g, const ui::RectF&) {
    for (int style = 1; style <= 4; ++style) {
      const ui::RectF b{float(4 + (style - 1) * 38), 4, 30, 22};
      ui::fill_rounded_rect(g, b, 0, 0xE0E8ECF0);
      ui::draw_border(g, b, style);
    }
  });
  ASSERT_TRUE(title.create(window, {24, 24, 315, 40}, ui::TYPE_TEXT_LABEL, true, false));
  ASSERT_TRUE(card.create(window, {24, 90, 315, 90}, ui::TYPE_PLAIN_BUTTON, true));
  ASSERT_TRUE(borders.create(window, {24, 200, 160, 30}, ui::TYPE_PLAIN_BUTTON, true));
  win::show_window(window, win::SW_SHOW);

  // The card's gradient bar is on screen once the window is.
  const auto bar_shown = [] {
    Pixbuf p = screenshot(LEFT + 24 + 16, TOP + 90 + 20, 1, 1);
    return p && (rgb(p, 0, 0) & 0xFF) > 0x90 && ((rgb(p, 0, 0) >> 8) & 0xFF) > 0x90;
  };
  const bool shown = win::wait_pumping(bar_shown, PATIENCE);
  Pixbuf shot = screenshot(LEFT - 20, TOP - 20, WIDTH + 40, HEIGHT + 40);
  ASSERT_TRUE(shot);
  keep_png(shot, "gtk_render_screenshot.png");
  ASSERT_TRUE(shown) << "the window never showed";
  const auto at = [&](int x, int y) { return rgb(shot, x + 20, y + 20); };

  // The picture fills the panel; the rounded window region cuts the corner away.
  const std::uint32_t inside = at(250, 260), corner = at(1, 1);
  EXPECT_NE(inside, corner);
  EXPECT_GT(inside & 0xFF, 0x40u) << "the dusk picture is bluish at the bottom right";
  // The gradient runs from teal to blue along the bar.
  const std::uint32_t bar_start = at(24 + 16, 90 + 20), bar_end = at(24 + 315 - 16, 90 + 20);
  EXPECT_GT((bar_start >> 8) & 0xFF, (bar_end >> 8) & 0xFF);
  EXPECT_LT((bar_start >> 16) & 0xFF, 0x60u);
  // The title has white ink somewhere along its line.
  int white = 0;
  for (int x = 24; x < 24 + 315; ++x)
    for (int y = 24; y < 64; ++y) white += (at(x, y) & 0xF0F0F0) == 0xF0F0F0;
  EXPECT_GT(white, 50) << "no white ink in the title";
  win::destroy_window(window);
}

}  // namespace
