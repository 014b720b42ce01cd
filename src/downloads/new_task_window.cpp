#include "downloads/new_task_window.h"

#include "platform/forms/forms.h"

namespace downloads {

void on_new_task_window_created(forms::Form&) {}
void on_change_folder_clicked() {}
void on_download_now_clicked() {}
void close_new_task_window() {}
bool is_folder_writable(const std::string&) { return false; }

}  // namespace downloads
