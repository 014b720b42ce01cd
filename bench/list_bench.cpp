// The song list: appending rows one by one (the per-row time must not grow with the
// count), and one wheel step on a list of 10,000 rows (scroll, repaint, compose,
// present), next to its floor: one cairo copy of the list's rectangle plus a bare pango
// draw of the visible rows' titles.
#include "list_scene.h"
#include "ui_controls/song_list.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>
#include <vector>

namespace {

using namespace bench;

constexpr int ROW_HEIGHT = 40;
constexpr int ROWS = 10000;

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

// The window with the list on it.
struct Scene : HostedWindow {
  Scene() { list.create(window, LIST_X, LIST_Y, LIST_WIDTH, LIST_HEIGHT, {.row_height = ROW_HEIGHT}); }
  ui::SongList list;
  const std::vector<std::uint8_t> icon = icon_bytes();
};

// A scene whose list holds 10,000 rows, with the focus and the pointer over it.
struct FullScene : Scene {
  FullScene() {
    for (int i = 1; i <= ROWS; ++i) list.insert_item({}, song(i, icon), false);
    list.repaint();
    host.set_focus(&list, true);
  }
  const win::Lparam at = pointer_over_list(window);
};

// Appends the rows one at a time, each repainting the list as the search does.
void BM_SongListAppend(benchmark::State& state) {
  run_append<Scene>(
      state, [](Scene& scene, int row) { scene.list.insert_item({}, song(row, scene.icon)); }, [](Scene&) {});
}
BENCHMARK(BM_SongListAppend)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// One wheel notch on 10,000 rows, alternately down and up, with the pointer over the
// list: the list scrolls, repaints its visible rows and the window composes and
// presents the list's rectangle.
void BM_SongListWheelStep(benchmark::State& state) {
  FullScene scene;
  int notch = -120;
  for (auto _ : state) {
    wheel_notch(scene.list, notch, scene.at);
    notch = -notch;
    win::headless::backend().presents.clear();  // the headless display's record of presents
  }
}
BENCHMARK(BM_SongListWheelStep);

// The same step always bringing new rows into view (half a list of rows drawn for the
// first time), scrolling down and starting again at the top after the last row.
void BM_SongListWheelStepNewRows(benchmark::State& state) {
  FullScene scene;
  ui::ScrollBar& bar = scene.list.scroll_bar();
  for (auto _ : state) {
    if (bar.current_position() >= bar.maximum()) {
      state.PauseTiming();
      bar.position(0);
      scene.list.repaint();
      state.ResumeTiming();
    }
    wheel_notch(scene.list, -120, scene.at);
    win::headless::backend().presents.clear();  // the headless display's record of presents
  }
}
BENCHMARK(BM_SongListWheelStepNewRows);

// The floor of a wheel step: the list's rectangle copied once with cairo, and the
// titles of the rows it shows drawn with pango in the title font, layouts made once.
void BM_SongListWheelFloor(benchmark::State& state) {
  if (!ui::g_default_font) ui::g_default_font = ui::create_default_font();
  const auto font = ui::create_font_with_fallback("微软雅黑", 15, 1);
  FloorCanvas canvas;
  for (int i = 0; i < LIST_HEIGHT / ROW_HEIGHT + 1; ++i)
    canvas.add_text(font->description(), song(i + 1, {}).title, 40, i * ROW_HEIGHT + 8);
  for (auto _ : state) canvas.draw_and_copy();
}
BENCHMARK(BM_SongListWheelFloor);

// The same floor, also laying out with pango the titles of the rows a step brings into
// view: each step moves the view half a list down, as BM_SongListWheelStepNewRows does,
// and the rows that came in get layouts of their own titles, made afresh.
void BM_SongListWheelFloorNewTitles(benchmark::State& state) {
  if (!ui::g_default_font) ui::g_default_font = ui::create_default_font();
  const auto font = ui::create_font_with_fallback("微软雅黑", 15, 1);
  constexpr int SHOWN = LIST_HEIGHT / ROW_HEIGHT + 2;  // the rows one view can touch
  FloorCanvas canvas;
  for (int slot = 0; slot < SHOWN; ++slot) canvas.add_text(font->description(), "", 40, 0);
  // Lays out every row of the view at the offset.
  int offset = 0, fresh = 1;
  const auto show_all = [&] {
    const int first = offset / ROW_HEIGHT + 1;
    for (int row = first; row < first + SHOWN; ++row)
      canvas.replace_text(std::size_t(row % SHOWN), font->description(), song(row, {}).title, 40,
                          (row - 1) * ROW_HEIGHT - offset + 8);
    fresh = first + SHOWN;
  };
  show_all();
  for (auto _ : state) {
    if (offset + LIST_HEIGHT / 2 + LIST_HEIGHT > ROWS * ROW_HEIGHT) {
      state.PauseTiming();
      offset = 0;
      show_all();
      state.ResumeTiming();
    }
    offset += LIST_HEIGHT / 2;
    const int first = offset / ROW_HEIGHT + 1;
    for (int row = first; row < first + SHOWN; ++row) {
      const int y = (row - 1) * ROW_HEIGHT - offset + 8;
      if (row >= fresh)
        canvas.replace_text(std::size_t(row % SHOWN), font->description(), song(row, {}).title, 40, y);
      else
        canvas.move_text(std::size_t(row % SHOWN), 40, y);
    }
    fresh = first + SHOWN;
    canvas.draw_and_copy();
  }
}
BENCHMARK(BM_SongListWheelFloorNewTitles);

}  // namespace
