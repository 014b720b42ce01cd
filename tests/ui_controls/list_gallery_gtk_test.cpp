// The lists on a real X server (Xvfb): one framework window with a song list of 30 rows
// with Chinese titles, a list view of 4 columns and 50 rows, a slider and a scroll bar
// half-way. The display shows each of them; the screenshot is kept to look at when
// ZUVO_TEST_PNG_DIR names a folder.
#include "ui_controls/list_view.h"
#include "ui_controls/scroll_bar.h"
#include "ui_controls/slider.h"
#include "ui_controls/song_list.h"

#include <gtest/gtest.h>

#include "support/pictures.h"
#include "support/gtk_window.h"  // after gtest and the others: X11 defines macros like None

#include <string>

namespace {

using namespace std::chrono_literals;
using namespace test_support;

constexpr int WINDOW_X = 60, WINDOW_Y = 40, WIDTH = 980, HEIGHT = 600;

const char* const TITLES[] = {"七里香", "晴天",   "稻香",     "青花瓷",     "夜曲", "告白气球", "简单爱",      "东风破",
                              "发如雪", "菊花台", "以父之名", "听妈妈的话", "搁浅", "彩虹",     "不能说的秘密"};
const char* const SINGERS[] = {"周杰伦", "林俊杰", "陈奕迅", "王菲", "邓紫棋"};

TEST(GtkListGallery, SongListListViewSliderAndScrollBarOnOneWindow) {
  GtkUi display;
  ASSERT_TRUE(display.start());
  FrameworkWindow main;
  ASSERT_TRUE(main.open("Zuvo 列表", WINDOW_X, WINDOW_Y, WIDTH, HEIGHT, 0x4A3A1C));
  const win::Hwnd window = main.hwnd();

  const zuvo_test::Bytes icon = zuvo_test::png_bytes(8, 8, {0xFF1F9E98});
  ui::SongList songs;
  ASSERT_TRUE(songs.create(window, 20, 50, 500, 400, {.row_height = 40}));
  for (int i = 0; i < 30; ++i) {
    const std::string singer = SINGERS[i % 5];
    songs.insert_item({}, {singer + " - " + TITLES[i % 15], singer, icon, "", ""}, false);
  }
  songs.repaint();
  songs.selected_index(2);

  ui::ListView table;
  ASSERT_TRUE(table.create(window, 540, 50, 420, 400));
  table.insert_column({}, "歌曲", 140);
  table.insert_column({}, "歌手", 90);
  table.insert_column({}, "专辑", 110);
  table.insert_column({}, "时长", 60);
  for (int i = 1; i <= 50; ++i) {
    table.insert_row({}, TITLES[i % 15]);
    table.set_cell_text(i, 2, SINGERS[i % 5]);
    table.set_cell_text(i, 3, std::string("专辑 ") + std::to_string(i));
    table.set_cell_text(i, 4, std::to_string(3 + i % 3) + ":" + std::to_string(10 + i));
  }
  table.selected_row(3);

  ui::Slider progress;
  ASSERT_TRUE(progress.create(window, 20, 480, 500, 20, {.value = 50, .secondary_value = 70}));
  progress.show_fill(true);
  ui::ScrollBar bar;
  ASSERT_TRUE(bar.create(window, 540, 485, 420, 10, {.position = 50, .thumb_only = false}));

  ASSERT_TRUE(main.show(display));
  ASSERT_TRUE(main.shows_background_at(10, HEIGHT - 20));
  pump_for(300ms);  // fades settle

  Pixbuf shot = main.screenshot();
  ASSERT_TRUE(shot);
  keep_png(shot, "list_gallery_gtk.png");

  // The song list's translucent white over the window, the selected row dark.
  EXPECT_FALSE(main.is_background(rgb(shot, 20 + 490, 50 + 20)));
  EXPECT_LT(rgb(shot, 20 + 490, 50 + 60) & 0xFF, rgb(shot, 20 + 490, 50 + 20) & 0xFF) << "row 2 selected";
  // The bar is shown at the list's right edge: 30 rows of 40 overflow 400 pixels.
  EXPECT_TRUE(songs.scroll_bar().visible());
  // The slider's thumb half-way: white knob in the middle of its track.
  const std::uint32_t knob = rgb(shot, 20 + 250, 480 + 10);
  EXPECT_GT(knob & 0xFF, 0xC0) << std::hex << knob;
  // The scroll bar's thumb half-way darker than its track.
  EXPECT_LT(rgb(shot, 540 + 210, 485 + 5) & 0xFF, rgb(shot, 540 + 30, 485 + 5) & 0xFF);
  // The list view drew something other than the window's background.
  EXPECT_FALSE(main.is_background(rgb(shot, 540 + 60, 50 + 60)));
}

}  // namespace
