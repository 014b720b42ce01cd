// The lists on a real X server (Xvfb): one framework window with a song list of 30 rows
// with Chinese titles, a list view of 4 columns and 50 rows, a slider and a scroll bar
// half-way. The display shows each of them; the screenshot is kept to look at when
// ZUVO_TEST_PNG_DIR names a folder.
#include "platform/win/gtk_backend.h"
#include "ui_controls/list_view.h"
#include "ui_controls/scroll_bar.h"
#include "ui_controls/slider.h"
#include "ui_controls/song_list.h"
#include "ui_controls/ui_module.h"
#include "ui_core/host_window.h"
#include "ui_core/window_helpers.h"

#include <gtest/gtest.h>

#include "support/pictures.h"
#include "support/x11_display.h"  // after gtest: X11 defines macros like None

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace test_support;

constexpr auto PATIENCE = 10s;
constexpr int WINDOW_X = 60, WINDOW_Y = 40, WIDTH = 980, HEIGHT = 600;

const char* const TITLES[] = {"七里香", "晴天",   "稻香",     "青花瓷",     "夜曲", "告白气球", "简单爱",      "东风破",
                              "发如雪", "菊花台", "以父之名", "听妈妈的话", "搁浅", "彩虹",     "不能说的秘密"};
const char* const SINGERS[] = {"周杰伦", "林俊杰", "陈奕迅", "王菲", "邓紫棋"};

// The window's background (0x00BBGGRR 0x4A3A1C) as the screen shows it.
bool is_background(std::uint32_t rgb) { return (rgb & 0xF0F0F0) == 0x103040; }

TEST(GtkListGallery, SongListListViewSliderAndScrollBarOnOneWindow) {
  setenv("NO_AT_BRIDGE", "1", 0);
  auto backend = win::make_gtk_backend();
  ASSERT_TRUE(backend) << "no X display: run the test under xvfb-run";
  win::init(std::move(backend));
  ui::setup_ui_environment();
  {
    ui::UiWindowOptions window_options;
    window_options.title = "Zuvo 列表";
    window_options.x = WINDOW_X;
    window_options.y = WINDOW_Y;
    window_options.width = WIDTH;
    window_options.height = HEIGHT;
    const win::Hwnd window = ui::create_ui_window(window_options);
    ASSERT_TRUE(window);
    ui::HostWindow host;
    ui::AttachOptions skin;
    skin.background_colour = 0x4A3A1C;
    ASSERT_TRUE(host.attach(window, skin));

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

    host.show(0);
    ASSERT_TRUE(win::wait_pumping(
        [] {
          Pixbuf p = screenshot(WINDOW_X + 10, WINDOW_Y + HEIGHT - 20, 1, 1);
          return p && is_background(rgb(p, 0, 0));
        },
        PATIENCE))
        << "the window never showed";
    win::wait_pumping([] { return false; }, 300ms);  // fades settle

    Pixbuf shot = screenshot(WINDOW_X, WINDOW_Y, WIDTH, HEIGHT);
    ASSERT_TRUE(shot);
    if (const char* dir = std::getenv("ZUVO_TEST_PNG_DIR"))
      gdk_pixbuf_save(shot.get(), (std::string(dir) + "/list_gallery_gtk.png").c_str(), "png", nullptr, nullptr);

    // The song list's translucent white over the window, the selected row dark.
    EXPECT_FALSE(is_background(rgb(shot, 20 + 490, 50 + 20)));
    EXPECT_LT(rgb(shot, 20 + 490, 50 + 60) & 0xFF, rgb(shot, 20 + 490, 50 + 20) & 0xFF) << "row 2 selected";
    // The bar is shown at the list's right edge: 30 rows of 40 overflow 400 pixels.
    EXPECT_TRUE(songs.scroll_bar().visible());
    // The slider's thumb half-way: white knob in the middle of its track.
    const std::uint32_t knob = rgb(shot, 20 + 250, 480 + 10);
    EXPECT_GT(knob & 0xFF, 0xC0) << std::hex << knob;
    // The scroll bar's thumb half-way darker than its track.
    EXPECT_LT(rgb(shot, 540 + 210, 485 + 5) & 0xFF, rgb(shot, 540 + 30, 485 + 5) & 0xFF);
    // The list view drew something other than the window's background.
    EXPECT_FALSE(is_background(rgb(shot, 540 + 60, 50 + 60)));
    win::destroy_window(window);
  }
  win::shutdown();
}

}  // namespace
