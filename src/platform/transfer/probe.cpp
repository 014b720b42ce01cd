#include "platform/transfer/probe.h"

#include "platform/text/ascii.h"

#include <curl/curl.h>

#include <charconv>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace transfer {

namespace {

struct EasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};

// The head of the last answer of one request.
struct Head {
  long status = 0;
  std::string etag;
  std::string last_modified;
  std::int64_t length = -1;       // Content-Length
  std::int64_t range_total = -1;  // the total of a Content-Range
  std::string location;           // as sent
};

struct Exchange {
  Head head;
  std::stop_token stop;
};

std::int64_t number(std::string_view text) {
  std::int64_t value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : -1;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  Head& head = static_cast<Exchange*>(user)->head;
  const std::string_view line = text::trim_ascii_space(std::string_view(data, size * count));
  if (text::ascii_istarts_with(line, "HTTP/")) {
    // A new answer (after an interim one): only the last one counts.
    head = {};
    const std::size_t blank = line.find(' ');
    if (blank != std::string_view::npos) head.status = number(line.substr(blank + 1, 3));
    return size * count;
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return size * count;
  const std::string_view name = line.substr(0, colon);
  const std::string_view value = text::trim_ascii_space(line.substr(colon + 1));
  if (text::ascii_iequals(name, "ETag")) {
    // A weak tag names an equivalent, not the same bytes: no range may be built on it.
    if (!value.starts_with("W/")) head.etag = value;
  } else if (text::ascii_iequals(name, "Last-Modified")) {
    head.last_modified = value;
  } else if (text::ascii_iequals(name, "Content-Length")) {
    head.length = number(value);
  } else if (text::ascii_iequals(name, "Location")) {
    head.location = value;
  } else if (text::ascii_iequals(name, "Content-Range")) {
    if (const std::size_t slash = value.rfind('/'); slash != std::string_view::npos) {
      head.range_total = number(value.substr(slash + 1));
    }
  }
  return size * count;
}

// The head is all a probe wants: the first byte of a body ends the request.
std::size_t on_body(char*, std::size_t, std::size_t, void*) { return 0; }

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Exchange*>(user)->stop.stop_requested() ? 1 : 0;
}

enum class Scheme { http, ftp, other };

Scheme scheme_of(std::string_view url) {
  if (text::ascii_istarts_with(url, "http://") || text::ascii_istarts_with(url, "https://")) return Scheme::http;
  if (text::ascii_istarts_with(url, "ftp://")) return Scheme::ftp;
  return Scheme::other;
}

// Why nothing came back from the source, as the engine's error code; 0 when something did.
int unanswered(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return ERROR_NAME_RESOLVE;
    case CURLE_OPERATION_TIMEDOUT:
      return ERROR_TIME_OUT;
    case CURLE_COULDNT_CONNECT:
    case CURLE_ABORTED_BY_CALLBACK:
      return ERROR_NETWORK;
    default:
      return 0;
  }
}

Probe no_answer(int error) { return Probe{Probe::Outcome::no_answer, std::nullopt, error, {}, false}; }

// One request without following its redirect.
struct Reply {
  CURLcode code = CURLE_OK;
  Head head;
  std::string redirect;        // where a redirect leads (absolute)
  std::int64_t ftp_size = -1;  // the size and modification time of an FTP file
  std::int64_t ftp_time = -1;
};

// Whole seconds, at least one, rounded up.
long whole_seconds(int ms) { return (std::max(ms, 1000) + 999) / 1000; }

