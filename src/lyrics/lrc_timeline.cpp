#include "lyrics/lrc_timeline.h"

#include "lyrics/lrc_tag.h"
#include "platform/text/ascii.h"
#include "platform/text/encoding.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <unordered_map>

namespace lyrics {
namespace {

constexpr std::array<std::string_view, 4> HEADER_TAGS{"ti:", "ar:", "al:", "by:"};

// Lyric texts that stand for "no words here" and are shown as FILLER_LINE_TEXT.
constexpr std::array<std::string_view, 15> FILLER_TEXTS{
    "", " ", "  ", "\u3000", "music", "(music)", "(Music)", "(MUIC)",
    "Music", "MUSIC", "-", "--", "---", "----", "-----"};

// Removes every tag "[" + name + value + "]" from text, ASCII letters compared in any
// case. In one pass: a "[" + name that is not followed by exactly the value and a "]"
// is stepped over, and the "]" closing it is looked up once for all such starts.
void remove_header_tags(std::string& text, std::string_view name, std::string_view value) {
  const std::string open = "[" + std::string(name);
  const std::string_view all = text;
  std::string out;
  std::size_t copied = 0, close = 0;
  for (std::size_t from = 0, at; (at = text::ascii_ifind(all, open, from)) != std::string_view::npos;) {
    from = at + 1;
    const std::size_t start = at + open.size();
    if (close < start) close = all.find(']', start);
    if (close == std::string_view::npos) break;
    if (close - start != value.size() || !text::ascii_iequals(all.substr(start, value.size()), value)) continue;
    out.append(all.substr(copied, at - copied));
    copied = from = close + 1;
  }
  if (copied == 0) return;
  out.append(all.substr(copied));
  text = std::move(out);
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t at = 0;
  for (std::size_t hit; (hit = text.find(from, at)) != std::string::npos; at = hit + from.size())
    out.append(text, at, hit - at).append(to);
  if (at == 0) return;
  out.append(text, at);
  text = std::move(out);
}

// The parts of text between the separators; a trailing empty part is dropped, a
// leading one kept, so an empty text has no parts.
std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  for (std::size_t hit; (hit = text.find(separator, at)) != std::string_view::npos; at = hit + separator.size())
    parts.push_back(text.substr(at, hit - at));
  if (at < text.size()) parts.push_back(text.substr(at));
  return parts;
}

// Line ends: CR, LF and CR LF all become LF; then each pair of LFs becomes one, so
// the blank line that CR LF CR LF makes stays and a bare LF LF closes one line.
std::string normalise_line_ends(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool end = text[i] == '\r' || text[i] == '\n';
    const bool next_end = i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n');
    out.push_back(end ? '\n' : text[i]);
    if (end && next_end) ++i;
  }
  return out;
}

