// The list view: appending rows to a 6-column list one by one (the per-row time must not
// grow with the count), and one wheel step on a list of 10,000 rows (scroll, repaint,
// compose, present), next to its floor: one cairo copy of the list's rectangle plus a
// bare pango draw of the visible rows' texts.
#include "bench_window.h"
#include "platform/win/headless.h"
#include "ui_controls/list_view.h"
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

// The list fills the window's interior, as the download manager's task list does.
constexpr int LIST_X = 10, LIST_Y = 40, LIST_WIDTH = WINDOW_WIDTH - 20, LIST_HEIGHT = WINDOW_HEIGHT - 60;
constexpr int COLUMNS = 6;
constexpr int COLUMN_WIDTH = 56;

std::string cell(int row, int column) {
  static const char* const kinds[] = {"七里香.mp3", "3.5 MB", "下载中", "42%", "120 KB/s", "00:31"};
  return std::to_string(row) + " " + kinds[column - 1];
}

// A window with a host and the list with its columns on it; the display ends with the
// scene.
struct Scene {
  Scene() : window(bench::open_window()) {
    if (!ui::g_default_font) ui::g_default_font = ui::create_default_font();
    ui::AttachOptions options;
    options.caption_flags = 0;
    options.background_colour = 0x00806040;
    host.attach(window, options);
    list.create(window, LIST_X, LIST_Y, LIST_WIDTH, LIST_HEIGHT);
    for (int c = 1; c <= COLUMNS; ++c) list.insert_column({}, "列" + std::to_string(c), COLUMN_WIDTH);
    win::pump_messages();
  }
  ~Scene() {
    list.destroy();
    win::shutdown();
  }
  // Appends a row and fills its cells as the application does (each cell repaints the
  // row when it is shown).
  void append(int row) {
    list.insert_row({}, cell(row, 1));
    for (int c = 2; c <= COLUMNS; ++c) list.set_cell_text(row, c, cell(row, c));
  }
  win::Hwnd window;
  ui::HostWindow host;
  ui::ListView list;
};

void BM_ListViewAppend(benchmark::State& state) {
  const int rows = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>();
    state.ResumeTiming();
    for (int i = 1; i <= rows; ++i) scene->append(i);
    win::pump_messages();  // the posted scroll-bar update
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["per_row"] =
      benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ListViewAppend)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// One wheel notch on 10,000 rows, alternately down and up: the list scrolls, renders
// its visible rows, composes its bitmap and the window composes and presents it.
void BM_ListViewWheelStep(benchmark::State& state) {
  Scene scene;
  for (int i = 1; i <= 10000; ++i) scene.append(i);
  win::pump_messages();
  scene.host.set_focus(&scene.list, true);
  const win::Point pointer = win::client_to_screen(scene.window, {LIST_X + 100, LIST_Y + 100});
  const win::Lparam at = win::make_lparam(pointer.x, pointer.y);
  // Start a few notches down so both directions scroll.
  ui::send_control_message(&scene.list, win::WM_MOUSEWHEEL, win::Wparam(std::uint32_t(-120) << 16), at);
  int notch = -120;
  for (auto _ : state) {
    ui::send_control_message(&scene.list, win::WM_MOUSEWHEEL, win::Wparam(std::uint32_t(notch) << 16), at);
    notch = -notch;
  }
  state.counters["visible_rows"] = scene.list.last_visible() - scene.list.first_visible() + 1;
}
BENCHMARK(BM_ListViewWheelStep);

// The floor of a wheel step: the list's rectangle copied once with cairo, and the cell
// texts of the rows it shows drawn with pango in the list's font, layouts made once.
void BM_ListViewWheelFloor(benchmark::State& state) {
  if (!ui::g_default_font) ui::g_default_font = ui::create_default_font();
  cairo_surface_t* from = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, LIST_WIDTH, LIST_HEIGHT);
  cairo_surface_t* to = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WINDOW_WIDTH, WINDOW_HEIGHT);
  cairo_t* cr = cairo_create(from);
  // The rows the list shows: its height over the row height of its font.
  PangoLayout* probe = pango_cairo_create_layout(cr);
  pango_layout_set_font_description(probe, ui::g_default_font->description());
  pango_layout_set_text(probe, "中", -1);
  int text_width = 0, text_height = 0;
  pango_layout_get_pixel_size(probe, &text_width, &text_height);
  g_object_unref(probe);
  const int row_height = text_height + 6;
  const int visible = LIST_HEIGHT / row_height + 1;
  std::vector<PangoLayout*> layouts;
  for (int i = 0; i < visible; ++i)
    for (int c = 1; c <= COLUMNS; ++c) {
      PangoLayout* layout = pango_cairo_create_layout(cr);
      pango_layout_set_font_description(layout, ui::g_default_font->description());
      pango_layout_set_text(layout, cell(i + 1, c).c_str(), -1);
      layouts.push_back(layout);
    }
  for (auto _ : state) {
    for (int i = 0; i < visible; ++i)
      for (int c = 0; c < COLUMNS; ++c) {
        cairo_move_to(cr, 3 + c * COLUMN_WIDTH, i * row_height + 3);
        pango_cairo_show_layout(cr, layouts[std::size_t(i * COLUMNS + c)]);
      }
    cairo_t* copy = cairo_create(to);
    cairo_set_source_surface(copy, from, LIST_X, LIST_Y);
    cairo_rectangle(copy, LIST_X, LIST_Y, LIST_WIDTH, LIST_HEIGHT);
    cairo_fill(copy);
    cairo_destroy(copy);
    benchmark::ClobberMemory();
  }
  state.counters["visible_rows"] = visible;
  for (PangoLayout* layout : layouts) g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(from);
  cairo_surface_destroy(to);
}
BENCHMARK(BM_ListViewWheelFloor);

}  // namespace
