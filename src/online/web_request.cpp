#include "online/web_request.h"

#include "online/text_cutting.h"
#include "online/text_codec.h"
#include "platform/text/ascii.h"
#include "platform/win/win.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using text::ascii_icontains;
using text::ascii_ifind;
using text::ascii_istarts_with;
using text::trim_blanks;

bool has_line_break_or_zero(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool has_control_byte(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
  });
}

// Trims blanks, tabs, line breaks and full-width spaces (U+3000) at both ends.
std::string_view trim_url_blanks(std::string_view s) {
  static constexpr std::string_view FULL_WIDTH_SPACE = "\xE3\x80\x80";
  for (;;) {
    s = text::trim_ascii_space(s);
    if (s.starts_with(FULL_WIDTH_SPACE)) {
      s.remove_prefix(FULL_WIDTH_SPACE.size());
    } else if (s.ends_with(FULL_WIDTH_SPACE)) {
      s.remove_suffix(FULL_WIDTH_SPACE.size());
    } else {
      return s;
    }
  }
}

// The header text as lines: split at LF, a CR before it dropped, blank lines left out.
std::vector<std::string> header_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    text = lf == std::string_view::npos ? std::string_view{} : text.substr(lf + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!trim_blanks(line).empty()) lines.emplace_back(line);
  }
  return lines;
}

void fail(HttpExchange& exchange, net::Outcome outcome, std::string why) {
  exchange.outcome = outcome;
  exchange.error = std::move(why);
}

// The body of an answer as the caller asked for it (see web_request).
std::string converted_body(std::string body, int conversion) {
  const std::string_view text = std::string_view(body).substr(0, body.find('\0'));
  switch (conversion) {
    case BODY_FROM_UTF8: return utf8_text_to_gbk(text);
    case BODY_FROM_BIG5_SIMPLIFIED: return big5_to_gbk_simplified(text);
    default: return body;
  }
}

// ---- The wait ------------------------------------------------------------------------

// What the caller and its worker share. The worker holds it as long as it runs, so an
// abandoned worker never writes into anything its caller has released.
struct SharedExchange {
  HttpExchange exchange;
  std::mutex mutex;
  std::condition_variable_any finished_cv;
  std::atomic<bool> finished = false;   // the exchange holds the worker's results
  bool abandoned = false;               // under mutex: the caller has left
  std::atomic<bool> thread_done = false;  // the worker touches nothing more
};

// Keeps abandoned workers until they end, so that none is killed and none outlives the
// process unjoined. Finished ones are joined whenever another is handed in; the rest,
// already asked to stop, are joined when the process ends.
class AbandonedWorkers {
 public:
  static AbandonedWorkers& instance() {
    static AbandonedWorkers workers;
    return workers;
  }

  void adopt(std::jthread worker, std::shared_ptr<SharedExchange> shared) {
    std::vector<std::jthread> ended;
    {
      std::lock_guard lock(mutex_);
      for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->second->thread_done) {
          ended.push_back(std::move(it->first));
          it = workers_.erase(it);
        } else {
          ++it;
        }
      }
      workers_.emplace_back(std::move(worker), std::move(shared));
    }
    // `ended` joins here, outside the lock; each has already returned.
  }

  ~AbandonedWorkers() {
    std::lock_guard lock(mutex_);
    for (auto& entry : workers_) entry.first.request_stop();
    workers_.clear();  // joins
  }

 private:
  AbandonedWorkers() = default;
  std::mutex mutex_;
  std::vector<std::pair<std::jthread, std::shared_ptr<SharedExchange>>> workers_;
};

}  // namespace

// ---- The worker ------------------------------------------------------------------------

