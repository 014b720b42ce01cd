#include "app/page_tabs.h"

namespace app {

void hide_all_pages() {}
void show_search_page() {}
void show_history_page() {}
void show_about_page() {}

}  // namespace app
