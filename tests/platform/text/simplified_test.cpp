#include "platform/text/simplified.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/encoding.h"

namespace {

TEST(TextSimplified, MapsTraditionalAndKeepsTheRest) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"\xE6\xAD\x8C\xE8\xA9\x9E", "\xE6\xAD\x8C\xE8\xAF\x8D"},  // 歌詞 -> 歌词
      {"[00:01.00]\xE4\xB8\xAD\xE5\x9C\x8B \xE9\x9F\xB3\xE6\xA8\x82",
       "[00:01.00]\xE4\xB8\xAD\xE5\x9B\xBD \xE9\x9F\xB3\xE4\xB9\x90"},  // 中國 音樂 -> 中国 音乐
      {"\xE4\xB8\xAD\xE5\x9B\xBD abc", "\xE4\xB8\xAD\xE5\x9B\xBD abc"},  // already simplified
      {"\xC3\xA9\xF0\x9F\x98\x80", "\xC3\xA9\xF0\x9F\x98\x80"},          // é😀
      {"", ""},
      {"a\xFF", "a\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::to_simplified_chinese(c.in), c.out) << testing::PrintToString(c.in);
  }
}

// The way a Big5 page is read: decoded, then simplified.
TEST(TextSimplified, Big5PageToSimplified) {
  const std::string big5 = "[ti:\xBA\x71\xB5\xFC]";  // [ti:歌詞]
  EXPECT_EQ(text::to_simplified_chinese(text::to_utf8(big5, text::Encoding::BIG5)),
            "[ti:\xE6\xAD\x8C\xE8\xAF\x8D]");
}

}  // namespace
