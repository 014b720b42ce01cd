// Shared helpers of the text edit tests: the framework fixture with the default font
// and the edit menu, edits made on its window, and the user's typing, keys and clicks.
#pragma once

#include "button_fixture.h"
#include "platform/text/utf8.h"
#include "platform/win/headless.h"
#include "ui_controls/text_edit.h"
#include "ui_controls/ui_module.h"
#include "ui_core/environment.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace zuvo_test {

class TextEditFixture : public ButtonFixture {
 protected:
  // The key a character without a key of its own is typed with.
  static constexpr int VK_PACKET = 0xE7;

  void SetUp() override {
    ButtonFixture::SetUp();
    ui::register_window_class();  // popup menus are windows of the framework's class
    if (ui::g_edit_context_menu.count() == 0) ui::fill_edit_context_menu();
  }
  void TearDown() override {
    ui::g_edit_context_menu.set_popup_handler({});
    edits.clear();
    ButtonFixture::TearDown();
  }

  // An edit on the window at r.
  ui::TextEdit& make_edit(const ui::TextEditOptions& options = {}, ui::RectF r = {20, 20, 160, 24}) {
    edits.push_back(std::make_unique<ui::TextEdit>());
    ui::TextEdit& e = *edits.back();
    EXPECT_EQ(e.create(hwnd, int(r.x), int(r.y), int(r.width), int(r.height), options), &e);
    win::pump_messages();
    return e;
  }
  void focus(ui::TextEdit& e) {
    host.set_focus(&e);
    win::pump_messages();
  }
  // A focused edit at r holding the text, in one line or in many.
  ui::TextEdit& focused_edit(const std::string& text, ui::RectF r = {20, 20, 160, 24}) {
    ui::TextEditOptions options;
    options.text = text;
    ui::TextEdit& e = make_edit(options, r);
    focus(e);
    return e;
  }
  ui::TextEdit& focused_multi_line_edit(const std::string& text, ui::RectF r = {20, 20, 160, 80}) {
    ui::TextEditOptions options;
    options.multi_line = true;
    options.text = text;
    ui::TextEdit& e = make_edit(options, r);
    focus(e);
    return e;
  }

  // Types the text, one key per character as the display reports it.
  static void type(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); i += text::char_length(s, i)) {
      const std::string ch = s.substr(i, text::char_length(s, i));
      const char c = ch[0];
      int vk = VK_PACKET;
      if (c >= 'a' && c <= 'z') vk = c - 'a' + 'A';
      if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) vk = c;
      if (c == ' ') vk = win::VK_SPACE;
      win::headless::key_press(vk, ch);
    }
  }
  static void with_key_held(int held, int vk) {
    win::headless::key_down(held);
    win::headless::key_press(vk);
    win::headless::key_up(held);
  }

  // Plays a script of steps separated by "|": "t:text" types, "k:KEY" presses a key,
  // "s:KEY" presses it with Shift, "c:X" presses a letter with Control.
  static void play(const std::string& script) {
    static const std::map<std::string, int> keys = {
        {"LEFT", win::VK_LEFT}, {"RIGHT", win::VK_RIGHT}, {"UP", win::VK_UP},         {"DOWN", win::VK_DOWN},
        {"HOME", win::VK_HOME}, {"END", win::VK_END},     {"BACK", win::VK_BACK},     {"DELETE", win::VK_DELETE},
        {"RETURN", win::VK_RETURN}, {"TAB", win::VK_TAB}};
    std::stringstream steps(script);
    for (std::string step; std::getline(steps, step, '|');) {
      ASSERT_GE(step.size(), 2u) << step;
      const std::string what = step.substr(2);
      switch (step[0]) {
        case 't': type(what); break;
        case 'k': win::headless::key_press(keys.at(what)); break;
        case 's': with_key_held(win::VK_SHIFT, keys.at(what)); break;
        case 'c': with_key_held(win::VK_CONTROL, what[0]); break;
        default: FAIL() << "unknown step " << step;
      }
    }
  }

  // A client point of the window at the caret's place in the edit.
  static win::Point caret_point(ui::TextEdit& e) {
    return {int(e.current_rect().x + e.caret_rect().x), int(e.current_rect().y + e.caret_rect().y + 6)};
  }

  std::vector<std::unique_ptr<ui::TextEdit>> edits;
};

}  // namespace zuvo_test
