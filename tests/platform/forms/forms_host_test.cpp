// A form taken over by the framework's host window, as the program's windows are: the
// host subclasses the form's window, and what it passes on still reaches the form.
#include "platform/forms/forms.h"

#include "platform/shell/shell.h"
#include "platform/win/headless.h"
#include "ui_core/host_window.h"

#include <gtest/gtest.h>

namespace {

class FormsHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::start();
    forms::load_descriptions();
  }
  void TearDown() override {
    forms::set_created_handler("SourceInfoWindow", {});
    host.set_message_hook({});
    win::shutdown();
    shell::headless::reset();
  }
  ui::HostWindow host;
};

TEST_F(FormsHostTest, TheFormOutlivesNoHostAndHearsWhatTheHostPassesOn) {
  // As the source-information window: attached and shown when created, its hook
  // swallowing WM_DESTROY.
  forms::set_created_handler("SourceInfoWindow", [&](forms::Form& form) {
    ui::AttachOptions options;
    options.caption_flags = 0;
    ASSERT_TRUE(host.attach(form.handle(), options));
    host.set_message_hook([](win::Hwnd, win::Msg m, win::Wparam, win::Lparam) -> win::Lresult {
      return m == win::WM_DESTROY ? 0 : -1;
    });
    form.visible(true);
  });
  for (int round = 0; round < 2; ++round) {  // the host is reused by the next load
    SCOPED_TRACE(round);
    forms::Form* form = forms::load("SourceInfoWindow");
    ASSERT_NE(form, nullptr);
    const win::Hwnd h = form->handle();
    EXPECT_EQ(host.hwnd, h);
    EXPECT_TRUE(form->visible());
    std::vector<int> actions;
    form->set_tray_handler([&](int action) { actions.push_back(action); });
    shell::headless::tray_action(h, 3);
    EXPECT_EQ(actions, std::vector<int>{3});
    EXPECT_EQ(form->caption("关于"), "关于");

    win::send_message(h, win::WM_CLOSE, 0, 0);
    win::pump_messages();
    EXPECT_FALSE(win::is_window(h));
    EXPECT_EQ(forms::find("SourceInfoWindow"), nullptr);
    EXPECT_EQ(forms::form_of(h), nullptr);
  }
}

}  // namespace
