#include "online/lyrics_search.h"

#include "online/text_codec.h"
#include "online/text_cutting.h"
#include "platform/text/ascii.h"
#include "platform/text/utf8.h"

#include <boost/regex.hpp>

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace {

// The site's song cells, singer cells and download links. Perl syntax, case-sensitive;
// "." also takes line breaks (mod_s) and every group is lazy, so a group ends at the
// first quote or tag that lets the rest of the pattern match.
constexpr std::string_view SONG_PATTERN = R"re(<td class="gm"><a title="(.*?)" target="_blank" href="(.*?)">(.*?))re";
constexpr std::string_view SINGER_PATTERN = R"re(<td><a title="(.*?)" href="(.*?)">(.*?)</a></td>)re";
constexpr std::string_view LINK_PATTERN = R"re(<td><a class="adw" href="(.*?)">下载</a></td>)re";
constexpr std::string_view LAZY_GROUP = "(.*?)";

// The plain texts between the lazy groups of a pattern (the patterns hold no other
// special characters): the first is where a match starts.
std::vector<std::string_view> literal_pieces(std::string_view pattern) {
  std::vector<std::string_view> pieces;
  for (std::size_t from = 0;;) {
    const auto group = pattern.find(LAZY_GROUP, from);
    pieces.push_back(pattern.substr(from, group == std::string_view::npos ? std::string_view::npos : group - from));
    if (group == std::string_view::npos) return pieces;
    from = group + LAZY_GROUP.size();
  }
}

// Group 1 of every successive, non-overlapping match of the pattern.
//
// A pattern of plain pieces joined by lazy groups matches at a start exactly when its
// first piece stands there and the other pieces follow in order somewhere after it; and
// when nothing matches at one start, nothing matches at any later one (a later match
// would serve the earlier start too, the first group taking the text between). So each
// match is looked for only where the first piece occurs next, after checking that the
// other pieces follow, and the search ends at the first start that cannot match. The
// matcher then never walks the rest of the page in vain from start after start, which
// on a page full of unclosed cells takes seconds. A pattern the matcher gives up on all
// the same (it throws on too complex a match, or when out of memory) ends the search
// there.
std::vector<std::string> first_groups(std::string_view pattern, std::string_view page) {
  std::vector<std::string> groups;
  const std::vector<std::string_view> pieces = literal_pieces(pattern);
  try {
    const boost::regex expression(pattern.begin(), pattern.end(), boost::regex::perl | boost::regex::mod_s);
    for (std::size_t from = 0;;) {
      const std::size_t start = page.find(pieces.front(), from);
      if (start == std::string_view::npos) break;
      std::size_t at = start + pieces.front().size();
      bool follows = true;
      for (std::size_t i = 1; i < pieces.size() && follows; ++i) {
        const std::size_t found = page.find(pieces[i], at);
        follows = found != std::string_view::npos;
        if (follows) at = found + pieces[i].size();
      }
      if (!follows) break;
      boost::cmatch match;
      if (!boost::regex_search(page.data() + start, page.data() + page.size(), match, expression,
                               boost::match_continuous)) {
        break;
      }
      groups.push_back(match[1].str());
      from = start + std::max<std::size_t>(1, static_cast<std::size_t>(match.length(0)));
    }
  } catch (const std::runtime_error&) {
  } catch (const std::bad_alloc&) {
  }
  return groups;
}

// The character references an attribute or cell of the site may hold: the five named
// ones and numeric ones. Anything else stays as written.
std::string decode_html_references(std::string_view text) {
  static constexpr struct {
    std::string_view name;
    std::string_view text;
  } NAMED[] = {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    const std::string_view rest = text.substr(i);
    bool done = false;
    for (const auto& named : NAMED) {
      if (rest.starts_with(named.name)) {
        out += named.text;
        i += named.name.size();
        done = true;
        break;
      }
    }
    if (done) continue;
    // "&#NNN;" or "&#xHHH;".
    if (rest.size() > 3 && rest[1] == '#') {
      const bool hex = rest[2] == 'x' || rest[2] == 'X';
      std::size_t j = hex ? 3 : 2;
      std::uint32_t value = 0;
      std::size_t digits = 0;
      for (; j < rest.size() && digits < 8; ++j, ++digits) {
        const int d = text::hex_digit_value(rest[j]);
        if (d < 0 || (!hex && d > 9)) break;
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
      }
      if (digits > 0 && j < rest.size() && rest[j] == ';' && value != 0) {
        text::append_char(out, value);
        i += j + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

// Whether the link starts with a scheme ("name:" before any "/", "?" or "#").
bool has_scheme(std::string_view link) {
  const auto colon = link.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const auto c0 = link[0];
  if (!((c0 >= 'a' && c0 <= 'z') || (c0 >= 'A' && c0 <= 'Z'))) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    const char c = link[i];
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string lyrics_keyword(std::string_view song_title) { return text_after(song_title, "- "); }

std::string lyrics_search_url(std::string_view host, std::string_view song_title) {
  return "http://" + std::string(host) + "/search.php?keyword=" +
         url_encode(lyrics_keyword(song_title), false, true) + "&radio=0";
}

std::string lyrics_file_url(std::string_view host, std::string_view link) {
  const std::string decoded(text::trim_ascii_space(decode_html_references(link)));
  if (decoded.empty() || decoded.starts_with("//") || decoded.starts_with("\\\\")) return {};
  if (text::ascii_istarts_with(decoded, "http://") || text::ascii_istarts_with(decoded, "https://")) {
    return text::percent_encode_unsafe(decoded);
  }
  if (has_scheme(decoded)) return {};
  // A link from the site's root ("/lrc/1.lrc") starts after the address's own "/".
  const std::string_view path = decoded.starts_with('/') ? std::string_view(decoded).substr(1) : decoded;
  return "http://" + std::string(host) + "/" + text::percent_encode_unsafe(path);
}

std::vector<LyricsCandidate> parse_lyrics_page(std::string_view page, std::string_view host, bool* found_links) {
  if (page.size() > MAX_LYRICS_PAGE_BYTES) {
    page = page.substr(0, text::previous_char_boundary(page, MAX_LYRICS_PAGE_BYTES + 1));
  }
  const std::vector<std::string> songs = first_groups(SONG_PATTERN, page);
  const std::vector<std::string> singers = first_groups(SINGER_PATTERN, page);
  const std::vector<std::string> links = first_groups(LINK_PATTERN, page);

  std::vector<LyricsCandidate> rows;
  rows.reserve(songs.size());
  for (std::size_t n = 0; n < songs.size(); ++n) {
    LyricsCandidate row;
    row.song = decode_html_references(songs[n]);
    if (n < singers.size()) row.singer = decode_html_references(singers[n]);
    if (n < links.size()) row.lrc_url = lyrics_file_url(host, links[n]);
    rows.push_back(std::move(row));
  }
  if (found_links) *found_links = !links.empty();
  return rows;
}
