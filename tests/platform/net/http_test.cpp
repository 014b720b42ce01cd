// The HTTP layer against the loopback test server: the plain read and the general request.
#include "platform/net/http.h"

#include "support/http_server.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace net {
namespace {

using namespace std::chrono_literals;

bool has_header(const std::vector<std::string>& lines, const std::string& name) {
  return std::any_of(lines.begin() + 1, lines.end(), [&](const std::string& l) {
    return l.size() > name.size() && l[name.size()] == ':' &&
           std::equal(name.begin(), name.end(), l.begin(),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
  });
}

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override { clear_cookies(); }
  zuvo_test::HttpServer server;
};

// ---- The plain read ---------------------------------------------------------------------

TEST_F(HttpTest, PlainReadSendsOneHttp10GetWithItsAgentAndAccept) {
  const std::string body = read_url(server.url("/echo?x=1#fragment"));
  const auto lines = zuvo_test::echoed_lines(body);
  ASSERT_FALSE(lines.empty()) << body;
  // The fragment is not sent; the query is.
  EXPECT_EQ(lines[0], "GET /echo?x=1 HTTP/1.0");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "User-Agent: " + std::string(PLAIN_READ_USER_AGENT)), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Accept: */*"), lines.end());
  // Nothing else than Host, the agent and Accept.
  EXPECT_EQ(lines.size(), 4u) << body;
}

TEST_F(HttpTest, PlainReadReturnsTheBodyWhateverTheStatus) {
  EXPECT_EQ(read_url(server.url("/utf8")), "歌词：月亮代表我的心\n");
  EXPECT_EQ(read_url(server.url("/status?code=404")), "error page 404");

  const Response r = plain_get(server.url("/status?code=500"));
  EXPECT_TRUE(r.answered());
  EXPECT_FALSE(r.success());
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.body, "error page 500");
}

TEST_F(HttpTest, PlainReadGivesNothingWithoutAnAnswer) {
  struct Case {
    std::string url;
    Outcome outcome;
  };
  const std::vector<Case> cases = {
      {"", Outcome::invalid_request},
      {"http://127.0.0.1:" + std::to_string(zuvo_test::closed_port()) + "/", Outcome::connect_failed},
      {"ftp://" + server.host() + "/echo", Outcome::invalid_request},
      {"file:///etc/passwd", Outcome::invalid_request},
      {"gopher://" + server.host() + "/", Outcome::invalid_request},
      {server.host() + "/echo", Outcome::invalid_request},  // no scheme at all
      // A redirect may only lead to http or https.
      {server.url("/redirect?to=file:///etc/passwd"), Outcome::invalid_request},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(read_url(c.url), "");
    EXPECT_EQ(plain_get(c.url).outcome, c.outcome);
  }
}

// A reply that is not HTTP is the server's failure, not a fault of the caller's request.
TEST_F(HttpTest, RepliesThatBreakTheProtocolAreFailedAnswers) {
  struct Case {
    std::string what;
    std::string reply;
    Outcome outcome;
  };
  const std::vector<Case> cases = {
      {"bad status line", "HTTP/1.1 abc%0D%0A%0D%0Abody", Outcome::failed},
      {"not HTTP at all", "FOO 200 OK%0D%0A%0D%0Abody", Outcome::failed},
      {"HTTP/0.9: a body without a head", "just a body", Outcome::failed},
      {"unknown version", "HTTP/9.9 200 OK%0D%0AContent-Length: 2%0D%0A%0D%0Aok", Outcome::failed},
      {"header line without a colon", "HTTP/1.1 200 OK%0D%0Abad header%0D%0A%0D%0Ax", Outcome::failed},
      {"body cut short", "HTTP/1.1 200 OK%0D%0AContent-Length: 10%0D%0A%0D%0Ashort", Outcome::failed},
      {"nothing at all", "", Outcome::failed},
      {"a well-formed reply", "HTTP/1.0 200 OK%0D%0A%0D%0Awhole", Outcome::answered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Request request;
    request.url = server.url("/raw?reply=" + c.reply);
    const Response r = perform(request);
    EXPECT_EQ(r.outcome, c.outcome) << r.error;
    EXPECT_EQ(plain_get(request.url).outcome, c.outcome);
    if (c.outcome == Outcome::failed) {
      EXPECT_FALSE(r.error.empty());
    }
  }
}

TEST_F(HttpTest, UpperCaseSchemeAndUnsafeUrlBytesAreAccepted) {
  const std::string url = "HTTP://" + server.host() + "/echo?q=a b歌";
  const auto lines = zuvo_test::echoed_lines(read_url(url));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "GET /echo?q=a%20b%E6%AD%8C HTTP/1.0");
}

TEST_F(HttpTest, BodyOverTheCapIsRefusedWithOrWithoutALength) {
  for (const char* announce : {"1", "0"}) {
    SCOPED_TRACE(announce);
    const std::string url =
        server.url("/large?bytes=" + std::to_string(MAX_BODY_BYTES + 1) + "&length=" + announce);
    const Response r = plain_get(url);
    EXPECT_EQ(r.outcome, Outcome::too_large);
    EXPECT_TRUE(r.body.empty());
    EXPECT_EQ(read_url(url), "");
  }
  // A body right at the cap still arrives whole.
  const Response whole = plain_get(server.url("/large?bytes=" + std::to_string(MAX_BODY_BYTES) + "&length=0"));
  EXPECT_EQ(whole.outcome, Outcome::answered);
  EXPECT_EQ(whole.body.size(), MAX_BODY_BYTES);
}

// ---- The general request ----------------------------------------------------------------

TEST_F(HttpTest, SendsExactlyTheCallersHeadersAndComputesTheLength) {
  Request request;
  request.url = server.url("/echo");
  request.method = "POST";
  request.body = "a=1&b=%E6%AD%8C";
  request.user_agent = "zuvo-test";
  request.headers = {"X-One: 1", "Content-Length: 999", "X-Empty:"};
  const Response r = perform(request);
  ASSERT_EQ(r.outcome, Outcome::answered) << r.error;
  const auto lines = zuvo_test::echoed_lines(r.body);
  EXPECT_EQ(lines[0], "POST /echo HTTP/1.1");
  const std::vector<std::string> expected_present = {"User-Agent: zuvo-test", "X-One: 1", "X-Empty: ",
                                                     "Content-Length: 15"};
  for (const auto& line : expected_present) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << r.body;
  }
  // libcurl's own defaults are not added, and the caller's wrong length is not sent.
  for (const char* name : {"Accept", "Expect", "Content-Type", "Cookie"}) EXPECT_FALSE(has_header(lines, name)) << name;
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("Content-Length"); }), 1);
  EXPECT_EQ(zuvo_test::echoed_body(r.body), request.body);
}

TEST_F(HttpTest, RefusesHeadersThatCouldInjectLines) {
  const std::vector<std::string> bad = {
      "X-A: b\r\nX-Injected: 1", "X-A: b\nX-Injected: 1", "X-A: b\rc", std::string("X-A: a\0b", 8),
      "Bad Name: x", "no colon", ": no name",
  };
  for (const std::string& line : bad) {
    SCOPED_TRACE(line);
    Request request;
    request.url = server.url("/echo");
    request.headers = {"X-Good: 1", line};
    const Response r = perform(request);
    EXPECT_EQ(r.outcome, Outcome::invalid_request);
    EXPECT_TRUE(r.body.empty());
  }
  Request agent;
  agent.url = server.url("/echo");
  agent.user_agent = "a\r\nX-Injected: 1";
  EXPECT_EQ(perform(agent).outcome, Outcome::invalid_request);
}

TEST_F(HttpTest, RedirectsFollowedOrNotAndOnlyTheFinalHeadersKept) {
  Request request;
  request.url = server.url("/redirect?to=/echo%3Fafter=1");

  const Response followed = perform(request);
  ASSERT_EQ(followed.outcome, Outcome::answered) << followed.error;
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(zuvo_test::echoed_lines(followed.body)[0], "GET /echo?after=1 HTTP/1.1");
  EXPECT_EQ(followed.effective_url, server.url("/echo?after=1"));
  EXPECT_TRUE(followed.headers.starts_with("HTTP/1.1 200")) << followed.headers;
  EXPECT_EQ(followed.headers.find("Location"), std::string::npos);
  EXPECT_TRUE(followed.headers.ends_with("\r\n\r\n"));

  request.follow_redirects = false;
  const Response kept = perform(request);
  EXPECT_EQ(kept.outcome, Outcome::answered);
  EXPECT_EQ(kept.status, 302);
  EXPECT_EQ(kept.body, "moved");
  EXPECT_NE(kept.headers.find("Location: /echo?after=1\r\n"), std::string::npos) << kept.headers;

  // A redirect loop ends at the limit.
  request.follow_redirects = true;
  request.url = server.url("/redirect-loop");
  EXPECT_EQ(perform(request).outcome, Outcome::failed);
}

TEST_F(HttpTest, RawHeadersOfAnyLengthArriveWhole) {
  Request request;
  request.url = server.url("/big-headers?count=300");
  const Response r = perform(request);
  ASSERT_EQ(r.outcome, Outcome::answered);
  EXPECT_GT(r.headers.size(), 10000u);
  EXPECT_NE(r.headers.find("X-Filler-0299: "), std::string::npos);
  EXPECT_NE(r.headers.find("Set-Cookie: after_filler=yes; Path=/\r\n"), std::string::npos);
}

TEST_F(HttpTest, CookieStoreKeepsWhatServersSetAndSendsItBack) {
  Request set;
  set.url = server.url("/set-cookie?c=sid%3Dabc%3B%20Path%3D%2F&c=lang%3Dzh");
  ASSERT_EQ(perform(set).outcome, Outcome::answered);

  Request echo;
  echo.url = server.url("/set-cookie");  // answers with the Cookie header it received
  EXPECT_EQ(zuvo_test::sorted_cookie_header(perform(echo).body), "lang=zh; sid=abc");

  echo.use_cookie_store = false;
  EXPECT_EQ(perform(echo).body, "");

  // Cookies set while the store is off are not kept.
  set.url = server.url("/set-cookie?c=ignored%3D1");
  set.use_cookie_store = false;
  perform(set);
  const auto stored = stored_cookies();
  EXPECT_EQ(stored.size(), 2u);
  EXPECT_EQ(std::count(stored.begin(), stored.end(), "127.0.0.1\t/\tsid=abc"), 1);

  clear_cookies();
  echo.use_cookie_store = true;
  EXPECT_EQ(perform(echo).body, "");
}

TEST_F(HttpTest, StoreCookieHonoursItsAttributes) {
  const std::string url = server.url("/page");
  EXPECT_TRUE(store_cookie(url, "a=1"));
  EXPECT_TRUE(store_cookie(url, "b=2; Path=/other; Max-Age=3600"));
  EXPECT_TRUE(store_cookie(url, "far=3; Max-Age=9223372036854775807"));  // kept, no overflow
  EXPECT_TRUE(store_cookie(url, "gone=1"));
  EXPECT_TRUE(store_cookie(url, "gone=1; Max-Age=0"));  // deletes it
  EXPECT_TRUE(store_cookie(url, "old=1; Expires=Thu, 01 Jan 1970 00:00:01 GMT"));

  // Refused: no name, a line break, a domain that is not the server's own, a bad URL.
  EXPECT_FALSE(store_cookie(url, "=1"));
  EXPECT_FALSE(store_cookie(url, "novalue"));
  EXPECT_FALSE(store_cookie(url, "x=1\r\nSet-Cookie: y=2"));
  EXPECT_FALSE(store_cookie(url, "x=1; Domain=example.com"));
  EXPECT_FALSE(store_cookie(url, "x=1; Domain=0.0.1"));  // part of an address
  EXPECT_FALSE(store_cookie("http://www.example.com/", "x=1; Domain=com"));
  EXPECT_FALSE(store_cookie("ftp://127.0.0.1/", "x=1"));

  auto stored = stored_cookies();
  std::sort(stored.begin(), stored.end());
  EXPECT_EQ(stored, (std::vector<std::string>{"127.0.0.1\t/\ta=1", "127.0.0.1\t/\tfar=3", "127.0.0.1\t/other\tb=2"}));

  Request echo;
  echo.url = server.url("/set-cookie");
  EXPECT_EQ(zuvo_test::sorted_cookie_header(perform(echo).body), "a=1; far=3");

  // A Domain above the host makes the cookie the whole domain's.
  clear_cookies();
  EXPECT_TRUE(store_cookie("http://www.example.com/", "d=1; Domain=.Example.com"));
  EXPECT_EQ(stored_cookies(), (std::vector<std::string>{"example.com\t/\td=1"}));
}

TEST_F(HttpTest, ConcurrentRequestsShareTheCookieStore) {
  std::vector<std::future<Outcome>> results;
  for (int i = 0; i < 8; ++i) {
    results.push_back(std::async(std::launch::async, [this, i] {
      Request r;
      r.url = server.url("/set-cookie?c=k" + std::to_string(i) + "%3Dv");
      return perform(r).outcome;
    }));
  }
  for (auto& f : results) EXPECT_EQ(f.get(), Outcome::answered);
  EXPECT_EQ(stored_cookies().size(), 8u);
}

TEST_F(HttpTest, TimeOutAndStopEndASlowRequest) {
  Request request;
  request.url = server.url("/slow?seconds=30");
  request.timeout = 300ms;
  const Response timed = perform(request);
  EXPECT_EQ(timed.outcome, Outcome::timed_out);
  EXPECT_TRUE(timed.body.empty());

  std::stop_source stop;
  request.timeout = 0ms;
  request.stop = stop.get_token();
  auto pending = std::async(std::launch::async, [&] { return perform(request); });
  std::this_thread::sleep_for(100ms);
  stop.request_stop();
  // Cancelled, not answered: the 30 s answer was not waited for.
  EXPECT_EQ(pending.get().outcome, Outcome::cancelled);

  // A request whose stop was asked before it began does not start.
  EXPECT_EQ(perform(request).outcome, Outcome::cancelled);
}

}  // namespace
}  // namespace net
