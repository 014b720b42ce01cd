// The song list: appending rows one by one (the per-row time must not grow with the
// count), and one wheel step on a list of 10,000 rows (scroll, repaint, compose,
// present), next to its floor: one cairo copy of the list's rectangle plus a bare pango
// draw of the visible rows' titles.
#include "bench_window.h"
#include "platform/win/headless.h"
#include "ui_controls/song_list.h"
#include "ui_core/environment.h"
#include "ui_core/host_window.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using bench::WINDOW_HEIGHT;
using bench::WINDOW_WIDTH;

// The list fills the window's interior, as the search results page does.
constexpr int LIST_X = 10, LIST_Y = 40, LIST_WIDTH = WINDOW_WIDTH - 20, LIST_HEIGHT = WINDOW_HEIGHT - 60;
constexpr int ROW_HEIGHT = 40;

std::vector<std::uint8_t> icon_bytes() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0.2, 0.5, 0.6);
  cairo_arc(cr, 16, 16, 14, 0, 6.3);
  cairo_fill(cr);
  cairo_destroy(cr);
  std::vector<std::uint8_t> bytes;
  cairo_surface_write_to_png_stream(
      s,
      [](void* closure, const unsigned char* data, unsigned int length) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
        out->insert(out->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
  cairo_surface_destroy(s);
  return bytes;
}

ui::SongListItem song(int i, const std::vector<std::uint8_t>& icon) {
  const std::string n = std::to_string(i);
  return {"周杰伦 - 七里香 " + n, "周杰伦", icon, "http://media.example/" + n + ".mp3",
          "http://cover.example/" + n + ".jpg"};
}

// The headless display with the window, ended last.
struct Display {
  win::Hwnd window = bench::open_window();
  ~Display() { win::shutdown(); }
};

// A window with a host and the list on it; the display ends with the scene.
struct Scene {
  Scene() : window(display.window) {
    if (!ui::g_default_font) ui::g_default_font = ui::create_default_font();
    ui::AttachOptions options;
    options.caption_flags = 0;
    options.background_colour = 0x00806040;
    host.attach(window, options);
    list.create(window, LIST_X, LIST_Y, LIST_WIDTH, LIST_HEIGHT, {.row_height = ROW_HEIGHT});
  }
  Display display;
  win::Hwnd window;
  ui::HostWindow host;
  ui::SongList list;
};

// Appends the rows one at a time, each repainting the list as the search does.
void BM_SongListAppend(benchmark::State& state) {
  const int rows = int(state.range(0));
  const auto icon = icon_bytes();
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>();
    state.ResumeTiming();
    for (int i = 1; i <= rows; ++i) scene->list.insert_item({}, song(i, icon));
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["per_row"] =
      benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SongListAppend)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// One wheel notch on 10,000 rows, alternately down and up, with the pointer over the
// list: the list scrolls, repaints its visible rows and the window composes and
// presents the list's rectangle.
void BM_SongListWheelStep(benchmark::State& state) {
  Scene scene;
  const auto icon = icon_bytes();
  for (int i = 1; i <= 10000; ++i) scene.list.insert_item({}, song(i, icon), false);
  scene.list.repaint();
  scene.host.set_focus(&scene.list, true);
  const win::Point pointer = win::client_to_screen(scene.window, {LIST_X + 100, LIST_Y + 100});
  const win::Lparam at = win::make_lparam(pointer.x, pointer.y);
  int notch = -120;
  for (auto _ : state) {
    ui::send_control_message(&scene.list, win::WM_MOUSEWHEEL, win::Wparam(std::uint32_t(notch) << 16), at);
    notch = -notch;
  }
}
BENCHMARK(BM_SongListWheelStep);

// The same step always bringing new rows into view (half a list of rows drawn for the
// first time), scrolling down and starting again at the top after the last row.
void BM_SongListWheelStepNewRows(benchmark::State& state) {
  Scene scene;
  const auto icon = icon_bytes();
  for (int i = 1; i <= 10000; ++i) scene.list.insert_item({}, song(i, icon), false);
  scene.list.repaint();
  scene.host.set_focus(&scene.list, true);
  const win::Point pointer = win::client_to_screen(scene.window, {LIST_X + 100, LIST_Y + 100});
  const win::Lparam at = win::make_lparam(pointer.x, pointer.y);
  ui::ScrollBar& bar = scene.list.scroll_bar();
  for (auto _ : state) {
    if (bar.current_position() >= bar.maximum()) {
      state.PauseTiming();
      bar.position(0);
      scene.list.repaint();
      state.ResumeTiming();
    }
    ui::send_control_message(&scene.list, win::WM_MOUSEWHEEL, win::Wparam(std::uint32_t(-120) << 16), at);
  }
}
BENCHMARK(BM_SongListWheelStepNewRows);

// The floor of a wheel step: the list's rectangle copied once with cairo, and the
// titles of the rows it shows drawn with pango in the title font, layouts made once.
void BM_SongListWheelFloor(benchmark::State& state) {
  if (!ui::g_default_font) ui::g_default_font = ui::create_default_font();
  const auto font = ui::create_font_with_fallback("微软雅黑", 15, 1);
  cairo_surface_t* from = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, LIST_WIDTH, LIST_HEIGHT);
  cairo_surface_t* to = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WINDOW_WIDTH, WINDOW_HEIGHT);
  cairo_t* cr = cairo_create(from);
  const int visible = LIST_HEIGHT / ROW_HEIGHT + 1;
  std::vector<PangoLayout*> layouts;
  for (int i = 0; i < visible; ++i) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_font_description(layout, font->description());
    pango_layout_set_text(layout, song(i + 1, {}).title.c_str(), -1);
    layouts.push_back(layout);
  }
  for (auto _ : state) {
    for (int i = 0; i < visible; ++i) {
      cairo_move_to(cr, 40, i * ROW_HEIGHT + 8);
      pango_cairo_show_layout(cr, layouts[std::size_t(i)]);
    }
    cairo_t* copy = cairo_create(to);
    cairo_set_source_surface(copy, from, LIST_X, LIST_Y);
    cairo_rectangle(copy, LIST_X, LIST_Y, LIST_WIDTH, LIST_HEIGHT);
    cairo_fill(copy);
    cairo_destroy(copy);
    benchmark::ClobberMemory();
  }
  for (PangoLayout* layout : layouts) g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(from);
  cairo_surface_destroy(to);
}
BENCHMARK(BM_SongListWheelFloor);

}  // namespace
