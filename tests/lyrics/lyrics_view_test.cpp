// The lyrics panel: its LRC reading (GBK and UTF-8, tags, fractions, offsets, broken
// and huge tags), the current line following a position with the lead and the
// offset, the last line's progress, the drag with its seek and its end, and the
// current line's glow read back from the window's pixels.
#include "lyrics/lyrics_view.h"

#include "platform/text/encoding.h"
#include "platform/win/headless.h"
#include "support/pictures.h"
#include "ui_core/environment.h"
#include "ui_core/text_toolkit.h"
#include "ui_core/ui_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lyrics {

inline void PrintTo(const LyricsLine& line, std::ostream* os) { *os << "{" << line.time << ", \"" << line.text << "\"}"; }

namespace {

using Lines = std::vector<LyricsLine>;
using namespace std::string_literals;

std::string gbk(std::string_view utf8) { return text::from_utf8(utf8, text::Encoding::GB18030); }
constexpr std::string_view BOM = "\xEF\xBB\xBF";

// ---------------------------------------------------------------------------------
// Reading LRC files

struct ParseCase {
  const char* name;
  std::string bytes;
  Lines lines;
  std::int32_t offset = 0;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class PanelParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PanelParse, ReadsTheLinesAndTheOffset) {
  const PanelLyrics got = parse_panel_lyrics(GetParam().bytes);
  EXPECT_EQ(got.lines, GetParam().lines);
  EXPECT_EQ(got.offset, GetParam().offset);
}

const std::string HEADER = "[ti:后来]\r\n[ar:刘若英]\r\n[al:我等你]\r\n[by:]\r\n";
const std::string SONG = HEADER +
                         "[00:01.00]后来\r\n"
                         "[00:03.50]我总算学会了如何去爱\r\n"
                         "\r\n"
                         "无时间的一行\r\n"
                         "[00:07.25][00:30.5]可惜你早已远去\r\n";
const Lines SONG_LINES = {{1000, "后来"},
                          {3500, "我总算学会了如何去爱"},
                          {7250, "可惜你早已远去"},
                          {30500, "可惜你早已远去"}};

INSTANTIATE_TEST_SUITE_P(
    Table, PanelParse,
    ::testing::Values(
        ParseCase{"Utf8", SONG, SONG_LINES},
        ParseCase{"Utf8WithByteOrderMark", std::string(BOM) + SONG, SONG_LINES},
        ParseCase{"Gbk", gbk(SONG), SONG_LINES},
        ParseCase{"SeveralTagsOnOneLine", "[00:10.00][00:20.00]x\n", {{10000, "x"}, {20000, "x"}}},
        ParseCase{"OffsetPositive", "[offset:500]\n[00:01.00]a\n", {{1000, "a"}}, 500},
        ParseCase{"OffsetNegativeAnyCase", "[OffSet:-300]\n[00:01.00]a\n", {{1000, "a"}}, -300},
        ParseCase{"LastOffsetCounts", "[offset:100]\n[00:01.00]a\n[offset:+200]\n", {{1000, "a"}}, 200},
        ParseCase{"OffsetWithoutDigits", "[offset:x]\n[00:01.00]a", {{1000, "a"}}, 0},
        // The first line holds only header tags; the first lyric line right after it stays.
        ParseCase{"HeaderOnlyFirstLine", "[offset:0]\n[00:01.00]a\n[00:02.00]b", {{1000, "a"}, {2000, "b"}}},
        ParseCase{"BlankAndUntimedLines", "\n\n歌词\n[00:02.00]\n  \n[00:03.00] 句 \n",
                  {{2000, ""}, {3000, " 句 "}}},
        ParseCase{"FractionOfOneDigit", "[00:01.5]a", {{1500, "a"}}},
        ParseCase{"FractionOfTwoDigits", "[00:01.34]a", {{1340, "a"}}},
        ParseCase{"FractionOfThreeDigits", "[00:01.340]a", {{1340, "a"}}},
        ParseCase{"FractionBeyondThreeDigitsDropped", "[00:01.3456]a", {{1345, "a"}}},
        ParseCase{"FractionExact", "[00:12.70]a\n[00:12.7]b", {{12700, "a"}, {12700, "b"}}},
        ParseCase{"NoFraction", "[02:12]a", {{132000, "a"}}},
        ParseCase{"OutOfOrderSortedEqualTimesInFileOrder", "[00:05.00]c\n[00:01.00]a\n[00:05.00]d\n[00:02.00]b",
                  {{1000, "a"}, {2000, "b"}, {5000, "c"}, {5000, "d"}}},
        // A "[" with no ":" or no "]" after it ends the scan of its line and adds nothing.
        ParseCase{"IncompleteTagAlone", "[00:01.00]a\n[00:02\n[\n[xx\n[00:03.00]c",
                  {{1000, "a"}, {3000, "c"}}},
        ParseCase{"IncompleteTagAfterATimeTag", "[00:01.00][00:02.0x", {{1000, "[00:02.0x"}}},
        ParseCase{"BracketInTheText", "[00:01.00]后来 [现场版]", {{1000, "后来 [现场版]"}}},
        ParseCase{"HugeTimeCut", "[99999999999999:99.999]x\n[00:01.00]a",
                  {{1000, "a"}, {MAX_LYRICS_TIME_MS, "x"}}},
        ParseCase{"StopsAtAZeroByte", "[00:01.00]a\n[00:02.00]b\0[00:03.00]c"s,
                  {{1000, "a"}, {2000, "b"}}},
        ParseCase{"NoTimeTags", "just text\n[ar:someone]", {}},
        ParseCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PanelParseSize, HundredThousandLines) {
  std::string bytes;
  for (int i = 0; i < 100000; ++i) {
    const int ms = i * 10;
    bytes += "[" + two_digit_text(ms / 60000) + ":" + two_digit_text(ms / 1000 % 60) + "." +
             std::to_string(1000 + ms % 1000).substr(1) + "]第" + std::to_string(i) + "句\n";
  }
  const PanelLyrics got = parse_panel_lyrics(bytes);
  ASSERT_EQ(got.lines.size(), 100000u);
  EXPECT_EQ(got.lines[54321], (LyricsLine{543210, "第54321句"}));
  EXPECT_EQ(got.lines.back(), (LyricsLine{999990, "第99999句"}));
  EXPECT_EQ(find_line(got.lines, 0, 543215), 54322);
}

TEST(PanelText, TwoDigitText) {
  EXPECT_EQ(two_digit_text(0), "00");
  EXPECT_EQ(two_digit_text(7), "07");
  EXPECT_EQ(two_digit_text(42), "42");
  EXPECT_EQ(two_digit_text(123), "123");
}

// ---------------------------------------------------------------------------------
// The line for a time

struct FindCase {
  std::int32_t offset;
  std::int64_t target;
  int line;
};

TEST(PanelFindLine, BeforeInsideOnABoundaryAndAfter) {
  const Lines lines = {{1000, "a"}, {3000, "b"}, {3000, "b2"}, {6000, "c"}};
  const FindCase cases[] = {
      {0, 999, 0},  {0, 1000, 1},  {0, 2000, 1},  {0, 3000, 1},  // a start still belongs to the line before
      {0, 3001, 3}, {0, 5999, 3},  {0, 6000, 3},  {0, 6001, 4},  {0, 1 << 30, 4},
      {500, 1499, 0}, {500, 1500, 1}, {500, 6501, 4},            // a positive offset delays every line
      {-500, 500, 1}, {-500, 499, 0},                            // a negative one brings it forward
  };
  for (const FindCase& c : cases)
    EXPECT_EQ(find_line(lines, c.offset, c.target), c.line) << "offset " << c.offset << ", target " << c.target;
  EXPECT_EQ(find_line({}, 0, 5000), 0);
  EXPECT_EQ(find_line({{1000, "only"}}, 0, 1000), 1);
  EXPECT_EQ(find_line({{MAX_LYRICS_TIME_MS, "far"}}, -MAX_LYRICS_TIME_MS - 1, 0), 1);
}

// ---------------------------------------------------------------------------------
// The panel on a window

class LyricsViewTest : public zuvo_test::UiFixture {
 protected:
  static constexpr int X = 10, Y = 10, W = 180, H = 130;  // half height 65, lines of 20

  void SetUp() override {
    UiFixture::SetUp();
    if (!ui::g_default_font) ui::g_default_font = ui::create_default_font();
  }

  void create(LyricsViewOptions options = {}) {
    options.seek_callback = [this](int seconds) { seeks.push_back(seconds); };
    ASSERT_EQ(view.create(hwnd, X, Y, W, H, options), &view);
    win::pump_messages();
  }

  // A y in the window where the panel's marker stands, and its x middle.
  static constexpr int MARKER_Y = Y + H / 2 - 20;
  static constexpr int MIDDLE_X = X + W / 2;

  // Pixels that differ between the 88 x 130 panel at (10, 10) and the one at (100, 10).
  int pixels_differing_side_by_side() const {
    int differing = 0;
    for (int y = 10; y < 140; ++y)
      for (int x = 0; x < 88; ++x)
        differing += win::headless::pixel(hwnd, 10 + x, y) != win::headless::pixel(hwnd, 100 + x, y);
    return differing;
  }

  std::vector<int> seeks;
  LyricsView view;  // after the fixture's host: destroyed before it
};

TEST_F(LyricsViewTest, CurrentLineFollowsThePositionWithTheLead) {
  create();
  view.set_lyrics("[00:01.00]a\n[00:03.00]b\n");
  view.set_position(0.7);  // 950 ms: before the first line, nothing moves
  EXPECT_EQ(view.current_line(), 0);
  EXPECT_EQ(view.scroll(), 0);
  view.set_position(0.75);  // 1000 ms
  EXPECT_EQ(view.current_line(), 1);
  EXPECT_FLOAT_EQ(view.progress(), 0.0f);
  view.set_position(1.75);  // 2000 ms: half of the first line
  EXPECT_EQ(view.current_line(), 1);
  EXPECT_FLOAT_EQ(view.progress(), 0.5f);
  EXPECT_EQ(view.scroll(), 30);  // one and a half lines of 20
  view.set_position(2.76);
  EXPECT_EQ(view.current_line(), 2);
  EXPECT_EQ(view.scroll(), 40);
}

TEST_F(LyricsViewTest, OffsetDelaysTheLinesAndScrollsSmoothlyWithIt) {
  create();
  view.set_lyrics("[offset:500]\n[00:01.00]a\n[00:03.00]b\n");
  view.set_position(1.24);  // 1490 ms
  EXPECT_EQ(view.current_line(), 0);
  view.set_position(1.25);  // 1500 ms = 1000 + 500
  EXPECT_EQ(view.current_line(), 1);
  EXPECT_FLOAT_EQ(view.progress(), 0.0f);
  view.set_position(2.25);  // half way from 1500 to 3500
  EXPECT_FLOAT_EQ(view.progress(), 0.5f);
  EXPECT_EQ(view.scroll(), 30);
}

TEST_F(LyricsViewTest, ProgressOnAndAfterTheLastLineStaysBetweenZeroAndOne) {
  create();
  view.set_lyrics("[00:01.00]a\n[00:02.00]b\n[00:02.00]b2\n");
  for (const double seconds : {1.5, 1.9, 1.75, 1.76, 2.5, 100.0, 1e9, -5.0, 1.2}) {
    view.set_position(seconds);
    const float p = view.progress();
    EXPECT_FALSE(std::isnan(p)) << seconds;
    EXPECT_GE(p, 0.0f) << seconds;
    EXPECT_LE(p, 1.0f) << seconds;
    EXPECT_GE(view.scroll(), 0) << seconds;
    EXPECT_LE(view.scroll(), 3 * 20) << seconds;
  }
  view.set_position(100.0);  // after the last line: it stays current at its start
  EXPECT_EQ(view.current_line(), 3);
  EXPECT_EQ(view.progress(), 0.0f);
  EXPECT_EQ(view.scroll(), 60);
  // Equal times: the first of the pair lasts no time; past them the second is current.
  view.set_position(1.76);  // 2010 ms
  EXPECT_EQ(view.current_line(), 3);
  view.set_position(1.75);  // 2000 ms: the line before the pair, played to its end
  EXPECT_EQ(view.current_line(), 1);
  EXPECT_EQ(view.progress(), 1.0f);
  view.set_lyrics("[00:01.00]only\n");
  view.set_position(50.0);
  EXPECT_EQ(view.current_line(), 1);
  EXPECT_EQ(view.progress(), 0.0f);
  EXPECT_EQ(view.scroll(), 20);
}

TEST_F(LyricsViewTest, EveryFileStartsWithItsOwnOffsetAndPlace) {
  create();
  view.set_lyrics("[offset:2000]\n[00:01.00]a\n[00:05.00]b\n");
  view.set_position(4.0);
  ASSERT_EQ(view.current_line(), 1);
  ASSERT_GT(view.scroll(), 0);
  view.set_lyrics("[00:01.00]x\n[00:05.00]y\n");
  EXPECT_EQ(view.offset(), 0);
  EXPECT_EQ(view.current_line(), 0);
  EXPECT_EQ(view.scroll(), 0);
  view.set_position(4.0);  // without the old offset: 4250 ms is in the first line, near its end
  EXPECT_EQ(view.current_line(), 1);
  EXPECT_FLOAT_EQ(view.progress(), 3250.0f / 4000.0f);
  view.set_lyrics("");
  EXPECT_EQ(view.line_count(), 0);
  view.set_position(4.0);  // nothing to follow
  EXPECT_EQ(view.current_line(), 0);
}

// The play threads fill the panel and the synchronisation thread moves it; the UI
// thread paints meanwhile.
TEST_F(LyricsViewTest, FilledAndMovedFromWorkerThreads) {
  create();
  ASSERT_TRUE(zuvo_test::run_worker_while_pumping([&] {
    view.set_lyrics("[00:01.00]a\n[00:03.00]b\n[00:05.00]c\n");
    for (int step = 0; step < 30; ++step) view.set_position(step * 0.2);
  }));
  EXPECT_EQ(view.current_line(), 3);  // 5.8 s + 250 ms
  EXPECT_EQ(view.scroll(), 60);
}

TEST_F(LyricsViewTest, GbkAndUtf8FilesShowTheSame) {
  create();
  const std::string song = "[00:01.00]后来\n[00:03.00]我总算学会了如何去爱\n";
  view.set_lyrics(gbk(song));
  const Lines from_gbk = view.lines();
  view.set_lyrics(std::string(BOM) + song);
  EXPECT_EQ(view.lines(), from_gbk);
  EXPECT_EQ(from_gbk[1].text, "我总算学会了如何去爱");
}

// The seek lands where the line under the marker is current: the first whole second at
// which it shows (a position that is exactly a line's start still shows the line before
// it, and the lines run the lead ahead of the sound), or the picked time's own second
// when the line already shows there.
TEST_F(LyricsViewTest, ADragEndingOverALineSeeksWhereThatLineIsCurrent) {
  create();
  view.set_lyrics("[00:01.00]a\n[00:03.00]b\n[00:05.00]c\n[00:10.00]d\n[00:12.00]e\n");
  view.set_position(0.75);  // line 1 current, at its start, under the marker
  ASSERT_EQ(view.scroll(), 20);
  // After each seek the player's position is handed back, as the synchronisation does:
  // the line chosen is the current one.
  const auto current_after_seek = [&] {
    view.set_position(seeks.back());
    return view.current_line();
  };

  win::headless::move_mouse(hwnd, MIDDLE_X, 100);
  EXPECT_EQ(view.mouse_state(), MOUSE_OVER);
  win::headless::press(hwnd, MIDDLE_X, 100);
  EXPECT_EQ(view.mouse_state(), MOUSE_DRAGGING);
  view.set_position(5.0);  // the player's updates wait while the user drags
  EXPECT_EQ(view.scroll(), 20);
  win::headless::move_mouse(hwnd, MIDDLE_X, 80);
  win::headless::move_mouse(hwnd, MIDDLE_X, 60);  // two lines up: line 3 under the marker
  EXPECT_EQ(view.current_line(), 3);
  EXPECT_EQ(view.picked_time(), 5000);
  win::headless::release(hwnd, MIDDLE_X, 60);
  EXPECT_EQ(view.mouse_state(), MOUSE_OVER);
  // Line 3 shows from 4750 ms of the sound on (5000 ms less the lead): at 5 s, not at 4 s,
  // where line 2 still shows.
  EXPECT_EQ(seeks, (std::vector<int>{5}));
  EXPECT_EQ(current_after_seek(), 3);

  // Half way into line 3's pixels: half way in its time, where the line already shows;
  // the file's offset moves the seek.
  view.set_lyrics("[offset:3000]\n[00:01.00]a\n[00:03.00]b\n[00:05.00]c\n[00:10.00]d\n[00:12.00]e\n");
  win::headless::press(hwnd, MIDDLE_X, 100);
  win::headless::move_mouse(hwnd, MIDDLE_X, 30);  // scroll 60 + 10 px of line 3's 20
  EXPECT_EQ(view.picked_time(), 7500);
  win::headless::release(hwnd, MIDDLE_X, 30);
  EXPECT_EQ(seeks, (std::vector<int>{5, 10}));  // 7500 + 3000 - 250 = 10250 ms
  EXPECT_EQ(current_after_seek(), 3);

  // Dragged to the end: the last line, from its start (15000 ms with the offset).
  win::headless::press(hwnd, MIDDLE_X, 120);
  win::headless::move_mouse(hwnd, MIDDLE_X, 10);
  EXPECT_EQ(view.scroll(), 100);
  EXPECT_EQ(view.picked_time(), 12000);
  win::headless::release(hwnd, MIDDLE_X, 10);
  EXPECT_EQ(seeks, (std::vector<int>{5, 10, 15}));
  EXPECT_EQ(current_after_seek(), 5);

  // Released where it began: no seek.
  win::headless::press(hwnd, MIDDLE_X, 60);
  win::headless::move_mouse(hwnd, MIDDLE_X, 90);
  EXPECT_EQ(view.picked_time(), 7500);
  win::headless::move_mouse(hwnd, MIDDLE_X, 60);
  win::headless::release(hwnd, MIDDLE_X, 60);
  EXPECT_EQ(seeks.size(), 3u);
}

TEST_F(LyricsViewTest, AButtonUpAlwaysEndsTheDrag) {
  create();
  // Without lines.
  win::headless::press(hwnd, MIDDLE_X, 60);
  EXPECT_EQ(view.mouse_state(), MOUSE_DRAGGING);
  win::headless::release(hwnd, MIDDLE_X, 60);
  EXPECT_EQ(view.mouse_state(), MOUSE_OVER);
  view.set_lyrics("[00:01.00]a\n[00:03.00]b\n");
  view.set_position(2.0);  // updates are taken again at once
  EXPECT_EQ(view.current_line(), 1);

  // Released outside the panel, and with the callback gone.
  win::headless::press(hwnd, MIDDLE_X, 100);
  win::headless::move_mouse(hwnd, MIDDLE_X, 70);
  win::headless::release(hwnd, 195, 145);
  EXPECT_NE(view.mouse_state(), MOUSE_DRAGGING);
  EXPECT_EQ(seeks.size(), 1u);
  view.set_seek_callback({});
  win::headless::press(hwnd, MIDDLE_X, 100);
  win::headless::move_mouse(hwnd, MIDDLE_X, 70);
  win::headless::release(hwnd, MIDDLE_X, 70);
  EXPECT_EQ(view.mouse_state(), MOUSE_OVER);

  // Hidden while dragging: the drag ends without a seek.
  view.set_seek_callback([this](int s) { seeks.push_back(s); });
  win::headless::press(hwnd, MIDDLE_X, 60);
  win::headless::move_mouse(hwnd, MIDDLE_X, 80);
  ASSERT_EQ(view.picked_time(), 1000);
  view.visible(false);
  EXPECT_EQ(view.mouse_state(), MOUSE_OUTSIDE);
  win::headless::release(hwnd, MIDDLE_X, 70);
  EXPECT_EQ(seeks.size(), 1u);
}

// ---------------------------------------------------------------------------------
// Pixels

// Pixels of the row band [top, top + height) of the panel that are mostly green: the glow.
int green_pixels(win::Hwnd window, int top, int height = 20) {
  int n = 0;
  for (int y = top; y < top + height; ++y)
    for (int x = 12; x < 188; ++x) {
      const std::uint32_t p = win::headless::pixel(window, x, y);
      const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
      n += g > 60 && g > r + 40 && g > b + 40;
    }
  return n;
}

// Pixels of the band brighter than the dark background: ink.
int ink_pixels(win::Hwnd window, int top) {
  int n = 0;
  for (int y = top; y < top + 20; ++y)
    for (int x = 12; x < 188; ++x) n += (win::headless::pixel(window, x, y) & 0xFF) > 0x80;
  return n;
}

// White lines on a dark panel, the current one glowing green: each told apart by colour.
LyricsViewOptions green_glow_options() {
  LyricsViewOptions options;
  options.background_colour = 0xFF101010;
  options.highlight_colour = 0xFF00E000;
  options.text_colour = 0xFFFFFFFF;
  return options;
}

TEST_F(LyricsViewTest, TheCurrentLineGlowsAndTheOthersDoNot) {
  create(green_glow_options());
  view.set_lyrics(gbk("[00:01.00]第一句歌词\n[00:03.00]第二句歌词\n[00:05.00]第三句歌词\n"));
  view.set_position(2.76);  // line 2 current, just begun: its top at the marker
  win::pump_messages();
  save_window_png(hwnd, "lyrics_view_current_line.png");
  const int current_top = MARKER_Y, next_top = MARKER_Y + 20;
  EXPECT_GT(green_pixels(hwnd, current_top), 20);
  EXPECT_GT(ink_pixels(hwnd, current_top), 20);
  EXPECT_EQ(green_pixels(hwnd, next_top), 0);
  EXPECT_GT(ink_pixels(hwnd, next_top), 20);
  EXPECT_EQ(green_pixels(hwnd, current_top - 20, 15), 0);  // clear of the halo's reach upward
  EXPECT_GT(ink_pixels(hwnd, current_top - 20), 20);  // line 1 above

  // Empty lyrics leave only the background.
  view.set_lyrics("");
  win::pump_messages();
  for (const int top : {current_top - 20, current_top, next_top}) EXPECT_EQ(ink_pixels(hwnd, top), 0);
  EXPECT_TRUE(zuvo_test::near_colour(win::headless::pixel(hwnd, MIDDLE_X, MARKER_Y), 0xFF101010, 4));
}

// The glow is blurred over a box fitted to the text, not the whole line: it looks as a
// glow over the whole line does.
TEST_F(LyricsViewTest, TheCurrentLinesGlowLooksAsOverTheWholeLine) {
  const LyricsViewOptions options = green_glow_options();
  create(options);
  view.set_lyrics("[00:01.00]第一句\n[00:03.00]第二句歌词\n[00:05.00]第三句歌词很长很长\n");
  view.set_position(2.76);  // line 2 current, its top at the marker
  win::pump_messages();

  // The same line drawn with its glow over the panel's whole width.
  std::unique_ptr<gdip::Bitmap> bitmap;
  ASSERT_EQ(gdip::create_bitmap_from_scan0(W, 20, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, bitmap), gdip::Status::Ok);
  std::unique_ptr<gdip::Graphics> g;
  gdip::get_image_graphics_context(*bitmap, g);
  gdip::graphics_clear(*g, 0xFF101010);
  const auto font = ui::create_font_with_fallback(options.font_face, options.font_size, options.font_style);
  ui::StringFormatHolder format;
  format.create(gdip::StringFormatFlags::NoWrap, {}, true);
  format.alignment(gdip::StringAlignment::Center);
  ui::RectF whole_line{0, 0, float(W), 20};
  ui::draw_text_glow(*g, whole_line, "第二句歌词", font.get(), 0xFFFFFFFF, format.handle(), ui::TEXT_EFFECT_GLOW,
                     0xFF00E000);
  g.reset();

  int glowing = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < W; ++x) {
      gdip::Argb want = 0;
      gdip::bitmap_get_pixel(*bitmap, x, y, want);
      glowing += (want >> 8 & 0xFF) > (want >> 16 & 0xFF) + 40;
      EXPECT_TRUE(zuvo_test::near_colour(win::headless::pixel(hwnd, X + x, MARKER_Y + y), want, 16))
          << "at " << x << ", " << y;
    }
  EXPECT_GT(glowing, 50);
}

// How much redder than green the reddest of the pixel and the one above it is: the
// marker's line straddles the two rows.
int redness(win::Hwnd window, int x, int y) {
  int most = 0;
  for (const int row : {y - 1, y}) {
    const std::uint32_t p = win::headless::pixel(window, x, row);
    most = std::max(most, int(p >> 16 & 0xFF) - int(p >> 8 & 0xFF));
  }
  return most;
}

TEST_F(LyricsViewTest, ADragShowsTheMarkerAndThePickedTime) {
  LyricsViewOptions options;
  options.background_colour = 0xFF101010;
  options.marker_colour = 0xFFFF0000;
  create(options);
  view.set_lyrics("[00:01.00]a\n[01:05.00]b\n[01:09.00]c\n");
  view.set_position(0.75);
  win::headless::press(hwnd, MIDDLE_X, 100);
  win::headless::move_mouse(hwnd, MIDDLE_X, 80);  // line 2 under the marker: 01:05
  win::pump_messages();
  save_window_png(hwnd, "lyrics_view_drag.png");
  EXPECT_GT(redness(hwnd, X + W - 20, MARKER_Y), 0x50);
  win::headless::release(hwnd, MIDDLE_X, 80);
  win::pump_messages();
  EXPECT_LT(redness(hwnd, X + W - 20, MARKER_Y), 0x10);
  EXPECT_EQ(seeks, (std::vector<int>{65}));  // line 2 shows from 64.75 s: at 65 s, not 64
}

// The panel draws its lines once into a picture and redraws only the lines whose glow
// changes: after any run of positions it shows what a panel drawn afresh shows.
TEST_F(LyricsViewTest, KeptLinesShowTheSameAsLinesDrawnAfresh) {
  std::string song;
  for (int i = 0; i < 40; ++i) song += "[00:" + two_digit_text(i + 1) + ".00]第" + std::to_string(i + 1) + "句歌词\n";
  LyricsViewOptions options;
  options.background_colour = 0xFF101010;
  options.highlight_colour = 0xFF00E000;
  ASSERT_EQ(view.create(hwnd, 10, 10, 88, 130, options), &view);
  LyricsView fresh;
  ASSERT_EQ(fresh.create(hwnd, 100, 10, 88, 130, options), &fresh);
  view.set_lyrics(song);
  for (const double seconds : {3.0, 3.5, 4.2, 5.1, 6.0, 9.9, 12.3, 11.1, 10.2, 30.0, 2.0, 50.0, 1.0}) {
    view.set_position(seconds);
    fresh.set_lyrics(song);
    fresh.set_position(seconds);
    win::pump_messages();
    EXPECT_EQ(pixels_differing_side_by_side(), 0) << "at " << seconds << " s";
  }
}

// A position that moves nothing paints nothing; the panel still shows what a panel
// drawn afresh shows, also right after it took a new look.
TEST_F(LyricsViewTest, RepeatedPositionsAndANewLookShowAsDrawnAfresh) {
  const std::string song = "[00:01.00]一\n[00:03.00]二\n[00:09.00]三\n[00:20.00]四\n";
  LyricsViewOptions look;
  look.background_colour = 0xFF101010;
  ASSERT_EQ(view.create(hwnd, 10, 10, 88, 130, look), &view);
  view.set_lyrics(song);
  LyricsView fresh;
  const auto same_as_fresh = [&](const LyricsViewOptions& options, double seconds) {
    EXPECT_EQ(fresh.create(hwnd, 100, 10, 88, 130, options), &fresh);
    fresh.set_lyrics(song);
    fresh.set_position(seconds);
    win::pump_messages();
    return pixels_differing_side_by_side() == 0;
  };
  for (const double seconds : {4.0, 4.0, 4.001, 2.8, 2.8, 12.0, 12.0}) {
    view.set_position(seconds);
    EXPECT_TRUE(same_as_fresh(look, seconds)) << "at " << seconds << " s";
  }
  LyricsViewOptions other = look;
  other.text_colour = 0xFFFF8000;
  other.background_colour = 0xFF002040;
  ASSERT_EQ(view.create(hwnd, 10, 10, 88, 130, other), &view);
  view.set_position(12.0);
  EXPECT_TRUE(same_as_fresh(other, 12.0)) << "the new look at the same position";
}

TEST_F(LyricsViewTest, CreatedAgainItKeepsItsLinesAndTakesTheNewLook) {
  create();
  view.set_lyrics("[00:01.00]a\n[00:03.00]b\n");
  LyricsViewOptions options;
  options.font_size = 16;
  ASSERT_EQ(view.create(hwnd, X, Y, W, 150, options), &view);
  EXPECT_EQ(view.line_count(), 2);
  EXPECT_EQ(view.line_height(), 24);
  EXPECT_EQ(view.half_height(), 75);
  EXPECT_EQ(view.current_rect().height, H);  // the control keeps its place
}

}  // namespace
}  // namespace lyrics
