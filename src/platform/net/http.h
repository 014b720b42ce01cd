// HTTP over libcurl: the plain read used for cover pictures and catalogue pages, and
// the general request that web_request is built on.
//
// Every transfer is bounded and safe by default:
// - only http:// and https:// URLs, also for redirects; TLS peers and host names are
//   verified;
// - a connection must be made within CONNECT_TIMEOUT, and a transfer that moves fewer
//   than STALL_MIN_BYTES bytes in STALL_TIMEOUT is ended;
// - a body above MAX_BODY_BYTES or a header block above MAX_HEADER_BYTES ends the
//   transfer (outcome too_large, no body);
// - at most MAX_REDIRECTS redirects are followed;
// - request headers are checked: a name must be a plain token and no line may hold
//   CR, LF or a zero byte; a request with a bad header is refused, never sent;
// - no proxy from the environment is used: a request goes direct unless it names one.
//
// A transfer can be abandoned from another thread through the request's stop token;
// it ends at the next progress report of libcurl (about once a second at the latest).
// Everything here may be called from any thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace net {

inline constexpr std::size_t MAX_BODY_BYTES = 32u * 1024u * 1024u;
inline constexpr std::size_t MAX_HEADER_BYTES = 1024u * 1024u;
inline constexpr std::chrono::seconds CONNECT_TIMEOUT{20};
inline constexpr std::chrono::seconds STALL_TIMEOUT{30};
inline constexpr long STALL_MIN_BYTES = 1;
inline constexpr long MAX_REDIRECTS = 10;

// What the plain read sends as its agent, and how long it may take at most.
inline constexpr std::string_view PLAIN_READ_USER_AGENT = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
inline constexpr std::chrono::seconds PLAIN_READ_TIMEOUT{120};

enum class Outcome {
  answered,         // a whole response arrived, whatever its status
  invalid_request,  // empty or malformed URL, a scheme other than http/https, a bad header
  connect_failed,   // name not resolved, connection refused, TLS handshake or verification failed
  timed_out,        // the connect, stall or total time-out passed
  too_large,        // the body or the header block was over its cap
  cancelled,        // the request's stop token asked to stop
  failed,           // the transfer broke off midway, the reply broke the protocol (a bad
                    // status line, HTTP/0.9), or another error
};

// A short English name of the outcome ("answered", "timed out", ...), for messages.
std::string_view outcome_name(Outcome outcome);

struct Response {
  Outcome outcome = Outcome::failed;
  long status = 0;            // HTTP status of the final response; 0 when none arrived
  std::string headers;        // the final response's raw header block: status line and
                              // header lines, each ending in CR LF, then an empty line
  std::string body;           // for failed: what arrived before the break; for too_large: empty
  std::string effective_url;  // the URL of the final response (after redirects)
  std::string error;          // what went wrong, when something did

  bool answered() const { return outcome == Outcome::answered; }
  // Answered with a 2xx status.
  bool success() const { return answered() && status >= 200 && status <= 299; }
};

struct Request {
  std::string url;               // http:// or https:// (any letter case); cut at "#"
  std::string method = "GET";    // "GET" or "POST"
  std::vector<std::string> headers;  // "Name: value" lines without CR LF
  std::string body;              // sent with POST; Content-Length is always computed here
  std::string user_agent;        // sent unless a header line gives one; empty: none
  std::string proxy;             // "host:port" of an HTTP proxy used for http:// URLs; empty: direct
  bool use_cookie_store = true;  // send the process's stored cookies and store the ones set
  bool follow_redirects = true;
  bool http_1_0 = false;
  std::chrono::milliseconds timeout{0};  // the whole transfer; 0: only the connect and stall limits
  std::stop_token stop;
};

// Performs one request and blocks until it ends. The request line and Host are followed
// by User-Agent, the caller's headers and, for POST, Content-Length; libcurl adds no
// Accept, Expect or Content-Type of its own. Caller headers named Content-Length or
// Transfer-Encoding are dropped: the length sent is always that of the body.
// Unsafe bytes of the URL (blank, control bytes, bytes from 0x7F, a lone "%", ...) are sent
// percent-encoded (text::percent_encode_unsafe).
Response perform(const Request& request);

// The platform's plain HTTP read: one HTTP/1.0 GET with the agent PLAIN_READ_USER_AGENT
// and "Accept: */*", the URL cut at "#", redirects followed, nothing cached, the cookie
// store used like any request's, bounded by PLAIN_READ_TIMEOUT. The status is not
// examined: an error page is a response like any other.
Response plain_get(std::string_view url, std::stop_token stop = {});

// The body of plain_get: the page, also an error page; what arrived of a transfer that
// broke off midway; the empty byte string for an empty URL, a refused scheme, a failed
// connection, a time-out before the answer began, or a body over MAX_BODY_BYTES.
std::string read_url(std::string_view url, std::stop_token stop = {});

// ---- The process's cookie store ----------------------------------------------------
// One store, shared by every request that uses it, kept until the process ends.

// Stores a cookie as a server at `url` would have set it with "Set-Cookie: " +
// set_cookie (its attributes Domain, Path, Expires, Max-Age and Secure are honoured;
// without Path it is stored for "/"). False when the URL or the cookie cannot be read.
bool store_cookie(std::string_view url, std::string_view set_cookie);

// The stored cookies, one "domain<TAB>path<TAB>name=value" line each.
std::vector<std::string> stored_cookies();

// Forgets every stored cookie.
void clear_cookies();

}  // namespace net
