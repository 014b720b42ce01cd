// Start-up: from the start of the program's start-up (opening the display included) to
// the main window's first frame drawn on the screen with its picture, next to the floor
// of a plain GTK window with one label, from its creation to its first frame. Both run
// on the display DISPLAY names (an X server, e.g. under xvfb-run), in-process, and wait
// for the X server to have received the frame. Shutting down is not timed.
//
// The program's audio goes to a sink that plays nothing and its services to a closed
// port: start-up neither plays nor asks the network for anything.
#include "app/startup.h"
#include "platform/forms/forms.h"
#include "platform/win/gtk_backend.h"
#include "platform/win/win.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto PATIENCE = std::chrono::seconds(30);

// What the watched window must show for its frame to count, and whether it was painted.
bool g_watched_needs_picture = false;
win::Hwnd g_watched_window{};
bool g_drawn = false;

// A frame of the watched widget's window painted: its first one after mapping draws
// the window (for the program, once the window has a picture to show).
void on_after_paint(GdkFrameClock*, gpointer) {
  g_drawn = g_drawn || !g_watched_needs_picture || win::presented_bitmap(g_watched_window) != nullptr;
}

// Watches the painted frames of the widget's window from now on (realizing it); false
// when there is no widget.
bool watch(GtkWidget* widget, bool needs_picture) {
  g_watched_needs_picture = needs_picture;
  g_drawn = false;
  if (!widget) return false;
  gtk_widget_realize(widget);
  g_signal_connect(gtk_widget_get_frame_clock(widget), "after-paint", G_CALLBACK(on_after_paint), nullptr);
  return true;
}

void program_startup(benchmark::State& state) {
  setenv("ZUVO_AUDIO_SINK", "fakesink sync=true", 1);
  setenv("ZUVO_CATALOGUE_URL", "http://127.0.0.1:9", 1);
  setenv("ZUVO_LYRICS_HOST", "127.0.0.1:9", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  if (!gtk_init_check(nullptr, nullptr)) return state.SkipWithError("no X display: run under xvfb-run");
  for (auto _ : state) {
    const auto start = Clock::now();
    auto backend = win::make_gtk_backend();
    auto* gtk = static_cast<win::GtkBackend*>(backend.get());
    if (!backend || app::start_program(std::move(backend)) != 0) {
      app::shut_down();
      return state.SkipWithError("the program did not start");
    }
    forms::Form* main = forms::find("MainWindow");
    g_watched_window = main ? main->handle() : win::Hwnd{};
    const bool shown = watch(g_watched_window ? gtk->native_window(g_watched_window) : nullptr, true) &&
                       win::wait_pumping([] { return g_drawn; }, PATIENCE);
    gdk_display_sync(gdk_display_get_default());
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    app::shut_down();
    if (!shown) return state.SkipWithError("the main window was not drawn");
  }
}

void gtk_label_window(benchmark::State& state) {
  if (!gtk_init_check(nullptr, nullptr)) return state.SkipWithError("no X display: run under xvfb-run");
  for (auto _ : state) {
    const auto start = Clock::now();
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 363, 470);
    gtk_window_move(GTK_WINDOW(window), 50, 50);
    gtk_container_add(GTK_CONTAINER(window), gtk_label_new("未播放音乐"));
    watch(window, false);
    gtk_widget_show_all(window);
    const auto deadline = Clock::now() + PATIENCE;
    while (!g_drawn && Clock::now() < deadline)
      if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(100);
    gdk_display_sync(gdk_display_get_default());
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    gtk_widget_destroy(window);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (!g_drawn) return state.SkipWithError("the window was not drawn");
  }
}

}  // namespace

BENCHMARK(gtk_label_window)->Name("StartupFloor/GtkWindowWithLabel")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(program_startup)->Name("Startup/MainWindowFirstFrame")->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
