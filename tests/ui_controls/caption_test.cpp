// A framework window's caption: the icon, the title and the caption buttons attach
// makes, where they go, and what the buttons do.
#include "platform/win/core.h"
#include "resources/embedded.h"
#include "ui_controls/caption_builder.h"
#include "ui_controls/text_label.h"
#include "ui_controls/title_bar_button.h"
#include "ui_core/environment.h"
#include "ui_core/image_helpers.h"
#include "ui_core/toolkit.h"
#include "ui_core/ui_fixture.h"


#include <chrono>
#include <string>

namespace zuvo_test {
namespace {

using namespace std::chrono_literals;

class CaptionTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    if (!ui::g_default_font) ui::g_default_font = ui::create_default_font();
    if (!ui::g_title_bar_sprite) ui::g_title_bar_sprite = ui::image_from_bytes(resources::title_bar_sprite(), true);
    ui::g_caption_builder = std::make_shared<ui::ControlCaptionBuilder>();
  }
  void TearDown() override {
    UiFixture::TearDown();
    ui::g_caption_builder.reset();
  }

  // A shown window of the given width, 150 high, with its own host.
  win::Hwnd open_captioned(ui::HostWindow& on, int width, std::optional<int> flags,
                           std::uint32_t style = win::WS_OVERLAPPEDWINDOW) {
    const win::Hwnd h = win::create_window(0, "TestHost", "窗口标题", style, 100, 100, width, 150);
    win::show_window(h, win::SW_SHOW);
    ui::AttachOptions options = with_caption(flags);
    options.background_colour = 0x00603010;
    EXPECT_TRUE(on.attach(h, options));
    win::pump_messages();
    return h;
  }

  static ui::TitleBarButton* button(ui::HostWindow& on, std::size_t i) {
    return i < on.caption_buttons.size() ? dynamic_cast<ui::TitleBarButton*>(on.caption_buttons[i].get()) : nullptr;
  }

  // Whether the maximize button's picture is its normal cell with the maximize glyph,
  // or with the restore glyph.
  static bool shows_maximize_cell(ui::TitleBarButton& maximize, bool restore_glyph) {
    std::unique_ptr<gdip::Bitmap> expected;
    std::unique_ptr<gdip::Graphics> g;
    if (gdip::create_bitmap_from_scan0(28, 19, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, expected) !=
            gdip::Status::Ok ||
        gdip::get_image_graphics_context(*expected, g) != gdip::Status::Ok)
      return false;
    const ui::RectF cell = ui::title_bar_sprite_rect(ui::CAPTION_MAXIMIZE, ui::TITLE_BUTTON_NORMAL, restore_glyph);
    ui::draw_image_part(*g, ui::g_title_bar_sprite.get(), {0, 0, 28, 19}, &cell);
    g.reset();
    for (int y = 0; y < 19; ++y)
      for (int x = 0; x < 28; ++x)
        if (ui::bitmap_pixel(*expected, x, y) != ui::bitmap_pixel(*maximize.bitmap(), x, y)) return false;
    return true;
  }

  // The centre of a control, in client coordinates.
  static win::Point centre(const ui::ControlBase& c) {
    const ui::RectF& r = c.current_rect();
    return {static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2)};
  }
};