void web_request_worker(HttpExchange& exchange, std::stop_token stop) {
  exchange.body.clear();
  exchange.response_headers.clear();
  exchange.new_cookies.clear();
  exchange.status = 0;
  exchange.error.clear();

  if (has_control_byte(exchange.url)) return fail(exchange, net::Outcome::invalid_request, "control byte in the URL");
  if (has_line_break_or_zero(exchange.cookies)) {
    return fail(exchange, net::Outcome::invalid_request, "line break in the cookies");
  }
  if (has_line_break_or_zero(exchange.proxy)) return fail(exchange, net::Outcome::invalid_request, "line break in the proxy");
  const bool post = exchange.method == "POST";
  const std::string_view cookies = trim_blanks(exchange.cookies);

  net::Request request;
  request.url = exchange.url;
  request.method = post ? "POST" : "GET";
  request.proxy = exchange.proxy;
  request.follow_redirects = exchange.redirect;
  request.timeout = std::chrono::milliseconds(std::max(exchange.timeout_ms, 1));
  request.stop = std::move(stop);
  // Cookies given by the caller replace the store's for this request.
  request.use_cookie_store = cookies.empty();

  // The agent; a User-Agent line of the caller's stays in the headers and wins anyway.
  if (ascii_icontains(exchange.headers, "User-Agent:")) {
    request.user_agent = std::string(trim_blanks(text_between(exchange.headers, "User-Agent:", "\r\n")));
  } else {
    request.user_agent = std::string(HTTP_DEFAULT_USER_AGENT);
  }

  // The header text, completed with what it lacks. A name counts as present wherever it
  // occurs in the text so far, so "Accept-Encoding" also stands for "Accept".
  std::string text = exchange.headers;
  if (!text.empty() && !text.ends_with('\n')) text += "\r\n";
  if (!ascii_icontains(text, "Accept")) text += "Accept: " + std::string(HTTP_DEFAULT_ACCEPT) + "\r\n";
  if (const auto no_referer = ascii_ifind(text, "RefererNo"); no_referer != std::string::npos) {
    text.erase(no_referer, std::string_view("RefererNo").size());
  } else if (!ascii_icontains(text, "Referer")) {
    text += "Referer: " + exchange.url + "\r\n";
  }
  if (!ascii_icontains(text, "Accept-Language")) text += "Accept-Language: zh-cn\r\n";
  if (post && !exchange.post_data.empty() && !ascii_icontains(text, "Content-Type")) {
    text += "Content-Type: application/x-www-form-urlencoded\r\n";
  }
  // Content-Length is left to the HTTP layer, which always sends the data's true length.
  if (!cookies.empty()) text += "Cookie: " + std::string(cookies) + "\r\n";
  request.headers = header_lines(text);
  if (post) request.body = exchange.post_data;

  net::Response response = net::perform(request);
  exchange.outcome = response.outcome;
  exchange.status = response.status;
  exchange.error = std::move(response.error);
  if (!response.answered()) return;
  exchange.body = std::move(response.body);
  exchange.response_headers = std::move(response.headers);

  // The cookies the answer set: "name=value;" for each Set-Cookie line. With the store
  // off for this request they are stored here, as the server set them for this URL.
  std::string_view rest = exchange.response_headers;
  while (!rest.empty()) {
    const auto lf = rest.find('\n');
    std::string_view line = rest.substr(0, lf);
    rest = lf == std::string_view::npos ? std::string_view{} : rest.substr(lf + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!ascii_istarts_with(line, "Set-Cookie:")) continue;
    const std::string_view value = trim_blanks(line.substr(std::string_view("Set-Cookie:").size()));
    exchange.new_cookies += std::string(value.substr(0, value.find(';'))) + ";";
    if (!request.use_cookie_store) net::store_cookie(exchange.url, value);
  }
}

// ---- The call --------------------------------------------------------------------------

