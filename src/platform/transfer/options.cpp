#include "platform/transfer/options.h"

#include <algorithm>
#include <string>

namespace transfer {

namespace {

// aria2 refuses a segment smaller than one MiB.
constexpr std::int64_t ARIA2_MIN_SPLIT_BYTES = 1024 * 1024;
constexpr std::int64_t ARIA2_MAX_SPLIT_BYTES = 1024LL * 1024 * 1024;
constexpr int ARIA2_MAX_CONNECTIONS = 16;
constexpr int ARIA2_MAX_SECONDS = 600;
// Tries of a transfer whose record leaves the count to the engine.
constexpr int DEFAULT_TRIES = 5;

// Whole seconds, at least one, rounded up.
std::string seconds(int ms) {
  const int s = std::clamp((std::max(ms, 0) + 999) / 1000, 1, ARIA2_MAX_SECONDS);
  return std::to_string(s);
}

bool safe_text(const std::string& text) {
  return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

}  // namespace

aria2::KeyVals session_options() {
  return {
      // Every task runs at once; none waits in a queue.
      {"max-concurrent-downloads", "1000"},
      // A resumed transfer continues from its file and control file; a file without a
      // control file is never taken as a partial download (the engine removes it).
      {"continue", "true"},
      // A server that cannot resume: start over rather than fail.
      {"always-resume", "false"},
      // Never write to any other name, never replace a file behind our back.
      {"auto-file-renaming", "false"},
      {"allow-overwrite", "false"},
      // A huge announced size allocates nothing up front.
      {"file-allocation", "none"},
      // The control file is kept up to date, so a killed process loses little.
      {"auto-save-interval", "1"},
      {"no-netrc", "true"},
      // aria2 would hand an idle FTP connection to the next transfer of the same user
      // at the same server without logging in again: a transfer with a wrong password
      // would then succeed on another's login. Every transfer logs in for itself.
      {"ftp-reuse-connection", "false"},
      {"check-certificate", "true"},
      // A downloaded .torrent or .metalink is a file like any other.
      {"follow-torrent", "false"},
      {"follow-metalink", "false"},
      {"remote-time", "false"},
      {"content-disposition-default-utf8", "false"},
      {"max-download-result", "100"},
      {"quiet", "true"},
      {"console-log-level", "error"},
  };
}

std::optional<aria2::KeyVals> transfer_options(const Params& p, const std::filesystem::path& file) {
  for (const std::string* text : {&p.user, &p.password, &p.referer, &p.user_agent, &p.proxy}) {
    if (!safe_text(*text)) return std::nullopt;
  }
  const std::string connections = std::to_string(std::clamp(p.connections, 1, ARIA2_MAX_CONNECTIONS));
  const std::int64_t split = std::clamp(p.min_segment_bytes, ARIA2_MIN_SPLIT_BYTES, ARIA2_MAX_SPLIT_BYTES);
  const int tries = p.max_retries > 0 ? p.max_retries + 1 : DEFAULT_TRIES;
  aria2::KeyVals o = {
      {"dir", file.parent_path().string()},
      {"out", file.filename().string()},
      {"split", connections},
      {"max-connection-per-server", connections},
      {"min-split-size", std::to_string(split)},
      {"max-download-limit", std::to_string(std::max<std::int64_t>(p.speed_limit, 0))},
      {"connect-timeout", seconds(p.connect_timeout_ms)},
      {"timeout", seconds(p.receive_timeout_ms)},
      {"retry-wait", seconds(p.retry_wait_ms)},
      {"max-tries", std::to_string(tries)},
  };
  if (!p.user_agent.empty()) o.emplace_back("user-agent", p.user_agent);
  if (!p.referer.empty()) o.emplace_back("referer", p.referer);
  if (!p.proxy.empty()) o.emplace_back("all-proxy", p.proxy);
  o.emplace_back("ftp-user", p.user);
  o.emplace_back("ftp-passwd", p.password);
  if (p.user != "anonymous") {
    o.emplace_back("http-user", p.user);
    o.emplace_back("http-passwd", p.password);
  }
  return o;
}

}  // namespace transfer
