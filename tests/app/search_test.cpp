// The search and next-page buttons of the running program against a loopback catalogue:
// the list filled from page 1, next pages appended, the keyword sent as UTF-8, the
// messages for a blank keyword, a next page before any search and a failed page, and
// clicks while a search waits for its answer.
#include "app/globals.h"
#include "app/search.h"
#include "online/music_search.h"
#include "platform/net/http.h"
#include "program_fixture.h"
#include "support/eventually.h"
#include "support/http_server.h"
#include "support/message_box_answer.h"
#include "support/ui_watchdog.h"
#include "ui_controls/message_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace app_test {
namespace {

using test_support::MessageBoxAnswerer;
using test_support::UiWatchdog;

constexpr const char* SEARCH_PATH = "/web/search-songs";

class SearchTest : public ProgramTest {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("ZUVO_CATALOGUE_URL")) saved_url_ = old;
    setenv("ZUVO_CATALOGUE_URL", server.url("").c_str(), 1);
    ProgramTest::SetUp();
    setup_service(server, "catalogue=ok&total=250");
  }

  void TearDown() override {
    ProgramTest::TearDown();
    if (saved_url_) {
      setenv("ZUVO_CATALOGUE_URL", saved_url_->c_str(), 1);
    } else {
      unsetenv("ZUVO_CATALOGUE_URL");
    }
  }

  std::string last_query() { return net::read_url(server.url(std::string("/last-query?path=") + SEARCH_PATH)); }
  int requests() { return std::atoi(net::read_url(server.url(std::string("/received?path=") + SEARCH_PATH)).c_str()); }

  void search(const std::string& keyword) {
    app::g_search_box->text(keyword);
    click(*app::g_search_button);
  }
  void next_page() { click(*app::g_next_page_button); }

  std::vector<std::string> titles() {
    std::vector<std::string> out;
    for (const ui::SongListItem& item : app::g_search_list->items()) out.push_back(item.title);
    return out;
  }

  zuvo_test::HttpServer server;
  std::optional<std::string> saved_url_;
};

TEST_F(SearchTest, SearchFillsPageOneAndNextPagesAppend) {
  MessageBoxAnswerer boxes(ui::MSGBOX_RESULT_OK);
  search(" 周杰伦");
  EXPECT_EQ(last_query(), "key=%20%E5%91%A8%E6%9D%B0%E4%BC%A6&limit=200&page=1");
  ASSERT_EQ(app::g_search_list->count(), 200);
  const std::string base = server.url("");
  EXPECT_EQ(app::g_search_list->item(1),
            (ui::SongListItem{"歌手1 - 歌1", "歌手1 ", app::g_search_list->item(1)->icon,
                              base + "/service/song?id=1", base + "/service/cover?id=1"}));
  // Every row shows the program's icon from one buffer.
  const ui::SongIcon icon = app::g_search_list->item(1)->icon;
  EXPECT_GT(icon.bytes().size(), 1000u);
  EXPECT_TRUE(app::g_search_list->item(200)->icon.shares_buffer_with(icon));
  EXPECT_EQ(app::g_search_page, 1);

  next_page();
  EXPECT_EQ(last_query(), "key=%20%E5%91%A8%E6%9D%B0%E4%BC%A6&limit=200&page=2");
  ASSERT_EQ(app::g_search_list->count(), 250);
  EXPECT_EQ(app::g_search_list->item_title(200), "歌手200 - 歌200");
  EXPECT_EQ(app::g_search_list->item_title(201), "歌手201 - 歌201");
  EXPECT_TRUE(app::g_search_list->item(250)->icon.shares_buffer_with(icon));

  // A page past the end is an empty array: nothing added, nothing to tell.
  next_page();
  EXPECT_EQ(app::g_search_page, 3);
  EXPECT_EQ(app::g_search_list->count(), 250);

  // A new search, with the keyword edited, starts again at page 1 with only its rows.
  search("b");
  EXPECT_EQ(last_query(), "key=%62&limit=200&page=1");
  EXPECT_EQ(app::g_search_page, 1);
  EXPECT_EQ(app::g_search_list->count(), 200);
  EXPECT_EQ(app::g_search_list->item_title(200), "歌手200 - 歌200");
  EXPECT_TRUE(boxes.seen().empty());
}

