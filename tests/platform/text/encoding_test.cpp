#include "platform/text/encoding.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using text::Encoding;

const std::string FFFD = "\xEF\xBF\xBD";

struct Sample {
  Encoding encoding;
  std::string utf8;
  std::string bytes;
};

// Texts that each encoding holds, both ways.
const Sample SAMPLES[] = {
    {Encoding::GB18030, "a\xE4\xB8\xAD\xE6\x96\x87", "a\xD6\xD0\xCE\xC4"},           // a中文
    {Encoding::GB18030, "\xE2\x82\xAC", "\xA2\xE3"},                                // €
    {Encoding::GB18030, "\xF0\x9F\x98\x80", "\x94\x39\xFC\x36"},                    // 😀, not in GBK
    {Encoding::GB18030, "a\0b"s, "a\0b"s},
    {Encoding::BIG5, "\xE6\xAD\x8C\xE8\xA9\x9E", "\xBA\x71\xB5\xFC"},               // 歌詞
    {Encoding::UTF16LE, "a\xE4\xB8\xAD\xF0\x9F\x98\x80", "a\0\x2D\x4E\x3D\xD8\x00\xDE"s},
    {Encoding::UTF8, "a\xE4\xB8\xAD", "a\xE4\xB8\xAD"},
    {Encoding::GB18030, "", ""},
    {Encoding::UTF16LE, "", ""},
};

TEST(TextEncoding, ConvertsBothWays) {
  for (const Sample& s : SAMPLES) {
    EXPECT_EQ(text::from_utf8(s.utf8, s.encoding), s.bytes) << testing::PrintToString(s.utf8);
    EXPECT_EQ(text::to_utf8(s.bytes, s.encoding), s.utf8) << testing::PrintToString(s.bytes);
  }
}

TEST(TextEncoding, LongTextRoundTripsWhole) {
  std::string utf8;
  for (int i = 0; i < 20000; ++i) utf8 += "x\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80";
  for (Encoding e : {Encoding::GB18030, Encoding::UTF16LE}) {
    EXPECT_EQ(text::to_utf8(text::from_utf8(utf8, e), e), utf8);
  }
}

// A body made of bad bytes (a binary file read as text) converts whole, one U+FFFD a
// byte, and unmappable text one "?" a character, in time linear in its size.
TEST(TextEncoding, LongRunsOfBadInputConvertWhole) {
  const std::string garbage(1 << 20, '\xFF');
  std::string expected;
  for (std::size_t i = 0; i < garbage.size(); ++i) expected += FFFD;
  EXPECT_EQ(text::to_utf8(garbage, Encoding::GB18030), expected);

  std::string emoji;
  for (int i = 0; i < 100000; ++i) emoji += "\xF0\x9F\x98\x80";
  EXPECT_EQ(text::from_utf8(emoji, Encoding::BIG5), std::string(100000, '?'));
}

