#include "online/text_cutting.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// "中文" is E4 B8 AD E6 96 87; "文" alone is E6 96 87.
constexpr std::string_view ZHONG_WEN = "中文";

struct AfterCase {
  std::string_view label;
  std::string_view text;
  std::string_view marker;
  bool ignore_case;
  std::string_view expected;
};

TEST(TextAfter, CutsAfterTheLastMatch) {
  const std::vector<AfterCase> cases = {
      {"song after the dash", "Artist - Song", "- ", false, "Song"},
      {"the last of two markers", "A - B - Song", "- ", false, "Song"},
      {"marker ends the text", "Artist - ", "- ", false, ""},
      {"absent marker", "Artist Song", "- ", false, ""},
      {"empty marker gives the whole text", "Artist", "", false, "Artist"},
      {"empty text", "", "", false, ""},
      {"empty text, marker", "", "-", false, ""},
      {"marker longer than text", "ab", "abc", false, ""},
      {"overlapping matches: the last starts at byte 2", "aaab", "aa", false, "b"},
      {"exact comparison by default", "x-Y-z", "y-", false, ""},
      {"ignoring ASCII case", "x-Y-z", "y-", true, "z"},
      {"Chinese title", "周杰伦 - 晴天", "- ", false, "晴天"},
      {"trail bytes of a character are not a match", "中文abc", "\x96\x87", false, ""},
      {"a stray byte after a character still matches", "中文\x96\x87z", "\x96\x87", false, "z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(text_after(c.text, c.marker, c.ignore_case), c.expected);
  }
}

struct BeforeCase {
  std::string_view label;
  std::string_view text;
  std::string_view marker;
  std::ptrdiff_t start;
  bool ignore_case;
  std::string_view expected;
};

TEST(TextBefore, CutsBeforeTheFirstMatch) {
  const std::vector<BeforeCase> cases = {
      {"number before the point", "12.5", ".", 1, false, "12"},
      {"absent marker gives nothing, not the text", "12", ".", 1, false, ""},
      {"marker at the very start", ".5", ".", 1, false, ""},
      {"empty marker", "abc", "", 1, false, ""},
      {"empty marker, start above 1", "abc", "", 3, false, ""},
      {"empty marker, start inside a character", ZHONG_WEN, "", 2, false, ""},
      {"empty marker, start beyond the text", "abc", "", 9, false, ""},
      {"empty text", "", "", 1, false, ""},
      {"artist keeps the blank before the dash", "Artist - Song", "-", 1, false, "Artist "},
      {"first of two", "a-b-c", "-", 1, false, "a"},
      {"start skips a match, result counted from byte 1", "a-b-c", "-", 3, false, "a-b"},
      {"start below 1 counts as 1", "a-b-c", "-", -7, false, "a"},
      {"start beyond the text", "a-b", "-", 4, false, ""},
      {"exact comparison by default", "aXb", "x", 1, false, ""},
      {"ignoring ASCII case", "aXb", "x", 1, true, "a"},
      {"non-ASCII bytes are not folded", "中文", "\xC4\xB8", 1, true, ""},
      {"Chinese artist", "周杰伦-晴天", "-", 1, false, "周杰伦"},
      {"match inside a character skipped, stray one found", "中文\x96\x87z", "\x96\x87", 1, false, "中文"},
      {"lead and trail bytes spanning two characters", ZHONG_WEN, "\xAD\xE6", 1, false, ""},
      {"start inside a character", "中-文-", "-", 2, false, "中"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(text_before(c.text, c.marker, c.start, c.ignore_case), c.expected);
  }
}

struct BetweenCase {
  std::string_view label;
  std::string_view text;
  std::string_view left;
  std::string_view right;
  std::ptrdiff_t start;
  bool case_sensitive;
  std::string_view expected;
};

TEST(TextBetween, CutsBetweenTheMarkers) {
  constexpr std::string_view HEADERS = "Host: example\r\nuser-agent: Foo/1.0\r\nAccept: */*\r\n";
  const std::vector<BetweenCase> cases = {
      {"header value, name matched without regard to case", HEADERS, "User-Agent:", "\r\n", 1, false, " Foo/1.0"},
      {"case-sensitive switch asks for an exact match", HEADERS, "User-Agent:", "\r\n", 1, true, ""},
      {"no CR LF after the left marker", "User-Agent: Foo", "User-Agent:", "\r\n", 1, false, ""},
      {"absent left marker", "abc]", "[", "]", 1, false, ""},
      {"right marker only before the left one", "b]a[", "[", "]", 1, false, ""},
      {"nothing between adjacent markers", "[]", "[", "]", 1, false, ""},
      {"first left, first right after it", "x[a][b]", "[", "]", 1, false, "a"},
      {"start position skips the first pair", "[a][b]", "[", "]", 2, false, "b"},
      {"right marker searched from the start position inside the rest", "[a][b]", "[", "]", 3, false, ""},
      {"#引号 stands for a double quote", "say \"x\" now", "#引号x#引号", "w", 1, false, " no"},
      {"#引号 in both markers", "<a title=\"晴天\">", "title=#引号", "#引号", 1, false, "晴天"},
      {"Chinese markers", "【歌词】晴天【完】", "【歌词】", "【", 1, false, "晴天"},
      {"left marker inside a character is not found", "中x]", "\xB8\xAD", "]", 1, false, ""},
      {"empty text", "", "[", "]", 1, false, ""},
      {"empty left marker is found at byte 1 whatever the start", "中文]", "", "]", 2, false, "中文"},
      {"empty right marker: nothing between", "[中文", "[", "", 1, false, ""},
      {"empty right marker never cuts inside a character", "中[中文", "[", "", 2, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(text_between(c.text, c.left, c.right, c.start, c.case_sensitive), c.expected);
  }
}

}  // namespace
