// The music catalogue's search: the request for one page of songs matching a keyword,
// and the page's JSON array read into songs.
//
// The catalogue answers GET <base>/web/search-songs?key=<keyword>&limit=200&page=<n>
// with a JSON array of objects whose members "author", "title", "src" and "cover" are
// texts. Texts read from the answer go through unescape_json_text, which reads a text
// as the body of a single-quoted JavaScript string literal and decodes it with the
// ECMAScript unescape function ("%uXXXX" and "%XX" escapes), natively: no script runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int SEARCH_PAGE_SIZE = 200;

// One song of a catalogue page, as the song list shows it.
struct FoundSong {
  std::string title;      // author + " - " + title
  std::string subtitle;   // the part of title before its first "-"
  std::string media_url;
  std::string cover_url;
  bool operator==(const FoundSong&) const = default;
};

// Decodes a text of the catalogue: "\u" escapes read as "%u" escapes, string-literal
// backslash escapes, then unescape ("%uXXXX" a UTF-16 unit, "%XX" a byte's character).
// Never fails: what cannot be decoded stays as it stands (a lone CR at the very start
// is dropped).
std::string unescape_json_text(std::string_view text);

// Whether a keyword is empty once blanks (ASCII and full-width) around it are removed.
bool is_blank_keyword(std::string_view keyword);

// The request URL of a page (counted from 1) for a keyword, on the catalogue's base URL
// (catalogue_base_url()): the keyword's UTF-8 bytes each "%" + two upper-case digits.
std::string music_search_url(std::string_view keyword, int page);

// The songs of a page body (bytes as they arrived): the text up to its first zero byte,
// read as UTF-8 when it is UTF-8, else as GBK (GB18030). Nullopt when the body is not a
// JSON array; an empty array gives no songs. Every element gives a song, in order: a
// member missing from it (or an element that is no object) reads as the empty text.
// A page gives at most SEARCH_PAGE_SIZE songs, the most a request asks for: elements
// beyond them are not read, so a page of millions of tiny elements costs no more rows.
// Never on the UI thread (win::assert_off_ui_thread): a page may be as large as the
// body cap, and reading it takes seconds.
std::optional<std::vector<FoundSong>> parse_song_page(std::string_view body);
