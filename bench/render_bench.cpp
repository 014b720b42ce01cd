// A full render of a 363 x 470 framework window with a background picture (clear,
// picture, edge fading, frame, background cache, controls, present), next to a bare
// cairo paint of the same picture onto a surface of the window's size: the floor.
#include "bench_window.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "ui_core/host_window.h"
#include "ui_core/image_helpers.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using bench::WINDOW_HEIGHT;
using bench::WINDOW_WIDTH;

// A photograph-like picture: smooth colour fields with some texture.
std::shared_ptr<gdip::Image> background_picture() {
  std::unique_ptr<gdip::Bitmap> bitmap;
  gdip::create_bitmap_from_scan0(WINDOW_WIDTH, WINDOW_HEIGHT, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, bitmap);
  cairo_surface_t* s = bitmap->surface();
  cairo_surface_flush(s);
  for (int y = 0; y < WINDOW_HEIGHT; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    for (int x = 0; x < WINDOW_WIDTH; ++x) {
      const auto r = static_cast<std::uint32_t>(128 + 100 * std::sin(x * 0.03));
      const auto g = static_cast<std::uint32_t>(128 + 100 * std::cos(y * 0.02));
      const auto b = static_cast<std::uint32_t>((x ^ y) & 0xFF);
      row[x] = 0xFF000000 | r << 16 | g << 8 | b;
    }
  }
  cairo_surface_mark_dirty(s);
  return std::shared_ptr<gdip::Image>(std::move(bitmap));
}

// Fills itself with one colour.
class Swatch : public ui::ControlBase {
 public:
  ~Swatch() override { destroy(); }
  win::Lresult handle_message(win::Msg message, win::Wparam, win::Lparam) override {
    if (message == win::WM_PAINT && graphics()) gdip::graphics_clear(*graphics(), 0xC0306090);
    return -1;
  }
};

void BM_FullRender(benchmark::State& state) {
  const win::Hwnd window = bench::open_window();
  {
    ui::HostWindow host;
    ui::AttachOptions options;
    options.caption_flags = 0;
    options.background_image = background_picture();
    host.attach(window, options);
    const auto controls = bench::control_grid<Swatch>(window);
    for (auto _ : state) host.render();
  }
  win::shutdown();
}
BENCHMARK(BM_FullRender);

void BM_CairoPaintFloor(benchmark::State& state) {
  const auto picture = background_picture();
  cairo_surface_t* to = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WINDOW_WIDTH, WINDOW_HEIGHT);
  for (auto _ : state) {
    cairo_t* cr = cairo_create(to);
    cairo_set_source_surface(cr, picture->surface(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    benchmark::ClobberMemory();
  }
  cairo_surface_destroy(to);
}
BENCHMARK(BM_CairoPaintFloor);

}  // namespace

BENCHMARK_MAIN();
