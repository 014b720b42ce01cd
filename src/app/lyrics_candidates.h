// The lyrics candidates: the lyrics site searched for the playing song, the candidate
// list in the panel with its toggle bar, and the chosen lyrics file loaded into the panel
// or the desktop lyrics.
#pragma once

#include <string>
#include <string_view>

namespace app {

inline constexpr std::string_view LYRICS_SEARCH_FAILED_TEXT = "搜索歌词失败！";
inline constexpr std::string_view LYRICS_SEARCH_RETRY_TEXT = "你可以尝试重启软件";

// Any thread. Search the lyrics site for a song title ("author - title") on a worker
// and fill the candidate list on the UI thread; a later search supersedes an earlier
// one, whose result is dropped. The play thread of a search result starts the first,
// the play thread of a history entry the second; the title is the one they play.
void search_lyrics(std::string song_title);
void search_lyrics_for_history(std::string song_title);
// The toggle bar: shows or hides the candidate list, swapping its pictures.
void toggle_lyrics_candidates();
// A click on a candidate: downloads its lyrics file on a worker and, back on the UI
// thread, loads it into the panel (window mode, which also clears the desktop lyrics)
// or the desktop lyrics (otherwise). A failed download shows a message, loads nothing
// and keeps the lyrics shown. A click while a download is under way is ignored, and so
// is a download that ends after another song was asked for.
void load_chosen_lyrics();

}  // namespace app
