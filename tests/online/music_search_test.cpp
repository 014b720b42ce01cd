// The music search's pure parts: the decoder of catalogue texts, the blank keyword,
// the request URL and a page body read into songs.
#include "online/music_search.h"

#include "platform/text/encoding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct UnescapeCase {
  std::string_view label;
  std::string_view text;
  std::string_view decoded;
};

TEST(UnescapeJsonText, DecodesLiteralEscapesThenUnescape) {
  using namespace std::string_view_literals;
  const std::vector<UnescapeCase> cases = {
      {"plain text", "周杰伦 - 晴天", "周杰伦 - 晴天"},
      {"backslash-u escapes", "\\u5468\\u6770\\u4f26", "周杰伦"},
      {"percent-u escapes", "%u5468%u6770%u4F26", "周杰伦"},
      {"two-digit escapes give that code", "a%20b%2Fc%3Fd%26e%25f", "a b/c?d&e%f"},
      {"a high two-digit escape is a Latin-1 character", "%E4", "\xC3\xA4"},
      {"broken percent escapes stay", "100% %zz %u12 %u12G5 %", "100% %zz %u12 %u12G5 %"},
      {"quotes stay", "it's \"ok\"", "it's \"ok\""},
      {"no placeholder leaks", "’{$}’", "’{$}’"},
      {"an escaped right quote is not turned into an apostrophe", "%u2019", "’"},
      {"string-literal escapes", "a\\tb\\nc\\rd\\\\e\\'f\\\"g", "a\tb\nc\rd\\e'f\"g"},
      {"hex and octal escapes", "\\x41\\101\\7\\0x", "AA\a\0x"sv},
      {"an unknown escape is its character", "\\q\\%", "q%"},
      {"a broken hex escape stays", "\\x4g", "\\x4g"},
      {"CR LF stays", "line 1\r\nline 2", "line 1\r\nline 2"},
      {"a lone LF or CR stays", "a\nb\rc", "a\nb\rc"},
      {"a trailing backslash stays", "abc\\", "abc\\"},
      {"a leading lone CR is dropped", "\rabc", "abc"},
      {"a leading CR LF stays", "\r\nabc", "\r\nabc"},
      {"a backslash before a line feed continues the line", "ab\\\ncd", "abcd"},
      {"a surrogate pair joins", "%uD83D%uDE00", "😀"},
      {"a lone surrogate becomes U+FFFD", "\\ud800x%uDC00", "\xEF\xBF\xBDx\xEF\xBF\xBD"},
      {"unescape runs after the literal", "%5Cu4e2d", "\\u4e2d"},
      {"an escaped backslash before u still decodes", "\\\\u4e2d", "中"},
      {"characters outside the BMP pass", "🎵 ok", "🎵 ok"},
      {"empty", "", ""},
  };
  for (const UnescapeCase& c : cases) EXPECT_EQ(unescape_json_text(c.text), c.decoded) << c.label;
}

TEST(UnescapeJsonText, InvalidUtf8BecomesReplacementCharacters) {
  EXPECT_EQ(unescape_json_text("a\xFF%41"), "a\xEF\xBF\xBD" "A");
}

TEST(IsBlankKeyword, OnlyAsciiAndFullWidthBlanks) {
  EXPECT_TRUE(is_blank_keyword(""));
  EXPECT_TRUE(is_blank_keyword(" \t\r\n "));
  EXPECT_TRUE(is_blank_keyword("\u3000 \u3000"));
  EXPECT_FALSE(is_blank_keyword(" 晴天 "));
  EXPECT_FALSE(is_blank_keyword("\u3000a"));
  EXPECT_FALSE(is_blank_keyword("\xE3\x80"));  // a cut-off U+3000 is not a blank
}

class CatalogueUrl : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("ZUVO_CATALOGUE_URL")) saved_ = old;
    setenv("ZUVO_CATALOGUE_URL", "http://catalogue.test:8080", 1);
  }
  void TearDown() override {
    if (saved_) {
      setenv("ZUVO_CATALOGUE_URL", saved_->c_str(), 1);
    } else {
      unsetenv("ZUVO_CATALOGUE_URL");
    }
  }
  std::optional<std::string> saved_;
};

TEST_F(CatalogueUrl, EncodesEveryKeywordByteAsUtf8) {
  EXPECT_EQ(music_search_url(" 周 b-c", 3),
            "http://catalogue.test:8080/web/search-songs?key=%20%E5%91%A8%20%62%2D%63&limit=200&page=3");
  EXPECT_EQ(music_search_url("", 1), "http://catalogue.test:8080/web/search-songs?key=&limit=200&page=1");
}

