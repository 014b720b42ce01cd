// web_request against the loopback test server: the headers it adds, POST data,
// cookies, redirects, raw headers, body conversions, the time-out with the UI thread
// pumping, and failures reported as failures.
#include "online/web_request.h"

#include "online/online_settings.h"

#include "platform/net/http.h"
#include "platform/text/text.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "support/http_server.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

const std::string CHINESE_TEXT = "歌词：月亮代表我的心\n";

// Header lines whose name is `name` (any letter case).
std::vector<std::string> lines_named(const std::vector<std::string>& lines, std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), ::tolower);
  std::vector<std::string> found;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string head = lines[i].substr(0, lines[i].find(':'));
    std::transform(head.begin(), head.end(), head.begin(), ::tolower);
    if (head == name) found.push_back(lines[i]);
  }
  return found;
}

class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override { net::clear_cookies(); }

  // A GET of `path` with everything else at its default.
  std::string get(const std::string& path, WebResult* result = nullptr) {
    std::string url = server.url(path);
    return web_request(url, HTTP_METHOD_GET, "", "", "", "", HTTP_DEFAULT_TIMEOUT_S, nullptr, BODY_RAW, nullptr,
                       true, result);
  }

  zuvo_test::HttpServer server;
};

// ---- What the request carries -------------------------------------------------------

TEST_F(WebRequestTest, AddsItsDefaultHeadersToAPlainGet) {
  std::string url = server.url("/echo?q=1");
  WebResult result;
  const std::string body = web_request(url, HTTP_METHOD_GET, "", "", "", "", 60, nullptr, BODY_RAW, nullptr, true,
                                       &result);
  ASSERT_TRUE(result.ok()) << result.error;
  const auto lines = zuvo_test::echoed_lines(body);
  EXPECT_EQ(lines[0], "GET /echo?q=1 HTTP/1.1");
  const std::vector<std::string> expected = {
      "User-Agent: " + std::string(HTTP_DEFAULT_USER_AGENT),
      "Accept: " + std::string(HTTP_DEFAULT_ACCEPT),
      "Referer: " + url,
      "Accept-Language: zh-cn",
  };
  for (const auto& line : expected) EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  for (const char* name : {"Cookie", "Content-Type", "Content-Length", "Expect"}) {
    EXPECT_TRUE(lines_named(lines, name).empty()) << name;
  }
}

TEST_F(WebRequestTest, CallersHeadersSuppressTheDefaultsTheyName) {
  struct Case {
    const char* headers;
    std::vector<std::string> present;  // whole lines expected
    std::vector<const char*> absent;   // header names expected missing
  };
  const std::string url = server.url("/echo");
  const std::vector<Case> cases = {
      // "Accept" occurs inside "Accept-Encoding", so no Accept line is added.
      {"Accept-Encoding: identity\r\n", {"Accept-Encoding: identity", "Accept-Language: zh-cn"}, {"Accept"}},
      {"Accept: text/html\r\n", {"Accept: text/html"}, {}},
      {"Referer: http://elsewhere/\r\n", {"Referer: http://elsewhere/"}, {}},
      {"RefererNo\r\n", {"Accept-Language: zh-cn"}, {"Referer", "RefererNo"}},
      {"Accept-Language: en\r\n", {"Accept-Language: en"}, {}},
      {"User-Agent: Zuvo/1.0\r\n", {"User-Agent: Zuvo/1.0"}, {}},
      // Lines may end in LF alone; blank lines are dropped.
      {"X-One: 1\n\r\n\nX-Two: 2", {"X-One: 1", "X-Two: 2"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headers);
    std::string address = url;
    WebResult result;
    const auto lines = zuvo_test::echoed_lines(
        web_request(address, HTTP_METHOD_GET, "", c.headers, "", "", 60, nullptr, BODY_RAW, nullptr, true, &result));
    ASSERT_TRUE(result.ok()) << result.error;
    for (const auto& line : c.present) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
      // A header the caller gave is sent once, not doubled by a default.
      EXPECT_EQ(lines_named(lines, line.substr(0, line.find(':'))).size(), 1u) << line;
    }
    for (const char* name : c.absent) EXPECT_TRUE(lines_named(lines, name).empty()) << name;
  }
}

