// The control tree: creating, destroying, ordering, moving and the state properties.
#include "ui_fixture.h"

#include <tuple>

namespace zuvo_test {
namespace {

using ControlTree = UiFixture;

// The list from first to last, checked against the backward links.
std::vector<ui::ControlBase*> sibling_list(ui::ControlBase* first, ui::ControlBase* last) {
  std::vector<ui::ControlBase*> forward, backward;
  for (ui::ControlBase* c = first; c; c = c->next_sibling()) forward.push_back(c);
  for (ui::ControlBase* c = last; c; c = c->previous_sibling()) backward.insert(backward.begin(), c);
  EXPECT_EQ(forward, backward);
  return forward;
}

TEST_F(ControlTree, CreatesUnderAWindowAndUnderAControl) {
  ProbeControl a("a"), b("b");
  ASSERT_EQ(a.create(hwnd, {10, 10, 50, 40}, ui::TYPE_PLAIN_BUTTON, true), &a);
  ASSERT_EQ(b.create(&a, {12, 14, 20, 10}, ui::TYPE_TEXT_LABEL, true, false), &b);

  EXPECT_EQ(sibling_list(host.first_control, host.last_control), std::vector<ui::ControlBase*>{&a});
  EXPECT_EQ(sibling_list(a.first_child(), a.last_child()), std::vector<ui::ControlBase*>{&b});
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(b.parent(), &a);
  EXPECT_EQ(b.window(), hwnd);
  EXPECT_EQ(b.host(), &host);
  EXPECT_FALSE(b.focusable());
  // The class initialises itself, then paints into a bitmap of the control's size.
  EXPECT_EQ(b.messages(), (std::vector<win::Msg>{win::WM_CREATE, win::WM_PAINT}));
  ASSERT_NE(b.bitmap(), nullptr);
  EXPECT_EQ(b.bitmap()->width(), 20);
  EXPECT_EQ(b.bitmap()->height(), 10);
}

TEST_F(ControlTree, CreatingAgainReturnsTheControlAndChangesNothing) {
  ProbeControl& a = make_control(hwnd, {10, 10, 50, 40});
  ProbeControl& other = make_control(hwnd, {70, 10, 50, 40});

  EXPECT_EQ(a.create(&other, {0, 0, 5, 5}, ui::TYPE_TEXT_LABEL, false, false), &a);

  EXPECT_EQ(a.current_rect(), (ui::RectF{10, 10, 50, 40}));
  EXPECT_EQ(a.type_id(), ui::TYPE_PLAIN_BUTTON);
  EXPECT_TRUE(a.visible());
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(sibling_list(host.first_control, host.last_control), (std::vector<ui::ControlBase*>{&a, &other}));
  EXPECT_TRUE(a.received.empty());
}

enum class BadParent { WindowWithoutHost, UncreatedControl, ControlOfAReplacedHost };

class CreateRefused : public UiFixture, public ::testing::WithParamInterface<BadParent> {};

TEST_P(CreateRefused, ReturnsNullAndLinksNothing) {
  ProbeControl& existing = make_control(hwnd, {10, 10, 50, 40});
  ProbeControl uncreated;
  ui::HostWindow usurper;
  ui::ParentRef parent{&existing};
  switch (GetParam()) {
    case BadParent::WindowWithoutHost:
      parent = win::create_window(0, "TestHost", "plain", win::WS_OVERLAPPEDWINDOW, 0, 0, 50, 50);
      break;
    case BadParent::UncreatedControl:
      parent = &uncreated;
      break;
    case BadParent::ControlOfAReplacedHost:
      // Another host took the window over, so the control's host no longer serves it.
      ASSERT_TRUE(usurper.attach(hwnd, with_caption(0)));
      break;
  }

  ProbeControl child;
  EXPECT_EQ(child.create(parent, {12, 12, 10, 10}, ui::TYPE_PLAIN_BUTTON, true), nullptr);
  EXPECT_EQ(child.handle(), nullptr);
  EXPECT_TRUE(child.received.empty());
  EXPECT_EQ(existing.first_child(), nullptr);
  EXPECT_EQ(uncreated.first_child(), nullptr);
  EXPECT_EQ(sibling_list(host.first_control, host.last_control), std::vector<ui::ControlBase*>{&existing});
}

const char* bad_parent_name(BadParent parent) {
  switch (parent) {
    case BadParent::WindowWithoutHost: return "WindowWithoutHost";
    case BadParent::UncreatedControl: return "UncreatedControl";
    case BadParent::ControlOfAReplacedHost: return "ControlOfAReplacedHost";
  }
  return "";
}

void PrintTo(BadParent parent, std::ostream* os) { *os << bad_parent_name(parent); }

INSTANTIATE_TEST_SUITE_P(ControlTree, CreateRefused,
                         ::testing::Values(BadParent::WindowWithoutHost, BadParent::UncreatedControl,
                                           BadParent::ControlOfAReplacedHost),
                         [](const auto& info) { return std::string(bad_parent_name(info.param)); });

TEST_F(ControlTree, DestroyTakesTheChildrenFirstAndClearsTheWindowsReferences) {
  std::vector<std::string> journal;
  ProbeControl& a = make_control(hwnd, {10, 10, 100, 80}, "a");
  ProbeControl& b = make_control(&a, {20, 20, 40, 40}, "b");
  ProbeControl& c = make_control(&b, {25, 25, 20, 20}, "c");
  ProbeControl& b2 = make_control(&a, {70, 20, 20, 20}, "b2");
  ProbeControl& d = make_control(hwnd, {120, 10, 50, 50}, "d");
  for (ProbeControl* p : {&a, &b, &c, &b2}) p->journal = &journal;
  host.set_accelerator(&b, 'B');
  win::headless::move_mouse(hwnd, 30, 30);
  win::headless::press(hwnd, 30, 30);  // c takes the focus and the capture
  ASSERT_EQ(host.focused_control, &c);
  ASSERT_EQ(host.pressed_control, &c);
  ASSERT_EQ(host.hovered_control, &c);

  a.destroy();

  EXPECT_EQ(journal, (std::vector<std::string>{"c", "b", "b2", "a"}));
  for (ProbeControl* p : {&a, &b, &c, &b2}) EXPECT_EQ(p->handle(), nullptr) << p->name;
  EXPECT_EQ(host.focused_control, nullptr);
  EXPECT_EQ(host.hovered_control, nullptr);
  EXPECT_EQ(host.pressed_control, nullptr);
  EXPECT_FALSE(host.capturing);
  EXPECT_TRUE(host.accelerators.empty());
  EXPECT_EQ(sibling_list(host.first_control, host.last_control), std::vector<ui::ControlBase*>{&d});
  // The press that was under way ends with the mouse free again, and nothing more
  // reaches the destroyed controls.
  EXPECT_EQ(win::get_capture(), win::Hwnd{});
  win::headless::release(hwnd, 30, 30);
  win::headless::move_mouse(hwnd, 130, 20);
  EXPECT_EQ(c.messages().back(), win::WM_DESTROY);
  EXPECT_EQ(d.count(ui::UIM_MOUSE_ENTER), 1);
}

struct ParentCase {
  const char* name;
  const char* mover;
  const char* parent;  // "" for the top level
  bool accepted;
};

void PrintTo(const ParentCase& c, std::ostream* os) { *os << c.name; }

class SetParent : public UiFixture, public ::testing::WithParamInterface<ParentCase> {};

// a holds b, which holds c; d is another top-level control; "stranger" is a control of
// another window and "uncreated" was never created.
TEST_P(SetParent, RefusesCyclesAndForeignParents) {
  const ParentCase& t = GetParam();
  ui::HostWindow other_host;
  const win::Hwnd other = open_window(other_host);
  ProbeControl uncreated("uncreated");
  std::map<std::string, ui::ControlBase*> by_name{{"", nullptr}, {"uncreated", &uncreated}};
  by_name["a"] = &make_control(hwnd, {10, 10, 100, 100}, "a");
  by_name["b"] = &make_control(by_name["a"], {20, 20, 50, 50}, "b");
  by_name["c"] = &make_control(by_name["b"], {30, 30, 20, 20}, "c");
  by_name["d"] = &make_control(hwnd, {120, 10, 50, 50}, "d");
  by_name["stranger"] = &make_control(other, {10, 10, 50, 50}, "stranger");
  ui::ControlBase* mover = by_name[t.mover];
  ui::ControlBase* const old_parent = mover->parent();

  mover->set_parent(by_name[t.parent]);

  EXPECT_EQ(mover->parent(), t.accepted ? by_name[t.parent] : old_parent);
  const auto [a, b, c, d] = std::tuple{by_name["a"], by_name["b"], by_name["c"], by_name["d"]};
  if (!t.accepted) {
    EXPECT_EQ(sibling_list(host.first_control, host.last_control), (std::vector<ui::ControlBase*>{a, d}));
    EXPECT_EQ(sibling_list(a->first_child(), a->last_child()), std::vector<ui::ControlBase*>{b});
    EXPECT_EQ(sibling_list(b->first_child(), b->last_child()), std::vector<ui::ControlBase*>{c});
    EXPECT_EQ(c->first_child(), nullptr);
  }
  EXPECT_EQ(other_host.first_control, by_name["stranger"]);
  EXPECT_EQ(by_name["stranger"]->first_child(), nullptr);
  EXPECT_EQ(uncreated.first_child(), nullptr);
  // Hit-testing still ends: the tree has no cycle.
  EXPECT_NE(ui::hit_test_control_tree(host.last_control, 35, 35), nullptr);
}

INSTANTIATE_TEST_SUITE_P(ControlTree, SetParent,
                         ::testing::Values(ParentCase{"Itself", "a", "a", false},
                                           ParentCase{"ItsChild", "a", "b", false},
                                           ParentCase{"ItsGrandchild", "a", "c", false},
                                           ParentCase{"ChildUnderItsOwnChild", "b", "c", false},
                                           ParentCase{"AnotherWindowsControl", "d", "stranger", false},
                                           ParentCase{"UncreatedControl", "d", "uncreated", false},
                                           ParentCase{"SiblingSubtree", "d", "c", true},
                                           ParentCase{"BackToTheTopLevel", "c", "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlTree, TheOnlyControlStaysFirstAndLastWhateverItsZOrder) {
  ProbeControl& a = make_control(hwnd, {10, 10, 50, 40});
  for (const int position : {ui::Z_ORDER_TOP, ui::Z_ORDER_BOTTOM}) {
    a.set_z_order(position);
    EXPECT_EQ(sibling_list(host.first_control, host.last_control), std::vector<ui::ControlBase*>{&a});
    EXPECT_EQ(ui::hit_test_control_tree(host.last_control, 20, 20), &a);
  }
  host.render();
  EXPECT_EQ(win::headless::pixel(hwnd, 20, 20), a.colour);
}

struct ZOrderCase {
  int moved;               // which of the three siblings
  int position;
  std::vector<int> order;  // the siblings afterwards, first to last
};

void PrintTo(const ZOrderCase& c, std::ostream* os) {
  *os << "control " << c.moved << (c.position == ui::Z_ORDER_BOTTOM ? " to the bottom" : " to the top");
}

class ZOrder : public UiFixture, public ::testing::WithParamInterface<ZOrderCase> {};

TEST_P(ZOrder, RelinksAtTheFrontOrTheEnd) {
  // Three top-level controls, the first of which has three children.
  std::vector<ui::ControlBase*> top, kids;
  for (int i = 0; i < 3; ++i) top.push_back(&make_control(hwnd, {10.f + 60 * i, 10, 50, 50}));
  for (int i = 0; i < 3; ++i) kids.push_back(&make_control(top[0], {12.f + 10 * i, 12, 10, 10}));

  top[GetParam().moved]->set_z_order(GetParam().position);
  kids[GetParam().moved]->set_z_order(GetParam().position);

  std::vector<ui::ControlBase*> expected_top, expected_kids;
  for (const int i : GetParam().order) {
    expected_top.push_back(top[i]);
    expected_kids.push_back(kids[i]);
  }
  EXPECT_EQ(sibling_list(host.first_control, host.last_control), expected_top);
  EXPECT_EQ(sibling_list(top[0]->first_child(), top[0]->last_child()), expected_kids);
}

INSTANTIATE_TEST_SUITE_P(ControlTree, ZOrder,
                         ::testing::Values(ZOrderCase{0, ui::Z_ORDER_TOP, {1, 2, 0}},
                                           ZOrderCase{1, ui::Z_ORDER_TOP, {0, 2, 1}},
                                           ZOrderCase{2, ui::Z_ORDER_BOTTOM, {2, 0, 1}},
                                           ZOrderCase{1, ui::Z_ORDER_BOTTOM, {1, 0, 2}},
                                           ZOrderCase{0, ui::Z_ORDER_BOTTOM, {0, 1, 2}}),
                         [](const auto& info) {
                           return "Control" + std::to_string(info.param.moved) +
                                  (info.param.position == ui::Z_ORDER_BOTTOM ? "ToBottom" : "ToTop");
                         });

TEST_F(ControlTree, MoveToTheSamePlaceSendsNothing) {
  ProbeControl& a = make_control(hwnd, {10, 10, 50, 40});
  a.move();
  a.move(10, 10, 50, 40);
  a.left(10);
  a.height(40);
  a.rect(ui::RectF{10, 10, 50, 40});
  EXPECT_TRUE(a.received.empty());
}

TEST_F(ControlTree, PositionChangeShiftsEveryDescendantWithoutRepainting) {
  ProbeControl& a = make_control(hwnd, {10, 10, 50, 40}, "a");
  ProbeControl& b = make_control(&a, {15, 15, 20, 20}, "b");
  ProbeControl& c = make_control(&b, {16, 17, 5, 5}, "c");

  a.move(30, 25);

  EXPECT_EQ(a.current_rect(), (ui::RectF{30, 25, 50, 40}));
  EXPECT_EQ(a.old_rect(), (ui::RectF{10, 10, 50, 40}));
  EXPECT_EQ(b.current_rect(), (ui::RectF{35, 30, 20, 20}));
  EXPECT_EQ(c.current_rect(), (ui::RectF{36, 32, 5, 5}));
  EXPECT_EQ(a.messages(), std::vector<win::Msg>{ui::UIM_MOVED});
  EXPECT_TRUE(b.received.empty());
  EXPECT_TRUE(c.received.empty());
}

TEST_F(ControlTree, SizeChangeRebuildsTheBitmapThenRepaints) {
  ProbeControl& a = make_control(hwnd, {10, 10, 50, 40});
  ProbeControl& b = make_control(&a, {15, 15, 20, 20});

  a.move({}, {}, 60, 30);

  EXPECT_EQ(a.messages(), (std::vector<win::Msg>{ui::UIM_RESIZED, win::WM_PAINT, ui::UIM_MOVED}));
  EXPECT_EQ(a.last(ui::UIM_RESIZED).w, 60);
  EXPECT_EQ(a.last(ui::UIM_RESIZED).l, 30);
  ASSERT_NE(a.bitmap(), nullptr);
  EXPECT_EQ(a.bitmap()->width(), 60);
  EXPECT_EQ(a.bitmap()->height(), 30);
  EXPECT_EQ(b.current_rect(), (ui::RectF{15, 15, 20, 20}));
}

TEST_F(ControlTree, MovingAPaintedControlRedrawsItsOldAndNewPlace) {
  const std::uint32_t background = win::headless::pixel(hwnd, 20, 20);
  ProbeControl& a = make_control(hwnd, {10, 10, 30, 30});
  host.render();
  ASSERT_NE(a.colour, background);
  ASSERT_EQ(win::headless::pixel(hwnd, 20, 20), a.colour);
  ASSERT_EQ(win::headless::pixel(hwnd, 110, 80), background);

  a.move(100, 70);

  EXPECT_EQ(win::headless::pixel(hwnd, 20, 20), background);
  EXPECT_EQ(win::headless::pixel(hwnd, 110, 80), a.colour);
  EXPECT_EQ(win::headless::pixel(hwnd, 129, 99), a.colour);
  EXPECT_EQ(win::headless::pixel(hwnd, 130, 100), background);
}

TEST_F(ControlTree, PositionGettersTruncate) {
  ProbeControl& a = make_control(hwnd, {10.7f, 20.9f, 30.5f, 40.2f});
  EXPECT_EQ(a.left(), 10);
  EXPECT_EQ(a.top(), 20);
  EXPECT_EQ(a.width(), 30);
  EXPECT_EQ(a.height(), 40);
}

TEST_F(ControlTree, VisibleNotifiesOnlyChanges) {
  ProbeControl& a = make_control(hwnd, {10, 10, 50, 40});
  EXPECT_TRUE(a.visible(true));
  EXPECT_FALSE(a.visible(false));
  EXPECT_FALSE(a.visible(false));
  EXPECT_TRUE(a.visible(true));
  EXPECT_EQ(a.messages(), (std::vector<win::Msg>{ui::UIM_HIDDEN, ui::UIM_SHOWN}));
}

TEST_F(ControlTree, DisablingTheFocusedControlDropsTheFocus) {
  ProbeControl& a = make_control(hwnd, {10, 10, 50, 40}, "a");
  ProbeControl& b = make_control(hwnd, {70, 10, 50, 40}, "b");
  host.set_focus(&a);
  ASSERT_EQ(host.focused_control, &a);
  a.received.clear();

  b.disabled(true);  // not focused: the focus stays
  EXPECT_EQ(host.focused_control, &a);
  EXPECT_TRUE(a.disabled(true));
  EXPECT_EQ(host.focused_control, nullptr);
  EXPECT_EQ(a.count(ui::UIM_FOCUS_LOST), 0);  // posted

  win::pump_messages();
  ASSERT_EQ(a.count(ui::UIM_FOCUS_LOST), 1);
  EXPECT_EQ(a.last(ui::UIM_FOCUS_LOST).l, 0);
  EXPECT_EQ(a.count(ui::UIM_MOUSE_LEAVE), 1);
  EXPECT_EQ(b.count(ui::UIM_FOCUS_LOST), 0);
}

}  // namespace
}  // namespace zuvo_test
