// The timeline of the desktop lyrics: an LRC file parsed into timed lines, each split
// into timed segments, and the cursor that tells for a play position which line and
// segment are being sung and how far.
//
// The parser takes the file's bytes (UTF-8, with or without a byte-order mark, or
// GBK) and keeps UTF-8 text; it never fails: whatever it does not recognise gives
// nothing. Indices in LyricsCursor are 1-based, as the drawing code counts lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lyrics {

// The text of a blank, dash-only or "music" line, so that such lines still show
// something.
inline constexpr std::string_view FILLER_LINE_TEXT = "Kavrin-Jox...";

// Times are kept within +-MAX_LINE_TIME_MS, so that the difference of any two fits.
inline constexpr std::int64_t MAX_LINE_TIME_MS = std::int64_t{1} << 53;

// One line: its segments, in parallel arrays (the parser makes exactly one).
struct LrcLine {
  std::vector<std::int64_t> segment_times;      // ms
  std::vector<std::int64_t> segment_durations;  // ms; -1 for the segment of the last line
  std::vector<std::string> segment_texts;       // UTF-8
};

// The lines in parallel arrays of the same length, ascending by time. The first line
// of every parsed timeline is the lead-in line: time 0, one empty segment, lasting up
// to the first lyric line. A default timeline holds the lead-in line alone, with
// duration 0.
struct LrcTimeline {
  std::vector<std::int64_t> line_times;      // ms
  std::vector<std::int64_t> line_durations;  // ms: next start minus this start; -1 for the last line
  std::vector<LrcLine> lines;

  LrcTimeline();
  int size() const { return static_cast<int>(line_times.size()); }
  // Appends a line of one segment.
  void append(std::int64_t time, std::int64_t duration, std::string text);
};

struct LyricsCursor {
  int line = 0;      // 1-based line of the timeline; 0 before the first line
  int segment = 0;   // 1-based segment of that line; 0 when line is 0
  int permille = 0;  // how much of the segment has been sung, 0 to 1000
  bool operator==(const LyricsCursor&) const = default;
};

// The header values of an LRC file.
struct LrcHeader {
  std::string ti, ar, al, by;
};

// The text between the first occurrence of left and the first occurrence of right
// after it; empty when either is missing or nothing stands between them.
std::string text_between(std::string_view text, std::string_view left, std::string_view right);

// Parses the bytes of an LRC file into a new timeline; the header values go to
// header when given. At most MAX_LYRIC_LINES lyric lines are kept, their texts cut to
// MAX_LYRIC_TEXT_BYTES (lrc_tag.h).
LrcTimeline parse_lrc(std::string_view bytes, LrcHeader* header = nullptr);

// The time of one tag "mm:ss.f" (no brackets) in milliseconds, the fraction read by
// its digits (1 digit tenths, 2 hundredths, 3 milliseconds, further digits dropped);
// nothing when the tag has another shape. Limited to +-MAX_LINE_TIME_MS.
std::optional<std::int64_t> parse_time_tag(std::string_view tag);

// Sorts the lines by time, ascending; lines of the same time keep their order.
void sort_by_time(LrcTimeline& timeline);

// The line, segment and permille sung at position (ms). A position equal to the next
// line's start still belongs to the earlier line; beyond the last start it is the last
// line (always at 1000).
LyricsCursor find_current(std::int64_t position, const LrcTimeline& timeline);

}  // namespace lyrics