TEST_F(WebRequestTest, PostSendsItsDataWithContentTypeAndLength) {
  struct Case {
    int method;
    const char* headers;
    std::string data;
    std::string request_line;
    std::vector<std::string> present;
    std::vector<const char*> absent;
    std::string sent_body;
  };
  const std::vector<Case> cases = {
      {HTTP_METHOD_POST, "", "a=1&b=%E6%AD%8C", "POST /echo HTTP/1.1",
       {"Content-Type: application/x-www-form-urlencoded", "Content-Length: 15"}, {}, "a=1&b=%E6%AD%8C"},
      // The caller's type wins; a wrong length of the caller's is not sent.
      {HTTP_METHOD_POST, "Content-Type: application/json\r\nContent-Length: 99\r\n", "{\"k\":1}",
       "POST /echo HTTP/1.1", {"Content-Type: application/json", "Content-Length: 7"}, {}, "{\"k\":1}"},
      // Without data: no type, a zero length.
      {HTTP_METHOD_POST, "", "", "POST /echo HTTP/1.1", {"Content-Length: 0"}, {"Content-Type"}, ""},
      // A GET never carries the data.
      {HTTP_METHOD_GET, "", "a=1", "GET /echo HTTP/1.1", {}, {"Content-Type", "Content-Length"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request_line + " " + c.data);
    std::string url = server.url("/echo");
    WebResult result;
    const std::string body =
        web_request(url, c.method, "", c.headers, c.data, "", 60, nullptr, BODY_RAW, nullptr, true, &result);
    ASSERT_TRUE(result.ok()) << result.error;
    const auto lines = zuvo_test::echoed_lines(body);
    EXPECT_EQ(lines[0], c.request_line);
    for (const auto& line : c.present) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << body;
      EXPECT_EQ(lines_named(lines, line.substr(0, line.find(':'))).size(), 1u) << line;
    }
    for (const char* name : c.absent) EXPECT_TRUE(lines_named(lines, name).empty()) << name;
    EXPECT_EQ(zuvo_test::echoed_body(body), c.sent_body);
  }
}

// ---- Cookies ---------------------------------------------------------------------------

TEST_F(WebRequestTest, CookiesSetByTheServerAreCollectedAndSentLater) {
  std::string url = server.url("/set-cookie?c=sid%3Dabc%3B%20Path%3D%2F&c=plain%3D2");
  std::string new_cookies = "untouched";
  web_request(url, HTTP_METHOD_GET, "", "", "", "", 60, nullptr, BODY_RAW, &new_cookies);
  // A cookie without attributes is listed too, not reduced to ";".
  EXPECT_EQ(new_cookies, "sid=abc;plain=2;");

  // /set-cookie answers with the Cookie header it received.
  EXPECT_EQ(zuvo_test::sorted_cookie_header(get("/set-cookie")), "plain=2; sid=abc");
}

TEST_F(WebRequestTest, CookiesGivenReplaceTheStoreAndWhatTheySetIsStillKept) {
  get("/set-cookie?c=stored%3D1");

  std::string url = server.url("/set-cookie?c=late%3D9");
  std::string new_cookies;
  const std::string sent = web_request(url, HTTP_METHOD_GET, "", "", "", "  mine=1; other=2 ", 60, nullptr, BODY_RAW,
                                       &new_cookies);
  EXPECT_EQ(sent, "mine=1; other=2");
  EXPECT_EQ(new_cookies, "late=9;");

  EXPECT_EQ(zuvo_test::sorted_cookie_header(get("/set-cookie")), "late=9; stored=1");
}

