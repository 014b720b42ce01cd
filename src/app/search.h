// The search button and the next-page button: the catalogue's songs for the keyword of
// the search box, filled into the song list (a new search replaces the rows, a next page
// appends them).
//
// Both run inside the click on the UI thread; the request waits while the UI thread goes
// on dispatching messages, so the windows stay responsive. A click while a search is
// under way is ignored.
#pragma once

#include "online/music_search.h"
#include "ui_controls/song_list.h"

#include <string_view>
#include <vector>

namespace app {

inline constexpr std::string_view SEARCH_MESSAGE_TITLE = "出错啦~";
inline constexpr std::string_view BLANK_KEYWORD_MESSAGE = "请输入要搜索的歌曲哦~";
inline constexpr std::string_view NO_SEARCH_YET_MESSAGE = "你还没有搜索呢= =";
// A page that could not be had: no answer in time, an error status, or not a list of
// songs. After a failed search the list is empty; after a failed next page it keeps its
// rows and the next click asks for the same page again.
inline constexpr std::string_view SEARCH_FAILED_MESSAGE = "搜索失败了，请稍后再试~";
// How long a search waits for the catalogue's answer, in seconds.
inline constexpr int SEARCH_TIMEOUT_S = 15;

void search_music();
void search_music_next_page();

// The picture every row of the song list shows: the program's icon, one buffer for all
// rows.
const ui::SongIcon& song_row_icon();
// Appends songs to a song list, every row with the shared icon, and repaints it once.
void append_songs(ui::SongList& list, const std::vector<FoundSong>& songs);

}  // namespace app
