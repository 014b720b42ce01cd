// The downloader window "Zuvo旋风": a small frameless layered window with a title, a
// close button that hides it, a toolbar of four picture buttons ("新建" out of view and
// never enabled, "开始", "删除", "暂停", which act when the mouse button goes down) and
// the task list g_download_list. Its timer "时钟1" runs on_download_timer every second,
// also while it is hidden. Loaded once; it lives until the program ends.
#pragma once

#include <string_view>

namespace forms {
class Form;
}

namespace downloads {

// The form's name.
inline constexpr std::string_view DOWNLOADER_WINDOW_NAME = "DownloaderWindow";

// DownloaderWindow's created event. UI thread.
void on_downloader_window_created(forms::Form& form);
void hide_downloader_window();
// Loads NewTaskWindow modally over the downloader window.
void open_new_task_window();
// Shows the downloader window: loads it the first time, later shows and raises it.
// UI thread.
void show_downloader_window();

}  // namespace downloads
