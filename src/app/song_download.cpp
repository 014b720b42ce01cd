#include "app/song_download.h"

namespace app {

void show_search_list_menu() {}
void download_current_song() {}

}  // namespace app