// A line that starts with a section marker such as "[Chorus]" (no ":" and no "." in
// the brackets) is joined to the line before it, the marker in full-width brackets.
// Every marker met in some line is joined wherever it starts a line, in any ASCII
// case; the text of its first occurrence is kept.
std::string join_section_markers(std::string_view text) {
  std::unordered_map<std::string, std::string> markers;  // lowered -> as first written
  for (std::string_view line : split(text, "\n")) {
    std::string marker = text_between(line, "[", "]");
    if (marker.find_first_of(":.") == std::string::npos) markers.try_emplace(text::ascii_lowercase(marker), marker);
  }
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && i + 1 < text.size() && text[i + 1] == '[') {
      // The marker's "]" is looked for in its own line only, so every line is read once.
      const std::size_t close = text.find_first_of("]\n", i + 2);
      if (close != std::string_view::npos && text[close] == ']') {
        const auto found = markers.find(text::ascii_lowercase(text.substr(i + 2, close - i - 2)));
        if (found != markers.end()) {
          out.append("【").append(found->second).append("】");
          i = close;
          continue;
        }
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

// The tag with its full-width digits (U+FF10 to U+FF19, EF BC 90 to EF BC 99) made
// ASCII digits.
std::string with_ascii_digits(std::string_view tag) {
  std::string out;
  out.reserve(tag.size());
  for (std::size_t i = 0; i < tag.size(); ++i) {
    const auto third = i + 2 < tag.size() ? static_cast<unsigned char>(tag[i + 2]) : 0;
    if (tag.substr(i, 2) == "\xEF\xBC" && third >= 0x90 && third <= 0x99) {
      out.push_back(static_cast<char>('0' + third - 0x90));
      i += 2;
    } else {
      out.push_back(tag[i]);
    }
  }
  return out;
}

// The leading number of a part of a tag, blanks and a sign allowed; 0 without one.
double signed_number(std::string_view part) {
  skip_blanks(part);
  const int sign = take_sign(part);
  return sign * static_cast<double>(take_number(part, MAX_LINE_TIME_MS));
}

// The fraction after the point in milliseconds, blanks and a sign allowed.
double signed_fraction_ms(std::string_view part) {
  skip_blanks(part);
  const int sign = take_sign(part);
  return sign * static_cast<double>(take_fraction_ms(part));
}

// The first line at or after the position's line in a sorted list of start times, as
// the cursor counts: 0 before the first start; i when times[i] <= position <=
// times[i + 1] (1-based, the earliest such i); the last one beyond.
int find_in(const std::vector<std::int64_t>& times, std::int64_t position) {
  if (times.empty() || times.front() > position) return 0;
  const auto next = std::lower_bound(times.begin() + 1, times.end(), position);
  return static_cast<int>(next - times.begin());
}

}  // namespace

LrcTimeline::LrcTimeline() { append(0, 0, {}); }

void LrcTimeline::append(std::int64_t time, std::int64_t duration, std::string text) {
  line_times.push_back(time);
  line_durations.push_back(duration);
  lines.push_back({{time}, {duration}, {std::move(text)}});
}

std::string text_between(std::string_view text, std::string_view left, std::string_view right) {
  const std::size_t p = text.find(left);
  if (p == std::string_view::npos) return {};
  const std::string_view rest = text.substr(p + left.size());
  const std::size_t q = rest.find(right);
  return q == std::string_view::npos ? std::string() : std::string(rest.substr(0, q));
}

LrcTimeline parse_lrc(std::string_view bytes, LrcHeader* header) {
  std::string text = text::decode_utf8_or_gbk(bytes);

  // The header values, then every header tag carrying them.
  std::array<std::string, HEADER_TAGS.size()> values;
  for (std::size_t i = 0; i < HEADER_TAGS.size(); ++i) values[i] = text_between(text, HEADER_TAGS[i], "]");
  for (std::size_t i = 0; i < HEADER_TAGS.size(); ++i)
    remove_header_tags(text, HEADER_TAGS[i], values[i]);
  if (header) *header = {values[0], values[1], values[2], values[3]};

  text = join_section_markers(normalise_line_ends(text));
  // "[00:10.00][00:20.00]" becomes "[00:10.00|00:20.00]": one bracket group per line.
  replace_all(text, "][", "|");

  LrcTimeline timeline;
  for (std::string_view line : split(text, "\n")) {
    const std::size_t last_close = line.rfind(']');
    std::string lyric(cut_lyric_text(last_close == std::string_view::npos ? line : line.substr(last_close + 1)));
    if (std::find(FILLER_TEXTS.begin(), FILLER_TEXTS.end(), lyric) != FILLER_TEXTS.end())
      lyric = FILLER_LINE_TEXT;
    const std::string tags = text_between(line, "[", "]");
    for (std::string_view tag : split(tags, "|")) {
      if (timeline.line_times.size() > MAX_LYRIC_LINES) break;  // the lead-in line is not counted
      if (const std::optional<std::int64_t> time = parse_time_tag(tag)) timeline.append(*time, -1, lyric);
    }
  }
  sort_by_time(timeline);
  for (int k = 0; k + 1 < timeline.size(); ++k) {
    const std::int64_t duration = timeline.line_times[k + 1] - timeline.line_times[k];
    timeline.line_durations[k] = duration;
    timeline.lines[k].segment_durations.front() = duration;
  }
  return timeline;
}

std::optional<std::int64_t> parse_time_tag(std::string_view raw_tag) {
  const std::string tag = with_ascii_digits(raw_tag);
  const std::vector<std::string_view> parts = split(tag, ":");
  if (parts.size() != 2) return std::nullopt;
  const std::vector<std::string_view> seconds = split(parts[1], ".");
  if (seconds.size() != 2) return std::nullopt;
  // A minus sign before the minutes makes the whole time negative: "-00:02.50" is -2.5 s.
  std::string_view minutes = parts[0];
  skip_blanks(minutes);
  const int sign = take_sign(minutes);
  const double ms =
      sign * ((signed_number(minutes) * 60 + signed_number(seconds[0])) * 1000 + signed_fraction_ms(seconds[1]));
  const auto limit = static_cast<double>(MAX_LINE_TIME_MS);
  return static_cast<std::int64_t>(std::clamp(ms, -limit, limit));
}

void sort_by_time(LrcTimeline& timeline) {
  std::vector<std::size_t> order(timeline.line_times.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return timeline.line_times[a] < timeline.line_times[b]; });
  LrcTimeline sorted;
  sorted.line_times.clear(), sorted.line_durations.clear(), sorted.lines.clear();
  for (std::size_t i : order) {
    sorted.line_times.push_back(timeline.line_times[i]);
    sorted.line_durations.push_back(timeline.line_durations[i]);
    sorted.lines.push_back(std::move(timeline.lines[i]));
  }
  timeline = std::move(sorted);
}

LyricsCursor find_current(std::int64_t position, const LrcTimeline& timeline) {
  const int line = find_in(timeline.line_times, position);
  if (line == 0) return {};
  const LrcLine& segments = timeline.lines[static_cast<std::size_t>(line) - 1];
  const int segment = find_in(segments.segment_times, position);
  if (segment == 0 || static_cast<std::size_t>(segment) > segments.segment_durations.size()) return {line, segment, 0};
  const double elapsed = static_cast<double>(position) -
                         static_cast<double>(segments.segment_times[static_cast<std::size_t>(segment) - 1]);
  const auto duration = static_cast<double>(segments.segment_durations[static_cast<std::size_t>(segment) - 1]);
  int permille = 0;
  if (elapsed - duration > 1e-7)
    permille = 1000;
  else if (duration > 0)
    permille = static_cast<int>(std::clamp(elapsed / duration * 1000, 0.0, 1000.0));
  return {line, segment, permille};
}

}  // namespace lyrics
