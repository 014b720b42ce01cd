// Start-up, measured two ways on the display DISPLAY names (an X server, e.g. under
// xvfb-run), each next to the floor of a plain GTK window with one label:
// - Process: from spawning the program to the first frame of its window on the X server,
//   for the real zuvo binary and for gtk_label_window, a GTK3 program with one label.
//   Both are watched from outside the same way: the window whose _NET_WM_PID is the
//   child's is viewable and its picture is not of one colour (polled every millisecond).
//   The children are ended afterwards, not timed. Without a compositor the program's
//   window is cut to its pixels at least a quarter opaque, so the first frame seen is
//   the show animation's first one that opaque (its fourth, where the show then starts).
// - In-process: from opening the display backend and starting the program to the main
//   window's first frame drawn showing its picture, next to a GtkWindow with a label
//   created after gtk_init, from its creation to its first frame. Both wait for the X
//   server to have received the frame. Shutting down is not timed.
//
// ZUVO_STARTUP_PROGRAM, when set, names another build of the program to spawn in place
// of this build's (to time an older binary alternately with this one in one sitting).
//
// The program's audio goes to a sink that plays nothing and its services to a closed
// port: start-up neither plays nor asks the network for anything.
#include "app/startup.h"
#include "label_window.h"
#include "platform/forms/forms.h"
#include "platform/win/gtk_backend.h"
#include "platform/win/win.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto PATIENCE = std::chrono::seconds(30);

// What the watched window must show for its frame to count, and whether it was painted.
bool g_watched_needs_picture = false;
win::Hwnd g_watched_window{};
bool g_drawn = false;

// Whether the picture has a pixel that is not fully transparent (the show animation
// starts with clear frames).
bool shows_something(gdi::Bitmap& picture) {
  for (int y = 0; y < picture.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(picture.bits() + std::ptrdiff_t{y} * picture.stride());
    for (int x = 0; x < picture.width(); ++x)
      if (row[x] >> 24) return true;
  }
  return false;
}

// A frame of the watched widget's window painted: its first one after mapping draws
// the window (for the program, once the window has a picture that shows something).
void on_after_paint(GdkFrameClock*, gpointer) {
  if (g_drawn || !g_watched_needs_picture) {
    g_drawn = true;
    return;
  }
  const gdi::BitmapPtr picture = win::presented_bitmap(g_watched_window);
  g_drawn = picture && shows_something(*picture);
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

// The environment of both the program and the floor, in-process or spawned.
void set_environment() {
  setenv("ZUVO_AUDIO_SINK", "fakesink sync=true", 1);
  setenv("ZUVO_CATALOGUE_URL", "http://127.0.0.1:9", 1);
  setenv("ZUVO_LYRICS_HOST", "127.0.0.1:9", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
}

// Adds the viewable windows at or below `window` (two levels: a window manager's frame may
// hold them) whose _NET_WM_PID is `pid`.
void find_windows_of(Display* display, Window window, Atom pid_atom, pid_t pid, int depth,
                     std::vector<Window>& found) {
  Atom type{};
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success && data) {
    const bool ours = format == 32 && count == 1 && static_cast<pid_t>(*reinterpret_cast<long*>(data)) == pid;
    XFree(data);
    XWindowAttributes attributes;
    if (ours && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
      found.push_back(window);
  }
  if (depth == 0) return;
  Window root{}, parent{}, *children = nullptr;
  unsigned int n = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &n))
    for (unsigned int i = 0; i < n; ++i) find_windows_of(display, children[i], pid_atom, pid, depth - 1, found);
  if (children) XFree(children);
}

// Whether the window's picture on the server holds more than one colour.
bool shows_a_picture(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
  XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return false;
  const unsigned long first = XGetPixel(image, 0, 0);
  bool varied = false;
  for (int y = 0; y < image->height && !varied; ++y)
    for (int x = 0; x < image->width && !varied; ++x) varied = XGetPixel(image, x, y) != first;
  XDestroyImage(image);
  return varied;
}

// Ends the child: asked first, then forced.
void end_child(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 2000; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// The connection the spawned programs are watched through, open for the whole run: when
// its last client leaves, the X server resets, and a connection opened meanwhile is refused
// (with repetitions, one would fail where the others ran).
Display* watching_display() {
  static Display* const display = XOpenDisplay(nullptr);
  return display;
}

// Spawns the program and times it to the first frame of its window on the X server.
void process_startup(benchmark::State& state, const char* path) {
  set_environment();
  Display* display = watching_display();
  if (!display) return state.SkipWithError("no X display: run under xvfb-run");
  const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  const Window root = DefaultRootWindow(display);
  const char* error = nullptr;
  for (auto _ : state) {
    char* argv[] = {const_cast<char*>(path), nullptr};
    pid_t pid = 0;
    const auto start = Clock::now();
    if (posix_spawn(&pid, path, nullptr, nullptr, argv, environ) != 0) {
      error = "the program could not be started";
      break;
    }
    // The first frame of any of its windows counts (the program also maps a window that
    // stays clear until lyrics show).
    std::vector<Window> windows;
    bool shown = false;
    const auto deadline = start + PATIENCE;
    while (!shown && Clock::now() < deadline) {
      windows.clear();
      find_windows_of(display, root, pid_atom, pid, 2, windows);
      for (Window window : windows) shown = shown || shows_a_picture(display, window);
      if (!shown) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
          pid = 0;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (pid) end_child(pid);
    if (!shown) {
      error = "the program's window did not show a frame";
      break;
    }
  }
  if (error) state.SkipWithError(error);
}

void program_startup(benchmark::State& state) {
  set_environment();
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
  set_environment();
  if (!gtk_init_check(nullptr, nullptr)) return state.SkipWithError("no X display: run under xvfb-run");
  for (auto _ : state) {
    const auto start = Clock::now();
    GtkWidget* window = new_label_window();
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

void zuvo_process_startup(benchmark::State& state) {
  const char* other = std::getenv("ZUVO_STARTUP_PROGRAM");
  process_startup(state, other && *other ? other : ZUVO_PATH);
}

}  // namespace

BENCHMARK_CAPTURE(process_startup, floor, GTK_LABEL_WINDOW_PATH)
    ->Name("ProcessStartupFloor/GtkLabelWindowFirstFrame")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(zuvo_process_startup)
    ->Name("ProcessStartup/ZuvoFirstFrame")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(gtk_label_window)->Name("StartupFloor/GtkWindowWithLabel")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(program_startup)->Name("Startup/MainWindowFirstFrame")->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
