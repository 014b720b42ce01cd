#include "app/page_tabs.h"

#include "app/globals.h"

namespace app {

void hide_all_pages() {
  g_history_list->visible(false);
  g_search_list->visible(false);
  g_about_page_text->visible(false);
}

void show_search_page() {
  hide_all_pages();
  g_search_list->visible(true);
}

void show_history_page() {
  hide_all_pages();
  g_history_list->visible(true);
}

void show_about_page() {
  hide_all_pages();
  g_about_page_text->visible(true);
}

}  // namespace app
