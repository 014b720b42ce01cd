#include "app/lyrics_candidates.h"

#include "app/globals.h"
#include "app/latest_request.h"
#include "app/lyrics_panel.h"
#include "app/lyrics_sync.h"
#include "app/playback.h"
#include "app/workers.h"
#include "lyrics/desktop_lyrics.h"
#include "online/lyrics_search.h"
#include "online/online_settings.h"
#include "online/text_codec.h"
#include "online/web_request.h"
#include "platform/forms/forms.h"
#include "platform/text/encoding.h"
#include "platform/win/win.h"
#include "resources/embedded.h"
#include "ui_controls/message_box.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <stop_token>
#include <utility>
#include <vector>

namespace app {
namespace {

using Bytes = std::vector<std::uint8_t>;

// How the desktop lyrics draw a lyrics file chosen for them.
constexpr int DESKTOP_FONT_SIZE = 30;
constexpr const char* DESKTOP_FONT = "微软雅黑";
constexpr std::uint32_t DESKTOP_HIGHLIGHT_COLOUR = 0xff8800;
constexpr std::uint32_t DESKTOP_NORMAL_COLOUR = 0xffffff;

constexpr const char* DOWNLOAD_FAILED_TITLE = "出错啦~";
constexpr const char* DOWNLOAD_FAILED_TEXT = "歌词下载失败，请稍后再试或换一个歌词。";

// The search started last: a newer search abandons its request, and only the search
// whose number is still the latest touches the list.
LatestRequest g_searches;

// A lyrics file is being downloaded: set on the UI thread, cleared once its result is
// back there (or by the worker when the program ends meanwhile).
std::atomic<bool> g_download_in_flight{false};

bool is_latest_search(std::uint64_t generation) { return g_searches.is_latest(generation); }

// The toggle bar's pictures: the open pair while the list shows, the closed pair while
// it is hidden. The normal picture is also the pressed one.
void set_toggle_pictures(bool open) {
  if (!g_lyrics_candidate_toggle) return;
  const Bytes normal = resources::copy_of(open ? resources::player_candidate_toggle_normal()
                                                : resources::player_candidate_toggle_closed_normal());
  const Bytes hover = resources::copy_of(open ? resources::player_candidate_toggle_hover()
                                               : resources::player_candidate_toggle_closed_hover());
  g_lyrics_candidate_toggle->set_images(normal, hover, normal);
}

// UI thread. The list of a finished search, placed in one step: the candidates, and in
// front of them the two failure rows when the page held no download link.
void show_candidates(const std::vector<LyricsCandidate>& candidates, bool found_links) {
  if (!g_lyrics_candidate_list) return;
  ui::ListView& list = *g_lyrics_candidate_list;
  list.clear_rows();
  for (const LyricsCandidate& candidate : candidates) {
    const int row = list.insert_row({}, candidate.song);
    if (row == 0) break;
    list.set_cell_text(row, 2, candidate.singer, false);
    list.set_cell_text(row, 3, candidate.lrc_url, false);
  }
  if (!found_links) {
    list.insert_row(1, LYRICS_SEARCH_FAILED_TEXT);
    list.insert_row(2, LYRICS_SEARCH_RETRY_TEXT);
  }
  list.repaint();
  list.visible(true);
  set_toggle_pictures(true);
}

// The worker of one search.
void run_search(const std::string& song_title, std::uint64_t generation, std::stop_token search_stop,
                std::stop_token worker_stop) {
  // Shut-down stops the worker; a newer search stops this one's request.
  std::stop_source stop;
  std::stop_callback on_worker_stop(worker_stop, [&stop] { stop.request_stop(); });
  std::stop_callback on_search_stop(search_stop, [&stop] { stop.request_stop(); });

  const std::string host = lyrics_host();
  std::string url = lyrics_search_url(host, song_title);
  WebResult result;
  const std::string body = web_request(url, HTTP_METHOD_GET, {}, {}, {}, {}, HTTP_DEFAULT_TIMEOUT_S, nullptr,
                                       BODY_RAW, nullptr, true, &result, stop.get_token());
  if (stop.stop_requested() || !is_latest_search(generation)) return;

  // Only a page the site answered with success is read; anything else is a search that
  // found no download link.
  bool found_links = false;
  std::vector<LyricsCandidate> candidates;
  if (result.ok()) candidates = parse_lyrics_page(utf8_bytes_to_gbk(body), host, &found_links);
  if (stop.stop_requested()) return;
  win::post_task([candidates = std::move(candidates), found_links, generation] {
    if (is_latest_search(generation)) show_candidates(candidates, found_links);
  });
}

// The text of a downloaded lyrics file for the desktop lyrics: up to its first zero
// byte, UTF-8 as it is, anything else read as GBK.
std::string desktop_lyrics_text(std::string_view bytes) {
  if (const auto zero = bytes.find('\0'); zero != std::string_view::npos) bytes = bytes.substr(0, zero);
  return text::decode_utf8_or_gbk(bytes);
}

// UI thread. Hands a downloaded lyrics file to the panel or to the desktop lyrics.
void use_lyrics(const std::string& bytes) {
  g_downloaded_lrc.set(bytes);
  if (g_lyrics_mode == LYRICS_MODE_WINDOW) {
    // The song's lyrics show in one place: the desktop lyrics chosen before go, as they
    // go when a song starts (nothing else could hide them until the next song).
    if (g_desktop_lyrics) g_desktop_lyrics->reset();
    if (g_lyrics_view) g_lyrics_view->set_lyrics(bytes);
    start_lyrics_sync();
    toggle_lyrics_candidates();
    return;
  }
  toggle_lyrics_candidates();
  toggle_lyrics_panel();
  if (!g_desktop_lyrics) return;
  g_desktop_lyrics->load(desktop_lyrics_text(bytes), DESKTOP_FONT_SIZE, DESKTOP_FONT, DESKTOP_HIGHLIGHT_COLOUR,
                         DESKTOP_NORMAL_COLOUR);
  g_desktop_lyrics->set_style(lyrics::TWO_ROW_STYLE_KEY);
  if (forms::Form* form = forms::find("MainWindow")) {
    form->timer(DESKTOP_LYRICS_TIMER).interval(DESKTOP_LYRICS_TIMER_INTERVAL);
  }
}

// UI thread. A download has ended: its lyrics are used, or a failure is shown.
void finish_download(const std::string& bytes, bool ok, std::uint64_t song) {
  // Cleared here, not on the worker: a click between the worker's end and this task
  // would otherwise start a second download of the same song.
  g_download_in_flight = false;
  if (win::quit_requested()) return;
  // Another song started meanwhile: its own candidates are on the way.
  if (play_generation() != song) return;
  // Only a successful answer with content is a lyrics file: anything else keeps the
  // lyrics shown now.
  if (!ok || bytes.empty()) {
    ui::MessageBoxOptions box;
    box.type = ui::MSGBOX_TYPE_OK;
    box.title = DOWNLOAD_FAILED_TITLE;
    box.icon = ui::MSGBOX_ICON_EXCLAMATION;
    ui::show_message_box(g_main_hwnd, DOWNLOAD_FAILED_TEXT, box);
    return;
  }
  use_lyrics(bytes);
}

}  // namespace

namespace {

void start_search(std::string song_title) {
  const LatestRequest::Ticket request = g_searches.next();
  const std::uint64_t generation = request.generation;
  const std::stop_token search_stop = request.superseded;
  // The candidates of the song before go at once: none of them belongs to this song.
  win::post_task([generation] {
    if (is_latest_search(generation) && g_lyrics_candidate_list) g_lyrics_candidate_list->clear_rows();
  });
  start_worker("lyrics search", [title = std::move(song_title), generation, search_stop](std::stop_token stop) {
    run_search(title, generation, search_stop, stop);
  });
}

}  // namespace

void search_lyrics(std::string song_title) { start_search(std::move(song_title)); }

void search_lyrics_for_history(std::string song_title) { start_search(std::move(song_title)); }

void toggle_lyrics_candidates() {
  if (!g_lyrics_candidate_list) return;
  const bool open = !g_lyrics_candidate_list->visible();
  set_toggle_pictures(open);
  g_lyrics_candidate_list->visible(open);
}

void load_chosen_lyrics() {
  if (g_download_in_flight || !g_lyrics_candidate_list) return;
  const int row = g_lyrics_candidate_list->selected_row();
  if (row == 0) return;
  std::string url = g_lyrics_candidate_list->cell_text(row, 3);
  if (url.empty()) return;

  // The file is fetched on a worker, so the window goes on taking clicks meanwhile (a
  // click on a candidate is ignored until the download ends), and the result comes back
  // to the UI thread. Another song may start meanwhile, whose panel these lyrics must not
  // take.
  g_download_in_flight = true;
  const std::uint64_t song = play_generation();
  const bool started = start_worker("lyrics download", [url = std::move(url), song](std::stop_token stop) mutable {
    WebResult result;
    std::string bytes = web_request(url, HTTP_METHOD_GET, {}, {}, {}, {}, HTTP_DEFAULT_TIMEOUT_S, nullptr, BODY_RAW,
                                    nullptr, true, &result, stop);
    // The program is ending: nothing more to do.
    if (stop.stop_requested() || result.outcome == net::Outcome::cancelled) {
      g_download_in_flight = false;
      return;
    }
    win::post_task([bytes = std::move(bytes), ok = result.ok(), song] { finish_download(bytes, ok, song); });
  });
  if (!started) g_download_in_flight = false;
}

}  // namespace app
