#include "online/music_search.h"

std::string unescape_json_text(std::string_view text) { return std::string(text); }

bool is_blank_keyword(std::string_view keyword) { return keyword.empty(); }

std::string music_search_url(std::string_view, int) { return {}; }

std::optional<std::vector<FoundSong>> parse_song_page(std::string_view) { return std::nullopt; }
