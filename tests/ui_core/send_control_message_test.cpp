// send_control_message: the class's handler answers, then one matching binding fires.
#include "ui_fixture.h"

namespace zuvo_test {
namespace {

using ui::send_control_message;
using win::WM_LBUTTONDBLCLK;
using win::WM_LBUTTONDOWN;

constexpr win::Msg PROBE = win::WM_APP + 1;

using SendControlMessage = UiFixture;

TEST_F(SendControlMessage, HandlerAnswersAndOnlyTheFirstMatchingBindingFires) {
  ProbeControl& c = make_control(hwnd, {10, 10, 40, 20});
  std::vector<std::string> fired;
  c.bind_event(win::WM_MOUSEMOVE, [&](const ui::ControlEvent&) { fired.push_back("move"); });
  c.bind_event(PROBE, [&](const ui::ControlEvent&) { fired.push_back("probe"); });
  c.bind_event(WM_LBUTTONDBLCLK, [&](const ui::ControlEvent&) { fired.push_back("double"); });

  // The bindings fire whatever the handler answered, and never change the answer.
  for (const win::Lresult answer : {-1, 0, 7}) {
    SCOPED_TRACE(answer);
    c.answers[PROBE] = answer;
    fired.clear();
    EXPECT_EQ(send_control_message(&c, PROBE, 3, 4), answer);
    EXPECT_EQ(fired, std::vector<std::string>{"probe"});
    EXPECT_EQ(c.last(PROBE).w, 3);
  }
  fired.clear();
  EXPECT_EQ(send_control_message(&c, win::WM_KEYDOWN, 0, 0), -1);
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(send_control_message(nullptr, PROBE, 0, 0), 0);
}

struct DoubleClickCase {
  const char* name;
  std::vector<win::Msg> bound;  // in binding order
  win::Msg message;
  win::Wparam w;
  const char* fired;  // "" when none
};

void PrintTo(const DoubleClickCase& c, std::ostream* os) { *os << c.name; }

const char* binding_name(win::Msg m) { return m == WM_LBUTTONDOWN ? "down" : "double"; }

class DoubleClickBinding : public UiFixture, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(DoubleClickBinding, MatchesOnlyTheDoubleClickForm) {
  const DoubleClickCase& t = GetParam();
  ProbeControl& c = make_control(hwnd, {10, 10, 40, 20});
  std::vector<std::string> fired;
  for (const win::Msg id : t.bound)
    c.bind_event(id, [&fired, id](const ui::ControlEvent&) { fired.push_back(binding_name(id)); });

  send_control_message(&c, t.message, t.w, 0);
  const std::vector<std::string> expected =
      std::string(t.fired).empty() ? std::vector<std::string>{} : std::vector<std::string>{t.fired};
  EXPECT_EQ(fired, expected);
}

constexpr win::Wparam MARK = ui::DOUBLE_CLICK_MARKER;

INSTANTIATE_TEST_SUITE_P(
    SendControlMessage, DoubleClickBinding,
    ::testing::Values(
        DoubleClickCase{"DoubleOnlyMarkedPress", {WM_LBUTTONDBLCLK}, WM_LBUTTONDOWN, MARK, "double"},
        DoubleClickCase{"DoubleOnlyPlainPress", {WM_LBUTTONDBLCLK}, WM_LBUTTONDOWN, 0, ""},
        DoubleClickCase{"DoubleOnlyRealDoubleClick", {WM_LBUTTONDBLCLK}, WM_LBUTTONDBLCLK, 0, ""},
        DoubleClickCase{"DownFirstMarkedPress", {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}, WM_LBUTTONDOWN, MARK, "down"},
        DoubleClickCase{"DoubleFirstMarkedPress", {WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}, WM_LBUTTONDOWN, MARK, "double"},
        DoubleClickCase{"DoubleFirstPlainPress", {WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}, WM_LBUTTONDOWN, 0, "down"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SendControlMessage, BindingTheSameIdAgainReplacesItsHandlerInPlace) {
  ProbeControl& c = make_control(hwnd, {10, 10, 40, 20});
  std::vector<std::string> fired;
  c.bind_event(PROBE, [&](const ui::ControlEvent&) { fired.push_back("first"); });
  c.bind_event(ui::UIM_CLICK, [&](const ui::ControlEvent&) { fired.push_back("click"); });
  c.bind_event(PROBE, [&](const ui::ControlEvent&) { fired.push_back("second"); });

  ASSERT_EQ(c.bindings().size(), 2u);
  EXPECT_EQ(c.bindings()[0].event_id, PROBE);
  EXPECT_EQ(c.bindings()[1].event_id, ui::UIM_CLICK);
  send_control_message(&c, PROBE, 0, 0);
  EXPECT_EQ(fired, std::vector<std::string>{"second"});
}

TEST_F(SendControlMessage, EventNamesTheControlAndItsParent) {
  ProbeControl& parent = make_control(hwnd, {10, 10, 100, 80});
  ProbeControl& child = make_control(&parent, {20, 20, 30, 30});
  std::vector<ui::ControlEvent> events;
  for (ProbeControl* c : {&parent, &child})
    c->bind_event(win::WM_MOUSEMOVE, [&](const ui::ControlEvent& e) { events.push_back(e); });

  send_control_message(&parent, win::WM_MOUSEMOVE, 1, at(15, 15));
  send_control_message(&child, win::WM_MOUSEMOVE, 2, at(25, 25));

  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].parent, nullptr);
  EXPECT_EQ(events[0].control, &parent);
  EXPECT_EQ(events[1].parent, &parent);
  EXPECT_EQ(events[1].control, &child);
  EXPECT_EQ(events[1].message, win::WM_MOUSEMOVE);
  EXPECT_EQ(events[1].w, 2);
  EXPECT_EQ(events[1].l, at(25, 25));
}

}  // namespace
}  // namespace zuvo_test
