// Both LRC parsers on files a lyrics site could send to harm the player: huge and
// negative numbers, bytes that are not UTF-8, endless lines, tags and brackets. Each
// must end quickly with a bounded result; the inputs of a few megabytes are the ones
// that took quadratic time or memory before.
#include "lyrics/lrc_tag.h"
#include "lyrics/lrc_timeline.h"
#include "lyrics/lyrics_view.h"
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace lyrics {
namespace {

std::string repeated(std::string_view part, std::size_t times) {
  std::string out;
  out.reserve(part.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += part;
  return out;
}

struct UntrustedCase {
  const char* name;
  std::function<std::string()> file;
  std::size_t timeline_lines;  // lyric lines, the lead-in line not counted
  std::size_t panel_lines;
};

const UntrustedCase CASES[] = {
    {"only opening brackets", [] { return repeated("[", 1'000'000); }, 0, 0},
    {"lines of only an opening bracket", [] { return repeated("[\n", 500'000); }, 0, 0},
    {"empty tags", [] { return repeated("[]", 500'000); }, 0, 0},
    {"a header value made of header tags",
     [] { return repeated("[ti:", 250'000) + "]\n[00:01.00]a\n"; }, 1, 1},
    {"section markers without a close", [] { return "[00:01.00]a\n" + repeated("\n[Chorus", 200'000); }, 1, 1},
    {"a 10 MB line", [] { return "[00:01.00]" + repeated("让", 3'500'000); }, 1, 1},
    {"a thousand tags before a 2 MB text",
     [] { return repeated("[00:01.00]", 1000) + repeated("x", 2'000'000); }, 1000, 1000},
    {"more tags than lines are kept", [] { return repeated("[00:01.00]", MAX_LYRIC_LINES + 1000) + "x"; }, MAX_LYRIC_LINES,
     MAX_LYRIC_LINES},
    {"huge, long and negative numbers",
     [] {
       return "[-" + repeated("9", 100'000) + ":-99.-999]a\n[00:" + repeated("9", 100'000) + ".9999999]b\n";
     },
     2, 1},
    {"bytes that are not UTF-8", [] { return std::string("[00:01.00]\xFF\xFE\x80 ab \xC3"); }, 1, 1},
};

TEST(UntrustedLrc, BothParsersEndWithBoundedValidLines) {
  for (const UntrustedCase& c : CASES) {
    SCOPED_TRACE(c.name);
    const std::string file = c.file();

    const LrcTimeline timeline = parse_lrc(file);
    EXPECT_EQ(timeline.size() - 1, static_cast<int>(c.timeline_lines));
    EXPECT_TRUE(std::is_sorted(timeline.line_times.begin(), timeline.line_times.end()));
    for (const LrcLine& line : timeline.lines) {
      EXPECT_LE(line.segment_texts.front().size(), MAX_LYRIC_TEXT_BYTES);
      EXPECT_TRUE(text::is_utf8(line.segment_texts.front()));
    }

    const PanelLyrics panel = parse_panel_lyrics(file);
    EXPECT_EQ(panel.lines.size(), c.panel_lines);
    for (const LyricsLine& line : panel.lines) {
      EXPECT_LE(line.text.size(), MAX_LYRIC_TEXT_BYTES);
      EXPECT_TRUE(text::is_utf8(line.text));
    }
  }
}

TEST(UntrustedLrc, ALongLineIsCutAtACharacterBoundary) {
  const std::string file = "[00:01.00]" + repeated("让", 1000);
  // 341 characters of three bytes fit in MAX_LYRIC_TEXT_BYTES (1024).
  EXPECT_EQ(parse_lrc(file).lines[1].segment_texts.front(), repeated("让", 341));
  EXPECT_EQ(parse_panel_lyrics(file).lines[0].text, repeated("让", 341));
}

TEST(UntrustedLrc, HugeTimesAreCutToTheLimitsOfEachParser) {
  const std::string file = "[-" + repeated("9", 1000) + ":-99.-999]a\n[00:" + repeated("9", 1000) + ".9999999]b\n";
  const LrcTimeline timeline = parse_lrc(file);
  EXPECT_EQ(timeline.line_times, (std::vector<std::int64_t>{-MAX_LINE_TIME_MS, 0, MAX_LINE_TIME_MS}));
  EXPECT_EQ(timeline.line_durations, (std::vector<std::int64_t>{MAX_LINE_TIME_MS, MAX_LINE_TIME_MS, -1}));
  EXPECT_EQ(find_current(INT64_MAX, timeline), (LyricsCursor{3, 1, 1000}));
  EXPECT_EQ(find_current(INT64_MIN, timeline), (LyricsCursor{0, 0, 0}));
  EXPECT_EQ(parse_panel_lyrics(file).lines, (std::vector<LyricsLine>{{MAX_LYRICS_TIME_MS, "b"}}));
}

struct NumberCase {
  const char* text;
  std::int64_t number;       // take_number with the limit 1000
  std::int64_t fraction_ms;  // take_fraction_ms
  const char* rest;          // what take_number leaves
};

TEST(LrcTag, NumbersStopAtTheirLimitAndFractionsAreReadByTheirDigits) {
  const NumberCase cases[] = {
      {"", 0, 0, ""},          {"x1", 0, 0, "x1"},       {"7", 7, 700, ""},         {"42]", 42, 420, "]"},
      {"999", 999, 999, ""},   {"1000", 1000, 100, ""},  {"1001", 1000, 100, ""},   {"00012", 12, 0, ""},
      {"99999999999999999999999999", 1000, 999, ""},
  };
  for (const NumberCase& c : cases) {
    std::string_view number = c.text, fraction = c.text;
    EXPECT_EQ(take_number(number, 1000), c.number) << c.text;
    EXPECT_EQ(number, c.rest) << c.text;
    EXPECT_EQ(take_fraction_ms(fraction), c.fraction_ms) << c.text;
  }
}

}  // namespace
}  // namespace lyrics
