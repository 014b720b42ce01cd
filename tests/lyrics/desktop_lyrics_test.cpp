// The desktop lyrics on a plain 922 x 105 headless window, driven by a 200 ms timer on
// the manual clock as the player drives them: the frames compared pixel by pixel with
// the line pictures they are composed of.
#include "lyrics/desktop_lyrics.h"

#include "lyrics/line_image_cache.h"
#include "lyrics/lrc_timeline.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "support/loaded_image_pixels.h"
#include "support/pictures.h"
#include "support/ui_watchdog.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lyrics {
namespace {

using namespace std::chrono_literals;

constexpr int W = DESKTOP_LYRICS_WIDTH, H = DESKTOP_LYRICS_HEIGHT;
constexpr std::uint32_t HIGHLIGHT = 0xff8800, NORMAL = 0xffffff;
constexpr win::TimerId TICK = 2;
constexpr std::uint32_t SKIP = 0x01020304;  // a pixel left unchecked (no premultiplied pixel has it)

// Lyric lines at 5, 8 and 11 seconds, after a header line; of different widths, so the
// rows tell them apart.
const std::string SONG =
    "[ti:让我们荡起双桨]\r\n[00:05.00]让我们荡起双桨\r\n[00:08.00]小船儿推开波浪 row\r\n[00:11.00]海面倒映着美丽的白塔 Let us row\r\n";
const std::string OTHER_SONG = "[ar:歌手]\n[00:01.00]春眠不觉晓\n[00:02.50]处处闻啼鸟\n";

// The premultiplied pixel of a picture; 0 outside it.
std::uint32_t picture_pixel(const gdiplus::LoadedImage& image, int x, int y) {
  if (!image.handle() || x < 0 || y < 0 || x >= image.width() || y >= image.height()) return 0;
  return zuvo_test::image_premultiplied_pixel(image, x, y);
}

// A premultiplied pixel at an opacity, channel by channel.
std::uint32_t faded(std::uint32_t p, double alpha) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= static_cast<std::uint32_t>(std::lround(((p >> shift) & 0xFF) * alpha)) << shift;
  return out;
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
  return static_cast<bool>(zuvo_test::near_colour(a, b, tolerance));
}

class DesktopLyricsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::start();
    win::WindowClass window_class;
    window_class.name = "DesktopLyricsTest";
    win::register_class(window_class);
    window = win::create_window(0, "DesktopLyricsTest", "", win::WS_POPUP, 179, 20, W, H);
    win::show_window(window, win::SW_SHOW);
    ASSERT_TRUE(lyrics.attach(window, W, H));
  }
  void TearDown() override {
    save_png();
    win::shutdown();
  }

  void load(const std::string& text) {
    ASSERT_TRUE(lyrics.load(text, 30, "微软雅黑", HIGHLIGHT, NORMAL));
    lyrics.set_style(TWO_ROW_STYLE_KEY);
    wait_for_loading(lyrics);
  }
  // Serves the UI thread until the lyrics of the last load are all in, pictures too.
  static void wait_for_loading(const DesktopLyrics& l) {
    ASSERT_TRUE(win::wait_pumping([&] { return !l.loading(); }, 120s)) << "the lyrics did not come";
  }

  // Plays from 0: the timer hands the position to the lyrics every 200 ms.
  void play() {
    start = win::now();
    win::set_timer(window, TICK, 200, [this](win::Hwnd, win::Msg, win::TimerId, std::uint32_t) {
      lyrics.update(std::chrono::duration_cast<std::chrono::milliseconds>(win::now() - start).count());
    });
  }
  // Moves the clock on to the position (ms since play()).
  void play_to(int position) {
    const auto at = start + std::chrono::milliseconds(position);
    win::headless::advance(std::chrono::duration_cast<std::chrono::milliseconds>(at - win::now()));
  }

  std::uint32_t shown(int x, int y) const { return win::headless::pixel(window, x, y); }
  const LineImages& line(int k) const { return lyrics.image_cache().lines[static_cast<std::size_t>(k - 1)]; }

  // How many pixels of the window differ from what expected(x, y) says, within a tolerance.
  int mismatches(const std::function<std::uint32_t(int, int)>& expected, int tolerance = 0) const {
    int n = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) n += !near(shown(x, y), expected(x, y), tolerance);
    return n;
  }

  void save_png() const {
    const char* dir = std::getenv("ZUVO_TEST_PNG_DIR");
    if (!dir || !win::is_window(window)) return;
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    cairo_surface_write_to_png(win::presented_bitmap(window)->surface(),
                               (std::string(dir) + "/desktop_lyrics_" + name + ".png").c_str());
  }

  win::Hwnd window;
  DesktopLyrics lyrics;
  win::Clock::time_point start;
};

