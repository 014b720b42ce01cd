// One frame of the lyrics panel mid-song (a position update: the current line found,
// the panel painted with its glowing line and composed into its window) on a 280 x 415
// panel of 24 Chinese lines, within a line and across a line change, next to its floor: a bare pango draw of the same visible
// lines, their layouts made once, on a surface of the panel's size. And the panel given
// a file of 2000 lines, next to cutting the same file into lines.
#include "bench_window.h"
#include "lyrics/lyrics_view.h"
#include "platform/gdip/gdip.h"
#include "ui_core/environment.h"
#include "ui_core/host_window.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <memory>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int PANEL_WIDTH = 280;
constexpr int PANEL_HEIGHT = 415;
constexpr int LINE_HEIGHT = 20;
constexpr int LINES = 24;

const char* const TEXTS[] = {"后来 我总算学会了如何去爱", "可惜你早已远去 消失在人海", "后来 终于在眼泪中明白",
                             "有些人 一旦错过就不再",     "栀子花 白花瓣",              "落在我蓝色百褶裙上",
                             "爱你 你轻声说",             "我低下头 闻见一阵芬芳"};

std::string song() {
  std::string lrc = "[ti:后来]\n[ar:刘若英]\n";
  for (int i = 0; i < LINES; ++i)
    lrc += "[00:" + lyrics::two_digit_text(10 + i * 2) + ".50]" + TEXTS[i % 8] + "\n";
  return lrc;
}

// The headless display with the bench window, a host on it and the panel; the display
// ends last.
struct PanelScene {
  struct Display {
    win::Hwnd window = bench::open_window();
    ~Display() { win::shutdown(); }
  } display;
  ui::HostWindow host;
  lyrics::LyricsView view;

  PanelScene() {
    if (!ui::g_default_font) ui::g_default_font = ui::create_default_font();
    ui::AttachOptions options;
    options.caption_flags = 0;
    options.background_colour = 0x4A3A1C;
    host.attach(display.window, options);
    lyrics::LyricsViewOptions look;
    look.background_colour = 0x32FF8000;
    view.create(display.window, 40, 30, PANEL_WIDTH, PANEL_HEIGHT, look);
  }
};

// state.range(0): twice the seconds between the two positions a frame alternates
// between; 1 (half a second) stays on one line, the common frame; 4 (two seconds, a
// line) crosses to the next line every frame and redraws the lines' picture.
void BM_LyricsPanelFrame(benchmark::State& state) {
  PanelScene scene;
  lyrics::LyricsView& view = scene.view;
  view.set_lyrics(song());
  win::pump_messages();
  // Two positions in the middle of the song: the list moves.
  const double a = 33.0, b = 33.0 + double(state.range(0)) / 2;
  double seconds = a;
  for (auto _ : state) {
    view.set_position(seconds);
    seconds = seconds == a ? b : a;
  }
  state.counters["line"] = view.current_line();
}
BENCHMARK(BM_LyricsPanelFrame)->Arg(1)->Arg(4);

// The floor: the lines the panel shows at that position (from 10 lines above the
// middle to the bottom), each a pango layout in the panel's font made once, drawn
// centred on a surface of the panel's size.
void BM_BarePangoDrawOfVisibleLines(benchmark::State& state) {
  win::headless::start();
  if (!ui::g_default_font) ui::g_default_font = ui::create_default_font();
  {
    std::unique_ptr<gdip::Bitmap> bitmap;
    gdip::create_bitmap_from_scan0(PANEL_WIDTH, PANEL_HEIGHT, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, bitmap);
    std::unique_ptr<gdip::Graphics> graphics;
    gdip::get_image_graphics_context(*bitmap, graphics);
    cairo_t* cr = graphics->context();
    const auto font = ui::create_font_with_fallback("微软雅黑", 12, 0);
    std::vector<PangoLayout*> layouts;
    for (int i = 0; i < PANEL_HEIGHT / LINE_HEIGHT + 1; ++i) {
      PangoLayout* layout = pango_cairo_create_layout(cr);
      pango_layout_set_font_description(layout, font->description());
      pango_layout_set_text(layout, TEXTS[i % 8], -1);
      pango_layout_set_width(layout, PANGO_SCALE * PANEL_WIDTH);
      pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
      layouts.push_back(layout);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.78);
    for (auto _ : state) {
      for (std::size_t i = 0; i < layouts.size(); ++i) {
        cairo_move_to(cr, 0, double(i) * LINE_HEIGHT);
        pango_cairo_show_layout(cr, layouts[i]);
      }
    }
    for (PangoLayout* layout : layouts) g_object_unref(layout);
  }
  win::shutdown();
}
BENCHMARK(BM_BarePangoDrawOfVisibleLines);

// A lyrics file of range(0) lines, two seconds apart.
std::string long_song(int lines) {
  std::string lrc = "[ti:后来]\n";
  for (int i = 0; i < lines; ++i) {
    const int seconds = 10 + 2 * i;
    lrc += "[" + lyrics::two_digit_text(seconds / 60) + ":" + lyrics::two_digit_text(seconds % 60) + ".50]" +
           TEXTS[i % 8] + "\n";
  }
  return lrc;
}

// The panel given a long file on the UI thread, as a window-mode load does: the file
// parsed, the lines replaced, the panel repainted and composed.
void BM_LyricsPanelSetLongLyrics(benchmark::State& state) {
  const std::string lrc = long_song(int(state.range(0)));
  PanelScene scene;
  for (auto _ : state) {
    scene.view.set_lyrics(lrc);
    scene.view.set_position(12.0);  // the first lines drawn, as the synchronisation does next
    win::pump_messages();
  }
  state.counters["lines"] = scene.view.line_count();
}
BENCHMARK(BM_LyricsPanelSetLongLyrics)->Arg(2000)->Unit(benchmark::kMillisecond);

// Its floor: the same file cut into lines, each line's text after its tag copied.
void BM_FloorSplitLongLyrics(benchmark::State& state) {
  const std::string lrc = long_song(int(state.range(0)));
  for (auto _ : state) {
    std::vector<std::string> texts;
    std::string_view rest = lrc;
    while (!rest.empty()) {
      const std::size_t end = std::min(rest.find('\n'), rest.size());
      const std::string_view line = rest.substr(0, end);
      texts.emplace_back(line.substr(std::min(line.find(']') + 1, line.size())));
      rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    benchmark::DoNotOptimize(texts.data());
  }
}
BENCHMARK(BM_FloorSplitLongLyrics)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
