// The player's spectrum analyser, drawn from magnitudes the tests give (the FFT source is
// replaced), into small surfaces whose pixels are read back.

#include "app/audio_player.h"
#include "app/spectrum_surface.h"
#include "support/pictures.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using app::AudioPlayer;
using app::SpectrumSurface;

constexpr int W = 20;  // bins at x = 1, 4, ..., 19 with the default step: 7 bins
constexpr int H = 40;
constexpr int YELLOW = 0x00FFFF;  // 0x00BBGGRR
constexpr int RED = 0x0000FF;
constexpr int BLUE = 0xFF0000;
constexpr gdip::Argb SHOWN_YELLOW = 0xFFFFFF00;
constexpr gdip::Argb SHOWN_BLACK = 0xFF000000;

// The magnitude whose bar is exactly `pixels` high on a surface H high.
float level(int pixels) { return (static_cast<float>(pixels) + 0.5f) / (H * 10.0f); }

class SpectrumTest : public ::testing::Test {
 protected:
  SpectrumTest() {
    player.set_fft_source([this](audio::Stream, std::array<float, AudioPlayer::SPECTRUM_BINS>& out) {
      out.fill(0);
      for (std::size_t i = 0; i < frame.size() && i < out.size(); ++i) out[i] = frame[i];
      return result;
    });
  }

  // One drawing call per frame of magnitudes, first bins first.
  void draw_lines(std::vector<std::vector<float>> frames) {
    for (auto& f : frames) {
      frame = std::move(f);
      player.draw_spectrum_lines(target, 1);
    }
  }

  // Rows of column x, from the top, showing the colour.
  std::vector<int> rows_of(const SpectrumSurface& s, int x, gdip::Argb colour) const {
    std::vector<int> rows;
    for (int y = 0; y < s.height(); ++y)
      if (s.pixel(x, y) == colour) rows.push_back(y);
    return rows;
  }
  static std::vector<int> span_rows(int from, int to) {
    std::vector<int> rows;
    for (int y = from; y < to; ++y) rows.push_back(y);
    return rows;
  }

  AudioPlayer player;
  std::shared_ptr<SpectrumSurface> target = std::make_shared<SpectrumSurface>(W, H);
  std::vector<float> frame;
  int result = 128;
};

// Bar and peak heights over calls: a bar jumps up at once and falls 3 pixels a call, its
// peak rides 2 above a rising bar and falls 1 a call; a silent bin settles at 1; an
// overflowing bar is held at H - 2 with its peak at H.
TEST_F(SpectrumTest, BarsJumpUpAndFallWhilePeaksLinger) {
  struct Case {
    const char* what;
    std::vector<std::vector<float>> frames;  // bin 0's magnitude per call
    float bar, peak;
  };
  const Case cases[] = {
      {"silent", {{0}, {0}, {0}, {0}}, 1, -4},
      {"jump", {{level(20)}}, 20, 22},
      {"jump then fall", {{level(20)}, {0}, {0}}, 14, 20},
      {"fall settles at 1", {{level(5)}, {0}, {0}, {0}}, 1, 4},
      {"lower level falls too", {{level(20)}, {level(19)}}, 17, 21},
      {"rise again", {{level(20)}, {0}, {level(30)}}, 30, 32},
      {"rise within the peak's reach keeps it", {{level(20)}, {0}, {0}, {level(19)}}, 19, 20},
      {"overflow", {{1.0f}}, H - 2, H},
      {"overflow held", {{1.0f}, {1.0f}, {1.0f}}, H - 2, H},
      {"huge magnitude", {{1e30f}}, H - 2, H},
  };
  for (const Case& c : cases) {
    AudioPlayer fresh;
    std::vector<float> f;
    fresh.set_fft_source([&f](audio::Stream, std::array<float, AudioPlayer::SPECTRUM_BINS>& out) {
      out.fill(0);
      out[0] = f.at(0);
      return 128;
    });
    for (const auto& magnitudes : c.frames) {
      f = magnitudes;
      fresh.draw_spectrum_lines(target, 1);
    }
    EXPECT_FLOAT_EQ(fresh.bar_heights()[0], c.bar) << c.what;
    EXPECT_FLOAT_EQ(fresh.peak_heights()[0], c.peak) << c.what;
  }
}

