// The desktop lyrics' timeline: LRC files in GBK and UTF-8 parsed into timed lines, and
// the cursor's line, segment and permille for play positions.
#include "lyrics/lrc_timeline.h"

#include "platform/text/encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace lyrics {
namespace {

using Lines = std::vector<std::pair<std::int64_t, std::string>>;

const std::string FILLER(FILLER_LINE_TEXT);
const std::pair<std::int64_t, std::string> LEAD_IN{0, ""};

// The lines of a timeline as (time, text), the lead-in line included.
Lines lines_of(const LrcTimeline& timeline) {
  Lines lines;
  EXPECT_EQ(timeline.line_durations.size(), timeline.line_times.size());
  EXPECT_EQ(timeline.lines.size(), timeline.line_times.size());
  for (int i = 0; i < timeline.size(); ++i) {
    const LrcLine& line = timeline.lines[static_cast<std::size_t>(i)];
    EXPECT_EQ(line.segment_times.size(), 1u);
    EXPECT_EQ(line.segment_texts.size(), 1u);
    EXPECT_EQ(line.segment_times.front(), timeline.line_times[static_cast<std::size_t>(i)]);
    EXPECT_EQ(line.segment_durations.front(), timeline.line_durations[static_cast<std::size_t>(i)]);
    lines.emplace_back(timeline.line_times[static_cast<std::size_t>(i)], line.segment_texts.front());
  }
  return lines;
}

// How the file's bytes are written.
enum class FileEncoding { UTF8, UTF8_WITH_BOM, GBK };

std::string file_bytes(const std::string& utf8, FileEncoding encoding) {
  switch (encoding) {
    case FileEncoding::UTF8: return utf8;
    case FileEncoding::UTF8_WITH_BOM: return "\xEF\xBB\xBF" + utf8;
    case FileEncoding::GBK: return text::from_utf8(utf8, text::Encoding::GB18030);
  }
  return utf8;
}

struct ParseCase {
  const char* name;
  std::string file;  // UTF-8; written in the encoding of the test
  Lines lines;       // the lead-in line included
};

const std::vector<ParseCase> PARSE_CASES = {
    {"several time tags on one line",
     "[00:10.00][00:20.00]让我们荡起双桨\n[00:15.00]小船儿推开波浪\n",
     {LEAD_IN, {10000, "让我们荡起双桨"}, {15000, "小船儿推开波浪"}, {20000, "让我们荡起双桨"}}},
    {"positive offset tag first: no lyric line is lost",
     "[offset:500]\n[00:01.00]海面倒映着美丽的白塔\n[00:02.00]四周环绕着绿树红墙\n",
     {LEAD_IN, {1000, "海面倒映着美丽的白塔"}, {2000, "四周环绕着绿树红墙"}}},
    {"negative offset tag", "[offset:-300]\r\n[00:01.00]红领巾\r\n[00:02.00]迎着太阳\r\n",
     {LEAD_IN, {1000, "红领巾"}, {2000, "迎着太阳"}}},
    {"the first two lyric lines stay two lines", "[00:01.00]第一行\n[00:02.00]第二行\n",
     {LEAD_IN, {1000, "第一行"}, {2000, "第二行"}}},
    {"header-only first line", "[ti:让我们荡起双桨][ar:刘惠芳]\n[00:01.00]让我们荡起双桨\n",
     {LEAD_IN, {1000, "让我们荡起双桨"}}},
    {"header lines of their own",
     "[ti:让我们荡起双桨]\n[ar:刘惠芳]\n[al:祖国的花朵]\n[by:某人]\n[00:01.00]一\n[00:02.00]二\n",
     {LEAD_IN, {1000, "一"}, {2000, "二"}}},
    {"blank and untimed lines give nothing",
     "[00:01.00]一\n\n只有文字的一行\n[00:02.00]二\r\n\r\n\r\n[00:03.00]三",
     {LEAD_IN, {1000, "一"}, {2000, "二"}, {3000, "三"}}},
    {"blank, music, dash and full-width space lyrics show the filler",
     "[00:01.00]\n[00:02.00]music\n[00:03.00]-----\n[00:04.00]\u3000\n[00:05.00]Musik\n[00:06.00]MUSIC \n",
     {LEAD_IN, {1000, FILLER}, {2000, FILLER}, {3000, FILLER}, {4000, FILLER}, {5000, "Musik"}, {6000, "MUSIC "}}},
    {"fractions of 1, 2, 3 and 4 digits",
     "[00:01.5]五\n[00:01.34]三四\n[00:01.340]三四零\n[00:01.3456]三四五六\n",
     {LEAD_IN, {1340, "三四"}, {1340, "三四零"}, {1345, "三四五六"}, {1500, "五"}}},
    {"tags without a fraction, with hours or named give nothing",
     "[00:01]无\n[01:00:01.00]无\n[length:03:20]\n[00:02.00]有\n", {LEAD_IN, {2000, "有"}}},
    {"an incomplete tag drops only its own line",
     "[00:01.00]完整\n[00:02.0不完整\n[00:03.00]三\n[00:04", {LEAD_IN, {1000, "完整"}, {3000, "三"}}},
    {"a huge time stays last", "[99999999999999999999999:00.00]很远\n[00:01.00]近\n",
     {LEAD_IN, {1000, "近"}, {MAX_LINE_TIME_MS, "很远"}}},
    {"a negative time sorts before the lead-in line", "[00:01.00]正\n[-01:00.00]负\n",
     {{-60000, "负"}, LEAD_IN, {1000, "正"}}},
    {"a section marker joins the line before it",
     "[ti:歌]\n[00:01.00]啊\n[Chorus]\n[00:02.00]哦\n[chorus]\n[00:03.00]咿\n",
     {LEAD_IN, {1000, "啊【Chorus】"}, {2000, "哦【Chorus】"}, {3000, "咿"}}},
    {"full-width digits", "[０１:０２.５]全角\n", {LEAD_IN, {62500, "全角"}}},
    {"not LRC at all", "只是一段文字\n没有时间\n", {LEAD_IN}},
    {"empty", "", {LEAD_IN}},
};

class ParseLrc : public testing::TestWithParam<FileEncoding> {};

TEST_P(ParseLrc, GivesTheLeadInLineAndTheTimedLines) {
  for (const ParseCase& c : PARSE_CASES) {
    SCOPED_TRACE(c.name);
    const LrcTimeline timeline = parse_lrc(file_bytes(c.file, GetParam()));
    EXPECT_EQ(lines_of(timeline), c.lines);
  }
}

TEST_P(ParseLrc, ReadsTheHeaderValues) {
  LrcHeader header;
  const std::string file = "[ti:让我们荡起双桨]\r\n[ar:刘惠芳]\r\n[al:祖国]\r\n[by:某人]\r\n[00:01.00]一\r\n";
  parse_lrc(file_bytes(file, GetParam()), &header);
  EXPECT_EQ(header.ti, "让我们荡起双桨");
  EXPECT_EQ(header.ar, "刘惠芳");
  EXPECT_EQ(header.al, "祖国");
  EXPECT_EQ(header.by, "某人");
}

INSTANTIATE_TEST_SUITE_P(Encodings, ParseLrc,
                         testing::Values(FileEncoding::UTF8, FileEncoding::UTF8_WITH_BOM, FileEncoding::GBK),
                         [](const testing::TestParamInfo<FileEncoding>& info) -> std::string {
                           switch (info.param) {
                             case FileEncoding::UTF8: return "Utf8";
                             case FileEncoding::UTF8_WITH_BOM: return "Utf8WithBom";
                             case FileEncoding::GBK: return "Gbk";
                           }
                           return "Unknown";
                         });

TEST(ParseLrc, GbkBytesAreReadAsGbk) {
  // "[00:01.00]你好" with 你好 written as the GBK bytes C4 E3 BA C3.
  EXPECT_EQ(lines_of(parse_lrc("[00:01.00]\xC4\xE3\xBA\xC3\r\n")), (Lines{{0, ""}, {1000, "你好"}}));
}

TEST(ParseLrc, DurationsRunToTheNextLineAndTheLastIsOpen) {
  const LrcTimeline timeline = parse_lrc("[00:05.00]a\n[00:08.00]b\n[00:08.00]c\n");
  EXPECT_EQ(timeline.line_durations, (std::vector<std::int64_t>{5000, 3000, 0, -1}));
  EXPECT_EQ(parse_lrc("").line_durations, std::vector<std::int64_t>{0});
  EXPECT_EQ(parse_lrc("[99999999999999999999:00.00]x\n[-99999999999999999999:00.00]y").line_durations,
            (std::vector<std::int64_t>{MAX_LINE_TIME_MS, MAX_LINE_TIME_MS, -1}));
}

TEST(ParseLrc, LineEndsOfEveryKindGiveTheSameTimeline) {
  const std::string lines[] = {"[ti:歌]", "[00:01.00]一", "[00:02.00]二", "[00:03.00]三"};
  std::vector<Lines> results;
  for (const char* end : {"\r\n", "\n", "\r"}) {
    std::string file;
    for (const std::string& line : lines) file += line + end;
    results.push_back(lines_of(parse_lrc(file)));
  }
  EXPECT_EQ(results[0], (Lines{{0, ""}, {1000, "一"}, {2000, "二"}, {3000, "三"}}));
  EXPECT_EQ(results[1], results[0]);
  EXPECT_EQ(results[2], results[0]);
}

TEST(ParseLrc, AHundredThousandLines) {
  std::string file = "[ti:很长]\r\n";
  for (int i = 0; i < 100000; ++i) {
    char tag[32];
    std::snprintf(tag, sizeof tag, "[%02d:%02d.%02d]", i / 6000, i / 100 % 60, i % 100);
    file += tag + ("第" + std::to_string(i) + "行\r\n");
    if (i % 10 == 0) file += "[间奏]\r\n没有时间的一行\r\n";
  }
  const LrcTimeline timeline = parse_lrc(text::from_utf8(file, text::Encoding::GB18030));
  ASSERT_EQ(timeline.size(), 100001);
  EXPECT_TRUE(std::is_sorted(timeline.line_times.begin(), timeline.line_times.end()));
  EXPECT_EQ(timeline.lines.back().segment_texts.front(), "第99999行");
  EXPECT_EQ(timeline.lines[1].segment_texts.front(), "第0行【间奏】");
  EXPECT_EQ(timeline.lines[2].segment_texts.front(), "第1行");
}

struct TagCase {
  const char* tag;
  std::optional<std::int64_t> ms;
};

TEST(ParseTimeTag, ReadsMinutesSecondsAndTheFractionByItsDigits) {
  const TagCase cases[] = {
      {"00:01.34", 1340},     {"00:01.340", 1340},  {"00:01.5", 1500},       {"00:01.3456", 1345},
      {"02:03.04", 123040},   {"00:.5", 500},       {" 01:02.03", 62030},    {"-01:00.00", -60000},
      {"-00:02.50", -2500}, {"00:01.", std::nullopt}, {"00:01", std::nullopt}, {"01:00:01.00", std::nullopt},
      {"offset:500", std::nullopt}, {"00:01.2.3", std::nullopt}, {"", std::nullopt},
      {"ab:cd.ef", 0},        {"99999999999999999999999999:00.00", MAX_LINE_TIME_MS},
      {"-99999999999999999999999999:00.00", -MAX_LINE_TIME_MS},
  };
  for (const TagCase& c : cases) EXPECT_EQ(parse_time_tag(c.tag), c.ms) << c.tag;
}

TEST(TextBetween, TakesTheTextBetweenTheMarkers) {
  EXPECT_EQ(text_between("[ti:歌名]x", "ti:", "]"), "歌名");
  EXPECT_EQ(text_between("[ti:]", "ti:", "]"), "");
  EXPECT_EQ(text_between("abc", "x", "c"), "");
  EXPECT_EQ(text_between("a]b[c", "[", "]"), "");
  EXPECT_EQ(text_between("[a][b]", "[", "]"), "a");
}

struct CursorCase {
  std::int64_t position;
  LyricsCursor cursor;
};

void expect_cursors(const LrcTimeline& timeline, const std::vector<CursorCase>& cases) {
  for (const CursorCase& c : cases) {
    const LyricsCursor found = find_current(c.position, timeline);
    EXPECT_EQ(found, c.cursor) << "at " << c.position << " ms: line " << found.line << ", segment " << found.segment
                               << ", permille " << found.permille;
  }
}

TEST(FindCurrent, LinesOfOneSegment) {
  expect_cursors(parse_lrc("[00:05.00]第一行\n[00:08.00]第二行\n"),
                 {
                     {-1, {0, 0, 0}},            // before the first line
                     {0, {1, 1, 0}},             // the lead-in line starts
                     {2500, {1, 1, 500}},        // inside it
                     {5000, {1, 1, 1000}},       // a boundary belongs to the earlier line
                     {5001, {2, 1, 0}},          //
                     {6500, {2, 1, 500}},        //
                     {8000, {2, 1, 1000}},       //
                     {8001, {3, 1, 1000}},       // the last line is always sung
                     {999999999999, {3, 1, 1000}},
                 });
}

TEST(FindCurrent, LinesOfSeveralSegments) {
  LrcTimeline timeline;
  timeline.line_durations = {1000};
  timeline.lines[0].segment_durations = {1000};
  timeline.line_times.push_back(1000);
  timeline.line_durations.push_back(-1);
  timeline.lines.push_back({{1000, 1500, 2500}, {500, 1000, 0}, {"让我们", "荡起", "双桨"}});
  expect_cursors(timeline, {
                               {999, {1, 1, 999}},
                               {1250, {2, 1, 500}},
                               {1500, {2, 1, 1000}},   // on the boundary of two segments
                               {1750, {2, 2, 250}},    // inside the second
                               {2500, {2, 2, 1000}},
                               {2501, {2, 3, 1000}},   // a segment of duration 0 once passed
                               {9000, {2, 3, 1000}},   // after the last line
                           });
}

TEST(FindCurrent, EmptyLyricsHaveOnlyTheLeadInLine) {
  const LrcTimeline timeline = parse_lrc("");
  ASSERT_EQ(timeline.size(), 1);
  expect_cursors(timeline, {{-5, {0, 0, 0}}, {0, {1, 1, 0}}, {1, {1, 1, 1000}}, {100000, {1, 1, 1000}}});
}

TEST(FindCurrent, ANegativeTimeLineIsCurrentBeforeTheLeadIn) {
  expect_cursors(parse_lrc("[-00:02.00]负\n[00:04.00]正\n"),
                 {{-3000, {0, 0, 0}}, {-1000, {1, 1, 500}}, {2000, {2, 1, 500}}, {4001, {3, 1, 1000}}});
}

}  // namespace
}  // namespace lyrics