TEST_F(SearchTest, BlankKeywordAndNextPageBeforeSearchOnlyTellTheUser) {
  MessageBoxAnswerer boxes(ui::MSGBOX_RESULT_OK);
  next_page();
  search("\u3000 \t");
  EXPECT_EQ(requests(), 0) << "nothing is sent";
  EXPECT_EQ(app::g_search_list->count(), 0);

  search("x");
  ASSERT_EQ(app::g_search_list->count(), 200);
  search("  ");
  app::g_search_box->text(" ");
  next_page();
  EXPECT_EQ(requests(), 1);
  EXPECT_EQ(app::g_search_list->count(), 200) << "a blank keyword leaves the list as it was";
  EXPECT_EQ(app::g_search_page, 1);

  const std::vector<test_support::SeenMessageBox> seen = boxes.seen();
  ASSERT_EQ(seen.size(), 4u);
  const std::string expected[] = {std::string(app::NO_SEARCH_YET_MESSAGE), std::string(app::BLANK_KEYWORD_MESSAGE),
                                  std::string(app::BLANK_KEYWORD_MESSAGE), std::string(app::BLANK_KEYWORD_MESSAGE)};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].title, app::SEARCH_MESSAGE_TITLE) << i;
    EXPECT_EQ(seen[i].text, expected[i]) << i;
  }
}

// An answer that is not a page of songs ends in a message; a failed search leaves the
// list empty, a failed next page keeps the rows and the next click asks for the same
// page again.
TEST_F(SearchTest, FailedPagesAreToldAndNextPageRetriesTheSamePage) {
  for (const char* fault : {"404", "500", "garbage", "truncated"}) {
    SCOPED_TRACE(fault);
    MessageBoxAnswerer boxes(ui::MSGBOX_RESULT_OK);
    setup_service(server, "catalogue=ok");
    search("x");
    ASSERT_EQ(app::g_search_list->count(), 200);

    setup_service(server, std::string("catalogue=") + fault);
    next_page();
    EXPECT_EQ(app::g_search_list->count(), 200);
    EXPECT_EQ(app::g_search_page, 1);

    setup_service(server, "catalogue=ok");
    next_page();
    EXPECT_EQ(last_query(), "key=%78&limit=200&page=2");
    EXPECT_EQ(app::g_search_list->count(), 250);

    setup_service(server, std::string("catalogue=") + fault);
    search("x");
    EXPECT_EQ(app::g_search_list->count(), 0);

    const std::vector<test_support::SeenMessageBox> seen = boxes.seen();
    ASSERT_EQ(seen.size(), 2u);
    for (const test_support::SeenMessageBox& box : seen) {
      EXPECT_EQ(box.title, app::SEARCH_MESSAGE_TITLE);
      EXPECT_EQ(box.text, app::SEARCH_FAILED_MESSAGE);
    }
  }
}

// A page is UTF-8 when it says so, even with a broken byte in it (that byte alone is
// lost); a page that does not say so and is not UTF-8 is read as GBK.
TEST_F(SearchTest, PageCharsetFollowsTheContentTypeThenTheBytes) {
  struct Case {
    const char* content_type;
    const char* body;  // percent-encoded bytes
    const char* title;
  };
  const Case cases[] = {
      // [{"author":"A<FF>","title":"周"}] in UTF-8 with one stray byte.
      {"application/json;%20charset=UTF-8", "%5B%7B%22author%22:%22A%FF%22,%22title%22:%22%E5%91%A8%22%7D%5D",
       "A\xEF\xBF\xBD - 周"},
      // [{"author":"邓","title":"x"}] in GBK, declared as nothing.
      {"application/json", "%5B%7B%22author%22:%22%B5%CB%22,%22title%22:%22x%22%7D%5D", "邓 - x"},
  };
  MessageBoxAnswerer boxes(ui::MSGBOX_RESULT_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content_type);
    setenv("ZUVO_CATALOGUE_URL",
           server.url(std::string("/canned?type=") + c.content_type + "&body=" + c.body + "&x=").c_str(), 1);
    search("x");
    ASSERT_EQ(app::g_search_list->count(), 1);
    EXPECT_EQ(app::g_search_list->item_title(1), c.title);
  }
  EXPECT_TRUE(boxes.seen().empty());
}