std::vector<FoundSong> songs_of(std::string_view body) {
  const std::optional<std::vector<FoundSong>> songs = parse_song_page(body);
  EXPECT_TRUE(songs.has_value()) << body;
  return songs.value_or(std::vector<FoundSong>{});
}

TEST(ParseSongPage, ReadsEverySongInOrder) {
  const std::vector<FoundSong> songs = songs_of(R"([
    {"author":"周杰伦","title":"晴天","src":"http:\/\/m.test\/1.mp3","cover":"http://m.test/1.jpg","id":7},
    {"author":"A-ha","title":"Take On Me","src":"http://m.test/a%20b.mp3","cover":"http://m.test/\u0032.jpg"},
    {"author":"\\u9648\\u5955\\u8fc5","title":"%u5341%u5E74"}
  ])");
  const std::vector<FoundSong> expected = {
      {"周杰伦 - 晴天", "周杰伦 ", "http://m.test/1.mp3", "http://m.test/1.jpg"},
      // The subtitle is cut at the first "-", inside the author's name.
      {"A-ha - Take On Me", "A", "http://m.test/a b.mp3", "http://m.test/2.jpg"},
      {"陈奕迅 - 十年", "陈奕迅 ", "", ""},
  };
  EXPECT_EQ(songs, expected);
}

TEST(ParseSongPage, MissingMembersAndOddElementsGiveEmptyFields) {
  const std::vector<FoundSong> songs = songs_of(R"([{}, 5, null, {"author":null,"title":12,"src":["x"]}])");
  ASSERT_EQ(songs.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(songs[std::size_t(i)], (FoundSong{" - ", " ", "", ""})) << i;
  EXPECT_EQ(songs[3].title, " - 12");
  EXPECT_EQ(songs[3].media_url, "x");
}

TEST(ParseSongPage, RefusesWhatIsNotAnArray) {
  for (const std::string_view body : {"", "garbage", "{}", R"({"0":{"title":"x"}})", "null", "\"[]\"", "7",
                                      "<html><body>error 500</body></html>", "[{\"title\":\"cut off"}) {
    EXPECT_EQ(parse_song_page(body), std::nullopt) << body;
  }
  EXPECT_EQ(parse_song_page("[]"), std::vector<FoundSong>{});
  EXPECT_EQ(parse_song_page(" [ ] \r\n"), std::vector<FoundSong>{});
}

// The request asks for SEARCH_PAGE_SIZE songs; an answer with more elements (a broken
// or hostile catalogue: a few bytes each, millions of them) gives no more rows.
TEST(ParseSongPage, ReadsAtMostOnePageOfSongs) {
  std::string body = "[";
  for (int i = 0; i < 3 * SEARCH_PAGE_SIZE; ++i) body += "{\"title\":\"t" + std::to_string(i) + "\"},";
  body.back() = ']';
  const std::vector<FoundSong> songs = songs_of(body);
  ASSERT_EQ(songs.size(), std::size_t(SEARCH_PAGE_SIZE));
  EXPECT_EQ(songs.front().title, " - t0");
  EXPECT_EQ(songs.back().title, " - t" + std::to_string(SEARCH_PAGE_SIZE - 1));
}

// One broken song must not cost the page: a lone surrogate escape and numbers beyond
// the double range are read as a script engine reads them.
TEST(ParseSongPage, KeepsThePageAroundOddValues) {
  const std::vector<FoundSong> songs = songs_of(R"([
    {"author":"\ud800","title":"lone"},
    {"author":1e400,"title":-1e400,"src":1e-400},
    {"author":123456789012345678901234567890,"title":"big"},
    {"author":"王菲","title":"红豆"}
  ])");
  ASSERT_EQ(songs.size(), 4u);
  EXPECT_EQ(songs[0].title, "\xEF\xBF\xBD - lone");
  EXPECT_EQ(songs[1].title, "Infinity - -Infinity");
  EXPECT_EQ(songs[1].media_url, "0");
  EXPECT_EQ(songs[2].title, "1.2345678901234568e+29 - big");
  EXPECT_EQ(songs[3].title, "王菲 - 红豆");
}

TEST(ParseSongPage, ReadsGbkAndStopsAtAZeroByte) {
  const std::string gbk = text::from_utf8(R"([{"author":"邓紫棋","title":"光年之外"}])", text::Encoding::GB18030);
  ASSERT_NE(gbk.find("\xB5\xCB"), std::string::npos);  // 邓 in GBK: really not UTF-8
  EXPECT_EQ(songs_of(gbk), (std::vector<FoundSong>{{"邓紫棋 - 光年之外", "邓紫棋 ", "", ""}}));

  using namespace std::string_literals;
  EXPECT_EQ(songs_of("[{\"author\":\"a\",\"title\":\"b\"}]\0<trailing junk>"s).size(), 1u);
}

}  // namespace
