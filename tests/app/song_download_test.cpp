// The search list's context menu and its download command: the menu at the cursor, the
// two messages when no song is chosen, the new-task window filled from the chosen row,
// and "立即下载" fetching the row's file completely into the chosen folder.
#include "app/globals.h"
#include "app/song_download.h"
#include "downloads/download_tasks.h"
#include "downloads/downloader_window.h"
#include "downloads/downloads_fixture.h"
#include "downloads/new_task_window.h"
#include "program_fixture.h"
#include "support/eventually.h"
#include "support/message_box_answer.h"
#include "support/popup_act.h"
#include "ui_controls/popup_menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <system_error>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

using downloads::ADDRESS_EDIT;
using downloads::NAME_EDIT;
using downloads::NEW_TASK_WINDOW_NAME;
using downloads_test::read_file;
using downloads_test::write_file;

class SongDownloadTest : public app_test::ProgramTest {
 protected:
  static void add_song(const std::string& title, const std::string& media_url) {
    ui::SongListItem item;
    item.title = title;
    item.subtitle = "歌手";
    item.media_url = media_url;
    app::g_search_list->insert_item({}, item);
  }

  // A right click on the middle of a search list row; the menu that opens is handed to
  // act (from inside its own loop).
  void right_click_row(int row, std::function<void(win::Hwnd)> act) {
    app::g_search_list_menu->set_popup_handler([act = std::move(act)](win::Hwnd popup, bool) {
      test_support::post_once_active(popup, [act, popup] { act(popup); });
    });
    const ui::RectF list = app::g_search_list->current_rect();
    const ui::RectF r = app::g_search_list->row_rect(row);
    const int x = int(list.x + r.x + r.width / 2), y = int(list.y + r.y + r.height / 2);
    win::headless::press(main, x, y, win::Button::right);
    win::headless::release(main, x, y, win::Button::right);
    settle(100);
    app::g_search_list_menu->set_popup_handler({});
  }

  // The download command chosen in the search list's menu.
  void choose_download(int row) {
    right_click_row(row, [](win::Hwnd popup) { ui::choose_menu_item(popup, *app::g_search_list_menu->item(1)); });
  }
};

TEST_F(SongDownloadTest, RightClickOpensTheMenuAtTheCursor) {
  add_song("A - B", "http://127.0.0.1:9/b.mp3");
  std::optional<win::Point> cursor;
  std::optional<gdi::Rect> shown_at;
  right_click_row(1, [&](win::Hwnd popup) {
    cursor = win::get_cursor_pos();
    shown_at = win::get_window_rect(popup);
    win::destroy_window(popup);
  });
  ASSERT_TRUE(shown_at && cursor);
  EXPECT_EQ(shown_at->left, cursor->x);
  EXPECT_EQ(shown_at->top, cursor->y);
  EXPECT_EQ(app::g_search_list_menu->item(1)->text, "  下载此歌曲  ");
}

// Without a chosen song the command only says so. A right click selects the row under
// it, so only a command given with no row selected (not from the menu) finds none.
TEST_F(SongDownloadTest, NoRowOrNoTitleGivesAMessage) {
  struct Case {
    const char* title;  // null: no row selected, the command given directly
    std::string_view message;
  };
  for (const Case& c : {Case{nullptr, app::NO_ROW_SELECTED_MESSAGE}, Case{"", app::EMPTY_TITLE_MESSAGE}}) {
    SCOPED_TRACE(c.title ? "empty title" : "no row");
    app::g_search_list->clear();
    add_song(c.title ? c.title : "A - B", "http://127.0.0.1:9/b.mp3");
    test_support::MessageBoxAnswerer answerer(ui::MSGBOX_RESULT_OK);
    if (c.title) {
      choose_download(1);
    } else {
      app::download_current_song();
    }
    ASSERT_TRUE(answerer.wait_for_box());
    const auto seen = answerer.seen();
    ASSERT_EQ(seen.size(), 1u) << answerer.describe();
    EXPECT_EQ(seen[0].text, c.message);
    EXPECT_EQ(seen[0].title, app::DOWNLOAD_MESSAGE_TITLE);
    EXPECT_EQ(seen[0].icon, ui::MSGBOX_ICON_EXCLAMATION);
    EXPECT_EQ(forms::find(NEW_TASK_WINDOW_NAME), nullptr);
  }
}

TEST_F(SongDownloadTest, TheChosenRowFillsANewTaskWindowBesideTheDownloader) {
  add_song("C - D", "http://127.0.0.1:9/d.mp3");
  add_song("A - B", "http://127.0.0.1:9/b.mp3");
  app::g_search_list->selected_index(2);
  choose_download(2);

  forms::Form* downloader = forms::find(downloads::DOWNLOADER_WINDOW_NAME);
  ASSERT_NE(downloader, nullptr);
  EXPECT_TRUE(downloader->visible());
  forms::Form* form = forms::find(NEW_TASK_WINDOW_NAME);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->visible());
  EXPECT_EQ(form->caption(), "新建音乐下载任务A - B");
  EXPECT_EQ(form->edit(ADDRESS_EDIT).text(), "http://127.0.0.1:9/b.mp3");
  EXPECT_EQ(form->edit(NAME_EDIT).text(), "A - B.mp3");
}

