// The search button and the next-page button: the catalogue's songs for the keyword of
// the search box, filled into the song list (a new search replaces the rows, a next page
// appends them).
//
// Both run inside the click on the UI thread. The request and the reading of the page
// into rows run on a "search" worker while the UI thread waits, going on dispatching
// messages, so the windows stay responsive; the UI thread only appends the finished
// rows. A click while a search is under way is ignored.
#pragma once

#include "online/music_search.h"
#include "ui_controls/song_list.h"

#include <functional>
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
// rows. Any thread.
const ui::SongIcon& song_row_icon();
// The song list's rows of songs, every row with the shared icon. Any thread: the search
// worker makes the rows, so that the UI thread only appends them.
std::vector<ui::SongListItem> song_rows(const std::vector<FoundSong>& songs);
// Appends rows to a song list and repaints it once. UI thread.
void append_rows(ui::SongList& list, const std::vector<ui::SongListItem>& rows);

// For tests: runs on the thread that reads a page, once the page has arrived and before
// it is read into rows (none by default). Set it on the UI thread while no search runs.
void set_page_read_hook(std::function<void()> hook);

}  // namespace app
