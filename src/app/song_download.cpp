#include "app/song_download.h"

#include "app/globals.h"
#include "downloads/downloader_window.h"
#include "downloads/new_task_window.h"
#include "platform/forms/forms.h"
#include "ui_controls/message_box.h"

#include <string>

namespace app {

namespace {

void show_download_message(std::string_view text) {
  ui::MessageBoxOptions options;
  options.title = std::string(DOWNLOAD_MESSAGE_TITLE);
  options.icon = ui::MSGBOX_ICON_EXCLAMATION;
  ui::show_message_box(g_main_hwnd, text, options);
}

}  // namespace

void show_search_list_menu(const ui::ControlEvent& press) {
  if (!g_search_list || !g_search_list_menu || g_search_list->row_at(ui::high_word(press.l)) == 0) return;
  g_search_list_menu->popup(g_main_hwnd);
}

void download_current_song() {
  if (!g_search_list) return;
  const int row = g_search_list->selected_index();
  if (row == 0) {
    show_download_message(NO_ROW_SELECTED_MESSAGE);
    return;
  }
  const std::string title = g_search_list->item_title(row);
  if (title.empty()) {
    show_download_message(EMPTY_TITLE_MESSAGE);
    return;
  }
  const std::string address = g_search_list->item_media_url(row);
  downloads::show_downloader_window();
  // The window's created handler has filled in its defaults when load returns.
  forms::Form* form = forms::load(downloads::NEW_TASK_WINDOW_NAME);
  if (!form) return;
  form->caption(form->caption() + title);
  form->edit(downloads::ADDRESS_EDIT).text(address);
  form->edit(downloads::NAME_EDIT).text(title + ".mp3");
}

}  // namespace app
