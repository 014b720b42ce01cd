// The transport controls of the main window and hiding it to the tray.
//
// Whether a song plays is read from the buttons: the pause button visible means a song
// plays, the play button visible means none does; exactly one of them is visible. The
// handlers may run on the UI thread (button clicks) or on a worker (the tray menu's
// commands): what they do to windows and controls runs on the UI thread.
#pragma once

#include "app/lyrics_candidates.h"
#include "platform/audio/audio.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace app {

// The name of the main window's playback timer, which ticks once a second while a song
// plays.
inline constexpr const char* PLAYBACK_TIMER = "时钟1";
inline constexpr int PLAYBACK_TIMER_INTERVAL = 1000;

// The close button: stops the lyrics synchronisation and hides the main window; where
// nothing shows tray icons (so a hidden window could not come back) it minimises the
// window instead. Playback goes on.
void hide_to_tray();

// Resumes the current stream, starts the lyrics synchronisation and the playback timer,
// and shows the pause button in place of the play button.
void on_play_clicked();
// Stops the playback timer and the lyrics synchronisation, pauses the current stream,
// and shows the play button in place of the pause button.
void on_pause_clicked();

// The status text while a song plays: this + the song's title.
inline constexpr std::string_view PLAYING_PREFIX = "正在播放 - ";
// The status text when a song's stream cannot be opened: this + the song's title.
inline constexpr std::string_view CANNOT_PLAY_PREFIX = "无法播放 - ";
// The status text when a playing stream breaks off (the network or the decoder failed):
// this + the song's title.
inline constexpr std::string_view PLAYBACK_BROKEN_PREFIX = "播放中断 - ";
// The time label while no stream is open.
inline constexpr std::string_view UNKNOWN_TIME_TEXT = "--:--/--:--";

// A song to start: what the play thread needs of a search-list row or a history entry.
struct SongToPlay {
  std::string title;        // shown after PLAYING_PREFIX
  std::string lyrics_title; // the title the lyrics site is searched for ("author - title")
  void (*lyrics_search)(std::string) = search_lyrics;  // search_lyrics_for_history for a history entry
  std::string media_url;
  std::string cover_url;
  int search_index = 0;     // the row of the search list g_current_index takes
  bool apply_volume = true; // set the player's gain from the volume slider (not for history)
  // A song of the search results is recorded in the play history (with this artist) once
  // its stream has been tried: after its sound has started, or its stream could not be
  // opened. A history entry is not recorded again.
  bool record_history = false;
  std::string artist;
};

// Any thread. The common body of both play threads, run on a worker named worker_name:
// stops the lyrics synchronisation, clears the panel and the desktop lyrics, replaces
// the stream and the device, plays, shows the cover, the status and the pause button,
// starts the playback timer and the lyrics search. The cover is downloaded on a "cover"
// worker beside the opening of the stream: the song shows as playing as soon as its
// stream plays, with the default cover while its own has not come (or is no picture),
// and its own once it comes. Requests are numbered here, before the worker runs: of two
// requests the one made later wins, whichever worker gets going first; a request
// superseded by a later one frees what it opened, abandons its cover and touches no
// control; its song is recorded in the history only when the later one's is not yet
// (the records keep the order of the requests). A stream that cannot be opened leaves
// the play button shown, the timer stopped and a status text saying so. Shut-down
// abandons the cover's download.
void start_song(SongToPlay song, std::string worker_name = "play");
// Any thread. The number of the latest play request: it changes as soon as another song
// is asked for, so whatever was meant for the song before can tell it came too late.
std::uint64_t play_generation();

// Double click on a search-list row (and previous/next): plays the selected row on a
// worker. A row that is not in the list, or has no title, is not played.
void start_play_thread();
// The row above / below the current one, when the list accepts it as the selection.
void play_previous();
void play_next();

// The progress slider's change by the user: seeks to whole percents of the length,
// only while a song plays. The seek runs on a worker (a network stream may take a while
// to get there); quick changes are coalesced into the latest.
void seek_by_slider();
// Any thread. Seeks a stream to a position in bytes on the "seek" worker, so that a slow
// server never holds up the caller; a seek still waiting there gives way to this one.
// With resume_ended (the buttons say a song plays), a stream that had ended plays on
// from the new place, unless the play or pause button (or its tray command) is used
// after the seek was asked for.
void seek_stream(audio::Stream stream, std::int64_t bytes, bool resume_ended);
// The volume slider's change by the user: the player's gain from the slider (0..100).
void apply_volume_slider();
// The gain value for left and right (0..100 each): left in the low 16 bits, right in
// the high 16 bits; 100 gives 65535, 0 gives 255.
std::uint32_t wave_volume_value(int left, int right);
// Sets the player's gain from left and right (0..100 each).
void set_wave_volume(int left, int right);
// Timer "时钟1": the progress slider, the time label, and the end of the song (its
// position reached its length). A stream that broke off is stopped like an ended one,
// with a status text saying so. With no stream the label shows UNKNOWN_TIME_TEXT.
void on_playback_timer();
// Whole seconds as "mm:ss" (hours dropped); 0 as "--:--".
std::string format_mm_ss(int seconds);
// Mouse over the play/pause buttons or the background: the cover repainted on top.
void raise_cover_picture();

}  // namespace app