// The sung part of the current line comes from its highlight picture up to the
// boundary, the rest from its normal picture; the coming line fades in in the other
// row; the rows alternate as the lines advance, and the last line stands alone.
TEST_F(DesktopLyricsTest, FramesSweepTheCurrentLineAndAlternateTheRows) {
  load(SONG);
  ASSERT_EQ(lyrics.timeline().size(), 4);
  ASSERT_EQ(lyrics.image_cache().size(), 4);
  for (int k = 2; k <= 4; ++k) ASSERT_GT(line(k).width(), 100) << "line " << k << " has no picture";
  ASSERT_NE(line(2).width(), line(3).width());
  play();

  // Where a line lies in a row, and what a row shows of it.
  const auto bottom_x = [&](int k) { return W - line(k).width() - BOTTOM_ROW_MARGIN; };
  const auto bottom_y = [&](int k) { return H - line(k).normal_images[0].height(); };
  const auto sweep = [&](int k, int left, int top, double permille) {
    const double b = line(k).highlight_images[0].width() * permille / 1000.0;
    return [=, this](int x, int y, std::uint32_t& out) {
      if (x < left || y < top || x >= left + line(k).width() || y >= top + line(k).normal_images[0].height())
        return false;
      const double column = x - left + 0.5;
      if (std::fabs(column - b) < 1) {
        out = SKIP;  // the column the boundary cuts
        return true;
      }
      out = picture_pixel(column < b ? line(k).highlight_images[0] : line(k).normal_images[0], x - left, y - top);
      return true;
    };
  };
  const auto plain = [&](int k, int left, int top, double alpha) {
    return [=, this](int x, int y, std::uint32_t& out) {
      if (x < left || y < top || x >= left + line(k).width() || y >= top + line(k).normal_images[0].height())
        return false;
      out = faded(picture_pixel(line(k).normal_images[0], x - left, y - top), alpha);
      return true;
    };
  };
  using Part = std::function<bool(int, int, std::uint32_t&)>;
  // The frame is exactly the parts given (each a line in its place, the rows apart),
  // transparent elsewhere; a part's pixels on its boundary column are not checked.
  const auto frame_is = [&](std::vector<Part> parts, int tolerance) {
    int n = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        std::uint32_t expected = 0;
        bool checked = true;
        for (const Part& part : parts)
          if (part(x, y, expected)) break;
        if (expected == SKIP) checked = false;
        n += checked && !near(shown(x, y), expected, tolerance);
      }
    return n;
  };

  // Before the first lyric line: the lead-in (line 1, odd) is sung in the bottom row,
  // which shows nothing, and line 2 waits in the top row, faded in by now.
  play_to(2400);
  EXPECT_EQ(lyrics.cursor().line, 1);
  EXPECT_EQ(lyrics.fade(), 100);
  EXPECT_EQ(frame_is({plain(2, 0, 0, 1.0)}, 0), 0);

  // Line 2 (even) sung in the top row, a little past its middle; line 3 fading in in
  // the bottom row, right-aligned 20 pixels from the edge: 8 ticks since the change.
  play_to(6600);
  EXPECT_EQ(lyrics.cursor().line, 2);
  EXPECT_EQ(lyrics.cursor().permille, 533);
  EXPECT_EQ(lyrics.fade(), 80);
  EXPECT_EQ(frame_is({sweep(2, 0, 0, 533), plain(3, bottom_x(3), bottom_y(3), 0.8)}, 1), 0);

  // Line 3 (odd) in the bottom row, line 4 waiting in the top row.
  play_to(8600);
  EXPECT_EQ(lyrics.cursor().line, 3);
  EXPECT_EQ(lyrics.cursor().permille, 200);
  EXPECT_EQ(frame_is({sweep(3, bottom_x(3), bottom_y(3), 200), plain(4, 0, 0, 0.3)}, 1), 0);

  // The last line, back in the top row, wholly sung; nothing else.
  play_to(11200);
  EXPECT_EQ(lyrics.cursor().line, 4);
  EXPECT_EQ(lyrics.cursor().permille, 1000);
  EXPECT_EQ(frame_is({sweep(4, 0, 0, 1000)}, 0), 0);
}