// What the lines look like: bin i's line at x = 1 + 3i, bar rows in the pen colour from
// H - bar to the bottom, the peak marker two pixels wide, nothing beyond the bins used.
TEST_F(SpectrumTest, LinesShowBarsAndPeakMarkers) {
  draw_lines({{level(10), level(0), 1.0f, level(20)}});
  // bin 0: bar 10, peak 12
  EXPECT_EQ(rows_of(*target, 1, SHOWN_YELLOW), (std::vector<int>{H - 12, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39}));
  EXPECT_EQ(target->pixel(2, H - 12), SHOWN_YELLOW);
  EXPECT_EQ(rows_of(*target, 2, SHOWN_YELLOW), std::vector<int>{H - 12});
  // bin 1: silent, a bar of 1 and no peak
  EXPECT_EQ(rows_of(*target, 4, SHOWN_YELLOW), std::vector<int>{H - 1});
  // bin 2: overflow, bar H - 2 and the peak on the top row
  std::vector<int> overflow = span_rows(2, H);
  overflow.insert(overflow.begin(), 0);
  EXPECT_EQ(rows_of(*target, 7, SHOWN_YELLOW), overflow);
  EXPECT_EQ(target->pixel(8, 0), SHOWN_YELLOW);
  EXPECT_EQ(target->pixel(8, 1), SHOWN_BLACK);
  // between the bins, only the background
  EXPECT_TRUE(rows_of(*target, 3, SHOWN_YELLOW).empty());
  EXPECT_TRUE(rows_of(*target, 6, SHOWN_YELLOW).empty());
}

// The step and the surface's width decide how many bins are drawn, never more than 128.
TEST_F(SpectrumTest, BinsFollowTheStepUpToTheWidth) {
  struct Case {
    int width, step;
    std::size_t bins;
  };
  for (const Case c : {Case{20, 3, 7}, Case{20, 1, 20}, Case{1000, 1, 128}, Case{20, 0, 128}, Case{20, -5, 128}}) {
    AudioPlayer fresh;
    fresh.set_fft_source([](audio::Stream, std::array<float, AudioPlayer::SPECTRUM_BINS>& out) {
      out.fill(level(10));
      return 128;
    });
    fresh.draw_spectrum_lines(std::make_shared<SpectrumSurface>(c.width, H), 1, 0, 0, YELLOW, c.step);
    std::size_t used = 0;
    for (float bar : fresh.bar_heights()) used += bar == 10;
    EXPECT_EQ(used, c.bins) << "width " << c.width << ", step " << c.step;
  }
}

// An FFT failure shows nothing: the target keeps its pixels and the heights stay.
TEST_F(SpectrumTest, NoSpectrumShowsNothing) {
  draw_lines({{level(10)}});
  const auto before = rows_of(*target, 1, SHOWN_YELLOW);
  result = -1;
  draw_lines({{0}, {0}});
  EXPECT_EQ(rows_of(*target, 1, SHOWN_YELLOW), before);
  EXPECT_FLOAT_EQ(player.bar_heights()[0], 10);

  auto untouched = std::make_shared<SpectrumSurface>(W, H, BLUE);
  AudioPlayer fresh;
  fresh.set_fft_source([](audio::Stream, std::array<float, AudioPlayer::SPECTRUM_BINS>&) { return -1; });
  fresh.draw_spectrum_bars(untouched, 1);
  fresh.draw_spectrum_lines(untouched, 1, RED, YELLOW);
  for (int y = 0; y < H; ++y) ASSERT_EQ(untouched->pixel(1, y), 0xFF0000FFu) << y;
}

