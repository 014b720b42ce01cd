#include "platform/net/http.h"

#include "platform/text/ascii.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>

namespace net {

namespace {

// ---- Process-wide libcurl state -----------------------------------------------------

// One mutex for each kind of data a share may hold; the share asks for them by kind.
std::array<std::mutex, CURL_LOCK_DATA_LAST> g_share_locks;

void lock_share(CURL*, curl_lock_data data, curl_lock_access, void*) {
  g_share_locks[static_cast<std::size_t>(data)].lock();
}

void unlock_share(CURL*, curl_lock_data data, void*) {
  g_share_locks[static_cast<std::size_t>(data)].unlock();
}

// The cookie store. Made once and never cleaned up: a request abandoned by its caller
// may still be using it while the process ends.
CURLSH* g_cookie_share = nullptr;

void init_curl() {
  static std::once_flag once;
  std::call_once(once, [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    g_cookie_share = curl_share_init();
    curl_share_setopt(g_cookie_share, CURLSHOPT_LOCKFUNC, lock_share);
    curl_share_setopt(g_cookie_share, CURLSHOPT_UNLOCKFUNC, unlock_share);
    curl_share_setopt(g_cookie_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  });
}

struct EasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using Url = std::unique_ptr<CURLU, UrlDeleter>;

// An easy handle on the cookie store, for reading and changing the store outside a transfer.
Easy cookie_handle() {
  init_curl();
  Easy h(curl_easy_init());
  if (!h) return h;
  curl_easy_setopt(h.get(), CURLOPT_SHARE, g_cookie_share);
  curl_easy_setopt(h.get(), CURLOPT_COOKIEFILE, "");
  return h;
}

// ---- Text helpers ---------------------------------------------------------------------

using text::ascii_iequals;
using text::ascii_istarts_with;
using text::trim_blanks;

bool is_token_char(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_token(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return is_token_char(static_cast<unsigned char>(c)); });
}

bool has_line_break_or_zero(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

// The URL as it goes to libcurl, and libcurl's reading of it.
struct PreparedUrl {
  std::string text;
  Url parsed;
};

// Cuts the URL at "#", accepts http and https only, and percent-encodes the bytes a URL
// may not hold raw (text::percent_encode_unsafe).
std::optional<PreparedUrl> prepare_url(std::string_view url) {
  if (const auto hash = url.find('#'); hash != std::string_view::npos) url = url.substr(0, hash);
  if (!ascii_istarts_with(url, "http://") && !ascii_istarts_with(url, "https://")) return std::nullopt;
  std::string out = text::percent_encode_unsafe(url);
  Url parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, out.c_str(), 0) != CURLUE_OK) return std::nullopt;
  return PreparedUrl{std::move(out), std::move(parsed)};
}

std::optional<std::string> url_host_of(std::string_view url) {
  const auto prepared = prepare_url(url);
  char* host = nullptr;
  if (!prepared || curl_url_get(prepared->parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK || !host) {
    return std::nullopt;
  }
  std::string result = text::ascii_lowercase(host);
  curl_free(host);
  return result;
}

// ---- One transfer ------------------------------------------------------------------

struct Transfer {
  Response* response;
  std::stop_token stop;
  bool body_too_large = false;
  bool headers_too_large = false;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (t->response->body.size() + n > MAX_BODY_BYTES) {
    t->body_too_large = true;
    return 0;  // ends the transfer with CURLE_WRITE_ERROR
  }
  t->response->body.append(data, n);
  return n;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  const std::string_view line(data, n);
  // Each response (a redirect, an interim 1xx answer, the final one) starts with its
  // status line; only the last block is kept.
  if (line.starts_with("HTTP/")) t->response->headers.clear();
  if (t->response->headers.size() + n > MAX_HEADER_BYTES) {
    t->headers_too_large = true;
    return 0;
  }
  t->response->headers.append(line);
  return n;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* t = static_cast<const Transfer*>(user);
  return t->stop.stop_requested() ? 1 : 0;
}

Outcome outcome_of(CURLcode code, const Transfer& t) {
  if (t.body_too_large || t.headers_too_large) return Outcome::too_large;
  switch (code) {
    case CURLE_OK:
      return Outcome::answered;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return Outcome::invalid_request;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
      return Outcome::connect_failed;
    case CURLE_OPERATION_TIMEDOUT:
      return Outcome::timed_out;
    case CURLE_ABORTED_BY_CALLBACK:
      return Outcome::cancelled;
    case CURLE_FILESIZE_EXCEEDED:
      return Outcome::too_large;
    default:
      return Outcome::failed;
  }
}

Response refuse(std::string why) {
  Response r;
  r.outcome = Outcome::invalid_request;
  r.error = std::move(why);
  return r;
}

// Splits "Name: value"; nullopt when the line is not a well-formed header line.
std::optional<std::pair<std::string_view, std::string_view>> split_header(std::string_view line) {
  if (has_line_break_or_zero(line)) return std::nullopt;
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view name = line.substr(0, colon);
  if (!is_token(name)) return std::nullopt;
  return std::pair{name, trim_blanks(line.substr(colon + 1))};
}

}  // namespace

std::string_view outcome_name(Outcome outcome) {
  switch (outcome) {
    case Outcome::answered: return "answered";
    case Outcome::invalid_request: return "invalid request";
    case Outcome::connect_failed: return "connection failed";
    case Outcome::timed_out: return "timed out";
    case Outcome::too_large: return "too large";
    case Outcome::cancelled: return "cancelled";
    case Outcome::failed: return "failed";
  }
  return "failed";
}

Response perform(const Request& request) {
  const std::optional<PreparedUrl> prepared = prepare_url(request.url);
  if (!prepared) return refuse("not an http or https URL");
  const std::string& url = prepared->text;
  const bool post = ascii_iequals(request.method, "POST");
  if (!post && !ascii_iequals(request.method, "GET")) return refuse("unsupported method");
  if (has_line_break_or_zero(request.user_agent) || has_line_break_or_zero(request.proxy)) {
    return refuse("line break in the agent or proxy");
  }

  // The caller's headers, checked; libcurl's own defaults are switched off so that only
  // what the caller asked for is sent. A header with an empty value goes as "Name;",
  // libcurl's spelling for it ("Name:" would remove a header instead).
  Slist headers;
  bool has_accept = false;
  bool has_content_type = false;
  auto add = [&](const std::string& line) {
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    if (grown) {
      headers.release();
      headers.reset(grown);
    }
    return grown != nullptr;
  };
  for (const std::string& line : request.headers) {
    const auto header = split_header(line);
    if (!header) return refuse("malformed header line");
    const auto [name, value] = *header;
    if (ascii_iequals(name, "Content-Length") || ascii_iequals(name, "Transfer-Encoding")) continue;
    has_accept = has_accept || ascii_iequals(name, "Accept");
    has_content_type = has_content_type || ascii_iequals(name, "Content-Type");
    const std::string sent = value.empty() ? std::string(name) + ";" : std::string(name) + ": " + std::string(value);
    if (!add(sent)) return refuse("out of memory");
  }
  if (!has_accept && !add("Accept:")) return refuse("out of memory");
  if (post && !has_content_type && !add("Content-Type:")) return refuse("out of memory");
  if (post && !add("Expect:")) return refuse("out of memory");

  // Declared before the handle: libcurl may still write an error while the handle closes.
  char error[CURL_ERROR_SIZE] = {};
  init_curl();
  Easy easy(curl_easy_init());
  if (!easy) return refuse("cannot start a transfer");
  CURL* h = easy.get();

  Response response;
  if (request.stop.stop_requested()) {
    response.outcome = Outcome::cancelled;
    return response;
  }
  Transfer transfer{&response, request.stop};

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // A transfer stopped while a host name is still being resolved leaves the resolver to
  // finish on its own instead of waiting for it, so that a stop is prompt.
  curl_easy_setopt(h, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION,
                   request.http_1_0 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, request.follow_redirects ? 1L : 0L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MAX_BODY_BYTES));