// A segment cut at permille 500 shows its first half highlighted and its second half
// normal, without gap or overlap; permille 0 is all normal, 1000 all highlight.
TEST_F(DesktopLyricsTest, TheSweepMeetsAtTheBoundary) {
  load(SONG);
  const gdiplus::LoadedImage& hi = line(2).highlight_images[0];
  const gdiplus::LoadedImage& normal = line(2).normal_images[0];
  ASSERT_EQ(hi.width(), normal.width());
  ASSERT_EQ(hi.height(), normal.height());
  const int width = hi.width(), y = hi.height() / 2;
  struct Case {
    std::int64_t position;
    int permille;
  };
  for (const Case c : {Case{5000 + 1, 0}, Case{6500, 500}, Case{8000, 1000}}) {
    lyrics.update(c.position);
    ASSERT_EQ(lyrics.cursor().line, 2);
    ASSERT_EQ(lyrics.cursor().permille, c.permille);
    const int b = width * c.permille / 1000;
    int wrong = 0;
    for (int x = 0; x < width; ++x)
      for (int row : {y - 6, y, y + 6})
        wrong += shown(x, row) != picture_pixel(x < b ? hi : normal, x, row);
    EXPECT_EQ(wrong, 0) << "permille " << c.permille;
  }
}

TEST_F(DesktopLyricsTest, TheComingLineFadesInOverTenTicks) {
  load(SONG);
  play();
  play_to(5000);
  std::vector<int> fades;
  for (int i = 0; i < 12; ++i) {
    play_to(5200 + 200 * i);
    fades.push_back(lyrics.fade());
  }
  EXPECT_EQ(fades, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100, 100}));
}

// One line, centred at the top, in the one-line style (any key but the two-row key).
TEST_F(DesktopLyricsTest, TheOneLineStyleCentresTheCurrentLine) {
  struct Case {
    const char* key;
    int style;
  };
  for (const Case c : {Case{"Kavrin%Jox", DESKTOP_STYLE_TWO_ROWS}, Case{"", DESKTOP_STYLE_ONE_LINE},
                       Case{"kavrin%jox", DESKTOP_STYLE_ONE_LINE}, Case{"Kavrin%Jox ", DESKTOP_STYLE_ONE_LINE}}) {
    lyrics.set_style(c.key);
    EXPECT_EQ(lyrics.style(), c.style) << c.key;
  }
  ASSERT_TRUE(lyrics.load(SONG, 30, "微软雅黑", HIGHLIGHT, NORMAL));
  wait_for_loading(lyrics);
  lyrics.update(9000);  // line 3, a third sung
  const int left = (W - line(3).width()) / 2;
  const gdiplus::LoadedImage& hi = line(3).highlight_images[0];
  const gdiplus::LoadedImage& normal = line(3).normal_images[0];
  const int b = hi.width() * 333 / 1000;
  EXPECT_EQ(mismatches([&](int x, int y) {
              if (x - left == b) return shown(x, y);  // the boundary column
              return picture_pixel(x - left < b ? hi : normal, x - left, y);
            }),
            0);
}

