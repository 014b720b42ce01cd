// The three page tabs under the cover: " 网络音乐" (the search results), " 本地历史"
// (the play history) and " 关于我们" (the about text), which share one place.
#pragma once

namespace app {

void hide_all_pages();
void show_search_page();
void show_history_page();
void show_about_page();

}  // namespace app
