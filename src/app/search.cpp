#include "app/search.h"

#include "app/globals.h"
#include "app/workers.h"
#include "online/music_search.h"
#include "online/web_request.h"
#include "platform/text/ascii.h"
#include "platform/text/utf8.h"
#include "resources/embedded.h"
#include "ui_controls/message_box.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace app {

namespace {

std::function<void()> g_page_read_hook;

// True while a search's request is under way: the wait keeps dispatching messages, so a
// second click could otherwise start another search over the first one's rows.
bool g_search_running = false;

void show_search_message(std::string_view text) {
  ui::MessageBoxOptions options;
  options.title = std::string(SEARCH_MESSAGE_TITLE);
  options.icon = 1;
  ui::show_message_box(g_main_hwnd, text, options);
}

// Whether the answer's Content-Type names UTF-8 as its character set.
bool declares_utf8(std::string_view headers) {
  for (std::size_t pos = text::ascii_ifind(headers, "\nContent-Type:"); pos != std::string_view::npos;
       pos = text::ascii_ifind(headers, "\nContent-Type:", pos + 1)) {
    const std::string_view line = headers.substr(pos + 1, headers.find('\n', pos + 1) - pos - 1);
    if (text::ascii_icontains(line, "charset=utf-8") || text::ascii_icontains(line, "charset=\"utf-8\"")) return true;
  }
  return false;
}

enum class PageResult { songs, failed, abandoned };

// How long the UI thread waits for a page beyond the request's own time-out: reading
// a page as large as the body cap takes seconds, never minutes.
constexpr std::chrono::seconds PAGE_READ_BOUND{120};

// Search worker: asks the catalogue for the page and reads the answer into rows.
// abandoned: the search was cancelled (the program is ending).
PageResult read_page(std::string url, std::stop_token stop, std::vector<ui::SongListItem>& rows) {
  std::string headers;
  WebResult result;
  std::string body = web_request(url, HTTP_METHOD_GET, {}, {}, {}, {}, SEARCH_TIMEOUT_S, &headers, BODY_RAW,
                                 nullptr, true, &result, stop);
  if (result.outcome == net::Outcome::cancelled || stop.stop_requested()) return PageResult::abandoned;
  if (!result.ok()) return PageResult::failed;
  if (g_page_read_hook) g_page_read_hook();
  // A page that says it is UTF-8 is read as UTF-8 even where a byte is broken.
  if (declares_utf8(headers)) body = text::sanitize_utf8(body);
  std::optional<std::vector<FoundSong>> found = parse_song_page(body);
  if (!found) return PageResult::failed;
  rows = song_rows(*found);
  return PageResult::songs;
}

// What a search worker hands back to the click that started it. The worker holds it as
// long as it runs, so a click that stops waiting leaves nothing the worker still uses.
struct PageFetch {
  std::stop_source cancel;
  std::atomic<bool> done = false;
  // Written by the worker before done.
  PageResult result = PageResult::failed;
  std::vector<ui::SongListItem> rows;
};

// Asks the catalogue for a page of the search box's keyword. The request and the
// reading of the answer run on a worker while the UI thread waits, dispatching
// messages; only the finished rows come back. abandoned: the program is ending (the
// wait was cut short, or the list is gone).
PageResult fetch_page(int page, std::vector<ui::SongListItem>& rows) {
  auto fetch = std::make_shared<PageFetch>();
  const bool started = start_worker(
      "search", [fetch, url = music_search_url(g_search_box->text(), page)](std::stop_token stop) {
        const std::stop_callback stop_with_program(stop, [&fetch] { fetch->cancel.request_stop(); });
        fetch->result = read_page(url, fetch->cancel.get_token(), fetch->rows);
        fetch->done = true;
      });
  if (!started) return PageResult::abandoned;
  const auto bound = std::chrono::seconds(SEARCH_TIMEOUT_S) + PAGE_READ_BOUND;
  const bool done = win::wait_pumping([&fetch] { return fetch->done.load(); }, bound);
  if (!done) fetch->cancel.request_stop();
  if (win::quit_requested() || !g_search_list) return PageResult::abandoned;
  if (!done) return PageResult::failed;
  rows = std::move(fetch->rows);
  return fetch->result;
}

// Fetches the page and fills the list; on a failure the user is told and false returned.
bool load_page(int page) {
  std::vector<ui::SongListItem> rows;
  switch (fetch_page(page, rows)) {
    case PageResult::songs:
      append_rows(*g_search_list, rows);
      return true;
    case PageResult::failed:
      show_search_message(SEARCH_FAILED_MESSAGE);
      return false;
    case PageResult::abandoned:
      return false;
  }
  return false;
}

class RunningSearch {
 public:
  RunningSearch() { g_search_running = true; }
  ~RunningSearch() { g_search_running = false; }
  RunningSearch(const RunningSearch&) = delete;
  RunningSearch& operator=(const RunningSearch&) = delete;
};

}  // namespace

void search_music() {
  if (g_search_running || !g_search_list || !g_search_box) return;
  const RunningSearch running;
  if (is_blank_keyword(g_search_box->text())) {
    show_search_message(BLANK_KEYWORD_MESSAGE);
    return;
  }
  g_search_page = 1;
  g_search_list->clear();
  load_page(1);
}

void search_music_next_page() {
  if (g_search_running || !g_search_list || !g_search_box) return;
  const RunningSearch running;
  if (g_search_list->count() == 0) {
    show_search_message(NO_SEARCH_YET_MESSAGE);
    return;
  }
  if (is_blank_keyword(g_search_box->text())) {
    show_search_message(BLANK_KEYWORD_MESSAGE);
    return;
  }
  const int page = ++g_search_page;
  // A page that did not arrive is asked for again by the next click.
  if (!load_page(page)) g_search_page = page - 1;
}

void set_page_read_hook(std::function<void()> hook) { g_page_read_hook = std::move(hook); }

const ui::SongIcon& song_row_icon() {
  static const ui::SongIcon icon = [] {
    const auto bytes = resources::program_icon_ico();
    return ui::SongIcon(std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end()));
  }();
  return icon;
}

std::vector<ui::SongListItem> song_rows(const std::vector<FoundSong>& songs) {
  std::vector<ui::SongListItem> rows;
  rows.reserve(songs.size());
  for (const FoundSong& song : songs)
    rows.push_back({song.title, song.subtitle, song_row_icon(), song.media_url, song.cover_url});
  return rows;
}

void append_rows(ui::SongList& list, const std::vector<ui::SongListItem>& rows) {
  for (const ui::SongListItem& row : rows) list.insert_item({}, row, false);
  list.repaint();
}

}  // namespace app