TEST_F(WebRequestTest, TextThatCouldInjectHeaderLinesIsRefused) {
  struct Case {
    std::string url_path;
    std::string headers;
    std::string cookies;
    std::string proxy;
  };
  const std::vector<Case> cases = {
      {"/echo", "", "a=1\r\nX-Injected: 1", ""},
      {"/echo", "", "a=1\nX-Injected: 1", ""},
      {"/echo", "X-A: 1\rX-Injected: 1\r\n", "", ""},
      {"/echo", std::string("X-A: a\0b\r\n", 10), "", ""},
      {"/echo", "", "", "127.0.0.1:1\r\nX-Injected: 1"},
      // The URL also goes into the Referer line.
      {"/echo?a=1\r\nX-Injected: 1", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url_path + "|" + c.headers + "|" + c.cookies + "|" + c.proxy);
    std::string url = server.url(c.url_path);
    WebResult result;
    const std::string body =
        web_request(url, HTTP_METHOD_GET, c.proxy, c.headers, "", c.cookies, 60, nullptr, BODY_RAW, nullptr, true, &result);
    EXPECT_EQ(result.outcome, net::Outcome::invalid_request);
    EXPECT_EQ(body, "");
  }
}

// ---- Redirects and raw headers -------------------------------------------------------------

TEST_F(WebRequestTest, RedirectFollowedOrNot) {
  std::string url = server.url("/redirect?to=/echo%3Fafter=1");
  std::string headers;
  WebResult result;
  const std::string followed = web_request(url, HTTP_METHOD_GET, "", "", "", "", 60, &headers, BODY_RAW, nullptr, true,
                                           &result);
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(zuvo_test::echoed_lines(followed)[0], "GET /echo?after=1 HTTP/1.1");
  EXPECT_TRUE(headers.starts_with("HTTP/1.1 200")) << headers;

  const std::string kept = web_request(url, HTTP_METHOD_GET, "", "", "", "", 60, &headers, BODY_RAW, nullptr, false,
                                       &result);
  EXPECT_EQ(kept, "moved");
  EXPECT_EQ(result.status, 302);
  EXPECT_TRUE(result.answered());
  EXPECT_FALSE(result.ok());
  EXPECT_TRUE(headers.starts_with("HTTP/1.1 302")) << headers;
  EXPECT_NE(headers.find("\r\nLocation: /echo?after=1\r\n"), std::string::npos) << headers;
}

TEST_F(WebRequestTest, RawHeadersAreWholeHoweverLong) {
  std::string url = server.url("/big-headers?count=200");
  std::string headers;
  std::string new_cookies;
  web_request(url, HTTP_METHOD_GET, "", "", "", "", 60, &headers, BODY_RAW, &new_cookies);
  EXPECT_GT(headers.size(), 2048u);
  EXPECT_TRUE(headers.starts_with("HTTP/1.1 200 OK\r\n")) << headers.substr(0, 100);
  EXPECT_TRUE(headers.ends_with("\r\n\r\n"));
  EXPECT_NE(headers.find("X-Filler-0199: "), std::string::npos);
  // The cookie after the filler is not lost.
  EXPECT_EQ(new_cookies, "after_filler=yes;");
}

// ---- Body conversions ----------------------------------------------------------------------

TEST_F(WebRequestTest, BodyConversions) {
  struct Case {
    const char* path;
    int conversion;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"/utf8", BODY_FROM_UTF8, CHINESE_TEXT},
      {"/utf8", BODY_RAW, CHINESE_TEXT},
      {"/gbk", BODY_RAW, text::from_utf8(CHINESE_TEXT, text::Encoding::GB18030)},
      // Traditional Big5 becomes simplified program text.
      {"/big5", BODY_FROM_BIG5_SIMPLIFIED, CHINESE_TEXT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.conversion));
    std::string url = server.url(c.path);
    EXPECT_EQ(web_request(url, HTTP_METHOD_GET, "", "", "", "", 60, nullptr, c.conversion), c.expected);
  }

  // A page that is not UTF-8 is not cut short: bad bytes become U+FFFD.
  std::string url = server.url("/gbk");
  const std::string converted = web_request(url, HTTP_METHOD_GET, "", "", "", "", 60, nullptr, BODY_FROM_UTF8);
  EXPECT_TRUE(text::is_utf8(converted));
  EXPECT_NE(converted.find(text::REPLACEMENT_CHARACTER), std::string::npos);
  EXPECT_TRUE(converted.ends_with("\n")) << converted;
}

