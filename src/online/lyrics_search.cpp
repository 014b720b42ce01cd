#include "online/lyrics_search.h"

std::string lyrics_keyword(std::string_view) { return {}; }

std::string lyrics_search_url(std::string_view, std::string_view) { return {}; }

std::vector<LyricsCandidate> parse_lyrics_page(std::string_view, std::string_view, bool* found_links) {
  if (found_links) *found_links = false;
  return {};
}
