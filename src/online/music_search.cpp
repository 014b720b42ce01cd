#include "online/music_search.h"

#include "online/json_document.h"
#include "online/online_settings.h"
#include "online/text_codec.h"
#include "online/text_cutting.h"
#include "platform/text/ascii.h"
#include "platform/text/encoding.h"
#include "platform/text/utf8.h"
#include "platform/win/thread_check.h"

#include <algorithm>
#include <string>

namespace {

using Units = std::u16string;

// The value of `count` hexadecimal digits at `pos`; -1 when they are not all there.
int hex_at(const Units& s, std::size_t pos, int count) {
  if (pos + std::size_t(count) > s.size()) return -1;
  int value = 0;
  for (int i = 0; i < count; ++i) {
    const int digit = text::hex_digit_value(s[pos + std::size_t(i)]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// UTF-8 text as UTF-16 units (ill-formed pieces as U+FFFD).
Units to_units(std::string_view text) {
  Units out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = text::decode_char(text, pos);
    pos += text::char_length(text, pos);
    if (c >= 0x10000) {
      out.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(char16_t(c));
    }
  }
  return out;
}

// UTF-16 units as UTF-8 text: pairs joined, a lone surrogate as U+FFFD.
std::string to_utf8(const Units& units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      text::append_char(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
      ++i;
    } else {
      text::append_char(out, u);  // a lone surrogate comes out as U+FFFD
    }
  }
  return out;
}

bool is_octal(char16_t c) { return c >= u'0' && c <= u'7'; }

// Reads the units as the body of a single-quoted JavaScript string literal. What the
// script engine would refuse (a line break, a trailing backslash, a broken "\x") is
// kept as it stands instead. A CR LF pair is taken whole, also after a backslash.
Units read_string_literal(const Units& s) {
  Units out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != u'\\' || i + 1 == s.size()) {
      out.push_back(s[i]);
      continue;
    }
    const char16_t c = s[++i];
    switch (c) {
      case u'b': out.push_back(u'\b'); break;
      case u'f': out.push_back(u'\f'); break;
      case u'n': out.push_back(u'\n'); break;
      case u'r': out.push_back(u'\r'); break;
      case u't': out.push_back(u'\t'); break;
      case u'v': out.push_back(u'\v'); break;
      case u'x': {
        const int value = hex_at(s, i + 1, 2);
        if (value < 0) {
          out.append(u"\\x");
        } else {
          out.push_back(char16_t(value));
          i += 2;
        }
        break;
      }
      case u'\r':
        if (i + 1 < s.size() && s[i + 1] == u'\n') {
          out.append(u"\r\n");
          ++i;
        }
        break;  // a lone CR after a backslash continues the line
      case u'\n':
      case u'\u2028':
      case u'\u2029':
        break;  // line continuation
      default:
        if (is_octal(c)) {
          // The legacy octal escape: up to three digits, at most 0377.
          int value = c - u'0';
          const std::size_t most = c <= u'3' ? 2 : 1;
          for (std::size_t k = 0; k < most && i + 1 < s.size() && is_octal(s[i + 1]); ++k) {
            value = value * 8 + (s[++i] - u'0');
          }
          out.push_back(char16_t(value));
        } else {
          out.push_back(c);  // any other character stands for itself
        }
    }
  }
  return out;
}

// The ECMAScript unescape function: "%uXXXX" is that unit, "%XX" the character with
// that code; any other "%" stays.
Units unescape(const Units& s) {
  Units out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'%') {
      if (i + 1 < s.size() && s[i + 1] == u'u') {
        if (const int value = hex_at(s, i + 2, 4); value >= 0) {
          out.push_back(char16_t(value));
          i += 5;
          continue;
        }
      } else if (const int value = hex_at(s, i + 1, 2); value >= 0) {
        out.push_back(char16_t(value));
        i += 2;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

// Every "\u" becomes "%u", so that unescape decodes what the literal would have.
std::string percent_u_escapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'u') {
      out += "%u";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The blanks a keyword may be surrounded with: ASCII white space and U+3000.
std::size_t blank_length(std::string_view s, std::size_t pos) {
  const char c = s[pos];
  if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f') return 1;
  if (s.substr(pos, 3) == "\xE3\x80\x80") return 3;
  return 0;
}

}  // namespace

std::string unescape_json_text(std::string_view text) {
  // A CR at the very start, not followed by LF, is dropped.
  if (text.starts_with('\r') && !text.starts_with("\r\n")) text.remove_prefix(1);
  // Most texts hold no escape at all: they come out as they are.
  if (std::none_of(text.begin(), text.end(), [](char c) { return c == '\\' || c == '%'; })) {
    return text::sanitize_utf8(text);
  }
  return to_utf8(unescape(read_string_literal(to_units(percent_u_escapes(text)))));
}

bool is_blank_keyword(std::string_view keyword) {
  std::size_t pos = 0;
  while (pos < keyword.size()) {
    const std::size_t n = blank_length(keyword, pos);
    if (n == 0) return false;
    pos += n;
  }
  return true;
}

std::string music_search_url(std::string_view keyword, int page) {
  return catalogue_base_url() + "/web/search-songs?key=" + url_encode(keyword, false, true) +
         "&limit=" + std::to_string(SEARCH_PAGE_SIZE) + "&page=" + std::to_string(page);
}

std::optional<std::vector<FoundSong>> parse_song_page(std::string_view body) {
  // A page may be tens of megabytes: reading it would stop the windows for seconds.
  win::assert_off_ui_thread("parsing a catalogue page");
  // The page is text up to its first zero byte, UTF-8 when it is UTF-8, else GBK.
  body = body.substr(0, body.find('\0'));
  JsonDocument document;
  init_json_document(document);
  // Elements beyond a page's songs are never read: they are not even built.
  const bool parsed = text::is_utf8(body) ? document.parse(body, SEARCH_PAGE_SIZE)
                                          : document.parse(text::decode_utf8_or_gbk(body), SEARCH_PAGE_SIZE);
  if (!parsed || document.type_of() != JSON_TYPE_ARRAY) return std::nullopt;

  const int count = std::min(document.count(), SEARCH_PAGE_SIZE);
  std::vector<FoundSong> songs;
  songs.reserve(std::size_t(count));
  for (int k = 0; k < count; ++k) {
    std::string element = "[";
    element += std::to_string(k);
    element += "].";
    const auto value = [&](std::string_view name) { return document.get_value(element + std::string(name)); };
    FoundSong song;
    song.title = unescape_json_text(value("author") + " - " + value("title"));
    song.subtitle = text_before(song.title, "-");
    song.media_url = unescape_json_text(value("src"));
    song.cover_url = unescape_json_text(value("cover"));
    songs.push_back(std::move(song));
  }
  return songs;
}
