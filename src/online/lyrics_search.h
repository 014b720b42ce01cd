// The lyrics site's search: the request for the lyrics files of a song, and the search
// page cut into candidates with three regular expressions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One lyrics file the site offers for a song.
struct LyricsCandidate {
  std::string song;     // column 1 of the candidate list
  std::string singer;   // column 2
  std::string lrc_url;  // column 3, hidden: "http://" + host + "/" + the link; empty when none
  bool operator==(const LyricsCandidate&) const = default;
};

// The keyword searched for a song title of the song list: the text after its last "- "
// (empty when it has none).
std::string lyrics_keyword(std::string_view song_title);

// The search page's URL on the site's host (lyrics_host()) for a song title.
std::string lyrics_search_url(std::string_view host, std::string_view song_title);

// The candidates of a search page (UTF-8 text), row n made of the n-th match of each
// pattern. found_links receives whether any download link matched (false: the search
// failed, whatever rows the song cells gave).
std::vector<LyricsCandidate> parse_lyrics_page(std::string_view page, std::string_view host,
                                               bool* found_links = nullptr);