// New lyrics replace every picture: the frames and the cache are those of the new
// lyrics alone, as when they are loaded into fresh desktop lyrics; empty lyrics give
// empty frames.
TEST_F(DesktopLyricsTest, LoadingReplacesEveryPicture) {
  load(SONG);
  lyrics.update(6000);
  load(OTHER_SONG);

  DesktopLyrics fresh;
  ASSERT_TRUE(fresh.load(OTHER_SONG, 30, "微软雅黑", HIGHLIGHT, NORMAL));
  wait_for_loading(fresh);
  ASSERT_EQ(lyrics.image_cache().size(), 3);
  ASSERT_EQ(fresh.image_cache().size(), 3);
  for (int k = 1; k <= 3; ++k) {
    const LineImages& a = line(k);
    const LineImages& b = fresh.image_cache().lines[static_cast<std::size_t>(k - 1)];
    ASSERT_EQ(a.segment_count(), 1);
    for (const auto* pictures : {&a.highlight_images, &a.normal_images}) ASSERT_EQ(pictures->size(), 1u);
    EXPECT_EQ(a.normal_images[0].width(), b.normal_images[0].width()) << "line " << k;
    EXPECT_EQ(a.highlight_images[0].height(), b.highlight_images[0].height()) << "line " << k;
  }
  lyrics.update(2500);  // line 2 of the new lyrics, wholly sung in the top row
  EXPECT_EQ(lyrics.cursor().line, 2);
  const gdiplus::LoadedImage& sung = line(2).highlight_images[0];
  EXPECT_EQ(shown(sung.width() - 2, sung.height() / 2),
            picture_pixel(sung, sung.width() - 2, sung.height() / 2));

  ASSERT_TRUE(lyrics.load("", 30, "微软雅黑", HIGHLIGHT, NORMAL));
  wait_for_loading(lyrics);
  EXPECT_EQ(lyrics.image_cache().size(), 1);
  for (const std::int64_t position : {0, 2000, 6000}) {
    lyrics.update(position);
    EXPECT_EQ(mismatches([](int, int) { return 0u; }), 0) << position;
  }
}

// The per-tick path composes ready pictures only: no picture is made or replaced while
// playing, however many frames are drawn.
TEST_F(DesktopLyricsTest, NothingIsRenderedDuringPlayback) {
  load(SONG);
  EXPECT_EQ(lyrics.pictures_rendered(), 2 * 3);  // the three lyric lines; the lead-in has no text
  std::vector<const gdip::Image*> pictures;
  for (const LineImages& l : lyrics.image_cache().lines)
    for (const auto* images : {&l.highlight_images, &l.normal_images})
      for (const gdiplus::LoadedImage& image : *images) pictures.push_back(image.handle());
  play();
  play_to(12000);
  EXPECT_EQ(lyrics.pictures_rendered(), 2 * 3);
  std::vector<const gdip::Image*> after;
  for (const LineImages& l : lyrics.image_cache().lines)
    for (const auto* images : {&l.highlight_images, &l.normal_images})
      for (const gdiplus::LoadedImage& image : *images) after.push_back(image.handle());
  EXPECT_EQ(after, pictures);
}

// At a song start the player resets the lyrics: the last song's lines no longer follow
// the new song's position, and lyrics loaded afterwards fade in from the start.
TEST_F(DesktopLyricsTest, ResetShowsEmptyFramesUntilNewLyricsLoad) {
  load(SONG);
  play();
  play_to(6000);
  ASSERT_NE(mismatches([](int, int) { return 0u; }), 0);
  lyrics.reset();
  EXPECT_EQ(mismatches([](int, int) { return 0u; }), 0);
  play_to(9000);  // the old song's position runs on, its lines are gone
  EXPECT_EQ(lyrics.timeline().size(), 1);
  EXPECT_EQ(mismatches([](int, int) { return 0u; }), 0);
  load(OTHER_SONG);
  play_to(9200);
  EXPECT_EQ(lyrics.fade(), 10);
}