std::string web_request(std::string& url, int method, std::string_view proxy, std::string_view headers,
                        std::string_view post_data, std::string_view cookies, int timeout_s,
                        std::string* response_headers, int conversion, std::string* new_cookies, bool redirect,
                        WebResult* result, std::stop_token stop) {
  WebResult local_result;
  WebResult& outcome = result ? *result : local_result;
  outcome = {};

  const std::string_view address = trim_url_blanks(url);
  if (address.empty()) {
    outcome.outcome = net::Outcome::invalid_request;
    outcome.error = "blank URL";
    return {};
  }
  // The scheme test ignores case, so "HTTP://" counts as a scheme and is kept.
  std::string full_url(address);
  if (!ascii_istarts_with(full_url, "http://") && !ascii_istarts_with(full_url, "https://")) {
    full_url = "http://" + full_url;
    url = full_url;
  }

  auto shared = std::make_shared<SharedExchange>();
  HttpExchange& exchange = shared->exchange;
  exchange.url = full_url;
  exchange.method = method == HTTP_METHOD_POST ? "POST" : "GET";
  exchange.proxy = std::string(proxy);
  exchange.headers = std::string(headers);
  exchange.post_data = std::string(post_data);
  exchange.cookies = std::string(cookies);
  exchange.redirect = redirect;

  const long long timeout_ms = std::clamp<long long>(static_cast<long long>(timeout_s) * 1000, 0, INT_MAX);
  if (timeout_ms <= 0) {
    outcome.outcome = net::Outcome::timed_out;
    outcome.error = "no time given";
    return {};
  }
  exchange.timeout_ms = static_cast<int>(timeout_ms);
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);

  std::jthread worker([shared, conversion](std::stop_token worker_stop) {
    web_request_worker(shared->exchange, std::move(worker_stop));
    // Converted here, so that the caller's thread (often the UI thread) does not.
    shared->exchange.body = converted_body(std::move(shared->exchange.body), conversion);
    {
      std::lock_guard lock(shared->mutex);
      shared->finished = true;
      // Under the lock: a caller that has not left yet cannot leave before the wake-up.
      if (!shared->abandoned) win::notify_queue();
    }
    shared->finished_cv.notify_all();
    shared->thread_done = true;
  });

  // The wait: pumping on the UI thread, a plain bounded wait elsewhere.
  bool quit = false;
  if (win::is_initialised() && win::is_ui_thread()) {
    const bool done = win::wait_pumping([&] { return shared->finished.load() || stop.stop_requested(); },
                                        std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()));
    // The program is ending (a WM_QUIT, or the window system shut down by a handler
    // that ran inside the wait): no reason to wait on.
    quit = !done && (!win::is_initialised() || win::quit_requested());
  } else {
    std::unique_lock lock(shared->mutex);
    shared->finished_cv.wait_until(lock, stop, deadline, [&] { return shared->finished.load(); });
  }

  {
    std::unique_lock lock(shared->mutex);
    if (!shared->finished) {
      // Abandoned: the worker is asked to stop and left to end on its own; a result it
      // still produces goes nowhere. (A result that arrived in time wins over the clock.)
      shared->abandoned = true;
      lock.unlock();
      worker.request_stop();
      AbandonedWorkers::instance().adopt(std::move(worker), shared);
      outcome.outcome = (stop.stop_requested() || quit) ? net::Outcome::cancelled : net::Outcome::timed_out;
      outcome.error = outcome.outcome == net::Outcome::timed_out ? "no answer in time" : "stopped";
      return {};
    }
  }
  worker.join();

  outcome.outcome = exchange.outcome;
  outcome.status = exchange.status;
  outcome.error = exchange.error;
  if (!outcome.answered()) return {};
  if (response_headers) *response_headers = exchange.response_headers;
  if (new_cookies) *new_cookies = exchange.new_cookies;

  return std::move(exchange.body);
}

// ---- URL helpers -------------------------------------------------------------------------

namespace {

// The URL without an "http://" or "https://" in front (any letter case).
std::string_view without_scheme(std::string_view url) {
  if (ascii_istarts_with(url, "https://")) return url.substr(8);
  if (ascii_istarts_with(url, "http://")) return url.substr(7);
  return url;
}

// Host and port as written: up to the first "/", "?" or "#".
std::string_view authority(std::string_view url) {
  const std::string_view rest = without_scheme(url);
  return rest.substr(0, rest.find_first_of("/?#"));
}

}  // namespace

std::string url_host(std::string_view url) {
  const std::string_view host_and_port = authority(url);
  return text::ascii_lowercase(host_and_port.substr(0, host_and_port.find(':')));
}

std::string url_path(std::string_view url) {
  const std::string_view rest = without_scheme(url);
  const std::size_t offset = url.size() - rest.size();
  const std::size_t slash = url.find('/', offset + authority(url).size());
  return slash == std::string_view::npos ? std::string("/") : std::string(url.substr(slash));
}

int url_port(std::string_view url) {
  const std::string_view host_and_port = authority(url);
  const auto colon = host_and_port.find(':');
  if (colon == std::string_view::npos) return ascii_istarts_with(url, "https://") ? 443 : 80;
  long long port = 0;
  for (const char c : host_and_port.substr(colon + 1)) {
    if (c < '0' || c > '9') break;
    port = std::min<long long>(port * 10 + (c - '0'), INT_MAX);
  }
  return static_cast<int>(port);
}
