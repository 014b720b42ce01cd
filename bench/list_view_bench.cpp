// The list view: appending rows to a 6-column list one by one (the per-row time must not
// grow with the count), and one wheel step on a list of 10,000 rows (scroll, repaint,
// compose, present), next to its floor: one cairo copy of the list's rectangle plus a
// bare pango draw of the visible rows' texts.
#include "list_scene.h"
#include "ui_controls/list_view.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace bench;

constexpr int COLUMNS = 6;
constexpr int COLUMN_WIDTH = 56;
constexpr int ROWS = 10000;

std::string cell(int row, int column) {
  static const char* const kinds[] = {"七里香.mp3", "3.5 MB", "下载中", "42%", "120 KB/s", "00:31"};
  return std::to_string(row) + " " + kinds[column - 1];
}

// The window with the list and its columns on it.
struct Scene : HostedWindow {
  Scene() {
    list.create(window, LIST_X, LIST_Y, LIST_WIDTH, LIST_HEIGHT);
    for (int c = 1; c <= COLUMNS; ++c) list.insert_column({}, "列" + std::to_string(c), COLUMN_WIDTH);
    win::pump_messages();
  }
  // Appends a row and fills its cells as the application does (each cell repaints the
  // row when it is shown).
  void append(int row) {
    list.insert_row({}, cell(row, 1));
    for (int c = 2; c <= COLUMNS; ++c) list.set_cell_text(row, c, cell(row, c));
  }
  ui::ListView list;
};

void BM_ListViewAppend(benchmark::State& state) {
  run_append<Scene>(
      state, [](Scene& scene, int row) { scene.append(row); },
      [](Scene&) { win::pump_messages(); });  // the posted scroll-bar update
}
BENCHMARK(BM_ListViewAppend)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// One wheel notch on 10,000 rows, alternately down and up: the list scrolls, renders
// its visible rows, composes its bitmap and the window composes and presents it.
void BM_ListViewWheelStep(benchmark::State& state) {
  Scene scene;
  for (int i = 1; i <= ROWS; ++i) scene.append(i);
  win::pump_messages();
  scene.host.set_focus(&scene.list, true);
  const win::Lparam at = pointer_over_list(scene.window);
  // Start a few notches down so both directions scroll.
  wheel_notch(scene.list, -120, at);
  int notch = -120;
  for (auto _ : state) {
    wheel_notch(scene.list, notch, at);
    notch = -notch;
  }
  state.counters["visible_rows"] = scene.list.last_visible() - scene.list.first_visible() + 1;
}
BENCHMARK(BM_ListViewWheelStep);

// The floor of a wheel step: the list's rectangle copied once with cairo, and the cell
// texts of the rows it shows drawn with pango in the list's font, layouts made once.
void BM_ListViewWheelFloor(benchmark::State& state) {
  if (!ui::g_default_font) ui::g_default_font = ui::create_default_font();
  const PangoFontDescription* font = ui::g_default_font->description();
  FloorCanvas canvas;
  // The rows the list shows: its height over the row height of its font.
  const int row_height = canvas.text_height(font, "中") + 6;
  const int visible = LIST_HEIGHT / row_height + 1;
  for (int i = 0; i < visible; ++i)
    for (int c = 1; c <= COLUMNS; ++c)
      canvas.add_text(font, cell(i + 1, c), 3 + (c - 1) * COLUMN_WIDTH, i * row_height + 3);
  for (auto _ : state) canvas.draw_and_copy();
  state.counters["visible_rows"] = visible;
}
BENCHMARK(BM_ListViewWheelFloor);

}  // namespace