// Invalid input never cuts the text short: each bad lead byte gives one U+FFFD and
// decoding goes on with the next byte.
TEST(TextEncoding, InvalidInputBecomesReplacementCharacters) {
  struct Case {
    Encoding encoding;
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {Encoding::GB18030, "a\x81 b\xD6\xD0", "a" + FFFD + " b\xE4\xB8\xAD"},  // bad pair
      {Encoding::GB18030, "\xD6\xD0\x81", "\xE4\xB8\xAD" + FFFD},             // cut by the end
      {Encoding::GB18030, "\x81\x30\x81", FFFD + "0" + FFFD},                 // cut 4-byte form
      {Encoding::GB18030, "\xFF" "a", FFFD + "a"},
      {Encoding::GB18030, "\x80", "\xE2\x82\xAC"},  // Windows' GBK euro sign
      {Encoding::BIG5, "\xA4\x20\xA4\xA4", FFFD + " \xE4\xB8\xAD"},
      {Encoding::UTF16LE, "\x00\xD8\x41\x00"s, FFFD + "A"},  // lone high surrogate
      {Encoding::UTF16LE, "\x41\x00\x42"s, "A" + FFFD},      // odd last byte
      {Encoding::UTF8, "\xC0\xAF" "a", FFFD + FFFD + "a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::to_utf8(c.bytes, c.encoding), c.utf8) << testing::PrintToString(c.bytes);
  }
}

// Each thread keeps its converters between calls: a call that ended on a cut-off or
// bad sequence leaves nothing behind for the next one, and threads converting at once
// do not disturb each other.
TEST(TextEncoding, ThreadsConvertAtOnceAndEachCallStartsClean) {
  struct Step {
    Encoding encoding;
    std::string bytes;
    std::string utf8;
  };
  const Step steps[] = {
      {Encoding::GB18030, "\xD6\xD0\x81", "\xE4\xB8\xAD" + FFFD},  // ends inside a pair
      {Encoding::GB18030, "\xCE\xC4", "\xE6\x96\x87"},
      {Encoding::GB18030, "\x81\x30", FFFD + "0"},                 // ends inside a 4-byte form
      {Encoding::GB18030, "\x30", "0"},
      {Encoding::UTF16LE, "\x41\x00\x3D\xD8"s, "A" + FFFD},      // ends on a high surrogate
      {Encoding::UTF16LE, "\x00\xDE\x42\x00"s, FFFD + "B"},      // a low one starts no pair
      {Encoding::BIG5, "\xBA", FFFD},
      {Encoding::BIG5, "\x71", "q"},
  };
  const auto run = [&] {
    int wrong = 0;
    for (int round = 0; round < 200; ++round) {
      for (const Step& s : steps) {
        wrong += text::to_utf8(s.bytes, s.encoding) != s.utf8;
      }
      wrong += text::from_utf8("a\xE4\xB8\xAD", Encoding::GB18030) != "a\xD6\xD0";
    }
    return wrong;
  };
  EXPECT_EQ(run(), 0);
  std::vector<std::future<int>> threads;
  for (int i = 0; i < 8; ++i) threads.push_back(std::async(std::launch::async, run));
  for (auto& t : threads) EXPECT_EQ(t.get(), 0);
}

TEST(TextEncoding, UnmappableCharacterBecomesOneQuestionMark) {
  struct Case {
    Encoding encoding;
    std::string utf8;
    std::string bytes;
  };
  const Case cases[] = {
      {Encoding::BIG5, "\xE8\xAF\xB4" "a\xF0\x9F\x98\x80" "b", "?a?b"},  // 说a😀b
      {Encoding::BIG5, "\xFF\xE4\xB8\xAD", "?\xA4\xA4"},  // invalid byte, then 中
      {Encoding::GB18030, "\xFF", "\x84\x31\xA4\x37"},    // U+FFFD is in GB18030
      {Encoding::UTF16LE, "\xFF" "a", "\xFD\xFF" "a\0"s},
      {Encoding::UTF8, "a\xFF", "a" + FFFD},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::from_utf8(c.utf8, c.encoding), c.bytes) << testing::PrintToString(c.utf8);
  }
}

TEST(TextEncoding, Utf8OrGbkDetection) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {"utf-8", "[00:01.00]\xE4\xB8\xAD", "[00:01.00]\xE4\xB8\xAD"},
      {"utf-8 with BOM", "\xEF\xBB\xBF[ti:x]", "[ti:x]"},
      {"gbk", "[00:01.00]\xD6\xD0\xCE\xC4", "[00:01.00]\xE4\xB8\xAD\xE6\x96\x87"},
      {"utf-8 cut by the end", "\xE4\xB8\xAD\xE6\x96", "\xE4\xB8\xAD" + FFFD},
      {"ascii", "abc", "abc"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(text::decode_utf8_or_gbk(c.bytes), c.utf8) << c.what;
}

}  // namespace