// The lines' background: a top-to-bottom gradient from colour 1 to colour 2 unless the
// first target had a background picture, which is drawn instead.
TEST_F(SpectrumTest, LinesBackgroundIsGradientOrPicture) {
  frame = {0};
  player.draw_spectrum_lines(target, 1, RED, BLUE, YELLOW);
  EXPECT_TRUE(zuvo_test::near_colour(target->pixel(11, 0), 0xFFFF0000, 16));
  EXPECT_TRUE(zuvo_test::near_colour(target->pixel(11, H - 1), 0xFF0000FF, 16));

  auto pictured = std::make_shared<SpectrumSurface>(W, H);
  ASSERT_TRUE(pictured->set_background_picture(zuvo_test::png_bytes(W, H, {0xFF00FF00})));
  AudioPlayer fresh;
  fresh.set_fft_source([](audio::Stream, std::array<float, AudioPlayer::SPECTRUM_BINS>& out) {
    out.fill(0);
    return 128;
  });
  fresh.draw_spectrum_lines(pictured, 1, RED, BLUE, YELLOW);
  EXPECT_EQ(pictured->pixel(11, 0), 0xFF00FF00u);
  EXPECT_EQ(pictured->pixel(11, H - 1), 0xFF00FF00u);
  EXPECT_EQ(pictured->pixel(1, H - 1), SHOWN_YELLOW);
}

// The copy made at the first call is kept: later calls show it on the target they name;
// restore_canvas_picture gives it the first target's current picture, and does nothing
// once that target is gone.
TEST_F(SpectrumTest, LinesKeepTheirCopyAcrossTargets) {
  frame = {level(10)};
  player.draw_spectrum_lines(target, 1);
  auto wide = std::make_shared<SpectrumSurface>(W * 2, H, BLUE);
  frame = {0};
  player.draw_spectrum_lines(wide, 1);
  std::vector<int> fallen = span_rows(H - 7, H);  // bar 10 fell to 7, its peak from 12 to 11
  fallen.insert(fallen.begin(), H - 11);
  EXPECT_EQ(rows_of(*wide, 1, SHOWN_YELLOW), fallen);
  EXPECT_EQ(wide->pixel(W + 5, 5), 0xFF0000FFu) << "beyond the copy the target keeps its pixels";

  ASSERT_TRUE(target->set_background_picture(zuvo_test::png_bytes(W, H, {0xFF808080})));
  player.draw_spectrum_lines(target, 1);
  EXPECT_EQ(target->pixel(10, 10), SHOWN_BLACK) << "the copy has no picture until restored";
  player.restore_canvas_picture();
  player.draw_spectrum_lines(target, 1);
  EXPECT_EQ(target->pixel(10, 10), 0xFF808080u);

  target.reset();
  player.restore_canvas_picture();
  player.draw_spectrum_lines(wide, 1);
  EXPECT_EQ(wide->pixel(10, 10), 0xFF808080u);
}

// Bars: bar_width wide, filled with a gradient from colour 1 (top) towards colour 2,
// the peak a one-pixel row in the pen colour; heights carry over between calls.
TEST_F(SpectrumTest, BarsAreGradientFilledAndKeepTheirHeights) {
  frame = {level(20)};
  player.draw_spectrum_bars(target, 1, YELLOW, RED, BLUE, 3, 2);
  for (int x : {1, 2}) {
    EXPECT_TRUE(zuvo_test::near_colour(target->pixel(x, H - 20), SHOWN_YELLOW, 16)) << x;
    EXPECT_EQ(target->pixel(x, H - 21), SHOWN_BLACK) << x;
    EXPECT_EQ(target->pixel(x, H - 22), 0xFF0000FFu) << "peak " << x;
    const gdip::Argb bottom = target->pixel(x, H - 1);
    EXPECT_EQ(bottom >> 16 & 0xFF, 0xFFu);
    EXPECT_LT(bottom >> 8 & 0xFF, 0xFFu) << "the bottom is nearer red";
  }
  EXPECT_EQ(target->pixel(3, H - 1), SHOWN_BLACK);

  frame = {0};
  player.draw_spectrum_bars(target, 1, YELLOW, RED, BLUE, 3, 2);
  EXPECT_FLOAT_EQ(player.bar_heights()[0], 17);
  EXPECT_EQ(target->pixel(1, H - 18), SHOWN_BLACK);
  EXPECT_NE(target->pixel(1, H - 17), SHOWN_BLACK);
  EXPECT_EQ(target->pixel(1, H - 21), 0xFF0000FFu) << "peak fell by 1";
}