  using std::chrono::milliseconds;
  milliseconds connect_limit = CONNECT_TIMEOUT;
  if (request.timeout > milliseconds::zero()) {
    connect_limit = std::min(connect_limit, request.timeout);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  }
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<long long>(connect_limit.count(), 1)));
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, STALL_MIN_BYTES);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(STALL_TIMEOUT.count()));

  // A proxy serves http:// URLs only; an empty proxy text also keeps libcurl from taking
  // one from the environment.
  const bool use_proxy = !request.proxy.empty() && ascii_istarts_with(url, "http://");
  curl_easy_setopt(h, CURLOPT_PROXY, use_proxy ? request.proxy.c_str() : "");

  if (!request.user_agent.empty()) curl_easy_setopt(h, CURLOPT_USERAGENT, request.user_agent.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  if (post) {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
  }
  if (request.use_cookie_store) {
    curl_easy_setopt(h, CURLOPT_SHARE, g_cookie_share);
    curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
  }

  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);

  const CURLcode code = curl_easy_perform(h);
  response.outcome = outcome_of(code, transfer);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  response.status = status;
  // The URL's scheme was checked above, so an unsupported protocol without any status
  // line is the server's reply breaking HTTP (HTTP/0.9, a bad status line or version),
  // not the caller's request; after a status line it is a redirect to a refused scheme.
  if (code == CURLE_UNSUPPORTED_PROTOCOL && status == 0 && response.outcome == Outcome::invalid_request) {
    response.outcome = Outcome::failed;
  }
  if (char* effective = nullptr; curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) {
    response.effective_url = effective;
  }
  if (response.outcome == Outcome::too_large) {
    response.body.clear();
    response.error = "the answer is over the size limit";
  } else if (code != CURLE_OK) {
    response.error = error[0] ? error : curl_easy_strerror(code);
  }
  return response;
}

