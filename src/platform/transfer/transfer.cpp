#include "platform/transfer/transfer.h"

namespace transfer {

struct Job::State {};

bool is_supported_url(std::string_view) { return false; }

Job::Job() : state_(std::make_shared<State>()) {}
Job::~Job() = default;
bool Job::start(const Params&) { return false; }
bool Job::resume(const Params&, const std::string&) { return false; }
bool Job::pause(std::string&, int) { return false; }
void Job::cancel() {}
std::int64_t Job::bytes_done() const { return 0; }
std::int64_t Job::bytes_since_last_query() { return 0; }
int Job::task_handle() const { return -1; }

void shut_down() {}

}  // namespace transfer
