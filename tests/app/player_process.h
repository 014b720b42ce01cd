// The real program as a process of its own on the X display, with the demo service
// (demo/) as its catalogue and lyrics site and an audio sink that plays nothing: starting
// both, finding the program's windows on the X server, waiting for the main window's
// picture to settle, and asking the program to close; the places of the main window that
// the tests that drive it click and look at.
#pragma once

#include "support/child_process.h"
#include "support/eventually.h"
#include "support/gtk_display.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace test_support {

inline constexpr int MAIN_LEFT = 50, MAIN_TOP = 50, MAIN_WIDTH = 363, MAIN_HEIGHT = 470;
// Bounds of the waits: a sanitizer build starts slowly, and the demo service makes its
// songs at its first start.
inline constexpr std::chrono::seconds START_PATIENCE{60};
inline constexpr std::chrono::seconds DEMO_PATIENCE{120};

// Places in the main window (window coordinates).
struct Spot {
  int x, y;
};
inline constexpr Spot SEARCH_BOX{40, 442};
inline constexpr Spot SEARCH_BUTTON{100, 442};
inline constexpr Spot FIRST_SONG_ROW{150, 220};
struct Area {
  int x, y, width, height;
};
inline constexpr Area SONG_LIST_AREA{10, 205, 340, 220};
// The first item of a popup menu: 8 pixels of margin, then rows 22 pixels high.
inline constexpr int MENU_FIRST_ITEM_Y = 8 + 11;
// Bound of each wait for the program to answer what the user did; generous, since the
// program runs under the sanitizers.
inline constexpr std::chrono::seconds ANSWER_PATIENCE{30};

inline bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds patience = ANSWER_PATIENCE) {
  return eventually(done, patience);
}

inline Display* x_display() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

// The X server drives the program's input as the user's mouse and keyboard would.
inline ::testing::AssertionResult has_xtest() {
  int event = 0, error = 0, major = 0, minor = 0;
  if (XTestQueryExtension(x_display(), &event, &error, &major, &minor)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the X server has no XTest extension";
}

// The player's windows come and go while the test looks at them: an X error about a
// window that went away meanwhile is ignored for as long as one of these lives (without
// it, GDK's handler ends the test process).
class IgnoreGoneWindows {
 public:
  IgnoreGoneWindows() { gdk_x11_display_error_trap_push(gdk_display_get_default()); }
  ~IgnoreGoneWindows() { gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default()); }
  IgnoreGoneWindows(const IgnoreGoneWindows&) = delete;
  IgnoreGoneWindows& operator=(const IgnoreGoneWindows&) = delete;
};

// A property of a window: its items of the given type and format (8 or 32 bits) as bytes,
// up to `longs` 32-bit units of them; nothing when the window has no such property.
inline std::optional<std::string> window_property(Window w, const char* name, Atom type, int format, long longs) {
  Atom actual_type = 0;
  int actual_format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<std::string> bytes;
  const IgnoreGoneWindows ignore;
  if (XGetWindowProperty(x_display(), w, XInternAtom(x_display(), name, False), 0, longs, False, type, &actual_type,
                         &actual_format, &count, &after, &data) == Success &&
      data && actual_format == format)
    // Xlib hands 32-bit items as longs.
    bytes.emplace(reinterpret_cast<const char*>(data), count * (format == 32 ? sizeof(long) : format / 8));
  if (data) XFree(data);
  return bytes;
}

inline std::optional<long> window_pid(Window w) {
  const std::optional<std::string> bytes = window_property(w, "_NET_WM_PID", XA_CARDINAL, 32, 1);
  if (!bytes || bytes->size() != sizeof(long)) return std::nullopt;
  long pid = 0;
  std::memcpy(&pid, bytes->data(), sizeof pid);
  return pid;
}

struct Found {
  Window window;
  XWindowAttributes attributes;
};

// The window's title as its program set it (_NET_WM_NAME, UTF-8); empty when it has none.
inline std::string window_title(Window w) {
  return window_property(w, "_NET_WM_NAME", XInternAtom(x_display(), "UTF8_STRING", False), 8, 1024).value_or("");
}

// The process's viewable top-level windows, bottom-most first.
inline std::vector<Found> windows_of(pid_t pid) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  std::vector<Found> found;
  const IgnoreGoneWindows ignore;
  if (!XQueryTree(x_display(), DefaultRootWindow(x_display()), &root, &parent, &children, &count)) return found;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(x_display(), children[i], &a) || a.map_state != IsViewable) continue;
    if (window_pid(children[i]) == pid) found.push_back(Found{children[i], a});
  }
  if (children) XFree(children);
  return found;
}

inline std::set<Window> window_ids(pid_t pid) {
  std::set<Window> ids;
  for (const Found& f : windows_of(pid)) ids.insert(f.window);
  return ids;
}

// The process's viewable top-level windows that were not among `before`.
inline std::vector<Found> new_windows(pid_t pid, const std::set<Window>& before) {
  std::vector<Found> found;
  for (const Found& f : windows_of(pid))
    if (!before.count(f.window)) found.push_back(f);
  return found;
}