// The whole road: the menu, "更改" to a folder, "立即下载", and the file arrives whole
// under the song's name.
TEST_F(SongDownloadTest, DownloadNowFetchesTheSongIntoTheChosenFolder) {
  zuvo_test::HttpServer server;
  const fs::path scratch = shell::temp_folder();
  const fs::path source = scratch / "source.bin", folder = scratch / "songs";
  fs::create_directories(folder);
  std::string bytes;
  for (std::uint32_t i = 0; i < 300000; ++i) bytes += static_cast<char>((i * 7919 + i / 251) & 0xFF);
  write_file(source, bytes);
  add_song("A - B", server.url("/file?path=" + source.string()));
  app::g_search_list->selected_index(1);

  choose_download(1);
  forms::Form* form = forms::find(NEW_TASK_WINDOW_NAME);
  ASSERT_NE(form, nullptr);
  shell::headless::script_choice(folder);
  form->button("按钮_更改目录").click();
  settle(100);
  form->button("按钮_立即下载").click();
  settle(100);
  EXPECT_EQ(forms::find(NEW_TASK_WINDOW_NAME), nullptr);
  ASSERT_EQ(downloads::g_download_tasks.size(), 1u);

  const fs::path song = folder / "A - B.mp3";
  EXPECT_TRUE(test_support::eventually([&] {
    return downloads::g_download_tasks[0]->state == downloads::TASK_STATE_FINISHED;
  }, std::chrono::seconds(60)));
  std::error_code error;
  EXPECT_TRUE(read_file(song) == bytes) << "size " << fs::file_size(song, error) << " of " << bytes.size();
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, std::set<std::string>{"A - B.mp3"});
  EXPECT_EQ(app::g_download_list->cell_text(1, downloads::COLUMN_PROGRESS), downloads::FINISHED_TEXT);
}

// The songs come from the catalogue, whose addresses hold an encoded blank
// ("/service/song%20file?id=n"): the search decodes it into a blank, as the catalogue's
// texts are unescaped.
class CatalogueSongDownloadTest : public SongDownloadTest {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("ZUVO_CATALOGUE_URL")) saved_url_ = old;
    setenv("ZUVO_CATALOGUE_URL", server.url("").c_str(), 1);
    SongDownloadTest::SetUp();
    setup_service(server, "catalogue=ok&total=3&src=blank");
  }
  void TearDown() override {
    SongDownloadTest::TearDown();
    if (saved_url_) {
      setenv("ZUVO_CATALOGUE_URL", saved_url_->c_str(), 1);
    } else {
      unsetenv("ZUVO_CATALOGUE_URL");
    }
  }

  zuvo_test::HttpServer server;
  std::optional<std::string> saved_url_;
};

// The user plays the first song, then right-clicks the second and downloads it: the
// right click selects the row under it, so the command takes that song, and its address
// with a blank goes to the engine encoded. A right click below the last row opens no menu.
TEST_F(CatalogueSongDownloadTest, ARightClickedSecondRowWithABlankInItsAddressIsTheSongDownloaded) {
  test_support::MessageBoxAnswerer boxes(ui::MSGBOX_RESULT_OK);
  app::g_search_box->text("歌");
  click(*app::g_search_button);
  ASSERT_EQ(app::g_search_list->count(), 3);
  EXPECT_EQ(app::g_search_list->item_media_url(2), server.url("/service/song file?id=2"));
  app::g_search_list->selected_index(1);

  bool below_opened = false;
  right_click_row(4, [&](win::Hwnd popup) {
    below_opened = true;
    win::destroy_window(popup);
  });
  EXPECT_FALSE(below_opened) << "no menu below the last row";
  EXPECT_EQ(app::g_search_list->selected_index(), 1) << "the selection stays";

  choose_download(2);
  EXPECT_EQ(app::g_search_list->selected_index(), 2);
  forms::Form* form = forms::find(NEW_TASK_WINDOW_NAME);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->caption(), "新建音乐下载任务歌手2 - 歌2");
  const fs::path folder = shell::temp_folder() / "songs";
  fs::create_directories(folder);
  shell::headless::script_choice(folder);
  form->button("按钮_更改目录").click();
  settle(100);
  form->button("按钮_立即下载").click();
  settle(100);
  EXPECT_TRUE(boxes.seen().empty()) << boxes.describe();
  EXPECT_EQ(forms::find(NEW_TASK_WINDOW_NAME), nullptr);
  ASSERT_EQ(downloads::g_download_tasks.size(), 1u);
  ASSERT_TRUE(test_support::eventually([&] {
    return downloads::g_download_tasks[0]->state != downloads::TASK_STATE_RUNNING;
  }, std::chrono::seconds(60)));
  EXPECT_EQ(downloads::g_download_tasks[0]->state, downloads::TASK_STATE_FINISHED);
  // Song 2's own bytes (song n is SONG_FILE_BYTES + n bytes of seed n).
  const std::string expected = net::plain_get(server.url("/transfer/data?size=150002&seed=2&key=expected")).body;
  ASSERT_EQ(expected.size(), 150002u);
  EXPECT_TRUE(read_file(folder / "歌手2 - 歌2.mp3") == expected);
}

}  // namespace
