#include "platform/transfer/options.h"

#include "platform/text/ascii.h"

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

bool is_ftp(std::string_view url) { return text::ascii_istarts_with(url, "ftp://"); }

// Every byte as "%HH", so that a user or password holding ":", "@" or "/" stays one part
// of the address (aria2 decodes it).
std::string userinfo_escaped(std::string_view part) {
  std::string out;
  for (const char c : part) text::append_percent_escape(out, static_cast<unsigned char>(c));
  return out;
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
      // Bytes go to the file as they arrive. With a cache aria2 counts a piece done while
      // it is still in memory, and when writing it fails (a full disk) the control file
      // it saves next still counts it: a resume would take bytes that never reached the
      // file for done.
      {"disk-cache", "0"},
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

int tries_of(const Params& p) { return p.max_retries > 0 ? p.max_retries + 1 : DEFAULT_TRIES; }

std::optional<aria2::KeyVals> transfer_options(const Params& p, const std::filesystem::path& file,
                                               const Route& route) {
  const std::string& if_range = route.if_range;
  for (const std::string* text : {&p.user, &p.password, &p.referer, &p.user_agent, &p.proxy, &if_range}) {
    if (!safe_text(*text)) return std::nullopt;
  }
  const std::string connections =
      std::to_string(route.one_try ? 1 : std::clamp(p.connections, 1, ARIA2_MAX_CONNECTIONS));
  const std::int64_t split = std::clamp(p.min_segment_bytes, ARIA2_MIN_SPLIT_BYTES, ARIA2_MAX_SPLIT_BYTES);
  const int tries = route.one_try ? 1 : tries_of(p);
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
  // aria2 also takes proxies, and hosts exempt from them, from the environment: only the
  // record's proxy is used (as by the probe), and no host is exempt from the trap below.
  if (p.proxy.empty()) {
    o.emplace_back("http-proxy", "");
    o.emplace_back("https-proxy", "");
    if (route.ftp_trap.empty()) o.emplace_back("ftp-proxy", "");
  } else {
    o.emplace_back("all-proxy", p.proxy);
  }
  o.emplace_back("no-proxy", "");
  // Taken before all-proxy for ftp:// and sftp:// addresses.
  if (!route.ftp_trap.empty()) o.emplace_back("ftp-proxy", route.ftp_trap);
  // The login goes only where the task's own scheme takes it: an FTP address logs in
  // with it; an HTTP address carries it in itself (engine_url). A redirect to another
  // scheme gets aria2's anonymous FTP login, never the task's.
  if (is_ftp(p.url)) {
    o.emplace_back("ftp-user", p.user);
    o.emplace_back("ftp-passwd", p.password);
  } else if (!if_range.empty()) {
    o.emplace_back("header", "If-Range: " + if_range);
  }
  return o;
}

Params as_sent(const Params& p, const Probe& probe) {
  Params sent = p;
  if (probe.final_url.empty() || probe.final_url == p.url) return sent;
  sent.url = probe.final_url;
  if (!probe.credentials) {
    sent.user = Params{}.user;
    sent.password = Params{}.password;
  }
  return sent;
}

std::string engine_url(const Params& p) {
  if (is_ftp(p.url) || p.user == "anonymous") return p.url;
  const std::size_t authority = p.url.find("://") + 3;
  const std::size_t end = p.url.find_first_of("/?#", authority);
  // An address that names its own user keeps it.
  if (p.url.substr(authority, end - authority).find('@') != std::string::npos) return p.url;
  return p.url.substr(0, authority) + userinfo_escaped(p.user) + ":" + userinfo_escaped(p.password) + "@" +
         p.url.substr(authority);
}

}  // namespace transfer