// A lyrics file of `lines` lines, one every two seconds from 5 s, each of its own text.
std::string long_lrc(int lines) {
  std::string text = "[ti:长歌]\n";
  for (int i = 0; i < lines; ++i) {
    const int ms = 5000 + i * 2000;
    char tag[24];
    std::snprintf(tag, sizeof tag, "[%02d:%02d.%02d]", ms / 60000, ms / 1000 % 60, ms % 1000 / 10);
    text += tag + std::string("第") + std::to_string(i + 1) + "行\n";
  }
  return text;
}

// A file of as many lines as get pictures loads while the window keeps answering: the
// call returns before any of the file is read or drawn, the pictures are drawn off the
// UI thread and taken in as they come while frames go on being drawn, and the UI thread
// never goes without answering for more than a small share of what drawing them all at
// once takes here.
TEST_F(DesktopLyricsTest, ALongFileLoadsWhileTheWindowKeepsAnswering) {
  const std::string lrc = long_lrc(MAX_PICTURED_SEGMENTS);
  lyrics.set_style(TWO_ROW_STYLE_KEY);
  // The same file read and drawn at once, on a thread of its own as the loader's is (the
  // UI thread's fonts and glyphs stay as cold as they were).
  std::chrono::milliseconds drawing{0};
  std::thread([&] {
    LineImageCache drawn;
    drawing = test_support::time_taken(
        [&] { build_line_images(parse_lrc(lrc), drawn, LineImageStyle{"微软雅黑", 30, {HIGHLIGHT}, {NORMAL}}); });
    EXPECT_EQ(drawn.size(), MAX_PICTURED_SEGMENTS + 1);
  }).join();

  test_support::UiWatchdog watchdog(window);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(lyrics.load(lrc, 30, "微软雅黑", HIGHLIGHT, NORMAL));
  EXPECT_TRUE(lyrics.loading());
  EXPECT_EQ(lyrics.timeline().size(), LrcTimeline().size()) << "the file was read before the call returned";
  EXPECT_EQ(lyrics.pictures_rendered(), 0) << "pictures were drawn before the call returned";
  EXPECT_EQ(lyrics.image_cache().size(), LineImageCache().size());
  std::int64_t position = 0;
  while (lyrics.loading() && std::chrono::steady_clock::now() - started < 300s) {
    win::wait_pumping([this] { return !lyrics.loading(); }, 200ms);
    lyrics.update(position += 200);
  }
  const std::chrono::milliseconds longest = watchdog.stop();
  std::printf("[ measure  ] %d-line file: longest UI-thread stall while it loaded %lld ms, its pictures drawn at once %lld ms\n",
              MAX_PICTURED_SEGMENTS, static_cast<long long>(longest.count()), static_cast<long long>(drawing.count()));
  ASSERT_FALSE(lyrics.loading());
  ASSERT_EQ(lyrics.timeline().size(), MAX_PICTURED_SEGMENTS + 1);
  EXPECT_EQ(lyrics.pictures_rendered(), 2 * MAX_PICTURED_SEGMENTS);
  ASSERT_EQ(lyrics.image_cache().size(), MAX_PICTURED_SEGMENTS + 1);
  for (int k = 2; k <= MAX_PICTURED_SEGMENTS + 1; ++k) ASSERT_GT(line(k).width(), 50) << "line " << k;
  EXPECT_LT(longest, test_support::stall_bound_for(drawing))
      << "the UI thread stopped answering while the pictures were drawn";

  // The frames show the new pictures: line 3 wholly sung in the bottom row.
  lyrics.update(9000);
  const gdiplus::LoadedImage& sung = line(3).highlight_images[0];
  const int left = W - line(3).width() - BOTTOM_ROW_MARGIN, top = H - sung.height();
  EXPECT_EQ(shown(left + sung.width() - 2, top + sung.height() / 2),
            picture_pixel(sung, sung.width() - 2, sung.height() / 2));
}

