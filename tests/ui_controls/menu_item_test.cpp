// How menu items look in a shown menu: the picture left of the text (the check mark in
// place of the icon), the text from x 30 with its mnemonic underlined, the sub-menu
// arrow, separators, faded disabled items, and the highlight's text colour.
#include "popup_menu_fixture.h"
#include "support/pictures.h"
#include "ui_core/toolkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {
namespace {

using namespace menu_test;
using MenuItemTest = PopupMenuFixture;

// A 20 x 20 icon: an opaque orange disc on transparency.
zuvo_test::Bytes disc_icon() {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      pixels.push_back((x - 10) * (x - 10) + (y - 10) * (y - 10) < 64 ? 0xFFF08020 : 0);
  return zuvo_test::png_bytes(20, 20, pixels);
}

using zuvo_test::blue;
using zuvo_test::green;
using zuvo_test::red;

// The window's pixels in a rectangle of client coordinates.
std::vector<std::uint32_t> pixels_in(Hwnd w, int x, int y, int width, int height) {
  std::vector<std::uint32_t> out;
  for (int j = y; j < y + height; ++j)
    for (int i = x; i < x + width; ++i) out.push_back(win::headless::pixel(w, i, j));
  return out;
}

// The leftmost column in the rectangle holding a pixel much darker than the white body.
int first_dark_column(Hwnd w, int x, int y, int width, int height) {
  for (int i = x; i < x + width; ++i)
    for (int j = y; j < y + height; ++j)
      if (green(win::headless::pixel(w, i, j)) < 140) return i;
  return -1;
}

TEST_F(MenuItemTest, PicturesTextsArrowsAndSeparatorsSitWhereTheyBelong) {
  const zuvo_test::Bytes icon = disc_icon();
  auto sub = std::make_shared<PopupMenu>();
  sub->add_item("桌面歌词");
  PopupMenu menu;
  menu.add_item("打开文件(&O)", icon);
  menu.add_item("显示歌词(&L)", icon, MENU_STATE_CHECKED);
  menu.add_item("随机播放", {});
  menu.add_item("", {}, 0, MENU_TYPE_SEPARATOR);
  menu.add_item("删除(&D)", icon, MENU_STATE_DISABLED);
  menu.add_item("更多选项", {}, 0, MENU_TYPE_SUBMENU, false, sub);
  menu.set_width(180);
  cursor_at(300, 200);

  std::uint32_t icon_centre = 0, check_centre = 0, disabled_icon = 0;
  std::vector<std::uint32_t> bare_icon_box, separator_row, arrow_box, arrow_box_hot;
  int text_left = -1;
  open(menu, [&](Hwnd w) {
    const std::vector<MenuItem*> items = items_of(w);
    ASSERT_EQ(items.size(), 6u);
    const auto top = [&](int i) { return int(items[std::size_t(i)]->current_rect().y); };
    // Icon box {2, 1, 20, 20} of each row: the item's rows start at x 8.
    icon_centre = win::headless::pixel(w, 8 + 12, top(0) + 11);
    check_centre = win::headless::pixel(w, 8 + 12, top(1) + 11);
    disabled_icon = win::headless::pixel(w, 8 + 12, top(4) + 11);
    bare_icon_box = pixels_in(w, 8 + 2, top(2) + 1, 20, 20);
    text_left = first_dark_column(w, 8, top(2) + 4, 100, 14);
    separator_row = pixels_in(w, 33, top(3) + 1, 120, 1);
    arrow_box = pixels_in(w, 8 + 164 - 9, top(5) + 5, 6, 10);
    move_onto(w, items[5]);
    arrow_box_hot = pixels_in(w, 8 + 164 - 9, top(5) + 5, 6, 10);
    // The picture to look at, with the sub-menu item lit.
    PngSaver::save_window_png(w, "popup_menu.png");
    win::headless::key_press(win::VK_ESCAPE);
  });

  // The icon, and the check mark (grey-blue, not orange) in place of the checked item's.
  EXPECT_GT(red(icon_centre), 200);
  EXPECT_LT(blue(icon_centre), 100);
  EXPECT_LT(red(check_centre), 200);
  EXPECT_GE(blue(check_centre), red(check_centre));
  // The disabled item's icon at half alpha over the body: paler than the enabled one.
  EXPECT_GT(blue(disabled_icon), blue(icon_centre) + 40);
  // No picture: the box shows the strip and nothing orange.
  for (std::uint32_t p : bare_icon_box) EXPECT_LT(red(p) - blue(p), 60);
  // The text starts at x 30 of the item, a pixel or two in for the glyph's bearing.
  EXPECT_GE(text_left, 8 + 30);
  EXPECT_LE(text_left, 8 + 30 + 3);
  // The separator line is the grey-blue 0xB7C3CC, a little darker than the body.
  int line_pixels = 0;
  for (std::uint32_t p : separator_row) line_pixels += green(p) < 230 && blue(p) > green(p) - 10;
  EXPECT_GT(line_pixels, 100);
  // The arrow is dark on the plain row and white on the lit one.
  const auto darkest = [](const std::vector<std::uint32_t>& box) {
    int d = 255;
    for (std::uint32_t p : box) d = std::min(d, green(p));
    return d;
  };
  const auto lightest = [](const std::vector<std::uint32_t>& box) {
    int l = 0;
    for (std::uint32_t p : box) l = std::max(l, green(p));
    return l;
  };
  EXPECT_LT(darkest(arrow_box), 180);
  EXPECT_GT(lightest(arrow_box_hot), 200);
}

struct HighlightCase {
  const char* name;
  gdip::Argb highlight;
  bool white_text;
};

TEST_F(MenuItemTest, TextOnAHighlightIsWhiteWhenItIsDarkAndBlackWhenItIsLight) {
  const HighlightCase cases[] = {
      {"dark", 0xFF203A60, true},
      {"light", 0xFFD8E8F8, false},
  };
  for (const HighlightCase& c : cases) {
    SCOPED_TRACE(c.name);
    PopupMenu menu;
    menu.add_item("播放全部歌曲", {}, 0, 0, false, {}, {}, 0, 0, c.highlight);
    menu.set_width(160);
    int lightest = 0, darkest = 255;
    open(menu, [&](Hwnd w) {
      MenuItem* item = items_of(w)[0];
      move_onto(w, item);
      for (std::uint32_t p : pixels_in(w, 8 + 30, 8 + 4, 80, 14)) {
        lightest = std::max(lightest, green(p));
        darkest = std::min(darkest, green(p));
      }
      win::headless::key_press(win::VK_ESCAPE);
    });
    const int highlight_green = int(c.highlight >> 8 & 0xFF);
    if (c.white_text) {
      EXPECT_GT(lightest, highlight_green + 120);
    } else {
      EXPECT_LT(darkest, highlight_green - 120);
    }
  }
}

}  // namespace
}  // namespace ui
