// The lyrics site's search: the request for the lyrics files of a song, and the search
// page cut into candidates with three regular expressions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// How much of a search page is read: the site's pages are a few dozen kilobytes, and
// the patterns' lazy groups make a larger (or hostile) page costly to match.
inline constexpr std::size_t MAX_LYRICS_PAGE_BYTES = 1024u * 1024u;

// One lyrics file the site offers for a song.
struct LyricsCandidate {
  std::string song;     // column 1 of the candidate list
  std::string singer;   // column 2
  std::string lrc_url;  // column 3, hidden: the file's address (lyrics_file_url); empty when none
  bool operator==(const LyricsCandidate&) const = default;
};

// The keyword searched for a song title of the song list: the text after its last "- "
// (empty when it has none).
std::string lyrics_keyword(std::string_view song_title);

// The search page's URL on the site's host (lyrics_host()) for a song title.
std::string lyrics_search_url(std::string_view host, std::string_view song_title);

// The address of a lyrics file from a download link of the site's page: character
// references decoded ("&amp;" ...), then "http://" + host + "/" + the link for a relative
// link (a link from the site's root without its first "/"), or an absolute http:// or
// https:// link as it stands; unsafe bytes (blank, control bytes, bytes from 0x7F)
// percent-encoded. Empty for an empty link, a link with another scheme, and a link to
// another host without a scheme ("//...").
std::string lyrics_file_url(std::string_view host, std::string_view link);

// The candidates of a search page (UTF-8 text), row n made of the n-th match of each
// pattern: the song cells make the rows, the n-th singer cell and the n-th download link
// fill row n (the site lists them row by row; a row missing a cell shifts the later
// ones). Texts have their character references decoded. Only the first
// MAX_LYRICS_PAGE_BYTES of the page are read; a match the matcher gives up on (too
// complex) ends that pattern's matches. found_links receives whether any download link
// matched (false: the search failed, whatever rows the song cells gave).
std::vector<LyricsCandidate> parse_lyrics_page(std::string_view page, std::string_view host,
                                               bool* found_links = nullptr);
