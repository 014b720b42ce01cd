// Which URLs the engine lets reach the network, and how it encodes them.
#include "platform/audio/url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace audio {
namespace {

TEST(AudioUrl, OnlyHttpAndHttpsWithAHostPassEncoded) {
  const struct {
    const char* url;
    std::optional<std::string> expected;
  } cases[] = {
      {"http://example.com/a.mp3", "http://example.com/a.mp3"},
      {"HTTPS://Example.com:8443/a.mp3?x=1&y=2#t", "https://Example.com:8443/a.mp3?x=1&y=2#t"},
      {"http://h/my song.mp3", "http://h/my%20song.mp3"},
      {"http://h/歌.mp3", "http://h/%E6%AD%8C.mp3"},
      {"http://h/a%20b.mp3", "http://h/a%20b.mp3"},  // an escape stays as it is
      {"http://h/100%.mp3", "http://h/100%25.mp3"},  // a lone "%" is encoded
      {"http://h/%2", "http://h/%252"},
      {"http://h/a\r\nHost: evil", "http://h/a%0D%0AHost:%20evil"},
      {"http://h/<\"{|}\\^`>", "http://h/%3C%22%7B%7C%7D%5C%5E%60%3E"},
      {"http://user@h/a", "http://user@h/a"},
      {"http://[::1]:8080/a", "http://[::1]:8080/a"},
      {"file:///etc/passwd", std::nullopt},
      {"ftp://h/a.mp3", std::nullopt},
      {"rtsp://h/a", std::nullopt},
      {"appsrc://", std::nullopt},
      {"/home/user/a.mp3", std::nullopt},
      {" http://h/a", std::nullopt},
      {"http:/h/a", std::nullopt},
      {"http://", std::nullopt},
      {"http:///a.mp3", std::nullopt},
      {"http://user@/a", std::nullopt},
      {"http://:80/a", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(network_url(c.url), c.expected) << c.url;
}

}  // namespace
}  // namespace audio
