#include "app/search.h"

namespace app {

void search_music() {}

void search_music_next_page() {}

}  // namespace app