// A new load or a reset drops the pictures still being drawn for the lyrics before:
// none of them reaches the cache, which holds the new lyrics' pictures alone.
TEST_F(DesktopLyricsTest, PicturesOfLyricsReplacedMeanwhileNeverArrive) {
  const std::string lrc = long_lrc(300);
  ASSERT_TRUE(lyrics.load(lrc, 30, "微软雅黑", HIGHLIGHT, NORMAL));
  load(OTHER_SONG);
  EXPECT_EQ(lyrics.pictures_rendered(), 2 * 2);
  ASSERT_EQ(lyrics.image_cache().size(), 3);
  DesktopLyrics fresh;
  ASSERT_TRUE(fresh.load(OTHER_SONG, 30, "微软雅黑", HIGHLIGHT, NORMAL));
  wait_for_loading(fresh);
  for (int k = 2; k <= 3; ++k)
    EXPECT_EQ(line(k).width(), fresh.image_cache().lines[static_cast<std::size_t>(k - 1)].width()) << k;

  ASSERT_TRUE(lyrics.load(lrc, 30, "微软雅黑", HIGHLIGHT, NORMAL));
  lyrics.reset();
  wait_for_loading(lyrics);
  EXPECT_EQ(lyrics.pictures_rendered(), 2 * 2);
  EXPECT_EQ(lyrics.image_cache().size(), 1);
  EXPECT_EQ(lyrics.image_cache().lines[0].width(), 0);
}

// Notes the thread on which each picture it tagged lets its pixels go.
class FreedPictures {
 public:
  // Tags every picture of the cache that holds pixels.
  void tag(const LineImageCache& cache) {
    for (const LineImages& l : cache.lines)
      for (const auto* images : {&l.highlight_images, &l.normal_images})
        for (const gdiplus::LoadedImage& image : *images) {
          if (!image.handle()) continue;
          ASSERT_EQ(cairo_surface_set_user_data(image.handle()->surface(), &KEY, this, &FreedPictures::freed),
                    CAIRO_STATUS_SUCCESS);
          ++tagged_;
        }
  }
  int tagged() const { return tagged_; }
  int freed() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(threads_.size());
  }
  int freed_on(std::thread::id thread) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(threads_.begin(), threads_.end(), thread));
  }

 private:
  static void freed(void* self) {
    auto* pictures = static_cast<FreedPictures*>(self);
    std::lock_guard lock(pictures->mutex_);
    pictures->threads_.push_back(std::this_thread::get_id());
  }

  static inline cairo_user_data_key_t KEY;
  int tagged_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::thread::id> threads_;
};

// Freeing the pictures of a long file takes the time of many frames: the pictures that a
// new load or a reset replaces are freed off the UI thread, all of them, also those of
// lyrics replaced while they are drawn; the end of the desktop lyrics frees everything.
TEST_F(DesktopLyricsTest, ReplacedPicturesAreFreedOffTheUiThread) {
  const std::string lrc = long_lrc(300);
  enum class Then { Load, Reset, End };
  struct Case {
    const char* what;
    bool all_drawn;  // the pictures before all in, or some still being drawn
    Then then;
  };
  const Case cases[] = {
      {"a new load", true, Then::Load},
      {"a reset", true, Then::Reset},
      {"a new load while drawing", false, Then::Load},
      {"a reset while drawing", false, Then::Reset},
      {"the end of the desktop lyrics", true, Then::End},
      {"the end while drawing", false, Then::End},
  };
  const std::thread::id ui_thread = std::this_thread::get_id();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreedPictures pictures;
    {
      DesktopLyrics l;
      ASSERT_TRUE(l.load(lrc, 30, "微软雅黑", HIGHLIGHT, NORMAL));
      if (c.all_drawn)
        wait_for_loading(l);
      else
        ASSERT_TRUE(win::wait_pumping([&] { return l.pictures_rendered() >= 20; }, 120s));
      pictures.tag(l.image_cache());
      ASSERT_GE(pictures.tagged(), 20);
      if (c.then == Then::Load) {
        ASSERT_TRUE(l.load(OTHER_SONG, 30, "微软雅黑", HIGHLIGHT, NORMAL));
        wait_for_loading(l);
      } else if (c.then == Then::Reset) {
        l.reset();
      }
      if (c.then != Then::End) {
        EXPECT_TRUE(win::wait_pumping([&] { return pictures.freed() == pictures.tagged(); }, 120s));
        EXPECT_EQ(pictures.freed_on(ui_thread), 0) << "of " << pictures.tagged() << " pictures freed";
      }
    }
    EXPECT_EQ(pictures.freed(), pictures.tagged());
  }
}

