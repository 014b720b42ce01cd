#include "app/history.h"

namespace app {

std::string history_file_path() { return {}; }
std::string history_date_today() { return {}; }
bool append_history_record(const HistoryRecord&) { return false; }
std::vector<HistoryRecord> read_history_records() { return {}; }
void load_history_list() {}
void start_history_play_thread() {}
void clear_history() {}

}  // namespace app
