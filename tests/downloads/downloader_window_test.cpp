// The downloader window on the headless display: what a fresh window shows, the close
// button that only hides it (its timer and tasks go on), showing it again from the main
// window's view-downloads button, the toolbar that follows the row the user picks and
// acts when the mouse button goes down, and "新建" loading the new-task window modally.
#include "app/globals.h"
#include "downloads/download_tasks.h"
#include "downloads/downloader_window.h"
#include "downloads/new_task_window.h"
#include "downloads_fixture.h"
#include "ui_controls/strip_image_button.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace downloads;
using namespace downloads_test;

class DownloaderWindowTest : public DownloadsTest {
 protected:
  win::Hwnd window() const { return window_->handle(); }

  // The mouse goes down and up on the middle of a control of the downloader window.
  void click_control(const ui::ControlBase& control) {
    const ui::RectF r = control.current_rect();
    const int x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
    win::headless::press(window(), x, y);
    win::headless::release(window(), x, y);
    settle(100);
  }

  // A click on the first cell of a row of the task list.
  void click_row(int row) {
    const ui::RectF l = list().current_rect();
    const ui::RectF rows = list().rows_rect();
    const ui::RectF r = list().row_rect(row);
    win::headless::click(window(), int(l.x + rows.x + r.x + 20), int(l.y + rows.y + r.y + r.height / 2));
    settle(100);
  }
};

TEST_F(DownloaderWindowTest, AFreshWindowShowsSixColumnsAndFourDisabledButtonsOfWhichThreeAreInView) {
  EXPECT_TRUE(window_->visible());
  EXPECT_EQ(window_->caption(), "Zuvo旋风");
  EXPECT_EQ(window_->timer(DOWNLOAD_TIMER).interval(), DOWNLOAD_TIMER_MS);
  EXPECT_EQ(list().current_rect(), (ui::RectF{9, 96, 440, 156}));
  EXPECT_EQ(list().row_count(), 0);
  const struct {
    const char* title;
    int width;
  } columns[] = {{"文件名", 100}, {"大小", 70}, {"进度", 50}, {"速度", 70}, {"剩余时间", 70}, {"已用时间", 70}};
  ASSERT_EQ(list().column_count(), 6);
  for (int c = 1; c <= 6; ++c) {
    EXPECT_EQ(list().column_title(c), columns[c - 1].title);
    EXPECT_EQ(list().column_width(c), columns[c - 1].width);
  }
  const struct {
    float left;
    const char* caption;
  } buttons[] = {{-50, "新建"}, {28, "开始"}, {78, "删除"}, {125, "暂停"}};
  for (int element = 1; element <= 4; ++element) {
    SCOPED_TRACE(buttons[element - 1].caption);
    EXPECT_EQ(toolbar(element).current_rect(), (ui::RectF{buttons[element - 1].left, 38, 41, 48}));
    EXPECT_EQ(toolbar(element).caption(), buttons[element - 1].caption);
    EXPECT_TRUE(toolbar(element).disabled());
  }
  // "新建" ends left of the client area.
  EXPECT_LT(toolbar(1).current_rect().x + toolbar(1).current_rect().width, 0);
  EXPECT_EQ(app::g_downloader_close_button->current_rect(), (ui::RectF{413, 7, 38, 22}));
}

TEST_F(DownloaderWindowTest, CloseOnlyHidesAndTheViewDownloadsButtonBringsBackTheSameTasks) {
  add_download_task(serve("slow.bin", pattern_bytes(400000), 20000), folder(), "slow.mp3");
  ASSERT_TRUE(test_support::eventually([] { return task(1).job->bytes_done() > 0; }));
  tick();
  const std::string elapsed = cell(1, COLUMN_ELAPSED);

  click_control(*app::g_downloader_close_button);
  EXPECT_FALSE(window_->visible());
  EXPECT_EQ(forms::find(DOWNLOADER_WINDOW_NAME), window_);
  // The timer goes on while the window is hidden.
  ASSERT_TRUE(test_support::eventually([] { return task(1).job->bytes_done() > task(1).received_bytes; }));
  tick();
  EXPECT_NE(cell(1, COLUMN_ELAPSED), elapsed);

  // The main window's "查看下载" shows the same window, not a new one.
  const ui::RectF view = app::g_view_downloads_button->current_rect();
  win::headless::click(main, int(view.x + view.width / 2), int(view.y + view.height / 2));
  settle();
  EXPECT_EQ(forms::find(DOWNLOADER_WINDOW_NAME), window_);
  EXPECT_TRUE(window_->visible());
  ASSERT_EQ(list().row_count(), 1);
  EXPECT_EQ(cell(1, COLUMN_NAME), "slow.mp3");
  EXPECT_EQ(downloads::g_download_tasks.size(), 1u);
}

TEST_F(DownloaderWindowTest, TheToolbarFollowsThePickedRowAndActsWhenTheButtonGoesDown) {
  add_download_task(serve("fast.bin", pattern_bytes(50000)), folder(), "fast.mp3");
  ASSERT_TRUE(eventually_state(1, TASK_STATE_FINISHED));
  add_download_task(serve("slow.bin", pattern_bytes(400000), 20000), folder(), "slow.mp3");
  ASSERT_TRUE(test_support::eventually([] { return task(2).total_bytes > 0; }));

  click_row(2);
  EXPECT_EQ(list().selected_row(), 2);
  EXPECT_EQ(enabled_buttons(), "-xx");  // start, delete, pause
  click_row(1);
  EXPECT_EQ(enabled_buttons(), "-x-");
  click_row(2);
  EXPECT_EQ(enabled_buttons(), "-xx");

  // A disabled button does nothing; an enabled one acts on the mouse button going down.
  win::headless::press(window(), 28 + 20, 38 + 24);
  settle(100);
  EXPECT_EQ(task(2).state, TASK_STATE_RUNNING);
  win::headless::release(window(), 28 + 20, 38 + 24);
  win::headless::press(window(), 125 + 20, 38 + 24);
  settle(100);
  EXPECT_EQ(task(2).state, TASK_STATE_PAUSED);
  EXPECT_EQ(enabled_buttons(), "xx-");
  win::headless::release(window(), 125 + 20, 38 + 24);
  win::headless::press(window(), 28 + 20, 38 + 24);
  settle(100);
  EXPECT_EQ(task(2).state, TASK_STATE_RUNNING);
  EXPECT_EQ(enabled_buttons(), "-xx");
  win::headless::release(window(), 28 + 20, 38 + 24);
  settle(100);
  EXPECT_EQ(task(1).state, TASK_STATE_FINISHED);
}

TEST_F(DownloaderWindowTest, NewOpensTheNewTaskWindowModallyOverTheDownloader) {
  bool seen = false, owner_is_downloader = false, downloader_enabled = true;
  win::post_task([&] {
    forms::Form* form = forms::find(NEW_TASK_WINDOW_NAME);
    if (!form) return;
    seen = true;
    owner_is_downloader = win::get_owner(form->handle()) == window();
    downloader_enabled = win::is_window_enabled(window());
    form->button("按钮_取消").click();
  });
  open_new_task_window();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(owner_is_downloader);
  EXPECT_FALSE(downloader_enabled);
  EXPECT_EQ(forms::find(NEW_TASK_WINDOW_NAME), nullptr);
  EXPECT_TRUE(win::is_window_enabled(window()));
  EXPECT_TRUE(downloads::g_download_tasks.empty());
}

}  // namespace
