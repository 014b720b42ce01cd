// Keyboard routing: Tab moves the focus, Enter and Space click, Alt mnemonics click.
#include "ui_fixture.h"

namespace zuvo_test {
namespace {

using win::headless::key_press;

using KeyboardRouting = UiFixture;

struct ControlSpec {
  int type_id = ui::TYPE_PLAIN_BUTTON;
  bool visible = true;
  bool focusable = true;
  bool disabled = false;
};

const ControlSpec BUTTON{};
const ControlSpec LABEL{ui::TYPE_TEXT_LABEL, true, false, false};
const ControlSpec TITLE_BUTTON{ui::TYPE_TITLE_BAR_BUTTON, true, true, false};
const ControlSpec HIDDEN{ui::TYPE_PLAIN_BUTTON, false, true, false};
const ControlSpec DISABLED{ui::TYPE_PLAIN_BUTTON, true, true, true};

struct TabCase {
  const char* name;
  std::vector<ControlSpec> controls;
  int focused;               // index, -1 for none
  std::vector<int> after;    // the focused index after each Tab
};

void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

class TabOrder : public UiFixture, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabOrder, MovesTheFocusAmongTopLevelStops) {
  const TabCase& t = GetParam();
  std::vector<ProbeControl*> made;
  for (std::size_t i = 0; i < t.controls.size(); ++i) {
    const ControlSpec& s = t.controls[i];
    ProbeControl& c = make_control(hwnd, {10.f + 30 * i, 10, 25, 25}, std::to_string(i), s.focusable, s.type_id);
    c.visible(s.visible);
    c.disabled(s.disabled);
    made.push_back(&c);
  }
  if (t.focused >= 0) host.set_focus(made[t.focused]);
  win::pump_messages();

