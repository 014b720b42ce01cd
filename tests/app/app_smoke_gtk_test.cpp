// The real program on the X display, with the demo service (demo/) as its catalogue and
// lyrics site and an audio sink that plays nothing: its main window appears at its
// place, painted with its controls, and closing it ends the program cleanly.
#include "support/child_process.h"
#include "support/gtk_display.h"

#include <X11/Xatom.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <thread>

#ifndef ZUVO_BINARY
#error "ZUVO_BINARY must name the player's executable"
#endif

namespace {

using namespace std::chrono_literals;
using test_support::ChildProcess;

constexpr int MAIN_LEFT = 50, MAIN_TOP = 50, MAIN_WIDTH = 363, MAIN_HEIGHT = 470;
// Bounds of the waits: a sanitizer build starts slowly, and the demo service makes its
// songs at its first start.
constexpr auto START_PATIENCE = 60s;
constexpr auto DEMO_PATIENCE = 120s;

Display* x_display() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

std::optional<long> window_pid(Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom pid_atom = XInternAtom(x_display(), "_NET_WM_PID", False);
  std::optional<long> pid;
  if (XGetWindowProperty(x_display(), w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      data && format == 32 && count == 1)
    pid = *reinterpret_cast<long*>(data);
  if (data) XFree(data);
  return pid;
}

struct Found {
  Window window;
  XWindowAttributes attributes;
};

// The process's viewable top-level window of the main window's size.
std::optional<Found> main_window_of(pid_t pid) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  std::optional<Found> found;
  if (!XQueryTree(x_display(), DefaultRootWindow(x_display()), &root, &parent, &children, &count)) return found;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(x_display(), children[i], &a) || a.map_state != IsViewable) continue;
    if (a.width != MAIN_WIDTH || a.height != MAIN_HEIGHT || window_pid(children[i]) != pid) continue;
    found = Found{children[i], a};
  }
  if (children) XFree(children);
  return found;
}

// What the screen shows of the window, once its picture has settled: most of it not
// the black that stands for a window without a picture, and unchanged between two looks.
test_support::Pixbuf settled_picture(ChildProcess& player) {
  test_support::Pixbuf previous;
  const auto deadline = std::chrono::steady_clock::now() + START_PATIENCE;
  while (std::chrono::steady_clock::now() < deadline && player.running()) {
    test_support::Pixbuf shot = test_support::screenshot(MAIN_LEFT, MAIN_TOP, MAIN_WIDTH, MAIN_HEIGHT);
    int black = 0;
    for (int y = 0; y < MAIN_HEIGHT; y += 5)
      for (int x = 0; x < MAIN_WIDTH; x += 5) black += test_support::rgb(shot, x, y) == 0;
    const bool painted = black * 25 * 2 < MAIN_WIDTH * MAIN_HEIGHT;
    if (painted && previous &&
        gdk_pixbuf_get_byte_length(shot.get()) == gdk_pixbuf_get_byte_length(previous.get()) &&
        std::equal(gdk_pixbuf_read_pixels(shot.get()),
                   gdk_pixbuf_read_pixels(shot.get()) + gdk_pixbuf_get_byte_length(shot.get()),
                   gdk_pixbuf_read_pixels(previous.get())))
      return shot;
    previous = painted ? std::move(shot) : nullptr;
    std::this_thread::sleep_for(300ms);
  }
  return nullptr;
}

void ask_to_close(Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(x_display(), "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(x_display(), "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(x_display(), w, False, NoEventMask, &e);
  XFlush(x_display());
}

TEST(AppSmoke, MainWindowAppearsPaintedWithTheDemoServiceAndClosingEndsTheProgram) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no X display: run the test under xvfb-run";
  ChildProcess demo({"python3", ZUVO_DEMO_SCRIPT, "--catalogue-port", "0", "--lyrics-port", "0", "--data-dir",
                     ZUVO_DEMO_DATA_DIR},
                    {}, true);
  const std::optional<std::string> catalogue = demo.read_line(DEMO_PATIENCE);
  const std::optional<std::string> lyrics = demo.read_line(DEMO_PATIENCE);
  ASSERT_TRUE(catalogue && catalogue->starts_with("catalogue http://")) << catalogue.value_or("(nothing)");
  ASSERT_TRUE(lyrics && lyrics->starts_with("lyrics ")) << lyrics.value_or("(nothing)");

  ChildProcess player({ZUVO_BINARY},
                      {"ZUVO_CATALOGUE_URL=" + catalogue->substr(std::string("catalogue ").size()),
                       "ZUVO_LYRICS_HOST=" + lyrics->substr(std::string("lyrics ").size()),
                       "ZUVO_AUDIO_SINK=fakesink sync=true", "NO_AT_BRIDGE=1"},
                      false);
  std::optional<Found> main;
  const auto deadline = std::chrono::steady_clock::now() + START_PATIENCE;
  while (!(main = main_window_of(player.pid())) && player.running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(main) << (player.running() ? "no main window appeared" : "the program ended before its window showed");
  EXPECT_EQ(main->attributes.x, MAIN_LEFT);
  EXPECT_EQ(main->attributes.y, MAIN_TOP);

  test_support::Pixbuf shot = settled_picture(player);
  ASSERT_TRUE(shot) << "the main window was never painted";
  test_support::keep_png(shot, "app_smoke_main_window.png");
  // A drawn window of controls: many colours, none of them covering nearly all of it.
  std::set<std::uint32_t> colours;
  for (int y = 0; y < MAIN_HEIGHT; y += 3)
    for (int x = 0; x < MAIN_WIDTH; x += 3) colours.insert(test_support::rgb(shot, x, y));
  EXPECT_GT(colours.size(), 50u);

  ask_to_close(main->window);
  const std::optional<int> status = player.wait_exit(START_PATIENCE);
  ASSERT_TRUE(status) << "the program did not end after its window was closed";
  EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

}  // namespace
