// The lyrics panel's reading of LRC files and the lookup of the current line.
#include "lyrics/lyrics_view.h"

#include "lyrics/lrc_tag.h"

#include "platform/text/ascii.h"
#include "platform/text/encoding.h"

#include <algorithm>
#include <cstddef>

namespace lyrics {
namespace {

constexpr std::int64_t INT32_LIMIT = 0x7FFFFFFF;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A time tag's value: whole seconds with an optional fraction, in ms.
std::int64_t seconds_value_ms(std::string_view value) {
  skip_blanks(value);
  std::int64_t ms = take_number(value, INT32_LIMIT) * 1000;
  if (!value.empty() && value.front() == '.') {
    value.remove_prefix(1);
    ms += take_fraction_ms(value);
  }
  return ms;
}

// The "offset" tag's value: a signed whole number of ms, 0 when there is none.
std::int32_t offset_value(std::string_view value) {
  skip_blanks(value);
  const int sign = take_sign(value);
  return static_cast<std::int32_t>(sign * take_number(value, INT32_LIMIT));
}

// Reads one line's tags into the lyrics.
void read_line(std::string_view line, PanelLyrics& out) {
  std::vector<std::int32_t> times;
  std::size_t text_start = 0;
  std::size_t pos = 0;
  while (true) {
    const std::size_t open = line.find('[', pos);
    if (open == std::string_view::npos) break;
    const std::size_t colon = line.find(':', open + 1);
    if (colon == std::string_view::npos) break;
    const std::size_t close = line.find(']', colon + 1);
    if (close == std::string_view::npos) break;
    const std::string_view name = line.substr(open + 1, colon - open - 1);
    const std::string_view value = line.substr(colon + 1, close - colon - 1);
    if (text::ascii_iequals(name, "offset")) {
      out.offset = offset_value(value);
    } else if (!name.empty() && is_digit(name[0])) {
      std::string_view digits = name;
      const std::int64_t minutes = take_number(digits, INT32_LIMIT);
      times.push_back(static_cast<std::int32_t>(std::min(INT32_LIMIT, minutes * 60000 + seconds_value_ms(value))));
    }
    text_start = close + 1;
    pos = close + 1;
  }
  if (times.empty()) return;
  // The CR of a CR LF pair may stand anywhere a file was joined; none is kept.
  std::string text;
  for (const char c : line.substr(text_start))
    if (c != '\r') text += c;
  text.resize(cut_lyric_text(text).size());
  for (const std::int32_t t : times) {
    if (out.lines.size() >= MAX_LYRIC_LINES) return;
    out.lines.push_back({t, text});
  }
}

}  // namespace

PanelLyrics parse_panel_lyrics(std::string_view bytes) {
  PanelLyrics out;
  if (const std::size_t zero = bytes.find('\0'); zero != std::string_view::npos) bytes = bytes.substr(0, zero);
  const std::string decoded = text::decode_utf8_or_gbk(bytes);
  const std::string_view all = decoded;
  for (std::size_t start = 0; start < all.size();) {
    std::size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    read_line(all.substr(start, end - start), out);
    start = end + 1;
  }
  std::stable_sort(out.lines.begin(), out.lines.end(),
                   [](const LyricsLine& a, const LyricsLine& b) { return a.time < b.time; });
  return out;
}

std::string two_digit_text(int number) {
  std::string digits = std::to_string(number);
  if (number >= 0 && number <= 9) digits.insert(digits.begin(), '0');
  return digits;
}

int find_line(const std::vector<LyricsLine>& lines, std::int32_t offset, std::int64_t target) {
  const int count = static_cast<int>(lines.size());
  if (count == 0) return 0;
  const std::int64_t time = target - offset;  // compared with the file's times
  if (time < lines.front().time) return 0;
  if (time > lines.back().time) return count;
  // The line before the first later line whose start is at or after the time.
  const auto next = std::lower_bound(lines.begin() + 1, lines.end(), time,
                                     [](const LyricsLine& line, std::int64_t t) { return line.time < t; });
  return static_cast<int>(next - lines.begin());
}

}  // namespace lyrics
