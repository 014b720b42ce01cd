// Repainting one control: its paint, the redraw request, the composition of its
// rectangle and the present to the display (a filled control, a text label whose text
// changes, and one frame of a button's hover fade), next to a bare cairo copy of the
// same rectangle between two window-sized surfaces (the floor every present stands on). Both
// surfaces hold a picture, as a window's buffers do: cairo copies from a surface it knows
// to be clear without reading it.
#include "bench_window.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "ui_controls/plain_button.h"
#include "ui_controls/text_label.h"
#include "ui_core/environment.h"
#include "ui_core/host_window.h"
#include "ui_core/paint.h"
#include "ui_core/text_toolkit.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using bench::WINDOW_HEIGHT;
using bench::WINDOW_WIDTH;
constexpr int CONTROL_X = 120, CONTROL_Y = 200, CONTROL_WIDTH = 100, CONTROL_HEIGHT = 30;
constexpr ui::RectF CONTROL_RECT{CONTROL_X, CONTROL_Y, CONTROL_WIDTH, CONTROL_HEIGHT};

// The headless display records every present for tests to check; a benchmark that
// presents hundreds of thousands of times drops the record as it goes, as no display
// keeps one.
void forget_presents() { win::headless::backend().presents.clear(); }

// Shuts the headless display down when it goes.
struct Display {
  win::Hwnd window = bench::open_window();
  ~Display() { win::shutdown(); }
};

// The bench window with a host without caption, and the default font. Controls made
// after the scene go before its host, and the host before the display.
struct Scene {
  Display display;
  ui::HostWindow host;
  Scene() {
    if (!ui::g_default_font) ui::g_default_font = ui::create_default_font();
    ui::AttachOptions options;
    options.caption_flags = 0;
    host.attach(display.window, options);
  }
  win::Hwnd window() const { return display.window; }
};

// Fills itself with a colour that changes on every paint.
class FilledControl : public ui::ControlBase {
 public:
  ~FilledControl() override { destroy(); }
  win::Lresult handle_message(win::Msg message, win::Wparam, win::Lparam) override {
    if (message != win::WM_PAINT) return -1;
    ui::PaintContext context;
    if (!ui::begin_paint(*this, context, {}, true)) return 0;
    gdip::SolidBrush brush(0xFF000000 | (++paints_ * 0x010203));
    gdip::fill_rectangle(*context.graphics, brush, 0, 0, context.rect.width, context.rect.height);
    ui::end_paint(*this, context);
    return 0;
  }

 private:
  std::uint32_t paints_ = 0;
};

void BM_RepaintControl(benchmark::State& state) {
  Scene scene;
  // Neighbours that the repaint must leave alone.
  const auto others = bench::control_grid<FilledControl>(scene.window());
  FilledControl control;
  control.create(scene.window(), CONTROL_RECT, 2, true);
  for (auto _ : state) {
    control.repaint();
    forget_presents();
  }
}
BENCHMARK(BM_RepaintControl);

// Makes the label a glowing one on the scene's window, showing "00:00".
void create_glowing_label(const Scene& scene, ui::TextLabel& label) {
  ui::TextLabelOptions label_options;
  label_options.text_effect = ui::TEXT_EFFECT_GLOW;
  label.create(scene.window(), CONTROL_X, CONTROL_Y, CONTROL_WIDTH, CONTROL_HEIGHT, "00:00", label_options);
}

// A label's text changed: measured, painted with its glow, composed and presented.
void BM_TextLabelTextChange(benchmark::State& state) {
  Scene scene;
  ui::TextLabel label;
  create_glowing_label(scene, label);
  const char* texts[] = {"01:23", "01:24"};
  int i = 0;
  for (auto _ : state) {
    label.text(texts[i ^= 1]);
    forget_presents();
  }
}
BENCHMARK(BM_TextLabelTextChange);

// The same label counting seconds through an hour: every text is new to it (more texts
// than the halos kept), so each change makes its halo afresh.
void BM_TextLabelNewText(benchmark::State& state) {
  Scene scene;
  ui::TextLabel label;
  create_glowing_label(scene, label);
  int second = 0;
  char text[8];
  for (auto _ : state) {
    second = (second + 1) % 3600;
    std::snprintf(text, sizeof text, "%02d:%02d", second / 60, second % 60);
    label.text(text);
    forget_presents();
  }
}
BENCHMARK(BM_TextLabelNewText);

// One frame of a button's hover fade: the old and new images blended over what lies
// under the button, composed and presented (the frame the fade's timer draws).
void BM_ButtonHoverFadeFrame(benchmark::State& state) {
  Scene scene;
  ui::PlainButton button;
  button.create(scene.window(), CONTROL_X, CONTROL_Y, CONTROL_WIDTH, CONTROL_HEIGHT, "确定(&O)");
  // The mouse arrives: the fade starts (the manual clock never fires its timer).
  button.send_message(ui::UIM_MOUSE_ENTER, 0, 0);
  int frame = 0;
  for (auto _ : state) {
    button.set_transition_frame(1 + frame++ % (ui::BUTTON_TRANSITION_FRAMES - 1));
    scene.host.render_rect(button.current_rect(), true);
    forget_presents();
  }
}
BENCHMARK(BM_ButtonHoverFadeFrame);

void BM_CairoCopyFloor(benchmark::State& state) {
  cairo_surface_t* from = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WINDOW_WIDTH, WINDOW_HEIGHT);
  cairo_surface_t* to = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WINDOW_WIDTH, WINDOW_HEIGHT);
  for (cairo_surface_t* s : {from, to}) {
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, s == from ? 0.9 : 0.2, 0.5, 0.7);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  for (auto _ : state) {
    cairo_t* cr = cairo_create(to);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, from, 0, 0);
    cairo_rectangle(cr, CONTROL_RECT.x, CONTROL_RECT.y, CONTROL_RECT.width, CONTROL_RECT.height);
    cairo_fill(cr);
    cairo_destroy(cr);
    benchmark::ClobberMemory();
  }
  cairo_surface_destroy(from);
  cairo_surface_destroy(to);
}
BENCHMARK(BM_CairoCopyFloor);

}  // namespace

BENCHMARK_MAIN();