struct LayoutCase {
  const char* name;
  std::optional<int> flags;
  int width;
  bool icon;
  std::vector<std::pair<int, int>> buttons;  // (kind, left edge from the right: W - x)
  int title_left;                            // -1: no title
  int title_right;                           // W - right edge
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class CaptionLayout : public CaptionTest, public ::testing::WithParamInterface<LayoutCase> {};

// The caption's controls at their places, and again after the window was resized.
TEST_P(CaptionLayout, PlacesIconTitleAndButtons) {
  const LayoutCase& c = GetParam();
  ui::HostWindow captioned;
  const win::Hwnd h = open_captioned(captioned, c.width, c.flags);

  for (const int width : {c.width, c.width + 60}) {
    SCOPED_TRACE(width);
    if (width != c.width) win::move_window(h, 100, 100, width, 150);
    ASSERT_EQ(captioned.icon_picture != nullptr, c.icon);
    if (c.icon) {
      EXPECT_EQ(captioned.icon_picture->current_rect(), (ui::RectF{11, 11, 16, 16}));
    }
    ASSERT_EQ(captioned.caption_buttons.size(), c.buttons.size());
    for (std::size_t i = 0; i < c.buttons.size(); ++i) {
      ui::TitleBarButton* b = button(captioned, i);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->kind(), c.buttons[i].first);
      const float w = b->kind() == ui::CAPTION_CLOSE ? 39 : 28;
      EXPECT_EQ(b->current_rect(), (ui::RectF{float(width - c.buttons[i].second), 7, w, 19})) << "button " << i;
      EXPECT_FALSE(b->focusable());
    }
    ASSERT_EQ(captioned.title_label != nullptr, c.title_left >= 0);
    if (c.title_left >= 0) {
      EXPECT_EQ(captioned.title_label->current_rect(),
                (ui::RectF{float(c.title_left), 10, float(width - c.title_right - c.title_left), 20}));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Caption, CaptionLayout,
    ::testing::Values(
        LayoutCase{"Default", std::nullopt, 200, true, {{4, 45}, {8, 73}, {16, 101}}, 28, 101},
        LayoutCase{"DefaultWide", std::nullopt, 420, true, {{4, 45}, {8, 73}, {16, 101}}, 28, 101},
        LayoutCase{"TitleOnly", ui::CAPTION_TITLE, 200, false, {}, 11, 5},
        LayoutCase{"CloseAndTitle", ui::CAPTION_CLOSE | ui::CAPTION_TITLE, 240, false, {{4, 45}}, 11, 45},
        LayoutCase{"IconAndMinimize", ui::CAPTION_ICON | ui::CAPTION_MINIMIZE, 200, true, {{16, 33}}, -1, 0},
        LayoutCase{"DefaultWithCustom", ui::CAPTION_DEFAULT_BUTTONS | 32, 300, true,
                   {{4, 45}, {8, 73}, {16, 101}, {32, 129}}, 28, 129}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptionTest, CaptionOfAWindowWithoutBoxesHasOnlyTheCloseButton) {
  ui::HostWindow captioned;
  open_captioned(captioned, 200, std::nullopt, win::WS_POPUP | win::WS_SYSMENU);
  ASSERT_EQ(captioned.caption_buttons.size(), 1u);
  EXPECT_EQ(button(captioned, 0)->kind(), ui::CAPTION_CLOSE);
  EXPECT_NE(captioned.title_label, nullptr);
}

TEST_F(CaptionTest, TitleFollowsTheWindowText) {
  ui::HostWindow captioned;
  const win::Hwnd h = open_captioned(captioned, 240, std::nullopt);
  auto* title = dynamic_cast<ui::TextLabel*>(captioned.title_label.get());
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "窗口标题");
  EXPECT_TRUE(win::set_window_text(h, "正在播放 - 歌曲"));
  EXPECT_EQ(title->text(), "正在播放 - 歌曲");
  EXPECT_EQ(win::get_window_text(h), "正在播放 - 歌曲");
}

// The title over a dark panel is white; the automatic colour needs the panel's colour,
// which is black when the window was given none.
TEST_F(CaptionTest, TitleIsLightOverAWindowWithoutBackground) {
  ui::HostWindow captioned;
  const win::Hwnd h = win::create_window(0, "TestHost", "标题", win::WS_OVERLAPPEDWINDOW, 100, 100, 240, 150);
  win::show_window(h, win::SW_SHOW);
  ASSERT_TRUE(captioned.attach(h, with_caption(std::nullopt)));
  auto* title = dynamic_cast<ui::TextLabel*>(captioned.title_label.get());
  ASSERT_NE(title, nullptr);
  // Somewhere on the title's text there is a light pixel.
  std::uint32_t brightest = 0;
  for (int x = 28; x < 70; ++x)
    for (int y = 10; y < 30; ++y) brightest = std::max(brightest, win::headless::pixel(h, x, y) & 0xFF);
  EXPECT_GT(brightest, 0xC0u);
}

TEST_F(CaptionTest, CloseButtonClosesTheWindow) {
  ui::HostWindow captioned;
  const win::Hwnd h = open_captioned(captioned, 240, std::nullopt);
  const win::Point at = centre(*button(captioned, 0));
  win::headless::click(h, at.x, at.y);
  win::pump_messages();
  EXPECT_FALSE(win::is_window(h));
  EXPECT_TRUE(captioned.caption_buttons.empty());
  EXPECT_EQ(captioned.icon_picture, nullptr);
  EXPECT_EQ(captioned.title_label, nullptr);
}

// The window's click handler may destroy the window, and with it the caption button
// that is being clicked.
TEST_F(CaptionTest, ClickHandlerDestroysTheWindowUnderItsButton) {
  ui::HostWindow captioned;
  const win::Hwnd h = open_captioned(captioned, 240, std::nullopt);
  int clicks = 0;
  captioned.set_click_handler([&](const ui::WindowEvent& e) {
    ++clicks;
    EXPECT_EQ(e.type_id, ui::TYPE_TITLE_BAR_BUTTON);
    win::destroy_window(e.window);
  });
  const win::Point at = centre(*button(captioned, 2));
  win::headless::click(h, at.x, at.y);
  win::headless::advance(500ms);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(win::is_window(h));
  EXPECT_TRUE(captioned.caption_buttons.empty());
}

// A host deleted while its window lives takes its caption, its tooltip and every timer
// they run with it; the window stays, without the host.
TEST_F(CaptionTest, HostDeletedBeforeItsWindowLeavesNoTimer) {
  auto captioned = std::make_unique<ui::HostWindow>();
  const win::Hwnd h = open_captioned(*captioned, 240, std::nullopt);
  ui::TitleBarButton* close = button(*captioned, 0);
  close->tooltip("关闭");
  const win::Point at = centre(*close);
  win::headless::move_mouse(h, at.x, at.y);
  ASSERT_EQ(close->transition_frames(), ui::TITLE_BUTTON_ENTER_FRAMES);  // the hover fade runs
  const win::Hwnd tip = captioned->tooltip_window;
  ASSERT_TRUE(win::has_timer(tip, 1));  // the tip waits for the mouse to rest

  captioned.reset();

  EXPECT_TRUE(win::is_window(h));
  EXPECT_EQ(ui::host_of_window(h), nullptr);
  EXPECT_FALSE(win::is_window(tip));
  EXPECT_FALSE(win::detail::next_timer_due().has_value()) << "a timer is left in the window system";
  win::headless::move_mouse(h, at.x + 1, at.y);
  win::headless::advance(1s);
}

// The maximize button maximizes and restores, showing the glyph of what it will do.
TEST_F(CaptionTest, MaximizeButtonMaximizesAndRestores) {
  ui::HostWindow captioned;
  const win::Hwnd h = open_captioned(captioned, 240, std::nullopt);
  ui::TitleBarButton* maximize = button(captioned, 1);
  ASSERT_EQ(maximize->kind(), ui::CAPTION_MAXIMIZE);
  const auto shows_cell = [&](bool restore_glyph) { return shows_maximize_cell(*maximize, restore_glyph); };
  EXPECT_TRUE(shows_cell(false));

  win::Point at = centre(*maximize);
  win::headless::click(h, at.x, at.y);
  EXPECT_TRUE(win::is_zoomed(h));
  EXPECT_NE(captioned.focused_control, maximize);
  win::headless::move_mouse(h, 100, 100);
  win::headless::advance(500ms);
  EXPECT_TRUE(shows_cell(true));

  at = centre(*maximize);
  win::headless::click(h, at.x, at.y);
  EXPECT_FALSE(win::is_zoomed(h));
  EXPECT_EQ(win::get_window_rect(h), (gdi::Rect{100, 100, 340, 250}));
  win::headless::move_mouse(h, 100, 100);
  win::headless::advance(500ms);
  EXPECT_TRUE(shows_cell(false));
}

// Maximized and restored by a double click on the title, the mouse never near it, the
// maximize button follows with the glyph of what it will do next.
TEST_F(CaptionTest, MaximizeGlyphFollowsADoubleClickOnTheTitle) {
  ui::HostWindow captioned;
  const win::Hwnd h = open_captioned(captioned, 240, std::nullopt);
  ui::TitleBarButton* maximize = button(captioned, 1);
  ASSERT_EQ(maximize->kind(), ui::CAPTION_MAXIMIZE);
  for (const bool maximized : {true, false}) {
    SCOPED_TRACE(maximized ? "maximized" : "restored");
    const win::Point at = centre(*captioned.title_label);
    win::headless::double_click(h, at.x, at.y);
    win::pump_messages();
    win::headless::advance(1s);
    ASSERT_EQ(win::is_zoomed(h), maximized);
    EXPECT_EQ(maximize->visual(), ui::TITLE_BUTTON_NORMAL);
    EXPECT_TRUE(shows_maximize_cell(*maximize, maximized));
  }
}

TEST_F(CaptionTest, MinimizeButtonMinimizes) {
  ui::HostWindow captioned;
  const win::Hwnd h = open_captioned(captioned, 240, std::nullopt);
  const win::Point at = centre(*button(captioned, 2));
  win::headless::click(h, at.x, at.y);
  EXPECT_TRUE(win::is_iconic(h));
}

// A disabled button, and a custom one, change their look but do nothing.
TEST_F(CaptionTest, DisabledAndCustomButtonsPostNothing) {
  ui::HostWindow captioned;
  const win::Hwnd h = open_captioned(captioned, 300, ui::CAPTION_CLOSE | 32);
  ui::TitleBarButton* close = button(captioned, 0);
  ui::TitleBarButton* custom = button(captioned, 1);
  ASSERT_EQ(custom->kind(), 32);
  int clicks = 0;
  captioned.set_click_handler([&](const ui::WindowEvent& e) { clicks += e.control == custom; });

  close->disabled(true);
  win::Point at = centre(*close);
  win::headless::click(h, at.x, at.y);
  at = centre(*custom);
  win::headless::press(h, at.x, at.y);
  EXPECT_EQ(custom->visual(), ui::TITLE_BUTTON_PRESSED);
  win::headless::release(h, at.x, at.y);
  EXPECT_EQ(custom->visual(), ui::TITLE_BUTTON_HOVER);
  win::pump_messages();
  EXPECT_TRUE(win::is_window(h));
  EXPECT_FALSE(win::is_zoomed(h));
  EXPECT_EQ(clicks, 1);
}

TEST_F(CaptionTest, ButtonsFadeOnHover) {
  ui::HostWindow captioned;
  const win::Hwnd h = open_captioned(captioned, 240, std::nullopt);
  ui::TitleBarButton* close = button(captioned, 0);
  const win::Point at = centre(*close);
  win::headless::move_mouse(h, at.x, at.y);
  EXPECT_EQ(close->visual(), ui::TITLE_BUTTON_HOVER);
  EXPECT_EQ(close->transition_frames(), ui::TITLE_BUTTON_ENTER_FRAMES);
  win::headless::move_mouse(h, 120, 100);
  EXPECT_EQ(close->visual(), ui::TITLE_BUTTON_NORMAL);
  win::headless::advance(500ms);
  EXPECT_EQ(close->transition_frame(), 0);
}

// Each kind and state has its cell of the sprite; states 3 and -1 take the normal one.
TEST(TitleBarSprite, CellsByKindAndState) {
  using ui::title_bar_sprite_rect;
  EXPECT_EQ(title_bar_sprite_rect(ui::CAPTION_CLOSE, 0, false), (ui::RectF{0, 2, 39, 19}));
  EXPECT_EQ(title_bar_sprite_rect(ui::CAPTION_CLOSE, 2, false), (ui::RectF{80, 2, 39, 19}));
  EXPECT_EQ(title_bar_sprite_rect(ui::CAPTION_MAXIMIZE, 1, false), (ui::RectF{149, 2, 28, 19}));
  EXPECT_EQ(title_bar_sprite_rect(ui::CAPTION_MAXIMIZE, 1, true), (ui::RectF{236, 2, 28, 19}));
  EXPECT_EQ(title_bar_sprite_rect(ui::CAPTION_MINIMIZE, 2, false), (ui::RectF{352, 2, 28, 19}));
  EXPECT_EQ(title_bar_sprite_rect(32, 0, false), (ui::RectF{381, 2, 28, 19}));
  EXPECT_EQ(title_bar_sprite_rect(256, 2, false), (ui::RectF{700, 2, 28, 19}));
  EXPECT_EQ(title_bar_sprite_rect(128, 3, false), (ui::RectF{555, 2, 28, 19}));
  EXPECT_EQ(title_bar_sprite_rect(64, -1, false), (ui::RectF{468, 2, 28, 19}));
  EXPECT_EQ(title_bar_sprite_rect(ui::CAPTION_MINIMIZE, 4, false), (ui::RectF{}));
  EXPECT_EQ(title_bar_sprite_rect(512, 0, false), (ui::RectF{}));
}

// A captioned window with its close button hovered, saved to look at.
TEST_F(CaptionTest, CaptionedWindowPicture) {
  ui::HostWindow captioned;
  const win::Hwnd h = win::create_window(0, "TestHost", "Zuvo 音乐", win::WS_OVERLAPPEDWINDOW, 100, 100, 360, 200);
  win::show_window(h, win::SW_SHOW);
  ui::AttachOptions options = with_caption(std::nullopt);
  options.background_colour = 0x00604020;
  ASSERT_TRUE(captioned.attach(h, options));
  const win::Point at = centre(*button(captioned, 0));
  win::headless::move_mouse(h, at.x, at.y);
  win::headless::advance(500ms);
  save_window_png(h, "caption.png");
  // The hovered close button shows its red cell (beside its white cross).
  const std::uint32_t p = win::headless::pixel(h, at.x - 12, at.y);
  EXPECT_GT((p >> 16) & 0xFF, (p >> 8) & 0xFF);
}

}  // namespace
}  // namespace zuvo_test