Response plain_get(std::string_view url, std::stop_token stop) {
  Request request;
  request.url = std::string(url);
  request.headers = {"Accept: */*"};
  request.user_agent = std::string(PLAIN_READ_USER_AGENT);
  request.http_1_0 = true;
  request.timeout = PLAIN_READ_TIMEOUT;
  request.stop = std::move(stop);
  return perform(request);
}

std::string read_url(std::string_view url, std::stop_token stop) {
  if (url.empty()) return {};
  Response response = plain_get(url, std::move(stop));
  return std::move(response.body);
}

// ---- Cookie store ----------------------------------------------------------------------

bool store_cookie(std::string_view url, std::string_view set_cookie) {
  const std::optional<std::string> host = url_host_of(url);
  if (!host || host->empty()) return false;
  if (has_line_break_or_zero(set_cookie) || set_cookie.find('\t') != std::string_view::npos) return false;

  // "name=value; Attr=x; Flag"
  std::string_view rest = set_cookie;
  const auto first_semicolon = rest.find(';');
  const std::string_view pair = trim_blanks(rest.substr(0, first_semicolon));
  rest = first_semicolon == std::string_view::npos ? std::string_view{} : rest.substr(first_semicolon + 1);
  const auto equals = pair.find('=');
  if (equals == std::string_view::npos) return false;
  const std::string_view name = trim_blanks(pair.substr(0, equals));
  const std::string_view value = trim_blanks(pair.substr(equals + 1));
  if (name.empty()) return false;

  std::string domain = *host;
  bool domain_match = false;  // a Domain attribute makes the cookie valid for subdomains too
  std::string path = "/";
  bool secure = false;
  long long expires = 0;  // 0: a session cookie
  bool max_age_seen = false;
  while (!rest.empty()) {
    const auto end = rest.find(';');
    const std::string_view attribute = trim_blanks(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    const auto eq = attribute.find('=');
    const std::string_view key = trim_blanks(attribute.substr(0, eq));
    const std::string_view val = eq == std::string_view::npos ? std::string_view{} : trim_blanks(attribute.substr(eq + 1));
    if (ascii_iequals(key, "Domain") && !val.empty()) {
      const std::string d = text::ascii_lowercase(val.starts_with('.') ? val.substr(1) : val);
      // A server may set a cookie for its own host or a domain above it, never another,
      // and never for a bare top-level name ("com") or part of an address ("0.0.1").
      const bool ip_host = host->find_first_not_of("0123456789.") == std::string::npos ||
                           host->find(':') != std::string::npos;
      const bool own = d == *host || (!ip_host && d.find('.') != std::string::npos && host->size() > d.size() &&
                                      host->ends_with(d) && (*host)[host->size() - d.size() - 1] == '.');
      if (!own) return false;
      domain_match = d != *host;
      domain = d;
    } else if (ascii_iequals(key, "Path") && val.starts_with('/')) {
      path = std::string(val);
    } else if (ascii_iequals(key, "Secure")) {
      secure = true;
    } else if (ascii_iequals(key, "Max-Age") && !val.empty()) {
      char* parse_end = nullptr;
      const std::string number(val);
      const long long seconds = std::strtoll(number.c_str(), &parse_end, 10);
      if (parse_end && *parse_end == '\0') {
        max_age_seen = true;
        const long long now = std::time(nullptr);
        expires = seconds <= 0 ? 1 : seconds > LLONG_MAX - now ? LLONG_MAX : now + seconds;
      }
    } else if (ascii_iequals(key, "Expires") && !max_age_seen && !val.empty()) {
      const time_t when = curl_getdate(std::string(val).c_str(), nullptr);
      if (when > 0) expires = when;
      else if (when == 0) expires = 1;
    }
  }

  // libcurl reads a cookie in the Netscape file format: domain, subdomains too, path,
  // secure, expiry, name, value, separated by tabs.
  const std::string line = domain + "\t" + (domain_match ? "TRUE" : "FALSE") + "\t" + path + "\t" +
                           (secure ? "TRUE" : "FALSE") + "\t" + std::to_string(expires) + "\t" +
                           std::string(name) + "\t" + std::string(value);
  Easy h = cookie_handle();
  if (!h) return false;
  return curl_easy_setopt(h.get(), CURLOPT_COOKIELIST, line.c_str()) == CURLE_OK;
}

std::vector<std::string> stored_cookies() {
  std::vector<std::string> result;
  Easy h = cookie_handle();
  if (!h) return result;
  curl_slist* list = nullptr;
  if (curl_easy_getinfo(h.get(), CURLINFO_COOKIELIST, &list) != CURLE_OK) return result;
  const long long now = std::time(nullptr);
  for (curl_slist* item = list; item; item = item->next) {
    // domain, subdomains, path, secure, expiry, name, value
    std::vector<std::string_view> fields;
    std::string_view line(item->data);
    if (line.starts_with("#HttpOnly_")) line.remove_prefix(10);
    for (std::size_t start = 0;;) {
      const auto tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    if (fields.size() < 6) continue;
    const long long expires = std::atoll(std::string(fields[4]).c_str());
    if (expires != 0 && expires <= now) continue;
    std::string domain(fields[0]);
    if (domain.starts_with('.')) domain.erase(0, 1);
    result.push_back(domain + "\t" + std::string(fields[2]) + "\t" + std::string(fields[5]) + "=" +
                     (fields.size() > 6 ? std::string(fields[6]) : std::string()));
  }
  curl_slist_free_all(list);
  return result;
}

void clear_cookies() {
  Easy h = cookie_handle();
  if (h) curl_easy_setopt(h.get(), CURLOPT_COOKIELIST, "ALL");
}

}  // namespace net
