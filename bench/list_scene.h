// What the list benchmarks share: the list's place on the bench window, the window with
// its host, the wheel notch sent to a list, the per-row counter of an append run, and
// the canvas of a wheel step's floor (pango layouts drawn into a surface of the list's
// size, then one cairo copy of it into the window's).
#pragma once

#include "bench_window.h"
#include "ui_core/control_base.h"
#include "ui_core/environment.h"
#include "ui_core/host_window.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// The list fills the window's interior, as the search results and the download tasks do.
constexpr int LIST_X = 10, LIST_Y = 40, LIST_WIDTH = WINDOW_WIDTH - 20, LIST_HEIGHT = WINDOW_HEIGHT - 60;

// The headless display with the bench window; it ends last.
struct Display {
  win::Hwnd window = open_window();
  ~Display() { win::shutdown(); }
};

// The bench window with a host attached and the default font made. A scene declares its
// list after it, so the list goes first, then the host, then the display.
struct HostedWindow {
  HostedWindow() : window(display.window) {
    if (!ui::g_default_font) ui::g_default_font = ui::create_default_font();
    ui::AttachOptions options;
    options.caption_flags = 0;
    options.background_colour = 0x00806040;
    host.attach(window, options);
  }
  Display display;
  win::Hwnd window;
  ui::HostWindow host;
};

// The screen point over the list, 100 pixels into it, as a mouse message carries it.
inline win::Lparam pointer_over_list(win::Hwnd window) {
  const win::Point pointer = win::client_to_screen(window, {LIST_X + 100, LIST_Y + 100});
  return win::make_lparam(pointer.x, pointer.y);
}

// One wheel notch to the list: delta -120 scrolls down, 120 up.
inline void wheel_notch(ui::ControlBase& list, int delta, win::Lparam at) {
  ui::send_control_message(&list, win::WM_MOUSEWHEEL, win::Wparam(std::uint32_t(delta) << 16), at);
}

// Runs an append benchmark: each iteration makes a new Scene (untimed), times
// append(scene, row) for rows 1 .. state.range(0) and then finish(scene), and ends the
// scene (untimed); reports the time per row.
template <class Scene, class Append, class Finish>
void run_append(benchmark::State& state, Append append, Finish finish) {
  const int rows = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>();
    state.ResumeTiming();
    for (int i = 1; i <= rows; ++i) append(*scene, i);
    finish(*scene);
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["per_row"] =
      benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The floor's canvas: texts laid out once, drawn each step into a surface of the list's
// size, which is then copied once into a surface of the window's size.
class FloorCanvas {
 public:
  FloorCanvas()
      : list_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, LIST_WIDTH, LIST_HEIGHT)),
        window_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WINDOW_WIDTH, WINDOW_HEIGHT)),
        cr_(cairo_create(list_)) {}
  ~FloorCanvas() {
    for (const Text& t : texts_) g_object_unref(t.layout);
    cairo_destroy(cr_);
    cairo_surface_destroy(list_);
    cairo_surface_destroy(window_);
  }
  FloorCanvas(const FloorCanvas&) = delete;
  FloorCanvas& operator=(const FloorCanvas&) = delete;

  // The pixel height of the text in the font.
  int text_height(const PangoFontDescription* font, const std::string& text) {
    PangoLayout* probe = layout(font, text);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(probe, &width, &height);
    g_object_unref(probe);
    return height;
  }
  // A text drawn at (x, y) of the list on every step.
  void add_text(const PangoFontDescription* font, const std::string& text, int x, int y) {
    texts_.push_back({layout(font, text), x, y});
  }
  // Replaces the index-th text with a new layout of another text at (x, y): laid out
  // afresh, as a row coming into view needs.
  void replace_text(std::size_t index, const PangoFontDescription* font, const std::string& text, int x, int y) {
    g_object_unref(texts_[index].layout);
    texts_[index] = {layout(font, text), x, y};
  }
  // Moves the index-th text to (x, y), keeping its layout.
  void move_text(std::size_t index, int x, int y) {
    texts_[index].x = x;
    texts_[index].y = y;
  }
  // One step: every text drawn, then the list's rectangle copied into the window.
  void draw_and_copy() {
    for (const Text& t : texts_) {
      cairo_move_to(cr_, t.x, t.y);
      pango_cairo_show_layout(cr_, t.layout);
    }
    cairo_t* copy = cairo_create(window_);
    cairo_set_source_surface(copy, list_, LIST_X, LIST_Y);
    cairo_rectangle(copy, LIST_X, LIST_Y, LIST_WIDTH, LIST_HEIGHT);
    cairo_fill(copy);
    cairo_destroy(copy);
    benchmark::ClobberMemory();
  }

 private:
  struct Text {
    PangoLayout* layout;
    int x, y;
  };
  PangoLayout* layout(const PangoFontDescription* font, const std::string& text) {
    PangoLayout* made = pango_cairo_create_layout(cr_);
    pango_layout_set_font_description(made, font);
    pango_layout_set_text(made, text.c_str(), -1);
    return made;
  }

  cairo_surface_t* list_;
  cairo_surface_t* window_;
  cairo_t* cr_;
  std::vector<Text> texts_;
};

}  // namespace bench
