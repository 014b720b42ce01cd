// Plays the user on the program's own message boxes: a helper thread watches for a
// message box to become the active window and clicks the button with the wanted answer,
// noting what the box said. The program may open the box from anywhere (a click
// handler on the UI thread, a worker): the helper only needs the UI thread to serve
// its queue, which every nested loop of a box does.
//
// The test thread must keep serving the UI thread while a box may be up (settle(),
// wait_pumping, or the call that opened the box); the destructor does so itself until
// the helper has stopped.
#pragma once

#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "ui_controls/message_box.h"
#include "ui_controls/popup_window_hook.h"
#include "ui_controls/text_label.h"
#include "ui_core/control_base.h"
#include "ui_core/host_window.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace test_support {

// What one message box showed.
struct SeenMessageBox {
  std::string title;
  std::string text;
  int icon = 0;
  std::vector<int> answers;  // the result codes of its buttons
};

class MessageBoxAnswerer {
 public:
  // Every box that comes up is answered with result (a MSGBOX_RESULT_* code of one of
  // its buttons; a box without such a button is closed with Escape). on_box, when given,
  // sees each box on the UI thread before it is answered (to keep its picture, ...).
  explicit MessageBoxAnswerer(int result, std::function<void(win::Hwnd)> on_box = {})
      : result_(result), on_box_(std::move(on_box)), thread_([this] { watch(); }) {}

  ~MessageBoxAnswerer() {
    stop_ = true;
    win::wait_pumping([this] { return stopped_.load(); }, std::chrono::seconds(20));
    thread_.join();
  }

  MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
  MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

  // The answer for the boxes from now on.
  void answer_with(int result) { result_ = result; }

  // The boxes answered so far, in order.
  std::vector<SeenMessageBox> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  void forget() {
    std::lock_guard lock(mutex_);
    seen_.clear();
  }
  // The boxes answered so far as text, for failure messages.
  std::string describe() {
    std::string out;
    for (const SeenMessageBox& box : seen()) out += "[" + box.title + "] " + box.text + "\n";
    return out.empty() ? "no message box" : out;
  }

  // Serves the UI thread until a box has been answered (true) or a generous bound
  // has passed (false).
  bool wait_for_box() {
    return win::wait_pumping([this] { return !seen().empty(); }, std::chrono::seconds(20));
  }

 private:
  void watch() {
    while (!stop_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (stop_) break;
      win::run_on_ui_thread([this] { answer_active_box(); });
    }
    stopped_ = true;
  }

  // UI thread.
  void answer_active_box() {
    const win::Hwnd box = win::get_active_window();
    if (!box || win::get_prop(box, ui::POPUP_KIND_PROPERTY) != ui::POPUP_KIND_MESSAGE_BOX) return;
    const ui::HostWindow* host = ui::host_of_window(box);
    if (!host) return;
    SeenMessageBox seen;
    seen.title = win::get_window_text(box);
    seen.icon = static_cast<int>(win::get_prop(box, ui::MESSAGE_BOX_ICON_PROPERTY));
    for (ui::ControlBase* c = ui::find_control_of_type(box, nullptr, nullptr, ui::TYPE_TEXT_LABEL); c;
         c = ui::find_control_of_type(box, nullptr, c, ui::TYPE_TEXT_LABEL))
      if (c != host->title_label.get())
        if (auto* label = dynamic_cast<ui::TextLabel*>(c)) seen.text = label->text();
    ui::ControlBase* wanted = nullptr;
    for (const int type : {ui::TYPE_PLAIN_BUTTON, ui::TYPE_GLOW_BUTTON})
      for (ui::ControlBase* c = ui::find_control_of_type(box, nullptr, nullptr, type); c;
           c = ui::find_control_of_type(box, nullptr, c, type)) {
        const int code = std::atoi(c->tag().c_str());  // the tag is "code|number"
        seen.answers.push_back(code);
        if (code == result_) wanted = c;
      }
    if (on_box_) on_box_(box);
    {
      std::lock_guard lock(mutex_);
      seen_.push_back(seen);
    }
    if (wanted) {
      const ui::RectF r = wanted->current_rect();
      win::headless::click(box, int(r.x + r.width / 2), int(r.y + r.height / 2));
    } else {
      win::headless::key_press(win::VK_ESCAPE);
    }
  }

  std::atomic<int> result_;
  const std::function<void(win::Hwnd)> on_box_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> stopped_{false};
  std::mutex mutex_;
  std::vector<SeenMessageBox> seen_;
  std::thread thread_;  // last: starts once the rest is ready
};

}  // namespace test_support