// The process's viewable top-level window of the main window's height and that width.
inline std::optional<Found> main_window_of(pid_t pid, int width = MAIN_WIDTH) {
  for (const Found& f : windows_of(pid))
    if (f.attributes.width == width && f.attributes.height == MAIN_HEIGHT) return f;
  return std::nullopt;
}

inline bool same_pixels(const Pixbuf& a, const Pixbuf& b) {
  return a && b && gdk_pixbuf_get_byte_length(a.get()) == gdk_pixbuf_get_byte_length(b.get()) &&
         std::equal(gdk_pixbuf_read_pixels(a.get()), gdk_pixbuf_read_pixels(a.get()) + gdk_pixbuf_get_byte_length(a.get()),
                    gdk_pixbuf_read_pixels(b.get()));
}

// What the screen shows of an area (screen coordinates) once its picture has settled:
// most of it not the black that stands for a window without a picture, and unchanged
// between two looks. Nothing when the program ends first or the picture never settles.
inline Pixbuf settled_screen_area(ChildProcess& player, int x, int y, int width, int height) {
  Pixbuf previous;
  const auto deadline = std::chrono::steady_clock::now() + START_PATIENCE;
  while (std::chrono::steady_clock::now() < deadline && player.running()) {
    Pixbuf shot = screenshot(x, y, width, height);
    int black = 0;
    for (int py = 0; py < height; py += 5)
      for (int px = 0; px < width; px += 5) black += rgb(shot, px, py) == 0;
    const bool painted = black * 25 * 2 < width * height;
    if (painted && same_pixels(shot, previous)) return shot;
    previous = painted ? std::move(shot) : nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  return nullptr;
}

// The same of an area of the main window (window coordinates, the window at its place).
inline Pixbuf settled_picture(ChildProcess& player, int x = 0, int y = 0, int width = MAIN_WIDTH,
                              int height = MAIN_HEIGHT) {
  return settled_screen_area(player, MAIN_LEFT + x, MAIN_TOP + y, width, height);
}

inline Pixbuf settled_picture(ChildProcess& player, Area a) {
  return settled_picture(player, a.x, a.y, a.width, a.height);
}

// What the screen shows now of an area of the main window.
inline Pixbuf shot_of(Area a) { return screenshot(MAIN_LEFT + a.x, MAIN_TOP + a.y, a.width, a.height); }

// The same of a whole window of the program.
inline Pixbuf settled_window(ChildProcess& player, const Found& w) {
  return settled_screen_area(player, w.attributes.x, w.attributes.y, w.attributes.width, w.attributes.height);
}

// Asks a window to close, as a window manager's close button does.
inline void ask_to_close(Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(x_display(), "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(x_display(), "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const IgnoreGoneWindows ignore;
  XSendEvent(x_display(), w, False, NoEventMask, &e);
  XFlush(x_display());
}

// Closes the program's window and expects the program to end on its own with status 0.
inline void expect_clean_exit_on_close(ChildProcess& player, Window w) {
  ask_to_close(w);
  const std::optional<int> status = player.wait_exit(START_PATIENCE);
  ASSERT_TRUE(status) << "the program did not end after its window was closed";
  EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

#if defined(ZUVO_DEMO_SCRIPT) && defined(ZUVO_DEMO_DATA_DIR)
// The demo service on free ports, its songs kept in the build folder; `arguments` are
// added to its command line (e.g. "--log", FILE).
class DemoService {
 public:
  explicit DemoService(const std::vector<std::string>& arguments = {})
      : process_(command(arguments), {}, true) {
    const std::optional<std::string> catalogue = process_.read_line(DEMO_PATIENCE);
    const std::optional<std::string> lyrics = process_.read_line(DEMO_PATIENCE);
    if (catalogue && catalogue->starts_with("catalogue http://") && lyrics && lyrics->starts_with("lyrics ")) {
      catalogue_url_ = catalogue->substr(std::string("catalogue ").size());
      lyrics_host_ = lyrics->substr(std::string("lyrics ").size());
    } else {
      failure_ = catalogue.value_or("(nothing)") + " / " + lyrics.value_or("(nothing)");
    }
  }

  ::testing::AssertionResult started() const {
    if (failure_.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the demo service did not report its ports: " << failure_;
  }

  // The player's environment for this service, with the sink that plays nothing (and
  // `temp` as its temporary folder, when given).
  std::vector<std::string> player_environment(const std::string& temp = {}) const {
    std::vector<std::string> environment{"ZUVO_CATALOGUE_URL=" + catalogue_url_, "ZUVO_LYRICS_HOST=" + lyrics_host_,
                                         "ZUVO_AUDIO_SINK=fakesink sync=true", "NO_AT_BRIDGE=1"};
    if (!temp.empty()) environment.push_back("TMPDIR=" + temp);
    return environment;
  }

 private:
  static std::vector<std::string> command(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"python3",       ZUVO_DEMO_SCRIPT, "--catalogue-port", "0", "--lyrics-port", "0",
                                  "--data-dir", ZUVO_DEMO_DATA_DIR};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
  }

  ChildProcess process_;
  std::string catalogue_url_, lyrics_host_, failure_;
};
#endif

}  // namespace test_support