  for (const int expected : t.after) {
    ui::ControlBase* before = host.focused_control;
    for (ProbeControl* c : made) c->received.clear();
    key_press(win::VK_TAB);
    ui::ControlBase* want = expected >= 0 ? made[expected] : nullptr;
    ASSERT_EQ(host.focused_control, want) << "expected control " << expected;
    if (want == before) {
      for (ProbeControl* c : made) EXPECT_EQ(c->count(ui::UIM_FOCUS_GAINED), 0) << c->name;
      continue;
    }
    EXPECT_EQ(made[expected]->count(ui::UIM_FOCUS_GAINED), 1);
    EXPECT_EQ(host.keyboard_cue_control, want);
    if (before) {
      EXPECT_EQ(static_cast<ProbeControl*>(before)->count(ui::UIM_FOCUS_LOST), 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    KeyboardRouting, TabOrder,
    ::testing::Values(TabCase{"InOrderAndWraps", {BUTTON, BUTTON, BUTTON}, 0, {1, 2, 0}},
                      TabCase{"SkipsTitleButtonsHiddenAndDisabled",
                              {BUTTON, TITLE_BUTTON, HIDDEN, DISABLED, LABEL, BUTTON},
                              0,
                              {5, 0}},
                      TabCase{"SingleStopKeepsTheFocus", {LABEL, BUTTON, LABEL}, 1, {1}},
                      TabCase{"AllLabelsChangeNothing", {LABEL, LABEL, LABEL}, -1, {-1, -1}},
                      TabCase{"WithoutFocusStartsAfterTheFirst", {BUTTON, BUTTON, BUTTON}, -1, {1, 2, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardRouting, TabFromAChildGoesToTheNextTopLevelControl) {
  ProbeControl& a = make_control(hwnd, {10, 10, 60, 60}, "a");
  ProbeControl& child = make_control(&a, {20, 20, 20, 20}, "child");
  ProbeControl& b = make_control(hwnd, {80, 10, 30, 30}, "b");
  win::headless::click(hwnd, 25, 25);
  ASSERT_EQ(host.focused_control, &child);

  key_press(win::VK_TAB);
  EXPECT_EQ(host.focused_control, &b);
  key_press(win::VK_TAB);
  EXPECT_EQ(host.focused_control, &a);  // children are never Tab stops
  key_press(win::VK_TAB);
  EXPECT_EQ(host.focused_control, &b);
}

struct ClickKeyCase {
  const char* name;
  int vk;
  const char* typed;
  win::Lresult key_down_answer;
  bool visible;
  bool clicks;
};

void PrintTo(const ClickKeyCase& c, std::ostream* os) { *os << c.name; }

class ClickKey : public UiFixture, public ::testing::WithParamInterface<ClickKeyCase> {};

TEST_P(ClickKey, ClicksTheFocusedControlUnlessItTookTheKey) {
  const ClickKeyCase& t = GetParam();
  ProbeControl& a = make_control(hwnd, {10, 10, 50, 30});
  host.set_focus(&a);
  a.answers[win::WM_KEYDOWN] = t.key_down_answer;
  a.visible(t.visible);
  std::vector<ui::WindowEvent> clicks;
  host.set_click_handler([&](const ui::WindowEvent& e) { clicks.push_back(e); });
  a.received.clear();

  key_press(t.vk, t.typed);

  ASSERT_EQ(a.count(win::WM_KEYDOWN), 1);
  EXPECT_EQ(a.last(win::WM_KEYDOWN).w, t.vk);
  ASSERT_EQ(a.count(ui::UIM_CLICK), t.clicks ? 1 : 0);
  ASSERT_EQ(clicks.size(), t.clicks ? 1u : 0u);
  if (t.clicks) {
    EXPECT_EQ(a.last(ui::UIM_CLICK).w, 0);
    EXPECT_EQ(a.last(ui::UIM_CLICK).l, 0);
    EXPECT_EQ(clicks[0].control, &a);
  }
}

INSTANTIATE_TEST_SUITE_P(KeyboardRouting, ClickKey,
                         ::testing::Values(ClickKeyCase{"Enter", win::VK_RETURN, "\r", -1, true, true},
                                           ClickKeyCase{"Space", win::VK_SPACE, " ", -1, true, true},
                                           ClickKeyCase{"EnterTakenByTheControl", win::VK_RETURN, "\r", 0, true, false},
                                           ClickKeyCase{"SpaceTakenByTheControl", win::VK_SPACE, " ", 1, true, false},
                                           ClickKeyCase{"HiddenFocusedControl", win::VK_RETURN, "\r", -1, false, false},
                                           ClickKeyCase{"OtherKey", 'X', "x", -1, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

void alt_press(int vk, const std::string& typed) {
  win::headless::key_down(win::VK_MENU);
  key_press(vk, typed);
  win::headless::key_up(win::VK_MENU);
}

TEST_F(KeyboardRouting, AltMnemonicClicksTheFirstVisibleEnabledMatch) {
  ProbeControl& hidden = make_control(hwnd, {10, 10, 30, 30}, "hidden");
  ProbeControl& shown = make_control(hwnd, {50, 10, 30, 30}, "shown");
  ProbeControl& other = make_control(hwnd, {90, 10, 30, 30}, "other");
  hidden.visible(false);
  host.set_accelerator(&hidden, 'A');
  // Through the window message; only the key's low byte counts.
  EXPECT_EQ(win::send_message(hwnd, ui::UIM_SET_ACCELERATOR, ui::to_param(&shown), 0x100 | 'A'), 1);
  host.set_accelerator(&other, 'B');
  std::vector<ui::ControlBase*> clicked;
  host.set_click_handler([&](const ui::WindowEvent& e) { clicked.push_back(e.control); });

  alt_press('A', "a");
  EXPECT_EQ(clicked, std::vector<ui::ControlBase*>{&shown});
  EXPECT_EQ(shown.count(ui::UIM_CLICK), 1);
  EXPECT_EQ(hidden.count(ui::UIM_CLICK), 0);
  EXPECT_EQ(class_count(win::WM_SYSCHAR, 'a'), 0);  // a mnemonic that clicked ends there

  alt_press('X', "x");  // no mnemonic: the window's own procedure gets the key
  EXPECT_EQ(class_count(win::WM_SYSCHAR, 'x'), 1);

  host.set_accelerator(&shown, 0);
  host.set_accelerator(&other, 'A');
  clicked.clear();
  alt_press('A', "a");
  alt_press('B', "b");
  EXPECT_EQ(clicked, std::vector<ui::ControlBase*>{&other});
  EXPECT_EQ(shown.count(ui::UIM_CLICK), 1);
}

}  // namespace
}  // namespace zuvo_test
