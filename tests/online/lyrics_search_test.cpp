#include "online/lyrics_search.h"

#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr const char* HOST = "lyrics.test:8081";

// One table row of the site's page, cells as the site writes them.
std::string song_cell(const std::string& title) {
  return "<td class=\"gm\"><a title=\"" + title + "\" target=\"_blank\" href=\"/song/1\">" + title + "</a></td>\n";
}
std::string singer_cell(const std::string& singer) {
  return "<td><a title=\"" + singer + "\" href=\"/singer/1\">" + singer + "</a></td>\n";
}
std::string link_cell(const std::string& link) { return "<td><a class=\"adw\" href=\"" + link + "\">下载</a></td>\n"; }

std::string page(const std::string& rows) { return "<html><body><table>\n" + rows + "</table></body></html>\n"; }

TEST(LyricsSearchRequest, KeywordIsTheTextAfterTheLastDashAndEveryByteIsEncoded) {
  const struct {
    const char* title;
    const char* keyword;
    const char* url;
  } cases[] = {
      {"周杰伦 - 晴天", "晴天", "http://lyrics.test:8081/search.php?keyword=%E6%99%B4%E5%A4%A9&radio=0"},
      {"A - B - ab", "ab", "http://lyrics.test:8081/search.php?keyword=%61%62&radio=0"},
      {"no dash here", "", "http://lyrics.test:8081/search.php?keyword=&radio=0"},
      {"a-b", "", "http://lyrics.test:8081/search.php?keyword=&radio=0"},
      {"x - a b&c", "a b&c", "http://lyrics.test:8081/search.php?keyword=%61%20%62%26%63&radio=0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(lyrics_keyword(c.title), c.keyword);
    EXPECT_EQ(lyrics_search_url(HOST, c.title), c.url);
  }
}

TEST(LyricsSearchPage, RowsComeFromSongCellsAndTakeSingersAndLinksByPosition) {
  const struct {
    const char* name;
    std::string page;
    std::vector<LyricsCandidate> rows;
    bool found_links;
  } cases[] = {
      {"three songs, three singers, two links",
       page(song_cell("晴天") + singer_cell("周杰伦") + link_cell("lrc/01.lrc") + song_cell("七里香") +
            singer_cell("周杰伦") + link_cell("lrc/02.lrc") + song_cell("稻香") + singer_cell("周杰伦")),
       {{"晴天", "周杰伦", "http://lyrics.test:8081/lrc/01.lrc"},
        {"七里香", "周杰伦", "http://lyrics.test:8081/lrc/02.lrc"},
        {"稻香", "周杰伦", ""}},
       true},
      {"rows without any download link", page(song_cell("晴天") + singer_cell("周杰伦")), {{"晴天", "周杰伦", ""}},
       false},
      {"an empty page", "", {}, false},
      {"a link but no song cell: no rows, yet links were found", page(link_cell("lrc/01.lrc")), {}, true},
      // "." takes line breaks, and the lazy groups stop at the first closing quote.
      {"groups spanning lines, cells sharing a line",
       "<td class=\"gm\"><a title=\"line one\nline two\" target=\"_blank\" href=\"/s\">x</a></td>"
       "<td><a title=\"A\" href=\"/a\">A</a></td><td><a class=\"adw\" href=\"lrc/9.lrc\">下载</a></td>"
       "<td class=\"gm\"><a title=\"second\" target=\"_blank\" href=\"/t\">y</a></td>",
       {{"line one\nline two", "A", "http://lyrics.test:8081/lrc/9.lrc"}, {"second", "", ""}},
       true},
      {"character references in the cells",
       page(song_cell("Tom &amp; Jerry &quot;Live&quot;") + singer_cell("A&#38;B &#x4E2D;") + link_cell("l?a=1&amp;b=2")),
       {{"Tom & Jerry \"Live\"", "A&B 中", "http://lyrics.test:8081/l?a=1&b=2"}},
       true},
      {"a case difference is no match",
       page("<TD class=\"gm\"><a title=\"x\" target=\"_blank\" href=\"/s\">x</a></td>" + link_cell("lrc/1.lrc")),
       {},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool found = !c.found_links;
    EXPECT_EQ(parse_lyrics_page(c.page, HOST, &found), c.rows);
    EXPECT_EQ(found, c.found_links);
  }
}

TEST(LyricsSearchPage, LinksBecomeHttpAddressesOrNone) {
  const struct {
    const char* link;
    const char* url;
  } cases[] = {
      {"lrc/01.lrc", "http://lyrics.test:8081/lrc/01.lrc"},
      {"down.php?id=3&amp;type=lrc", "http://lyrics.test:8081/down.php?id=3&type=lrc"},
      {"lrc/my song.lrc", "http://lyrics.test:8081/lrc/my%20song.lrc"},
      {"lrc/晴天.lrc", "http://lyrics.test:8081/lrc/%E6%99%B4%E5%A4%A9.lrc"},
      {"  lrc/1.lrc ", "http://lyrics.test:8081/lrc/1.lrc"},
      {"/lrc/1.lrc", "http://lyrics.test:8081/lrc/1.lrc"},
      {"HTTPS://mirror.test/x y.lrc", "HTTPS://mirror.test/x%20y.lrc"},
      {"http://mirror.test/a.lrc", "http://mirror.test/a.lrc"},
      {"javascript:alert(1)", ""},
      {"file:///etc/passwd", ""},
      {"ftp://mirror.test/a.lrc", ""},
      {"//elsewhere.test/a.lrc", ""},
      {"&#47;&#47;elsewhere.test/a.lrc", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(lyrics_file_url(HOST, c.link), c.url);
    // The same link read from a page.
    const auto rows = parse_lyrics_page(page(song_cell("s") + link_cell(c.link)), HOST);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].lrc_url, c.url);
  }
}

// The page is cut as plain Boost.Regex matching cuts it: group 1 of each successive,
// non-overlapping match of the site's three patterns ("." taking line breaks), however
// the cells, their pieces, quotes and line breaks are mixed up. Random pages from the
// pieces of the patterns (a fixed seed: the same pages every run).
TEST(LyricsSearchPage, CellsAreWhatPlainRegexMatchingFinds) {
  const auto plain_groups = [](const char* pattern, const std::string& text) {
    const boost::regex expression(pattern, boost::regex::perl | boost::regex::mod_s);
    std::vector<std::string> groups;
    for (boost::sregex_iterator it(text.begin(), text.end(), expression), end; it != end; ++it) {
      groups.push_back((*it)[1].str());
    }
    return groups;
  };
  const std::string pieces[] = {
      "<td class=\"gm\"><a title=\"", "\" target=\"_blank\" href=\"", "\">", "</a></td>", "<td><a title=\"",
      "\" href=\"", "<td><a class=\"adw\" href=\"", "\">下载</a></td>", "下载", "<td class=\"gm\">", "<a title=\"",
      "\"", ">", "<td>", "x", "晴天", "\n", "\r\n", std::string("\0", 1), " ", "lrc/1.lrc"};
  std::mt19937 random(20260101);
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    for (std::uint32_t count = random() % 48; count > 0; --count) text += pieces[random() % std::size(pieces)];
    SCOPED_TRACE(text);
    const auto songs = plain_groups(R"re(<td class="gm"><a title="(.*?)" target="_blank" href="(.*?)">(.*?))re", text);
    const auto singers = plain_groups(R"re(<td><a title="(.*?)" href="(.*?)">(.*?)</a></td>)re", text);
    const auto links = plain_groups(R"re(<td><a class="adw" href="(.*?)">下载</a></td>)re", text);
    std::vector<LyricsCandidate> expected;
    for (std::size_t i = 0; i < songs.size(); ++i) {
      expected.push_back({songs[i], i < singers.size() ? singers[i] : "",
                          i < links.size() ? lyrics_file_url(HOST, links[i]) : ""});
    }
    bool found = links.empty();
    ASSERT_EQ(parse_lyrics_page(text, HOST, &found), expected);
    ASSERT_EQ(found, !links.empty());
  }
}

