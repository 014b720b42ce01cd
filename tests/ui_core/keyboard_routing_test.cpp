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

enum class Refused { Null, Hidden, Disabled, NotFocusable, TitleBarButton, OtherWindows };

const char* refused_name(Refused r) {
  switch (r) {
    case Refused::Null: return "Null";
    case Refused::Hidden: return "Hidden";
    case Refused::Disabled: return "Disabled";
    case Refused::NotFocusable: return "NotFocusable";
    case Refused::TitleBarButton: return "TitleBarButton";
    case Refused::OtherWindows: return "OtherWindows";
  }
  return "";
}

void PrintTo(Refused r, std::ostream* os) { *os << refused_name(r); }

class SetFocusRefused : public UiFixture, public ::testing::WithParamInterface<Refused> {};

TEST_P(SetFocusRefused, ChangesNothing) {
  ProbeControl& current = make_control(hwnd, {10, 10, 30, 30}, "current");
  host.set_focus(&current, true);
  ui::HostWindow other_host;
  const win::Hwnd other = open_window(other_host);
  ProbeControl* candidate = nullptr;
  switch (GetParam()) {
    case Refused::Null: break;
    case Refused::Hidden: candidate = &make_control(hwnd, {50, 10, 30, 30}); candidate->visible(false); break;
    case Refused::Disabled: candidate = &make_control(hwnd, {50, 10, 30, 30}); candidate->disabled(true); break;
    case Refused::NotFocusable: candidate = &make_control(hwnd, {50, 10, 30, 30}, "", false); break;
    case Refused::TitleBarButton:
      candidate = &make_control(hwnd, {50, 10, 30, 30}, "", true, ui::TYPE_TITLE_BAR_BUTTON);
      break;
    case Refused::OtherWindows: candidate = &make_control(other, {50, 10, 30, 30}); break;
  }
  win::pump_messages();
  current.received.clear();
  if (candidate) candidate->received.clear();

  host.set_focus(candidate, true);
  win::pump_messages();

  EXPECT_EQ(host.focused_control, &current);
  EXPECT_EQ(host.keyboard_cue_control, &current);
  EXPECT_TRUE(current.received.empty());
  if (candidate) {
    EXPECT_TRUE(candidate->received.empty());
  }
  EXPECT_EQ(other_host.focused_control, nullptr);
}

INSTANTIATE_TEST_SUITE_P(KeyboardRouting, SetFocusRefused,
                         ::testing::Values(Refused::Null, Refused::Hidden, Refused::Disabled, Refused::NotFocusable,
                                           Refused::TitleBarButton, Refused::OtherWindows),
                         [](const auto& info) { return std::string(refused_name(info.param)); });

struct HasFocusCase {
  const char* name;
  std::optional<win::Lresult> answer;  // to UIM_QUERY_FOCUS; none answers -1
  bool focused;                        // the window's focused control
  bool has_focus;
};

void PrintTo(const HasFocusCase& c, std::ostream* os) { *os << c.name; }

class HasFocus : public UiFixture, public ::testing::WithParamInterface<HasFocusCase> {};

TEST_P(HasFocus, TheControlsAnswerDecidesBeforeTheWindow) {
  const HasFocusCase& t = GetParam();
  ProbeControl& a = make_control(hwnd, {10, 10, 30, 30});
  if (t.focused) host.set_focus(&a);
  if (t.answer) a.answers[ui::UIM_QUERY_FOCUS] = *t.answer;

  EXPECT_EQ(a.has_focus(), t.has_focus);
  EXPECT_EQ(a.count(ui::UIM_QUERY_FOCUS), 1);
}

INSTANTIATE_TEST_SUITE_P(KeyboardRouting, HasFocus,
                         ::testing::Values(HasFocusCase{"NoAnswerFocused", std::nullopt, true, true},
                                           HasFocusCase{"NoAnswerNotFocused", std::nullopt, false, false},
                                           HasFocusCase{"OneWithoutTheWindowsFocus", 1, false, true},
                                           HasFocusCase{"ZeroDespiteTheWindowsFocus", 0, true, false},
                                           HasFocusCase{"OtherAnswerIsNo", 5, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Stranger { Uncreated, Destroyed, OtherWindows };

const char* stranger_name(Stranger s) {
  switch (s) {
    case Stranger::Uncreated: return "Uncreated";
    case Stranger::Destroyed: return "Destroyed";
    case Stranger::OtherWindows: return "OtherWindows";
  }
  return "";
}

void PrintTo(Stranger s, std::ostream* os) { *os << stranger_name(s); }

class StrangerMnemonic : public UiFixture, public ::testing::WithParamInterface<Stranger> {};

// Only this window's live controls get a mnemonic here, so the entry cannot outlive the
// object: deleting it afterwards leaves nothing for Alt to reach.
TEST_P(StrangerMnemonic, IsIgnoredAndOutlivesNothing) {
  ui::HostWindow other_host;
  const win::Hwnd other = open_window(other_host);
  auto stranger = std::make_unique<ProbeControl>("stranger");
  if (GetParam() == Stranger::OtherWindows || GetParam() == Stranger::Destroyed) {
    ASSERT_TRUE(stranger->create(GetParam() == Stranger::OtherWindows ? other : hwnd, {10, 10, 30, 30},
                                 ui::TYPE_PLAIN_BUTTON, true));
  }
  if (GetParam() == Stranger::Destroyed) stranger->destroy();
  int clicks = 0;
  host.set_click_handler([&](const ui::WindowEvent&) { ++clicks; });

  EXPECT_EQ(host.set_accelerator(stranger.get(), 'Q'), 1);
  EXPECT_EQ(win::send_message(hwnd, ui::UIM_SET_ACCELERATOR, ui::to_param(stranger.get()), 'Q'), 1);
  EXPECT_TRUE(host.accelerators.empty());
  stranger.reset();

  alt_press('Q', "q");
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(class_count(win::WM_SYSCHAR, 'q'), 1);  // no mnemonic: passed on
}

INSTANTIATE_TEST_SUITE_P(KeyboardRouting, StrangerMnemonic,
                         ::testing::Values(Stranger::Uncreated, Stranger::Destroyed, Stranger::OtherWindows),
                         [](const auto& info) { return std::string(stranger_name(info.param)); });

}  // namespace
}  // namespace zuvo_test