// ---- URL handling and failures ----------------------------------------------------------------

TEST_F(WebRequestTest, SchemeIsAddedOnlyWhenMissing) {
  struct Case {
    std::string given;
    std::string after;  // the caller's variable afterwards
  };
  const std::vector<Case> cases = {
      {server.host() + "/echo", server.url("/echo")},
      {"HTTP://" + server.host() + "/echo", "HTTP://" + server.host() + "/echo"},
      {"Http://" + server.host() + "/echo", "Http://" + server.host() + "/echo"},
      {" \xE3\x80\x80" + server.host() + "/echo ", server.url("/echo")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    std::string url = c.given;
    WebResult result;
    const std::string body =
        web_request(url, HTTP_METHOD_GET, "", "", "", "", 60, nullptr, BODY_RAW, nullptr, true, &result);
    EXPECT_EQ(url, c.after);
    EXPECT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(zuvo_test::echoed_lines(body)[0], "GET /echo HTTP/1.1");
  }
}

TEST_F(WebRequestTest, FailuresAreReportedAsFailures) {
  struct Case {
    std::string url;
    net::Outcome outcome;
  };
  const std::vector<Case> cases = {
      {"", net::Outcome::invalid_request},
      {" \t\xE3\x80\x80 ", net::Outcome::invalid_request},
      {"http://127.0.0.1:" + std::to_string(zuvo_test::closed_port()) + "/", net::Outcome::connect_failed},
      {server.url("/large?bytes=" + std::to_string(net::MAX_BODY_BYTES + 1)), net::Outcome::too_large},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    std::string url = c.url;
    std::string headers = "untouched";
    WebResult result;
    EXPECT_EQ(web_request(url, HTTP_METHOD_GET, "", "", "", "", 60, &headers, BODY_RAW, nullptr, true, &result), "");
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(headers, "untouched");
  }
  // A blank URL is left as it was.
  std::string blank = "   ";
  web_request(blank);
  EXPECT_EQ(blank, "   ");
}

TEST_F(WebRequestTest, ErrorStatusIsReportedWithItsPage) {
  WebResult result;
  EXPECT_EQ(get("/status?code=404", &result), "error page 404");
  EXPECT_TRUE(result.answered());
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.status, 404);
}

// ---- Time-out and cancellation ------------------------------------------------------------------

TEST_F(WebRequestTest, TimeOutOnAWorkerThreadGivesNoBody) {
  // Not the UI thread (no window system here): a plain bounded wait.
  auto pending = std::async(std::launch::async, [&] {
    std::string url = server.url("/slow?seconds=30");
    std::string headers = "untouched";
    WebResult result;
    const std::string body =
        web_request(url, HTTP_METHOD_GET, "", "", "", "", 1, &headers, BODY_RAW, nullptr, true, &result);
    return std::tuple(body, headers, result.outcome);
  });
  const auto [body, headers, outcome] = pending.get();
  EXPECT_EQ(outcome, net::Outcome::timed_out);
  EXPECT_EQ(body, "");  // never the time-out message
  EXPECT_EQ(headers, "untouched");

  // No time at all times out at once.
  std::string url = server.url("/echo");
  WebResult result;
  EXPECT_EQ(web_request(url, HTTP_METHOD_GET, "", "", "", "", 0, nullptr, BODY_RAW, nullptr, true, &result), "");
  EXPECT_EQ(result.outcome, net::Outcome::timed_out);
}

TEST_F(WebRequestTest, StopTokenAbandonsTheRequest) {
  std::stop_source stop;
  std::thread stopper([&] {
    std::this_thread::sleep_for(200ms);
    stop.request_stop();
  });
  std::string url = server.url("/slow?seconds=30");
  WebResult result;
  EXPECT_EQ(web_request(url, HTTP_METHOD_GET, "", "", "", "", 60, nullptr, BODY_RAW, nullptr, true, &result,
                        stop.get_token()),
            "");
  stopper.join();
  EXPECT_EQ(result.outcome, net::Outcome::cancelled);
}

