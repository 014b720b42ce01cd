// The play history: the file in the private temporary folder (its records, its GB18030
// bytes, fields holding separators, short or odd records, appends from many threads),
// the history list rebuilt from it (at start-up and after a restart, newest load
// winning), replaying an entry of today, refusing an older one, and clearing.
#include "app/globals.h"
#include "app/history.h"
#include "app/playback.h"
#include "app/startup.h"
#include "platform/audio/audio.h"
#include "platform/shell/shell.h"
#include "platform/text/encoding.h"
#include "platform/win/headless.h"
#include "history_files.h"
#include "program_fixture.h"
#include "support/http_server.h"
#include "support/message_box_answer.h"
#include "ui_controls/message_box.h"
#include "wav_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace app_test {
namespace {

namespace fs = std::filesystem;
using app::HistoryRecord;

// The history list as rows of its six columns.
std::vector<std::vector<std::string>> list_rows() {
  std::vector<std::vector<std::string>> rows;
  ui::ListView& list = *app::g_history_list;
  for (int row = 1; row <= list.row_count(); ++row) {
    std::vector<std::string> cells;
    for (int column = 1; column <= 6; ++column) cells.push_back(list.cell_text(row, column));
    rows.push_back(cells);
  }
  return rows;
}

std::vector<std::string> row_of(int id, const HistoryRecord& r) {
  return {std::to_string(id), r.title, r.artist, r.media_url, r.cover_url, r.date};
}

class HistoryTest : public ProgramTest {
 protected:
  static std::string path() { return app::history_file_path(); }

  // Reloads the list the way the program does and waits for the load to land.
  static void reload_list() {
    app::load_history_list();
    ASSERT_TRUE(workers_ended_but_lyrics_sync());
  }

  // Shows the history page in place of the search results and clicks the row, as the
  // user does.
  void click_history_row(int row) {
    app::g_search_list->visible(false);
    app::g_history_list->visible(true);
    click_row(*app::g_history_list, row);
  }
};

TEST_F(HistoryTest, FileLivesInThePrivateFolderOfThisUser) {
  const fs::path folder = shell::temp_folder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(fs::path(path()), folder / "dizhi.txt");
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(HistoryTest, RecordsAreJoinedByCrLfOldestFirstWithNoneAfterTheLast) {
  EXPECT_FALSE(fs::exists(path()));
  ASSERT_TRUE(app::append_history_record(record("a")));
  // One record: exactly its fields, no line break.
  const std::string first = "a|\xB8\xE8\xCA\xD6" "a|http://media.test/a.mp3|http://cover.test/a.jpg|2015.11.3";
  EXPECT_EQ(file_bytes(path()), first);

  ASSERT_TRUE(app::append_history_record(record("b")));
  ASSERT_TRUE(app::append_history_record(record("c")));
  const std::string bytes = file_bytes(path());
  EXPECT_EQ(bytes, first + "\r\n" + "b|\xB8\xE8\xCA\xD6" "b|http://media.test/b.mp3|http://cover.test/b.jpg|2015.11.3" +
                       "\r\n" + "c|\xB8\xE8\xCA\xD6" "c|http://media.test/c.mp3|http://cover.test/c.jpg|2015.11.3");
  EXPECT_EQ(history_records(), (std::vector<HistoryRecord>{record("a"), record("b"), record("c")}));
  // Nothing of the writes is left beside the file.
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path()).parent_path()), fs::directory_iterator()), 1);
}

TEST_F(HistoryTest, TitlesAreKeptWholeInGb18030AndSeparatorsBecomeBlanks) {
  // "𠀀" is beyond GBK; "|", CR and LF would split the record or the file.
  HistoryRecord odd{"歌𠀀|x\r\ny", "a|b", "http://m.test/1|2", "http://c.test/\n", "2026.1.2"};
  ASSERT_TRUE(app::append_history_record(odd));
  EXPECT_EQ(file_bytes(path()), "\xB8\xE8\x95\x32\x82\x36 x  y|a b|http://m.test/1 2|http://c.test/ |2026.1.2");
  EXPECT_EQ(history_records(),
            (std::vector<HistoryRecord>{{"歌𠀀 x  y", "a b", "http://m.test/1 2", "http://c.test/ ", "2026.1.2"}}));
}