// The surface itself: undecodable picture bytes are refused and the old picture kept; a
// copy onto the same surface reads the pixels from before the copy.
TEST(SpectrumSurface, RefusesGarbageAndCopiesOntoItself) {
  SpectrumSurface s(8, 4, BLUE);
  const auto green = zuvo_test::png_bytes(2, 2, {0xFF00FF00});
  ASSERT_TRUE(s.set_background_picture(green));
  EXPECT_FALSE(s.set_background_picture({1, 2, 3, 4}));
  EXPECT_EQ(std::vector<std::uint8_t>(s.background_picture().begin(), s.background_picture().end()), green);
  s.clear();
  EXPECT_EQ(s.pixel(1, 1), 0xFF00FF00u);
  EXPECT_EQ(s.pixel(2, 1), 0xFF0000FFu);

  s.copy_to(s, 1, 0, 0, 0, 4, 4);  // shifted right by one: overlapping source and destination
  EXPECT_EQ(s.pixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(s.pixel(2, 0), 0xFF00FF00u);
  EXPECT_EQ(s.pixel(3, 0), 0xFF0000FFu);
  EXPECT_EQ(s.pixel(8, 0), 0u) << "outside";

  EXPECT_TRUE(s.set_background_picture({}));
  EXPECT_TRUE(s.background_picture().empty());
  s.clear();
  EXPECT_EQ(s.pixel(0, 0), 0xFF0000FFu);
}

// A spectrum of both kinds, saved as PNGs (in ZUVO_TEST_PNG_DIR) to look at.
TEST_F(SpectrumTest, RenderedSpectrumToLookAt) {
  std::vector<float> shape(AudioPlayer::SPECTRUM_BINS);
  for (std::size_t i = 0; i < shape.size(); ++i)
    shape[i] = 0.02f * (1.0f + std::sin(static_cast<float>(i) * 0.35f)) / (1.0f + static_cast<float>(i) * 0.05f);
  auto lines = std::make_shared<SpectrumSurface>(300, 80, 0x202020);
  auto bars = std::make_shared<SpectrumSurface>(300, 80, 0x202020);
  frame = shape;
  player.draw_spectrum_lines(lines, 1, 0x402000, 0x100800, 0x40E0FF);
  AudioPlayer bar_player;
  bar_player.set_fft_source([&shape](audio::Stream, std::array<float, AudioPlayer::SPECTRUM_BINS>& out) {
    std::copy(shape.begin(), shape.end(), out.begin());
    return 128;
  });
  bar_player.draw_spectrum_bars(bars, 1);
  for (auto& m : shape) m *= 0.5f;  // the next frame falls
  bar_player.draw_spectrum_bars(bars, 1);
  EXPECT_NE(bars->pixel(1, 79), 0xFF202020u);
  EXPECT_NE(lines->pixel(1, 79), 0xFF202020u);
  if (const char* dir = std::getenv("ZUVO_TEST_PNG_DIR")) {
    cairo_surface_write_to_png(lines->bitmap().surface(), (std::string(dir) + "/spectrum_lines.png").c_str());
    cairo_surface_write_to_png(bars->bitmap().surface(), (std::string(dir) + "/spectrum_bars.png").c_str());
  }
}

}  // namespace
