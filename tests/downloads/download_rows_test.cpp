// What a row says while its source has not answered yet, and a failed row's reason,
// read back from the list's cells and from the downloader window's pixels. With
// ZUVO_TEST_PNG_DIR set, the window with its failed rows is kept there as
// download_rows_failed.png.
#include "downloads_fixture.h"

#include "platform/win/headless.h"
#include "support/counting_listener.h"

#include <cairo.h>

#include <cstdlib>
#include <cstring>

namespace downloads_test {
namespace {

using namespace downloads;

int brightness(std::uint32_t p) { return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)); }

class DownloadRowsTest : public DownloadsTest {
 protected:
  // The window's pixels at a rectangle of the list's rows area (x from the list's left).
  int dark_pixels(int row, int x, int width) const {
    const ui::RectF l = list().current_rect();
    const ui::RectF rows = list().rows_rect();
    const ui::RectF r = list().row_rect(row);
    int dark = 0;
    for (int dy = 2; dy < int(r.height) - 2; ++dy) {
      for (int dx = 0; dx < width; ++dx) {
        const std::uint32_t p = win::headless::pixel(window_->handle(), int(l.x + rows.x) + x + dx,
                                                      int(l.y + rows.y + r.y) + dy);
        dark += brightness(p) < 3 * 110;
      }
    }
    return dark;
  }
  // Keeps the whole window as a PNG in ZUVO_TEST_PNG_DIR, when that is set.
  void keep_window(const char* name) const {
    const char* folder = std::getenv("ZUVO_TEST_PNG_DIR");
    if (!folder) return;
    const auto frame = win::get_client_rect(window_->handle());
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frame.right, frame.bottom);
    auto* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < frame.bottom; ++y) {
      for (int x = 0; x < frame.right; ++x) {
        const std::uint32_t p = win::headless::pixel(window_->handle(), x, y) | 0xFF000000u;
        std::memcpy(data + y * stride + x * 4, &p, 4);
      }
    }
    cairo_surface_mark_dirty(image);
    cairo_surface_write_to_png(image, (fs::path(folder) / name).c_str());
    cairo_surface_destroy(image);
  }
};

TEST_F(DownloadRowsTest, ARowSaysItIsConnectingUntilItsSourceAnswersOrTimesOut) {
  // A source that takes the connection and never answers, and one that answers.
  const zuvo_test::CountingListener silent("127.0.0.1");
  ASSERT_GT(silent.port(), 0);
  add_download_task(silent.url(), folder(), "silent.mp3");
  add_download_task(data_url(300000, 5, "answers", "&stall=98304"), folder(), "answers.mp3");
  for (int row : {1, 2}) EXPECT_EQ(cell(row, COLUMN_PROGRESS), CONNECTING_TEXT) << row;

  // The answering source's size and bytes replace it.
  ASSERT_TRUE(test_support::eventually([] { return task(2).total_bytes > 0; }));
  EXPECT_EQ(cell(2, COLUMN_PROGRESS), "");
  // The server holds the rest of the file after its first 98,304 bytes.
  ASSERT_TRUE(test_support::eventually([] { return task(2).job->bytes_done() == 98304; }));
  tick();
  EXPECT_EQ(cell(2, COLUMN_PROGRESS), "32.77%");
  EXPECT_EQ(cell(1, COLUMN_PROGRESS), CONNECTING_TEXT);
  EXPECT_EQ(cell(1, COLUMN_ELAPSED), "00:00:00");

  // The silent one, once its time-outs have passed, fails as a time-out: one request,
  // and not a second round of waits.
  ASSERT_TRUE(eventually_state(1, TASK_STATE_FAILED));
  EXPECT_EQ(cell(1, COLUMN_PROGRESS), "连接超时");
  EXPECT_EQ(silent.connections(), 1);
  // "开始" asks again, connecting once more.
  select(1);
  resume_selected_task();
  EXPECT_EQ(task(1).state, TASK_STATE_RUNNING);
  EXPECT_EQ(cell(1, COLUMN_PROGRESS), CONNECTING_TEXT);
}

TEST_F(DownloadRowsTest, AFailedRowsReasonIsDrawnWholeOverItsBlankCells) {
  // Redirected to SFTP: refused with the longest reason the rows give.
  add_download_task(server_.url("/redirect?to=sftp://127.0.0.2:22/a.mp3"), folder(), "歌手 - 很长的歌名.mp3");
  add_download_task("file:///etc/passwd", folder(), "local.mp3");
  ASSERT_TRUE(eventually_state(1, TASK_STATE_FAILED));
  ASSERT_EQ(cell(1, COLUMN_PROGRESS), "不支持跳转到的地址");
  // The reason goes on past its narrow cell into the blank speed cell; the short one of
  // row 2 stays within its own.
  const int speed_x = list().column_width(COLUMN_NAME) + list().column_width(COLUMN_SIZE) +
                      list().column_width(COLUMN_PROGRESS);
  const int speed_width = list().column_width(COLUMN_SPEED);
  EXPECT_TRUE(test_support::eventually([&] {
    settle(10);
    return dark_pixels(1, speed_x + 2, speed_width - 4) > 20;
  }));
  keep_window("download_rows_failed.png");
  EXPECT_EQ(dark_pixels(2, speed_x + 20, speed_width - 24), 0);
}

}  // namespace
}  // namespace downloads_test