// Pages no site would send: whatever they hold, the search ends with some rows or none,
// never an exception or a crash.
TEST(LyricsSearchPage, HostileAndHugePagesEndWithoutException) {
  std::string open_cells;  // song cells whose title quote never closes
  for (int i = 0; i < 20000; ++i) open_cells += "<td class=\"gm\"><a title=\"";
  std::string past_the_bound(MAX_LYRICS_PAGE_BYTES, 'x');
  past_the_bound += song_cell("too late") + link_cell("lrc/1.lrc");
  std::string cut_character(MAX_LYRICS_PAGE_BYTES - 1, 'x');
  cut_character += "晴天";  // its first byte is the last byte read
  const std::string unclosed_then_real = open_cells + song_cell("real") + link_cell("lrc/1.lrc");
  const std::string with_zero_bytes = page(song_cell(std::string("a\0b", 3)) + link_cell("lrc/1.lrc"));

  const struct {
    const char* name;
    const std::string& page;
    std::size_t rows;
    bool found_links;
  } cases[] = {
      {"unclosed groups", open_cells, 0, false},
      // The first group runs from the first cell to the real one's closing quote.
      {"unclosed groups before a real cell", unclosed_then_real, 1, true},
      {"rows beyond the bound are not read", past_the_bound, 0, false},
      {"a character cut by the bound", cut_character, 0, false},
      {"zero bytes", with_zero_bytes, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool found = !c.found_links;
    std::vector<LyricsCandidate> rows;
    EXPECT_NO_THROW(rows = parse_lyrics_page(c.page, HOST, &found));
    EXPECT_EQ(rows.size(), c.rows);
    EXPECT_EQ(found, c.found_links);
  }
}

}  // namespace
