#include "platform/transfer/transfer.h"

#include "platform/text/ascii.h"
#include "platform/text/url_host.h"
#include "platform/transfer/engine.h"
#include "platform/transfer/job_state.h"

#include <atomic>

namespace transfer {

namespace {

std::atomic<int> g_next_handle{1};

// The resume data of a paused transfer: its file and how far it had come. Resuming
// reads the progress from the control file beside the file, not from here.
std::string resume_blob(const std::string& local_file, std::int64_t completed) {
  return "zuvo-transfer\n" + local_file + "\n" + std::to_string(completed) + "\n";
}

}  // namespace

bool is_supported_url(std::string_view url) {
  for (const char c : url) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b == 0x7F) return false;
  }
  std::string_view rest;
  for (const std::string_view scheme : {"http://", "https://", "ftp://"}) {
    if (text::ascii_istarts_with(url, scheme)) rest = url.substr(scheme.size());
  }
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  const std::string_view host = text::url_authority_host(authority);
  if (host.empty()) return false;
  if (!host.starts_with('[')) return true;
  // An IPv6 literal: not empty, and nothing but a port after it.
  const auto host_end = static_cast<std::size_t>(host.data() - authority.data()) + host.size();
  const std::string_view after = authority.substr(host_end);
  return host.size() > 2 && (after.empty() || after.starts_with(':'));
}

std::optional<std::string> network_url(std::string_view url) {
  std::string encoded = text::percent_encode_unsafe(url);
  if (!is_supported_url(encoded)) return std::nullopt;
  return encoded;
}

Job::Job() : state_(std::make_shared<State>()) {}

Job::~Job() { cancel(); }

bool Job::start(const Params& params) {
  std::optional<std::string> url = network_url(params.url);
  if (!url || params.local_file.empty()) return false;
  int handle = 0;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->handle != -1) return false;
    state_->clear();
    handle = g_next_handle.fetch_add(1);
    state_->handle = handle;
    state_->callback = params.callback;
    state_->local_file = params.local_file;
  }
  Params copy = params;
  copy.url = std::move(*url);
  copy.callback = nullptr;  // the engine thread never calls it
  engine::start(handle, copy, state_);
  return true;
}

bool Job::resume(const Params& params, const std::string& resume_data) {
  if (resume_data.empty()) return false;
  return start(params);
}

bool Job::pause(std::string& resume_data, int) {
  int handle = -1;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->handle == -1 || state_->ended) return false;
    handle = state_->handle;
    resume_data = resume_blob(state_->local_file, state_->completed);
    state_->clear();
  }
  engine::stop(handle, false, state_);
  return true;
}

void Job::cancel() {
  int handle = -1;
  {
    std::lock_guard lock(state_->mutex);
    handle = state_->handle;
    state_->clear();
  }
  // Also without a transfer: a paused job still holds its file.
  engine::stop(handle, true, state_);
}

std::int64_t Job::bytes_done() const {
  std::lock_guard lock(state_->mutex);
  return state_->handle == -1 ? 0 : state_->completed;
}

std::int64_t Job::bytes_since_last_query() {
  std::lock_guard lock(state_->mutex);
  const std::int64_t received = state_->received;
  state_->received = 0;
  return received;
}

int Job::task_handle() const {
  std::lock_guard lock(state_->mutex);
  return state_->handle;
}

void remove_partial_files(const std::string& local_file) {
  if (!local_file.empty()) engine::remove_files(local_file);
}

bool partial_files_in_use(const std::string& local_file) { return engine::holds(local_file); }

void shut_down() { engine::shut_down(); }

}  // namespace transfer
