// Shared helpers of the framework tests: a control that records what reaches it, and a
// fixture with a headless display, a shown window and a host attached to it, which can
// save what a window shows as a PNG.
#pragma once

#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "ui_core/host_window.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace gdip {
inline void PrintTo(const RectF& r, std::ostream* os) {
  *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
}  // namespace gdip

namespace win {
inline void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const Hwnd& h, std::ostream* os) { *os << "hwnd " << h.id; }
}  // namespace win

namespace zuvo_test {

// Runs work on a worker thread while the UI thread serves its queue, as the UI thread
// does whenever it waits; true when the worker finished. A worker that never finishes
// is released by ending the window system, so a fault fails instead of hanging.
inline bool run_worker_while_pumping(const std::function<void()>& work) {
  std::atomic<bool> finished = false;
  std::thread worker([&] {
    work();
    finished = true;
    win::notify_queue();
  });
  const bool done = win::wait_pumping([&] { return finished.load(); }, std::chrono::seconds(30));
  if (!done) win::shutdown();
  worker.join();
  return done;
}

struct Received {
  win::Msg message;
  win::Wparam w;
  win::Lparam l;
  std::thread::id thread;
};

// Answers -1 unless told otherwise, and paints its bitmap a solid colour on WM_PAINT.
class ProbeControl : public ui::ControlBase {
 public:
  explicit ProbeControl(std::string name = {}, gdip::Argb colour = 0xFFD02020)
      : name(std::move(name)), colour(colour) {}
  // It handles WM_DESTROY, so it destroys itself while it is still a ProbeControl.
  ~ProbeControl() override { destroy(); }

  win::Lresult handle_message(win::Msg message, win::Wparam w, win::Lparam l) override {
    received.push_back({message, w, l, std::this_thread::get_id()});
    if (message == win::WM_DESTROY && journal) journal->push_back(name);
    if (message == win::WM_PAINT && graphics()) gdip::graphics_clear(*graphics(), colour);
    const auto it = answers.find(message);
    const win::Lresult answer = it == answers.end() ? -1 : it->second;
    if (const auto action = actions.find(message); action != actions.end()) {
      const std::function<void()> run = action->second;  // the action may delete this control
      run();
    }
    return answer;
  }

  int count(win::Msg message) const {
    int n = 0;
    for (const auto& r : received) n += r.message == message;
    return n;
  }
  // The messages received, in order.
  std::vector<win::Msg> messages() const {
    std::vector<win::Msg> out;
    for (const auto& r : received) out.push_back(r.message);
    return out;
  }
  // The last message of a kind (fails the test when there is none).
  Received last(win::Msg message) const {
    for (auto it = received.rbegin(); it != received.rend(); ++it)
      if (it->message == message) return *it;
    ADD_FAILURE() << name << " never received message " << message;
    return {};
  }

  std::string name;
  gdip::Argb colour;
  std::vector<Received> received;
  std::map<win::Msg, win::Lresult> answers;
  std::map<win::Msg, std::function<void()>> actions;  // run last, after the answer is chosen
  std::vector<std::string>* journal = nullptr;  // gets the name on WM_DESTROY
};

inline ui::AttachOptions with_caption(std::optional<int> caption_flags) {
  ui::AttachOptions options;
  options.caption_flags = caption_flags;
  return options;
}

class UiFixture : public ::testing::Test {
 protected:
  static constexpr int WIDTH = 200;
  static constexpr int HEIGHT = 150;

  void SetUp() override {
    win::headless::start();
    win::WindowClass test_class;
    test_class.name = "TestHost";
    test_class.proc = [this](win::Hwnd h, win::Msg m, win::Wparam w, win::Lparam l) {
      win::Message seen;
      seen.hwnd = h;
      seen.message = m;
      seen.w = w;
      seen.l = l;
      class_messages.push_back(seen);
      return win::def_window_proc(h, m, w, l);
    };
    test_class.style = win::CS_DBLCLKS;
    win::register_class(test_class);
    hwnd = open_window(host);
  }

  void TearDown() override {
    host.set_message_hook({});  // a test's hook may capture its locals
    win::shutdown();
  }

  // A shown window of the test class with the host attached to it.
  win::Hwnd open_window(ui::HostWindow& on, const ui::AttachOptions& options = with_caption(0)) {
    const win::Hwnd h = win::create_window(0, "TestHost", "title", win::WS_OVERLAPPEDWINDOW, 100, 100, WIDTH, HEIGHT);
    win::show_window(h, win::SW_SHOW);
    EXPECT_TRUE(on.attach(h, options));
    win::pump_messages();
    return h;
  }

  ProbeControl& make_control(ui::ParentRef parent, ui::RectF rect, const std::string& name = {},
                             bool focusable = true, int type_id = ui::TYPE_PLAIN_BUTTON) {
    controls.push_back(std::make_unique<ProbeControl>(name));
    ProbeControl& c = *controls.back();
    EXPECT_EQ(c.create(parent, rect, type_id, true, focusable), &c);
    c.received.clear();
    return c;
  }

  // Saves what the window shows as a PNG of that name in the folder ZUVO_TEST_PNG_DIR
  // names, to look at when a look changes; nothing is written without it.
  static void save_window_png(win::Hwnd window, const std::string& name) {
    const char* dir = std::getenv("ZUVO_TEST_PNG_DIR");
    if (!dir) return;
    const gdi::BitmapPtr shown = win::presented_bitmap(window);
    ASSERT_NE(shown, nullptr);
    cairo_surface_write_to_png(shown->surface(), (std::string(dir) + "/" + name).c_str());
  }

  // How many messages of a kind (and wParam, when given) reached the window class's procedure.
  int class_count(win::Msg message, std::optional<win::Wparam> w = {}) const {
    int n = 0;
    for (const auto& m : class_messages) n += m.message == message && (!w || m.w == *w);
    return n;
  }

  win::Hwnd hwnd;
  std::vector<win::Message> class_messages;
  ui::HostWindow host;
  std::vector<std::unique_ptr<ProbeControl>> controls;  // destroyed before the host
};

// A mouse message's lParam for a client point.
inline win::Lparam at(int x, int y) { return win::make_lparam(x, y); }

// A key typed with Alt held down.
inline void alt_press(int vk, const std::string& typed) {
  win::headless::key_down(win::VK_MENU);
  win::headless::key_press(vk, typed);
  win::headless::key_up(win::VK_MENU);
}

}  // namespace zuvo_test