class WebRequestOnUiThreadTest : public WebRequestTest {
 protected:
  void SetUp() override {
    WebRequestTest::SetUp();
    win::headless::start();
  }
  void TearDown() override { win::shutdown(); }
};

TEST_F(WebRequestOnUiThreadTest, TimeOutReturnsWhileTheUiThreadKeepsPumping) {
  bool outer_pending = false;
  bool task_ran_during_wait = false;
  std::string nested_body;
  WebResult nested_result;
  // Runs inside the outer request's wait, and makes a request of its own there.
  win::post_task([&] {
    task_ran_during_wait = outer_pending;
    std::string url = server.url("/utf8");
    nested_body = web_request(url, HTTP_METHOD_GET, "", "", "", "", 60, nullptr, BODY_RAW, nullptr, true,
                              &nested_result);
  });

  std::string url = server.url("/slow?seconds=30");
  WebResult result;
  outer_pending = true;
  const std::string body =
      web_request(url, HTTP_METHOD_GET, "", "", "", "", 2, nullptr, BODY_RAW, nullptr, true, &result);
  outer_pending = false;

  // Timed out: the call came back without waiting for the answer 30 s later.
  EXPECT_EQ(result.outcome, net::Outcome::timed_out);
  EXPECT_EQ(body, "");
  EXPECT_TRUE(task_ran_during_wait);
  EXPECT_TRUE(nested_result.ok()) << nested_result.error;
  EXPECT_EQ(nested_body, CHINESE_TEXT);
}

TEST_F(WebRequestOnUiThreadTest, AnswerBeforeTheTimeOutIsReturned) {
  WebResult result;
  EXPECT_EQ(get("/utf8", &result), CHINESE_TEXT);
  EXPECT_TRUE(result.ok());
}

// ---- URL helpers --------------------------------------------------------------------------------

TEST(UrlHelpers, HostPathAndPort) {
  struct Case {
    const char* url;
    const char* host;
    const char* path;
    int port;
  };
  const std::vector<Case> cases = {
      {"http://WWW.Example.COM:8080/a/B?x=1#f", "www.example.com", "/a/B?x=1#f", 8080},
      {"http://example.com", "example.com", "/", 80},
      {"https://example.com/x", "example.com", "/x", 443},
      {"HTTPS://Example.com:8443/x", "example.com", "/x", 8443},
      {"HTTP://Example.com/x", "example.com", "/x", 80},
      {"example.com:81/p", "example.com", "/p", 81},
      {"http://example.com:12ab/", "example.com", "/", 12},
      {"http://example.com:/", "example.com", "/", 0},
      {"http://a.com/go?u=http://b.com/", "a.com", "/go?u=http://b.com/", 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(url_host(c.url), c.host);
    EXPECT_EQ(url_path(c.url), c.path);
    EXPECT_EQ(url_port(c.url), c.port);
  }
}

// ---- Settings ------------------------------------------------------------------------------------

TEST(OnlineSettings, ReadFromTheEnvironmentWithDefaults) {
  struct Case {
    const char* value;  // nullptr: unset
    std::string catalogue;
    std::string lyrics;
  };
  const std::vector<Case> cases = {
      {nullptr, std::string(DEFAULT_CATALOGUE_URL), std::string(DEFAULT_LYRICS_HOST)},
      {"  ", std::string(DEFAULT_CATALOGUE_URL), std::string(DEFAULT_LYRICS_HOST)},
      {"http://10.0.0.5:9000/", "http://10.0.0.5:9000", "10.0.0.5:9000"},
      {"lyrics.example.org:8000", "lyrics.example.org:8000", "lyrics.example.org:8000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    for (const char* name : {"ZUVO_CATALOGUE_URL", "ZUVO_LYRICS_HOST"}) {
      if (c.value) setenv(name, c.value, 1);
      else unsetenv(name);
    }
    EXPECT_EQ(catalogue_base_url(), c.catalogue);
    EXPECT_EQ(lyrics_host(), c.lyrics);
  }
  unsetenv("ZUVO_CATALOGUE_URL");
  unsetenv("ZUVO_LYRICS_HOST");
}

}  // namespace