// A page just under the body cap (its 200 songs followed by some 280,000 more entries,
// 30 MiB) is read off the UI thread: held on the thread that reads it, the UI thread
// serves its queue; the window never goes without answering for more than a small share
// of what reading that page into rows takes here; the page's first 200 songs fill the
// list.
TEST_F(SearchTest, APageNearTheBodyCapIsReadWhileTheWindowAnswers) {
  MessageBoxAnswerer boxes(ui::MSGBOX_RESULT_OK);
  setup_service(server, "catalogue=bulky");
  std::atomic<bool> read_on_ui_thread = false, served_while_held = false;
  app::set_page_read_hook([&] {
    if (win::is_ui_thread()) {
      read_on_ui_thread = true;
      return;
    }
    win::post_task([&] { served_while_held = true; });
    EXPECT_TRUE(test_support::eventually([&] { return served_while_held.load(); }));
  });
  UiWatchdog watchdog(main);
  search("x");
  const std::chrono::milliseconds longest = watchdog.stop();
  app::set_page_read_hook({});
  EXPECT_FALSE(read_on_ui_thread) << "the page was read on the UI thread";
  EXPECT_TRUE(served_while_held);
  // The same page read into rows at once, on a thread of its own as the search worker
  // reads it: timed after the search, so that what a first read warms up speeds this
  // one and never the search's; the shorter of two.
  const std::string page = net::read_url(server.url(std::string(SEARCH_PATH) + "?key=x&limit=200&page=1"));
  ASSERT_GT(page.size(), 30'000'000u);
  std::chrono::milliseconds reading = std::chrono::milliseconds::max();
  std::thread([&] {
    for (int i = 0; i < 2; ++i) {
      reading = std::min(reading, test_support::time_taken([&] {
        const std::optional<std::vector<FoundSong>> songs = parse_song_page(page);
        ASSERT_TRUE(songs);
        EXPECT_EQ(app::song_rows(*songs).size(), 200u);
      }));
    }
  }).join();
  std::printf("[ measure  ] 30 MiB page: longest UI-thread stall while it was read %lld ms, read into rows here %lld ms\n",
              static_cast<long long>(longest.count()), static_cast<long long>(reading.count()));
  ASSERT_EQ(app::g_search_list->count(), 200);
  EXPECT_EQ(app::g_search_list->item_title(1), "歌手1 - 歌1");
  EXPECT_EQ(app::g_search_list->item_title(200), "歌手200 - 歌200");
  EXPECT_TRUE(app::g_search_list->item(200)->icon.shares_buffer_with(app::song_row_icon()));
  EXPECT_LT(longest, test_support::stall_bound_for(reading))
      << "the UI thread stopped answering while the page was read";
  EXPECT_TRUE(boxes.seen().empty());
}

// The request's wait keeps the window answering; a click on either button meanwhile
// starts nothing. The catalogue is pointed at the server's /slow page, held back by a
// latch file (its answer is no page of songs); once the request has arrived there, a
// helper thread has the UI thread click both buttons and then lets the answer go.
TEST_F(SearchTest, ClicksDuringASearchAreIgnored) {
  MessageBoxAnswerer boxes(ui::MSGBOX_RESULT_OK);
  search("x");
  ASSERT_EQ(app::g_search_list->count(), 200);
  const std::string latch = (std::filesystem::temp_directory_path() / "slow-search-latch").string();
  std::ofstream(latch).put('1');
  ASSERT_TRUE(std::filesystem::exists(latch));
  setenv("ZUVO_CATALOGUE_URL", server.url("/slow?hold=" + latch + "&x=").c_str(), 1);
  const auto slow_requests = [this] { return std::atoi(net::read_url(server.url("/received?path=/slow")).c_str()); };
  std::atomic<bool> clicked_during_wait = false;
  std::jthread helper([&](std::stop_token stop) {
    while (!stop.stop_requested() && slow_requests() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    win::post_task([&] {
      clicked_during_wait = true;
      search("y");
      next_page();
      std::filesystem::remove(latch);
    });
  });
  app::g_search_box->text("z");
  next_page();
  helper.request_stop();
  helper.join();
  std::filesystem::remove(latch);
  EXPECT_TRUE(clicked_during_wait);
  EXPECT_EQ(slow_requests(), 1);
  EXPECT_EQ(requests(), 1);
  EXPECT_EQ(app::g_search_list->count(), 200) << "the failed page added nothing, and no search cleared the list";
  EXPECT_EQ(app::g_search_page, 1);
  const std::vector<test_support::SeenMessageBox> seen = boxes.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, app::SEARCH_FAILED_MESSAGE);
}

}  // namespace
}  // namespace app_test