// HEAD when `range` is empty, else a GET of that range ("N-N"), with the If-Range
// if_range when that is not empty.
Reply ask(const std::string& url, const std::string& range, bool credentials, const Params& p,
          const std::string& if_range, std::stop_token stop) {
  Reply reply;
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) {
    reply.code = CURLE_FAILED_INIT;
    return reply;
  }
  CURL* h = easy.get();
  Exchange exchange{{}, std::move(stop)};
  const bool ftp = scheme_of(url) == Scheme::ftp;
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_QUICK_EXIT, 1L);
  // The task's own time-outs, as the engine applies them: one to connect, then one for
  // every stretch in which not a byte comes (no bound on the whole: a slow answer that
  // keeps coming is no time-out).
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(p.connect_timeout_ms, 1000)));
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, whole_seconds(p.receive_timeout_ms));
  curl_easy_setopt(h, CURLOPT_PROXY, p.proxy.c_str());  // empty: none, not the environment's
  if (!p.user_agent.empty()) curl_easy_setopt(h, CURLOPT_USERAGENT, p.user_agent.c_str());
  if (!p.referer.empty()) curl_easy_setopt(h, CURLOPT_REFERER, p.referer.c_str());
  if (range.empty()) {
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(h, CURLOPT_RANGE, range.c_str());
  }
  curl_slist* headers = nullptr;
  if (!if_range.empty()) headers = curl_slist_append(headers, ("If-Range: " + if_range).c_str());
  const std::unique_ptr<curl_slist, void (*)(curl_slist*)> header_list(headers, curl_slist_free_all);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_FILETIME, 1L);
  // The engine's login: an FTP address always logs in (anonymously by default); an HTTP
  // address sends the user only when one is given. Never to where a redirect leads.
  if (credentials && (ftp || p.user != "anonymous")) {
    curl_easy_setopt(h, CURLOPT_USERNAME, p.user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, p.password.c_str());
  }
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &exchange);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &exchange);
  reply.code = curl_easy_perform(h);
  reply.head = exchange.head;
  char* redirect = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect) reply.redirect = redirect;
  if (ftp && reply.code == CURLE_OK) {
    curl_off_t size = -1, time = -1;
    curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    curl_easy_getinfo(h, CURLINFO_FILETIME_T, &time);
    reply.ftp_size = size;
    reply.ftp_time = time;
  }
  return reply;
}

// The validators a successful HTTP answer names: for a 206, the size is its range's total.
Validators validators_of(const Head& head) {
  Validators v;
  v.etag = head.etag;
  v.last_modified = head.last_modified;
  v.size = head.range_total >= 0 ? head.range_total : head.status == 200 ? head.length : -1;
  return v;
}

}  // namespace

Probe probe_source(const Params& params, const std::optional<Kept>& kept, std::stop_token stop) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::optional<std::string> url = network_url(params.url);
  if (!url) return {};
  bool credentials = true;
  const auto answered = [&](std::optional<Validators> validators = {}) {
    if (validators) validators = without_broken(std::move(*validators));
    return Probe{Probe::Outcome::answered, std::move(validators), 0, *url, credentials};
  };
  for (int hop = 0; hop <= MAX_PROBE_REDIRECTS; ++hop) {
    const Scheme scheme = scheme_of(*url);
    if (scheme == Scheme::other) return Probe{Probe::Outcome::redirect_refused, {}, 0, {}, false};
    Reply reply = ask(*url, {}, credentials, params, {}, stop);
    if (const int error = unanswered(reply.code)) return no_answer(error);
    if (scheme == Scheme::ftp) {
      if (reply.code != CURLE_OK) return answered();
      Validators v;
      v.size = reply.ftp_size;
      if (reply.ftp_time >= 0) v.last_modified = "mdtm " + std::to_string(reply.ftp_time);
      return answered(v);
    }
    const long status = reply.head.status;
    if (status >= 300 && status < 400 && !reply.redirect.empty()) {
      // Like the engine, the login follows a redirect within the address's own server
      // (a Location without a scheme and host), no other.
      const std::string_view location = reply.head.location;
      credentials = credentials && location.find("://") == std::string_view::npos && !location.starts_with("//");
      url = reply.redirect;
      continue;
    }
    const bool head_answered = status >= 200 && status < 300;
    if (!head_answered && (status == 404 || status == 410)) return answered();
    // The version kept, when the head shows it again (or there is no head to show it):
    // only a range of the file may confirm it. A cache in front may answer HEAD for a
    // file the server has since changed, and a server may send ranges of another version
    // in spite of If-Range.
    const bool kept_version = kept && kept->validators.identify();
    const bool confirm = kept_version && (!head_answered || same_version(kept->validators, validators_of(reply.head)));
    if (head_answered && !confirm) return answered(validators_of(reply.head));
    // A GET of one byte, where a resume would go on (asked with the If-Range of the kept
    // version), or of the first byte where HEAD is refused: a server that honours
    // If-Range answers the whole file (200) when its file is another, and one that does
    // not still names in its 206 the version it sends.
    const std::int64_t at = kept_version ? std::max<std::int64_t>(kept->resume_at, 0) : 0;
    reply = ask(*url, std::to_string(at) + "-" + std::to_string(at), credentials, params,
                kept_version ? if_range_value(kept->validators) : std::string(), stop);
    if (const int error = unanswered(reply.code)) return no_answer(error);
    const Head& head = reply.head;
    if (head.status == 206) return answered(validators_of(head));
    if (head.status != 200) return answered();
    // The whole file for a range: no range of the kept version is to be had, even where
    // the validators look the same (a server that ignores ranges).
    const Validators whole = validators_of(head);
    if (kept_version && same_version(kept->validators, whole)) return answered();
    return answered(whole);
  }
  return answered();
}

}  // namespace transfer
