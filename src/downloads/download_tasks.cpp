#include "downloads/download_tasks.h"

namespace downloads {

std::vector<std::unique_ptr<DownloadTask>> g_download_tasks;

void add_download_task(const std::string&, const std::string&, const std::string&, std::int64_t, int,
                       const std::string&, const std::string&) {}
int transfer_event_thunk(int event, std::intptr_t pointer, std::int64_t value, std::int64_t second_value,
                         int handle) {
  return on_transfer_event(event, pointer, value, second_value, handle);
}
int on_transfer_event(int, std::intptr_t, std::int64_t, std::int64_t, int) { return 0; }
int find_task_by_handle(int) { return 0; }
void resume_selected_task() {}
void pause_selected_task() {}
void delete_selected_task() {}
void update_download_toolbar() {}
void on_download_timer() {}
void release_all_tasks() { g_download_tasks.clear(); }
std::string format_size(double) { return {}; }
std::string format_hh_mm_ss(std::int64_t) { return {}; }

}  // namespace downloads
