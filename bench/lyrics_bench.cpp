// The desktop lyrics' two costs, each next to a floor:
// - loading a 60-line LRC file (parse plus both pictures of every line, on the loader's
//   thread), per line, against one line picture's drawing steps (measure, shadow, blur,
//   fill); and what a load of 2000 lines costs the UI thread, its longest step among
//   them;
// - one tick while a song plays (find the line, compose the pictures, present the
//   922 x 105 window), against a bare cairo paint of a 922 x 105 surface.
#include "line_picture_steps.h"
#include "lyrics/desktop_lyrics.h"
#include "lyrics/line_image_cache.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* LYRICS_FONT = "微软雅黑";
constexpr int LYRICS_SIZE = 30;
constexpr int LINES = 60;
constexpr int LINE_MS = 3500;

// A lyric line of the length songs have, different for every index.
std::string lyric_line(int i) { return "让我们荡起双桨 Let us row the boat " + std::to_string(i); }

// An LRC file of `lines` lines, LINE_MS apart from 5 s, the texts made by text(i).
template <class Text>
std::string lrc_of(int lines, Text text) {
  std::string out = "[ti:让我们荡起双桨]\n[ar:歌手]\n";
  for (int i = 0; i < lines; ++i) {
    const int ms = 5000 + i * LINE_MS;
    char tag[24];
    std::snprintf(tag, sizeof tag, "[%02d:%02d.%02d]", ms / 60000, ms / 1000 % 60, ms % 1000 / 10);
    out += tag + text(i) + "\n";
  }
  return out;
}

std::string sixty_line_lrc() { return lrc_of(LINES, lyric_line); }

// ---- Loading against one line picture -------------------------------------------------------

win::Hwnd open_lyrics_window();

// Serves the UI thread until the lyrics are in; returns the longest single pump (the
// longest step the UI thread took meanwhile) in milliseconds.
double serve_until_loaded(const lyrics::DesktopLyrics& desktop) {
  double longest = 0;
  while (desktop.loading()) {
    win::wait_message();
    const auto start = std::chrono::steady_clock::now();
    win::pump_messages();
    const std::chrono::duration<double, std::milli> step = std::chrono::steady_clock::now() - start;
    longest = std::max(longest, step.count());
  }
  return longest;
}

// From the load to the last picture taken in: the file read and both pictures of every
// line drawn on the loader's thread, handed to the UI thread. Per lyric line.
void BM_LoadSixtyLineLyrics(benchmark::State& state) {
  open_lyrics_window();
  const std::string lrc = lrc_of(LINES, lyric_line);
  {
    lyrics::DesktopLyrics desktop;
    for (auto _ : state) {
      desktop.load(lrc, LYRICS_SIZE, LYRICS_FONT, 0xff8800, 0xffffff);
      serve_until_loaded(desktop);
    }
  }
  win::shutdown();
  // Time per lyric line (both its pictures, and its share of the parse).
  state.counters["per_line"] =
      benchmark::Counter(LINES, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadSixtyLineLyrics)->UseRealTime()->Unit(benchmark::kMillisecond);

// What a load of range(0) lines costs the UI thread, timed alone: the load() call, and
// every step it takes the loader's work in. The counters: the load() call and the
// longest step, in milliseconds; the whole load (on the loader's thread) runs untimed.
void BM_LoadLongLyricsUiSteps(benchmark::State& state) {
  open_lyrics_window();
  const std::string lrc = lrc_of(int(state.range(0)), [](int i) { return "第" + std::to_string(i + 1) + "行"; });
  double load_call = 0, longest_step = 0;
  {
    lyrics::DesktopLyrics desktop;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      desktop.load(lrc, LYRICS_SIZE, LYRICS_FONT, 0xff8800, 0xffffff);
      const double call = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      load_call = std::max(load_call, call);
      longest_step = std::max({longest_step, call, serve_until_loaded(desktop)});
      state.SetIterationTime(call / 1000);
    }
  }
  win::shutdown();
  state.counters["load_call_ms"] = load_call;
  state.counters["longest_ui_step_ms"] = longest_step;
}
BENCHMARK(BM_LoadLongLyricsUiSteps)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// One picture of each line drawn alone, the font made once: the measure, the black text
// blurred, the fill.
void BM_FloorOneLinePicture(benchmark::State& state) {
  const line_picture::Text text;
  int i = 0;
  for (auto _ : state) line_picture::draw_one_picture(text, lyric_line(i++ % LINES));
}
BENCHMARK(BM_FloorOneLinePicture)->Unit(benchmark::kMillisecond);

// ---- One tick against a bare paint ----------------------------------------------------------

win::Hwnd open_lyrics_window() {
  win::headless::start();
  win::WindowClass window_class;
  window_class.name = "DesktopLyricsBench";
  win::register_class(window_class);
  return win::create_window(0, "DesktopLyricsBench", "", win::WS_POPUP | win::WS_VISIBLE, 0, 0,
                            lyrics::DESKTOP_LYRICS_WIDTH, lyrics::DESKTOP_LYRICS_HEIGHT);
}

// Ticks 200 ms apart through the whole song: lines being swept, coming lines fading in.
void BM_DesktopLyricsTick(benchmark::State& state) {
  const win::Hwnd window = open_lyrics_window();
  {
    lyrics::DesktopLyrics desktop;
    desktop.attach(window, lyrics::DESKTOP_LYRICS_WIDTH, lyrics::DESKTOP_LYRICS_HEIGHT);
    desktop.load(sixty_line_lrc(), LYRICS_SIZE, LYRICS_FONT, 0xff8800, 0xffffff);
    serve_until_loaded(desktop);
    desktop.set_style(lyrics::TWO_ROW_STYLE_KEY);
    const std::int64_t song_ms = 5000 + std::int64_t{LINES} * LINE_MS;
    std::int64_t position = 0;
    for (auto _ : state) {
      desktop.update(position);
      position = (position + 200) % song_ms;
      win::headless::backend().presents.clear();  // the headless display's record of presents
    }
  }
  win::shutdown();
}
BENCHMARK(BM_DesktopLyricsTick)->Unit(benchmark::kMicrosecond);

void BM_FloorBareCairoPaint922x105(benchmark::State& state) {
  const int w = lyrics::DESKTOP_LYRICS_WIDTH, h = lyrics::DESKTOP_LYRICS_HEIGHT;
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  {
    cairo_t* cr = cairo_create(source);
    cairo_set_source_rgba(cr, 0.2, 0.4, 0.8, 0.5);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  for (auto _ : state) {
    cairo_t* cr = cairo_create(target);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
  }
  cairo_surface_destroy(source);
  cairo_surface_destroy(target);
}
BENCHMARK(BM_FloorBareCairoPaint922x105)->Unit(benchmark::kMicrosecond);

}  // namespace
