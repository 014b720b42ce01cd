// The text edit: one character typed in the middle of a multi-line edit of 1,000,
// 10,000 and 100,000 lines, with the repaint, composition and presentation it causes.
// A keystroke must not cost the whole text, so the three figures should stay close.
// The floor is the plain work of a repaint, written here without the program's code: the
// edit's rectangle filled, each line the edit shows laid out and drawn with pango in the
// edit's font, and the rectangle copied to the window's picture. The edit's own repaint
// of the unchanged text is measured next to it.
#include "bench_window.h"
#include "platform/win/headless.h"
#include "ui_controls/text_edit.h"
#include "ui_core/environment.h"
#include "ui_core/host_window.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int EDIT_X = 10, EDIT_Y = 40, EDIT_WIDTH = bench::WINDOW_WIDTH - 20, EDIT_HEIGHT = 300;

std::string lines_of_text(int count) {
  std::string s;
  s.reserve(static_cast<std::size_t>(count) * 40);
  for (int i = 1; i <= count; ++i) {
    if (i > 1) s += "\r\n";
    s += "第" + std::to_string(i) + "行 周杰伦 - 七里香 lyrics";
  }
  return s;
}

// One line of `count` characters, Chinese and ASCII mixed.
std::string one_long_line(int count) {
  std::string s;
  s.reserve(static_cast<std::size_t>(count) * 3);
  for (int i = 0; i < count; ++i) s += i % 5 ? "歌" : "a";
  return s;
}

// The headless display with the window, a host and the edit, the caret in the middle
// of the middle line (or of the one long line).
struct Scene {
  explicit Scene(int lines, bool one_line = false) {
    window = bench::open_window();
    if (!ui::g_default_font) ui::g_default_font = ui::create_default_font();
    host.attach(window, {});
    ui::TextEditOptions options;
    options.multi_line = true;
    options.text = one_line ? one_long_line(lines) : lines_of_text(lines);
    edit = std::make_unique<ui::TextEdit>();
    edit->create(window, EDIT_X, EDIT_Y, EDIT_WIDTH, EDIT_HEIGHT, options);
    host.set_focus(edit.get());
    win::pump_messages();
    if (one_line)
      edit->select(1, lines / 2, 1, lines / 2);
    else
      edit->select(lines / 2, 3, lines / 2, 3);
  }
  ~Scene() {
    edit.reset();
    win::shutdown();
  }
  win::Hwnd window;
  ui::HostWindow host;
  std::unique_ptr<ui::TextEdit> edit;
};

// Types one character at the caret, timed; Backspace takes it away again untimed, so
// every keystroke meets the same text.
void type_one_character(benchmark::State& state, Scene& scene) {
  for (auto _ : state) {
    scene.edit->insert_text("字");
    state.PauseTiming();
    scene.edit->on_key_down(win::VK_BACK, 0);
    state.ResumeTiming();
  }
}

void BM_EditTypeInTheMiddle(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  type_one_character(state, scene);
  state.SetLabel(std::to_string(scene.edit->model().line_count()) + " lines");
}
BENCHMARK(BM_EditTypeInTheMiddle)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// One character typed in the middle of a single line of 1,000 to 100,000 characters:
// the line is laid out again whole, so this grows with the line, but must stay linear.
void BM_EditTypeInALongLine(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), true);
  type_one_character(state, scene);
  state.SetLabel(std::to_string(scene.edit->model().length()) + " bytes");
}
BENCHMARK(BM_EditTypeInALongLine)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The edit repainted without a change (visible lines, compose, present).
void BM_EditRepaint(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) scene.edit->paint();
}
BENCHMARK(BM_EditRepaint)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The floor: the lines the edit shows, each a pango layout made once (a repaint of
// unchanged lines needs no new layout) and drawn plainly on a picture of the edit's size,
// then the edit's rectangle copied into a picture of the window.
void BM_EditPlainDrawFloor(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  const ui::TextEditModel& model = scene.edit->model();
  const int line_height = std::max(model.line_height(), 1), scroll = scene.edit->scroll_y();
  cairo_surface_t* edit = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, EDIT_WIDTH, EDIT_HEIGHT);
  cairo_surface_t* window =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bench::WINDOW_WIDTH, bench::WINDOW_HEIGHT);
  cairo_t* cr = cairo_create(edit);
  std::vector<PangoLayout*> layouts;
  for (int i = 1 + std::max(0, -scroll) / line_height; i <= model.line_count(); ++i) {
    if ((i - 1) * line_height + scroll >= EDIT_HEIGHT) break;
    const std::string shown = model.line_text(i, {}, true);
    layouts.push_back(pango_cairo_create_layout(cr));
    pango_layout_set_font_description(layouts.back(), ui::g_default_font->description());
    pango_layout_set_text(layouts.back(), shown.data(), static_cast<int>(shown.size()));
  }
  for (auto _ : state) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (std::size_t k = 0; k < layouts.size(); ++k) {
      cairo_move_to(cr, 3, 3 + static_cast<double>(k) * line_height);
      pango_cairo_show_layout(cr, layouts[k]);
    }
    cairo_surface_flush(edit);
    cairo_t* to = cairo_create(window);
    cairo_set_operator(to, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(to, edit, EDIT_X, EDIT_Y);
    cairo_rectangle(to, EDIT_X, EDIT_Y, EDIT_WIDTH, EDIT_HEIGHT);
    cairo_fill(to);
    cairo_destroy(to);
    cairo_surface_flush(window);
  }
  state.SetLabel(std::to_string(layouts.size()) + " lines shown");
  for (PangoLayout* layout : layouts) g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(window);
  cairo_surface_destroy(edit);
}
BENCHMARK(BM_EditPlainDrawFloor)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