TEST_F(HistoryTest, OddFilesReadAsWholeRecords) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<HistoryRecord> records;
  };
  const Case cases[] = {
      {"empty file", "", {}},
      {"short records", "t|a\r\nonly\r\nt|a|m|c",
       {{"t", "a", "", "", ""}, {"only", "", "", "", ""}, {"t", "a", "m", "c", ""}}},
      {"extra fields cut at five", "t|a|m|c|d|more|fields", {{"t", "a", "m", "c", "d"}}},
      {"empty record inside kept", "x|||||\r\n\r\ny", {{"x", "", "", "", ""}, {}, {"y", "", "", "", ""}}},
      {"line break after the last", "x|a|m|c|d\r\n", {{"x", "a", "m", "c", "d"}}},
      {"lone LF is no separator", "x\ny|a", {{"x\ny", "a", "", "", ""}}},
      {"zero bytes left out", std::string("x|a|m|c|d\0\r\ny|\0b", 16), {{"x", "a", "m", "c", "d"}, {"y", "b", "", "", ""}}},
      {"cut-off GBK character", "t|a\x81", {{"t", "a\xEF\xBF\xBD", "", "", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(path(), c.bytes);
    EXPECT_EQ(history_records(), c.records);
    reload_list();
    EXPECT_EQ(app::g_history_list->row_count(), static_cast<int>(c.records.size()));
  }
  fs::remove(path());
  EXPECT_TRUE(history_records().empty());
}

TEST_F(HistoryTest, AppendsFromManyThreadsAreAllKept) {
  constexpr int THREADS = 8;
  constexpr int EACH = 15;
  std::vector<std::thread> threads;
  std::set<std::string> expected;
  for (int t = 0; t < THREADS; ++t) {
    for (int i = 0; i < EACH; ++i) expected.insert(std::to_string(t) + "-" + std::to_string(i));
    threads.emplace_back([t] {
      for (int i = 0; i < EACH; ++i) app::append_history_record(record(std::to_string(t) + "-" + std::to_string(i)));
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<std::string> titles;
  for (const HistoryRecord& r : history_records()) {
    EXPECT_EQ(r, record(r.title));
    titles.insert(r.title);
  }
  EXPECT_EQ(titles, expected);
  EXPECT_EQ(history_records().size(), expected.size());
}

TEST_F(HistoryTest, ListShowsTheFileAfterARestart) {
  ASSERT_TRUE(app::append_history_record(record("a")));
  ASSERT_TRUE(app::append_history_record(record("b", "2026.12.12")));
  app::shut_down();
  ASSERT_EQ(app::start_program(std::make_unique<win::HeadlessBackend>()), 0);
  main = app::g_main_hwnd;
  ASSERT_TRUE(workers_ended_but_lyrics_sync());
  EXPECT_EQ(list_rows(), (std::vector<std::vector<std::string>>{row_of(1, record("a")),
                                                                 row_of(2, record("b", "2026.12.12"))}));
}

TEST_F(HistoryTest, OverlappingLoadsLeaveOneCopyOfTheRows) {
  ASSERT_TRUE(workers_ended_but_lyrics_sync());
  for (const char* title : {"a", "b", "c"}) ASSERT_TRUE(app::append_history_record(record(title)));
  for (int i = 0; i < 5; ++i) app::load_history_list();
  ASSERT_TRUE(workers_ended_but_lyrics_sync());
  EXPECT_EQ(list_rows(), (std::vector<std::vector<std::string>>{row_of(1, record("a")), row_of(2, record("b")),
                                                                 row_of(3, record("c"))}));
}

TEST_F(HistoryTest, LoadsAndAppendsTogetherShowTheFileOnceInItsOrder) {
  ASSERT_TRUE(workers_ended_but_lyrics_sync());
  // Enough records for a load to come in several blocks.
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += (i ? "\r\n" : "") + line_of(record("old" + std::to_string(i)));
  write_file(path(), bytes);
  std::thread appender([] {
    for (int i = 0; i < 40; ++i) app::append_history_record(record("new" + std::to_string(i)));
  });
  for (int i = 0; i < 4; ++i) {
    app::load_history_list();
    win::pump_messages();
  }
  appender.join();
  ASSERT_TRUE(workers_ended_but_lyrics_sync());
  settle(50);
  const std::vector<HistoryRecord> records = history_records();
  ASSERT_EQ(records.size(), 3040u);
  std::vector<std::vector<std::string>> expected;
  for (std::size_t i = 0; i < records.size(); ++i) expected.push_back(row_of(int(i) + 1, records[i]));
  EXPECT_EQ(list_rows(), expected);
}

// A play adds its row below the others: the list is not built again, so what the user
// selected and where the list was scrolled stay.
TEST_F(HistoryTest, APlayAddsOneRowAndLeavesTheListAsTheUserLeftIt) {
  for (int i = 1; i <= 40; ++i) ASSERT_TRUE(app::append_history_record(record(std::to_string(i))));
  reload_list();
  ui::ListView& list = *app::g_history_list;
  ASSERT_EQ(list.row_count(), 40);
  list.on_vertical_scroll(5 * list.row_height());
  list.selected_row(7);
  const int scrolled = list.origin_y();
  ASSERT_LT(scrolled, 0);

  zuvo_test::HttpServer server;
  app::g_search_list->insert_item({}, {"歌手 - 新歌", "歌手", {}, server.url("/nothing"), server.url("/nothing")});
  app::g_search_list->selected_index(1);
  app::start_play_thread();
  ASSERT_TRUE(workers_ended_but_lyrics_sync());
  settle(50);

  ASSERT_EQ(list.row_count(), 41);
  EXPECT_EQ(list_rows().back(), row_of(41, {"歌手 - 新歌", "歌手", server.url("/nothing"), server.url("/nothing"),
                                             app::history_date_today()}));
  EXPECT_EQ(list.selected_row(), 7);
  EXPECT_EQ(list.origin_y(), scrolled);
}

TEST_F(HistoryTest, PlayingSearchResultsRecordsThemAndRefreshesTheList) {
  const fs::path song = fs::path(shell::temp_folder()) / "song.wav";
  {
    const std::vector<std::uint8_t> wav = wav_bytes(3.0);
    write_file(song.string(), std::string(wav.begin(), wav.end()));
  }
  zuvo_test::HttpServer server;
  const std::string media = server.url("/file?path=" + song.string());
  ui::SongList& songs = *app::g_search_list;
  songs.insert_item({}, {"歌手 - 第一|首", "歌手", {}, media, server.url("/nothing")});
  songs.insert_item({}, {"歌手 - 第二首", "歌手\n二", {}, media, server.url("/nothing")});
  const std::string today = app::history_date_today();
  const HistoryRecord first{"歌手 - 第一 首", "歌手", media, server.url("/nothing"), today};
  const HistoryRecord second{"歌手 - 第二首", "歌手 二", media, server.url("/nothing"), today};

  songs.selected_index(1);
  app::start_play_thread();
  ASSERT_TRUE(workers_ended_but_lyrics_sync());
  EXPECT_EQ(file_bytes(path()), text::from_utf8(
                                    "歌手 - 第一 首|歌手|" + media + "|" + first.cover_url + "|" + today,
                                    text::Encoding::GB18030));
  EXPECT_EQ(list_rows(), (std::vector<std::vector<std::string>>{row_of(1, first)}));

  songs.selected_index(2);
  app::start_play_thread();
  ASSERT_TRUE(workers_ended_but_lyrics_sync());
  EXPECT_EQ(history_records(), (std::vector<HistoryRecord>{first, second}));
  EXPECT_EQ(list_rows(), (std::vector<std::vector<std::string>>{row_of(1, first), row_of(2, second)}));
}

TEST_F(HistoryTest, EntryOfTodayPlaysAgainWithoutANewRecord) {
  const fs::path song = fs::path(shell::temp_folder()) / "song.wav";
  {
    const std::vector<std::uint8_t> wav = wav_bytes(3.0);
    write_file(song.string(), std::string(wav.begin(), wav.end()));
  }
  zuvo_test::HttpServer server;
  // The entry is played by its address: a title lost from an edited file does not stop it.
  for (const char* title : {"歌手 - 今天的歌", ""}) {
    SCOPED_TRACE(title);
    fs::remove(path());
    HistoryRecord today{title, "歌手", server.url("/file?path=" + song.string()), server.url("/nothing"),
                        app::history_date_today()};
    ASSERT_TRUE(app::append_history_record(today));
    reload_list();
    const std::string before = file_bytes(path());
    const audio::Stream playing_before = app::g_stream;

    click_history_row(1);
    ASSERT_TRUE(win::wait_pumping(
        [playing_before] {
          return app::g_stream != 0 && app::g_stream != playing_before && app::g_pause_button->visible();
        },
        std::chrono::seconds(20)));
    ASSERT_TRUE(workers_ended_but_lyrics_sync());
    EXPECT_EQ(app::g_status_label->text(), std::string(app::PLAYING_PREFIX) + today.title);
    EXPECT_FALSE(app::g_play_button->visible());
    EXPECT_EQ(file_bytes(path()), before);
    EXPECT_EQ(list_rows(), (std::vector<std::vector<std::string>>{row_of(1, today)}));
  }
}

TEST_F(HistoryTest, OlderEntryIsRefusedAndPlaybackStaysAsItWas) {
  ASSERT_TRUE(app::append_history_record(record("old")));
  reload_list();
  const std::uint32_t stream = app::g_stream;
  const std::string status = app::g_status_label->text();
  const std::string before = file_bytes(path());

  test_support::MessageBoxAnswerer answerer(ui::MSGBOX_RESULT_OK);
  click_history_row(1);
  ASSERT_TRUE(answerer.wait_for_box());
  const test_support::SeenMessageBox box = answerer.seen().front();
  EXPECT_EQ(box.title, app::HISTORY_EXPIRED_TITLE);
  EXPECT_EQ(box.text, app::HISTORY_EXPIRED_MESSAGE);
  EXPECT_EQ(box.icon, ui::MSGBOX_ICON_EXCLAMATION);
  EXPECT_EQ(box.answers, std::vector<int>{ui::MSGBOX_RESULT_OK});
  ASSERT_TRUE(workers_ended_but_lyrics_sync());
  EXPECT_EQ(app::g_stream, stream);
  EXPECT_EQ(app::g_status_label->text(), status);
  EXPECT_TRUE(app::g_play_button->visible());
  EXPECT_EQ(file_bytes(path()), before);
}

TEST_F(HistoryTest, ClearingAsksFirstAndOnYesEmptiesFileAndList) {
  struct Case {
    int answer;
    bool cleared;
  };
  for (const Case c : {Case{ui::MSGBOX_RESULT_NO, false}, Case{ui::MSGBOX_RESULT_YES, true}}) {
    SCOPED_TRACE(c.answer);
    ASSERT_TRUE(app::append_history_record(record("a")));
    reload_list();
    const std::string before = file_bytes(path());
    const auto rows = list_rows();
    ASSERT_FALSE(rows.empty());

    test_support::MessageBoxAnswerer answerer(c.answer);
    click(*app::g_clear_history_button);
    ASSERT_TRUE(answerer.wait_for_box());
    const test_support::SeenMessageBox box = answerer.seen().front();
    EXPECT_EQ(box.title, app::CLEAR_HISTORY_TITLE);
    EXPECT_EQ(box.text, app::CLEAR_HISTORY_QUESTION);
    EXPECT_EQ(box.icon, ui::MSGBOX_ICON_EXCLAMATION);
    EXPECT_EQ(std::set<int>(box.answers.begin(), box.answers.end()),
              (std::set<int>{ui::MSGBOX_RESULT_YES, ui::MSGBOX_RESULT_NO}));
    if (c.cleared) {
      EXPECT_EQ(app::g_history_list->row_count(), 0) << "the list is emptied at once";
    }
    ASSERT_TRUE(workers_ended_but_lyrics_sync());
    if (c.cleared) {
      EXPECT_FALSE(fs::exists(path()));
      EXPECT_EQ(app::g_history_list->row_count(), 0);
    } else {
      EXPECT_EQ(file_bytes(path()), before);
      EXPECT_EQ(list_rows(), rows);
    }
  }
  // The next record makes the file anew.
  ASSERT_TRUE(app::append_history_record(record("b")));
  EXPECT_EQ(history_records(), std::vector<HistoryRecord>{record("b")});
}

}  // namespace
}  // namespace app_test
