#include "app/playback.h"

#include "app/audio_player.h"
#include "app/globals.h"
#include "app/history.h"
#include "app/latest_request.h"
#include "app/lyrics_candidates.h"
#include "app/lyrics_sync.h"
#include "app/workers.h"
#include "platform/forms/forms.h"
#include "platform/net/http.h"
#include "platform/shell/shell.h"
#include "platform/win/win.h"
#include "resources/embedded.h"
#include "ui_core/image_helpers.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <utility>
#include <vector>

namespace app {
namespace {

// The play requests. A request acts only while its number is the latest: on the stream
// under g_swap_mutex, on controls inside a closure on the UI thread that checks it there,
// so a later request's steps always come after.
LatestRequest g_play_requests;
// Held while the stream and the device are swapped; never while waiting for the UI
// thread.
std::mutex g_swap_mutex;
// The title of the song started last, for the status text when its stream breaks off.
SharedText g_playing_title;

// Held while a song is recorded in the play history; the number of the latest request
// recorded.
std::mutex g_record_mutex;
std::uint64_t g_recorded_generation = 0;

bool is_latest(std::uint64_t generation) { return g_play_requests.is_latest(generation); }

// The user's play and pause commands (buttons, tray), counted. Held while one is given
// to the stream, and while a seek lets an ended stream play on: a command given after
// the seek was asked for has the last word.
std::mutex g_command_mutex;
std::uint64_t g_commands = 0;

std::uint64_t commands_given() {
  std::lock_guard lock(g_command_mutex);
  return g_commands;
}

void count_command() {
  std::lock_guard lock(g_command_mutex);
  ++g_commands;
}

// The seek waiting for the seek worker: the stream, its target in bytes, and whether an
// ended stream plays on from there (unless a command comes after the count given).
struct PendingSeek {
  audio::Stream stream = 0;
  std::int64_t bytes = 0;
  bool resume_ended = false;
  std::uint64_t commands = 0;
};
std::mutex g_seek_mutex;
std::optional<PendingSeek> g_pending_seek;
bool g_seek_worker_running = false;  // under g_seek_mutex

void set_playback_timer(int interval) {
  win::run_on_ui_thread([interval] {
    if (forms::Form* form = forms::find("MainWindow")) form->timer(PLAYBACK_TIMER).interval(interval);
  });
}

// Shows one of the two buttons sharing a place and hides the other, in one step on the
// UI thread: a play and a pause handler running on two workers at once cannot leave both
// buttons shown or both hidden.
void show_playing(bool playing) {
  win::run_on_ui_thread([playing] {
    if (!g_play_button || !g_pause_button) return;
    g_pause_button->visible(playing);
    g_play_button->visible(!playing);
  });
}

std::vector<std::uint8_t> default_cover() {
  const std::span<const std::uint8_t> picture = resources::player_default_cover();
  return {picture.begin(), picture.end()};
}

// The cover picture's bytes: the body of a 2xx answer that is a picture; none for
// anything else (an error page, a page that is no picture, nothing at all).
std::optional<std::vector<std::uint8_t>> fetch_cover(const std::string& url, std::stop_token stop) {
  if (url.empty()) return std::nullopt;
  net::Response response = net::plain_get(url, stop);
  if (!response.success() || stop.stop_requested()) return std::nullopt;
  std::vector<std::uint8_t> bytes(response.body.begin(), response.body.end());
  if (!ui::image_from_bytes(bytes)) return std::nullopt;
  return bytes;
}

// Repaints the cover, has its area recomposed and puts it on top of its siblings. UI
// thread.
void raise_cover_now() {
  if (!g_cover_picture || !g_cover_picture->handle()) return;
  g_cover_picture->paint();
  g_cover_picture->invalidate();
  g_cover_picture->set_z_order(ui::Z_ORDER_TOP);
  g_cover_picture->paint();
}

// Runs the queued seeks one after another until none is left.
void run_seeks(std::stop_token stop) {
  for (;;) {
    PendingSeek seek;
    {
      std::lock_guard lock(g_seek_mutex);
      if (!g_pending_seek || stop.stop_requested()) {
        g_pending_seek.reset();
        g_seek_worker_running = false;
        return;
      }
      seek = *g_pending_seek;
      g_pending_seek.reset();
    }
    if (!g_player) continue;
    // A stream that ended just before the seek counts as stopped afterwards; when the
    // buttons still say it plays, it goes on playing from the new place.
    const bool was_ended = g_player->is_active(seek.stream) == audio::ACTIVE_STOPPED;
    if (!g_player->seek_bytes(seek.stream, seek.bytes) || !seek.resume_ended || !was_ended) continue;
    std::lock_guard lock(g_command_mutex);
    if (g_commands == seek.commands && g_stream == seek.stream) g_player->play(seek.stream, 0);
  }
}

}  // namespace

void hide_to_tray() {
  stop_lyrics_sync();
  win::run_on_ui_thread([] {
    const win::Hwnd main = g_main_hwnd;
    if (!win::is_window(main)) return;
    win::show_window(main, shell::tray_host_available() ? win::SW_HIDE : win::SW_MINIMIZE);
  });
}

void on_play_clicked() {
  count_command();
  if (g_player) g_player->play(g_stream, 0);
  start_lyrics_sync();
  set_playback_timer(PLAYBACK_TIMER_INTERVAL);
  show_playing(true);
}

void on_pause_clicked() {
  set_playback_timer(0);
  stop_lyrics_sync();
  count_command();
  if (g_player) g_player->pause(g_stream);
  show_playing(false);
}

namespace {

// The cover of a play request, kept on the UI thread: what its download brought, and
// whether the song shows as playing already.
struct CoverArrival {
  std::optional<std::vector<std::uint8_t>> picture;  // none: not (yet) come, or no picture
  bool song_shown = false;  // a picture that comes now goes up at once
};

// Downloads the cover of the request numbered generation on a worker of its own, beside
// the opening of the stream, so that a slow or silent cover server holds up nothing
// else. Shut-down and a later request abandon the download; a cover that comes after
// another song was asked for is not that song's.
void start_cover_download(std::string url, std::uint64_t generation, std::stop_token superseded,
                          std::shared_ptr<CoverArrival> cover) {
  start_worker("cover", [url = std::move(url), generation, superseded, cover](std::stop_token stop) {
    std::stop_source fetch_stop;
    std::stop_callback on_stop(stop, [&fetch_stop] { fetch_stop.request_stop(); });
    std::stop_callback on_superseded(superseded, [&fetch_stop] { fetch_stop.request_stop(); });
    std::optional<std::vector<std::uint8_t>> picture = fetch_cover(url, fetch_stop.get_token());
    if (!picture || fetch_stop.stop_requested()) return;
    win::run_on_ui_thread([&] {
      if (!is_latest(generation)) return;
      cover->picture = std::move(picture);
      if (!cover->song_shown || !g_cover_picture) return;
      g_cover_picture->image(std::span<const std::uint8_t>(*cover->picture), true);
      raise_cover_now();
    });
  });
}

// Records the song of the request numbered generation in the play history, unless a
// later request has recorded its own song already: the records keep the order in which
// the songs were asked for, whichever thread gets here first.
void record_song(const SongToPlay& song, std::uint64_t generation) {
  std::lock_guard lock(g_record_mutex);
  if (generation <= g_recorded_generation) return;
  g_recorded_generation = generation;
  queue_history_record({song.title, song.artist, song.media_url, song.cover_url, history_date_today()});
}

// The play thread of the request numbered generation; superseded is asked to stop when
// a later request is made.
void play_request(SongToPlay song, std::uint64_t generation, std::stop_token superseded, std::stop_token stop) {
  // A request overtaken before its worker got going does nothing at all: it must not stop
  // the lyrics of the song that overtook it.
  if (!g_player || !is_latest(generation)) return;
  stop_lyrics_sync();
  g_lyrics_offset = 0;
  win::run_on_ui_thread([&] {
    if (!is_latest(generation)) return;
    if (g_lyrics_view) g_lyrics_view->set_lyrics({});
    if (g_desktop_lyrics) g_desktop_lyrics->reset();
    g_current_index = song.search_index;
  });

  {
    std::lock_guard lock(g_swap_mutex);
    if (!is_latest(generation)) return;
    g_player->free_stream(g_stream.exchange(0));
    g_player->free_device();
  }

  if (!is_latest(generation) || stop.stop_requested()) return;  // no stream opened for nothing
  const auto cover = std::make_shared<CoverArrival>();
  if (!song.cover_url.empty()) start_cover_download(song.cover_url, generation, superseded, cover);
  g_player->init_device();
  const audio::Stream stream = g_player->create_stream({}, {}, song.media_url);
  bool overtaken = false;
  {
    std::lock_guard lock(g_swap_mutex);
    overtaken = !is_latest(generation);
    if (overtaken) {
      g_player->free_stream(stream);
    } else {
      // Played before it is published: the playback timer never sees it not yet started.
      g_player->play(stream);
      g_playing_title.set(song.title);
      g_stream = stream;
    }
  }
  if (overtaken) {
    // Asked for and tried: recorded, unless the song that overtook it is already.
    if (song.record_history) record_song(song, generation);
    return;
  }

  win::run_on_ui_thread([&] {
    if (is_latest(generation) && g_progress_slider) g_progress_slider->value(0);
  });
  if (song.apply_volume && is_latest(generation)) apply_volume_slider();

  // The song shows as playing as soon as its stream plays: with its cover when that has
  // come by then, otherwise with the default cover until it comes.
  bool shown = false;
  win::run_on_ui_thread([&] {
    if (!is_latest(generation)) return;
    shown = true;
    cover->song_shown = true;
    if (g_cover_picture) g_cover_picture->image(cover->picture ? *cover->picture : default_cover(), true);
    const bool opened = stream != 0;
    if (g_status_label)
      g_status_label->text(std::string(opened ? PLAYING_PREFIX : CANNOT_PLAY_PREFIX) + song.title);
    if (!opened && g_time_label) g_time_label->text(UNKNOWN_TIME_TEXT);
    set_playback_timer(opened ? PLAYBACK_TIMER_INTERVAL : 0);
    show_playing(opened);
    raise_cover_now();
  });
  // Recorded once its sound has started (or its stream could not be opened) and the
  // window has been told: writing the record delays neither, nor the lyrics search (the
  // history writer writes it).
  if (song.record_history) record_song(song, generation);
  if (shown && !stop.stop_requested() && song.lyrics_search) song.lyrics_search(song.lyrics_title);
}

}  // namespace

void start_song(SongToPlay song, std::string worker_name) {
  // Numbered here, in the order the requests are made, not when their workers run.
  // Its superseded token ends what the request still waits for that only its own song
  // needs (its cover).
  const LatestRequest::Ticket request = g_play_requests.next();
  const std::uint64_t generation = request.generation;
  const std::stop_token superseded = request.superseded;
  start_worker(std::move(worker_name), [song = std::move(song), generation, superseded](std::stop_token stop) mutable {
    play_request(std::move(song), generation, superseded, stop);
  });
}

std::uint64_t play_generation() { return g_play_requests.latest(); }

void start_play_thread() {
  std::optional<SongToPlay> song;
  win::run_on_ui_thread([&song] {
    if (!g_search_list) return;
    const int row = g_search_list->selected_index();
    if (row < 1 || row > g_search_list->count()) return;
    SongToPlay s;
    if (!g_search_list->item_fields(row, &s.title, &s.artist, &s.media_url, &s.cover_url)) return;
    if (s.title.empty()) return;
    s.lyrics_title = s.title;
    s.search_index = row;
    s.apply_volume = true;
    s.record_history = true;
    song = std::move(s);
  });
  if (!song) return;
  g_lyrics_offset = 0;
  start_song(std::move(*song));
}

namespace {

// Selects the row `step` away from the playing one and plays it, when there is one and
// the list accepts it as its selection.
void play_neighbour(int step) {
  bool accepted = false;
  win::run_on_ui_thread([step, &accepted] {
    if (!g_search_list) return;
    const int current = g_current_index;
    if (current == 0) return;
    const int wanted = current + step;
    if (wanted < 1 || wanted > g_search_list->count()) return;
    if (g_search_list->selected_index(wanted) != wanted) return;
    g_current_index = wanted;
    accepted = true;
  });
  if (accepted) start_play_thread();
}

}  // namespace

void play_previous() { play_neighbour(-1); }
void play_next() { play_neighbour(1); }

void seek_by_slider() {
  if (!g_player || !g_progress_slider || !g_pause_button) return;
  std::optional<PendingSeek> seek;
  win::run_on_ui_thread([&seek] {
    if (!g_pause_button->visible()) return;
    const std::int64_t maximum = g_progress_slider->maximum();
    if (maximum <= 0) return;
    const std::int64_t percent =
        std::clamp<std::int64_t>(g_progress_slider->value() * std::int64_t{100} / maximum, 0, 100);
    const audio::Stream stream = g_stream;
    const std::int64_t length = g_player->length_bytes(stream);
    if (stream == 0 || length < 0) return;
    seek = PendingSeek{stream, length * percent / 100, true, 0};
  });
  if (seek) seek_stream(seek->stream, seek->bytes, seek->resume_ended);
}

void seek_stream(audio::Stream stream, std::int64_t bytes, bool resume_ended) {
  if (stream == 0) return;
  const std::uint64_t commands = commands_given();
  std::lock_guard lock(g_seek_mutex);
  g_pending_seek = PendingSeek{stream, bytes, resume_ended, commands};
  if (g_seek_worker_running) return;
  g_seek_worker_running = start_worker("seek", run_seeks);
  if (!g_seek_worker_running) g_pending_seek.reset();
}

void apply_volume_slider() {
  if (!g_volume_slider) return;
  const int value = g_volume_slider->value();
  set_wave_volume(value, value);
}

std::uint32_t wave_volume_value(int left, int right) {
  // Each channel: a word from 255 (0) to 65535 (100), in steps of 255.
  const auto word = [](int level) {
    const std::uint32_t cut = static_cast<std::uint32_t>(100 - std::clamp(level, 0, 100)) * 256 / 100;
    return (257 - cut) * 255;
  };
  return word(left) | (word(right) << 16);
}

void set_wave_volume(int left, int right) { audio::set_wave_volume(wave_volume_value(left, right)); }

void on_playback_timer() {
  if (!g_player) return;
  const audio::Stream stream = g_stream;
  // Asked before the position: a stream that ends in between is then never taken for one
  // that broke off.
  const int activity = stream ? g_player->is_active(stream) : audio::ACTIVE_STOPPED;
  const std::int64_t length_bytes = stream ? g_player->length_bytes(stream) : -1;
  const std::int64_t position_bytes = stream ? g_player->position_bytes(stream) : -1;
  const auto whole_seconds = [stream](std::int64_t bytes) {
    return bytes > 0 ? static_cast<int>(g_player->bytes_to_seconds(stream, bytes)) : 0;
  };
  const int length = whole_seconds(length_bytes);
  const int position = whole_seconds(position_bytes);
  if (g_progress_slider) {
    g_progress_slider->maximum(length);
    g_progress_slider->value(position);
  }
  if (g_time_label) {
    g_time_label->text(stream == 0 ? std::string(UNKNOWN_TIME_TEXT)
                                   : format_mm_ss(position) + "/" + format_mm_ss(length));
  }
  if (stream == 0) return;

  // The end: the engine reports the position at the length once the stream has ended.
  const bool ended = length_bytes > 0 && position_bytes >= length_bytes;
  // Broken off: the engine stopped the stream before its end (a network or decoder
  // error, or a handle freed under us) while the buttons still say it plays.
  const bool broken = !ended && activity == audio::ACTIVE_STOPPED && g_pause_button && g_pause_button->visible();
  if (!ended && !broken) return;
  on_pause_clicked();  // stops the timer too
  if (broken && g_status_label) g_status_label->text(std::string(PLAYBACK_BROKEN_PREFIX) + g_playing_title.get());
}

std::string format_mm_ss(int seconds) {
  if (seconds <= 0) return "--:--";
  const auto two_digits = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  return two_digits((seconds / 60) % 60) + ":" + two_digits(seconds % 60);
}

void raise_cover_picture() {
  if (!g_cover_picture) return;
  g_cover_picture->paint();
  g_cover_picture->set_z_order(ui::Z_ORDER_TOP);
}

}  // namespace app
