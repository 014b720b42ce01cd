// The program's HTTP client with a time-out: one call performs one request on a worker
// thread while the caller waits. On the UI thread the wait keeps dispatching messages,
// so every window stays responsive; on any other thread it simply blocks.
//
// A request that runs out of time (or whose stop token is triggered) is abandoned: the
// call returns at once with an empty body and the outcome timed_out (or cancelled), the
// worker is asked to stop and ends on its own, and whatever it produces afterwards is
// discarded. The worker owns everything it touches, so nothing is destroyed under it.
//
// Texts are the program's UTF-8 text; a byte string is a std::string of bytes.
#pragma once

#include "platform/net/http.h"

#include <stop_token>
#include <string>
#include <string_view>

// Not a body: a message the program may show when a request ran out of time.
inline constexpr std::string_view HTTP_TIMEOUT_MESSAGE =
    "超时返回，指定网站不能访问，或者你的网络出现问题，你可以把参数中的＂超时返回＂的值设置长一些。";
inline constexpr std::string_view HTTP_DEFAULT_USER_AGENT =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727; .NET CLR 3.0.04506.648; "
    ".NET CLR 3.5.21022)";
// The Accept value added when the caller's headers do not mention "Accept".
inline constexpr std::string_view HTTP_DEFAULT_ACCEPT =
    "image/gif, image/bmp, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";
inline constexpr int HTTP_DEFAULT_TIMEOUT_S = 60;

// The method argument: POST, anything else GET.
inline constexpr int HTTP_METHOD_GET = 0;
inline constexpr int HTTP_METHOD_POST = 1;

// The conversion argument: what the body is turned into before it is returned.
inline constexpr int BODY_RAW = 0;
inline constexpr int BODY_FROM_UTF8 = 1;             // UTF-8 page to program text
inline constexpr int BODY_FROM_BIG5_SIMPLIFIED = 2;  // Big5 page to program text, simplified characters

// How a web_request ended.
struct WebResult {
  net::Outcome outcome = net::Outcome::failed;
  long status = 0;    // HTTP status of the answer; 0 when none arrived
  std::string error;  // what went wrong, when something did

  bool answered() const { return outcome == net::Outcome::answered; }
  // Answered with a 2xx status: the body is the page asked for, not an error page.
  bool ok() const { return answered() && status >= 200 && status <= 299; }
};

// One request handed to the worker, and what comes back.
struct HttpExchange {
  // Sent to the worker.
  std::string url;          // with its scheme
  std::string method;       // "POST" or "GET"
  std::string proxy;        // "" for none
  std::string headers;      // the caller's extra headers, lines ending in CR LF (or LF)
  std::string post_data;
  std::string cookies;      // the value of a Cookie header; "" for none
  bool redirect = true;     // follow redirects
  int timeout_ms = HTTP_DEFAULT_TIMEOUT_S * 1000;
  // Returned by the worker.
  net::Outcome outcome = net::Outcome::failed;
  long status = 0;
  std::string body;               // empty unless an answer arrived
  std::string response_headers;   // the final answer's raw header block
  std::string new_cookies;        // "name=value;" for every cookie the answer set
  std::string error;
};

// Performs the exchange on the calling thread (what the worker of web_request runs).
//
// The request carries the caller's headers followed by what is missing of: "Accept: "
// HTTP_DEFAULT_ACCEPT, "Referer: " + URL, "Accept-Language: zh-cn" (each added when its
// name occurs nowhere, ignoring case, in the header text so far; "RefererNo" anywhere in
// the headers is removed and stops the Referer), for a POST with data
// "Content-Type: application/x-www-form-urlencoded", then "Cookie: " + cookies. The agent
// is HTTP_DEFAULT_USER_AGENT unless the headers hold a User-Agent line. Content-Length
// always matches the data. With cookies given, only they are sent and the process's
// cookie store is not consulted; without, the store's cookies for the URL are sent. The
// cookies the answer sets are kept in the store either way.
//
// A header line, a cookie text, proxy or URL holding CR, LF or a zero byte is refused
// (outcome invalid_request): nothing is sent.
void web_request_worker(HttpExchange& exchange, std::stop_token stop = {});

// Performs one request and returns the body of its answer, converted as asked.
//
// url: http:// or https:// (any letter case); without a scheme "http://" is put in
// front, and the variable receives the new text. Blanks (also full-width ones) around it
// are ignored; a blank URL gives the empty byte string at once.
// method: HTTP_METHOD_POST or GET. post_data is sent with a POST only.
// timeout_s: the whole wait in seconds; 0 or less times out at once.
// response_headers, new_cookies: filled when given and an answer arrived.
// conversion: BODY_RAW, BODY_FROM_UTF8 or BODY_FROM_BIG5_SIMPLIFIED; a converted body is
// taken as a text, up to its first zero byte.
// result: receives how the request ended. The body of an answer with an error status is
// returned like any other body: callers that want the page asked for check result.ok().
// Time-out, cancellation and failures give the empty byte string.
// stop: abandons the request early (outcome cancelled).
std::string web_request(std::string& url, int method = HTTP_METHOD_GET, std::string_view proxy = {},
                        std::string_view headers = {}, std::string_view post_data = {},
                        std::string_view cookies = {}, int timeout_s = HTTP_DEFAULT_TIMEOUT_S,
                        std::string* response_headers = nullptr, int conversion = BODY_RAW,
                        std::string* new_cookies = nullptr, bool redirect = true, WebResult* result = nullptr,
                        std::stop_token stop = {});

// The host of a URL, lower case, without scheme, port, path, query or fragment.
std::string url_host(std::string_view url);

// Everything from the first "/" after the host (query and fragment included); "/" when
// there is none.
std::string url_path(std::string_view url);

// The port written after the host; without one 80 for http and for a URL without a
// scheme, 443 for https. Leading digits are read, truncated; none give 0.
int url_port(std::string_view url);
