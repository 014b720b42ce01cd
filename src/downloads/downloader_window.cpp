#include "downloads/downloader_window.h"

#include "platform/forms/forms.h"

namespace downloads {

void on_downloader_window_created(forms::Form&) {}
void hide_downloader_window() {}
void open_new_task_window() {}
void show_downloader_window() {}

}  // namespace downloads