// A frame is drawn again at an unchanged position (a paused song, a line held) only when
// what it shows changed: new pictures at the same times, other colours, another style
// each show at once, as on fresh desktop lyrics brought to that position.
TEST_F(DesktopLyricsTest, AFrameAtAnUnchangedPositionFollowsNewPicturesAndStyle) {
  const std::string same_times_other_words =
      "[00:05.00]小船儿推开波浪\r\n[00:08.00]让我们荡起双桨 row\r\n[00:11.00]海面倒映着白塔\r\n";
  struct Case {
    const char* change;
    std::string text;
    std::uint32_t highlight;
    std::string_view style;
  };
  const Case cases[] = {
      {"other words at the same times", same_times_other_words, HIGHLIGHT, TWO_ROW_STYLE_KEY},
      {"other colours", SONG, 0x00cc00, TWO_ROW_STYLE_KEY},
      {"the one-line style", SONG, HIGHLIGHT, ""},
  };
  const win::Hwnd other = win::create_window(0, "DesktopLyricsTest", "", win::WS_POPUP, 179, 200, W, H);
  win::show_window(other, win::SW_SHOW);
  // The line at 7 s, two thirds sung, its coming line at full opacity after a dozen ticks.
  const auto settle = [](DesktopLyrics& l) {
    for (int i = 0; i < 12; ++i) l.update(7000);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    load(SONG);
    settle(lyrics);
    ASSERT_EQ(lyrics.fade(), 100);
    ASSERT_TRUE(lyrics.load(c.text, 30, "微软雅黑", c.highlight, NORMAL));
    wait_for_loading(lyrics);
    lyrics.set_style(c.style);
    lyrics.update(7000);

    DesktopLyrics fresh;
    ASSERT_TRUE(fresh.attach(other, W, H));
    ASSERT_TRUE(fresh.load(c.text, 30, "微软雅黑", c.highlight, NORMAL));
    wait_for_loading(fresh);
    fresh.set_style(c.style);
    settle(fresh);
    ASSERT_EQ(fresh.cursor(), lyrics.cursor());
    EXPECT_EQ(mismatches([&](int x, int y) { return win::headless::pixel(other, x, y); }), 0);
  }
}

TEST(DesktopLyricsWithoutWindow, DoesNothingBeforeAttach) {
  win::headless::start();
  DesktopLyrics lyrics;
  EXPECT_FALSE(lyrics.attach({}, W, H));
  EXPECT_TRUE(lyrics.load(SONG, 30, "微软雅黑", HIGHLIGHT, NORMAL));
  ASSERT_TRUE(win::wait_pumping([&] { return !lyrics.loading(); }, 120s));
  lyrics.set_style(TWO_ROW_STYLE_KEY);
  lyrics.update(6000);
  EXPECT_EQ(lyrics.cursor().line, 2);
  lyrics.reset();
  win::shutdown();
}

}  // namespace
}  // namespace lyrics
