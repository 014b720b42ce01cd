// How the window delivers messages to its controls: timers named by a control, posted
// messages, and messages from worker threads.
#include "ui_fixture.h"

#include <atomic>
#include <chrono>
#include <future>

namespace zuvo_test {
namespace {

constexpr win::Msg PROBE = win::WM_APP + 1;

using MessageRouting = UiFixture;

enum class TimerOwner { ThisWindowsControl, PlainNumber, OtherWindowsControl, DestroyedControl };

class TimerRouting : public UiFixture, public ::testing::WithParamInterface<TimerOwner> {};

// A timer without a procedure reaches the control its id names only when that is a
// live control of this window; every other timer is the window's own.
TEST_P(TimerRouting, ReachesTheNamedControlOrThePreviousProcedure) {
  ProbeControl& mine = make_control(hwnd, {10, 10, 40, 20}, "mine");
  ProbeControl& gone = make_control(hwnd, {60, 10, 40, 20}, "gone");
  gone.destroy();
  ui::HostWindow other_host;
  const win::Hwnd other = open_window(other_host);
  ProbeControl& theirs = make_control(other, {10, 10, 40, 20}, "theirs");

  win::TimerId id = 7;
  switch (GetParam()) {
    case TimerOwner::ThisWindowsControl: id = reinterpret_cast<win::TimerId>(&mine); break;
    case TimerOwner::PlainNumber: break;
    case TimerOwner::OtherWindowsControl: id = reinterpret_cast<win::TimerId>(&theirs); break;
    case TimerOwner::DestroyedControl: id = reinterpret_cast<win::TimerId>(&gone); break;
  }
  const auto id_param = static_cast<win::Wparam>(id);
  mine.received.clear();
  gone.received.clear();
  win::set_timer(hwnd, id, 10);
  win::headless::advance(std::chrono::milliseconds(10));
  win::kill_timer(hwnd, id);

  if (GetParam() == TimerOwner::ThisWindowsControl) {
    ASSERT_EQ(mine.count(win::WM_TIMER), 1);
    EXPECT_EQ(mine.last(win::WM_TIMER).w, id_param);
  } else {
    EXPECT_EQ(class_count(win::WM_TIMER, id_param), 1);
    EXPECT_EQ(mine.count(win::WM_TIMER), 0);
  }
  EXPECT_EQ(theirs.count(win::WM_TIMER), 0);
  EXPECT_EQ(gone.count(win::WM_TIMER), 0);
}

const char* owner_name(TimerOwner owner) {
  switch (owner) {
    case TimerOwner::ThisWindowsControl: return "ThisWindowsControl";
    case TimerOwner::PlainNumber: return "PlainNumber";
    case TimerOwner::OtherWindowsControl: return "OtherWindowsControl";
    case TimerOwner::DestroyedControl: return "DestroyedControl";
  }
  return "";
}

void PrintTo(TimerOwner owner, std::ostream* os) { *os << owner_name(owner); }

INSTANTIATE_TEST_SUITE_P(MessageRouting, TimerRouting,
                         ::testing::Values(TimerOwner::ThisWindowsControl, TimerOwner::PlainNumber,
                                           TimerOwner::OtherWindowsControl, TimerOwner::DestroyedControl),
                         [](const auto& info) { return std::string(owner_name(info.param)); });

TEST_F(MessageRouting, TimerNamedByAControlDiesWithIt) {
  ProbeControl& c = make_control(hwnd, {10, 10, 40, 20});
  win::set_timer(hwnd, c.own_timer_id(), 10);
  win::headless::advance(std::chrono::milliseconds(10));
  ASSERT_EQ(c.count(win::WM_TIMER), 1);

  c.destroy();
  ASSERT_EQ(c.create(hwnd, {10, 10, 40, 20}, ui::TYPE_PLAIN_BUTTON, true), &c);
  c.received.clear();
  win::headless::advance(std::chrono::milliseconds(50));

  EXPECT_EQ(c.count(win::WM_TIMER), 0);
  EXPECT_FALSE(win::has_timer(hwnd, c.own_timer_id()));
}

TEST_F(MessageRouting, InvalidateNamesTheAreaTheControlHadWhenAsked) {
  ProbeControl& a = make_control(hwnd, {10, 10, 30, 30});
  const std::uint32_t background = win::headless::pixel(hwnd, 110, 80);
  host.render();
  ASSERT_EQ(win::headless::pixel(hwnd, 20, 20), a.colour);

  a.invalidate();
  a.move(100, 70, {}, {}, false);  // moved away without a redraw before the window gets to it
  win::pump_messages();

  // The old place is recomposed without the control.
  EXPECT_EQ(win::headless::pixel(hwnd, 20, 20), background);
}

TEST_F(MessageRouting, WorkerInvalidatesAndPostsWithoutWaitingForTheUiThread) {
  ProbeControl& c = make_control(hwnd, {10, 10, 30, 30});
  const gdip::Argb first = c.colour;
  host.render();
  c.colour = 0xFF2040D0;
  c.repaint();  // a new image, not yet composed
  ASSERT_EQ(win::headless::pixel(hwnd, 20, 20), first);

  // The UI thread does not serve its queue until the worker has finished.
  auto worker = std::async(std::launch::async, [&] {
    c.invalidate();
    return c.post_message(PROBE, 5, 6);
  });
  const bool finished = worker.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  if (!finished) win::shutdown();  // releases a worker stuck waiting for the UI thread
  ASSERT_TRUE(finished);
  EXPECT_TRUE(worker.get());
  EXPECT_EQ(c.count(PROBE), 0);

  win::pump_messages();
  ASSERT_EQ(c.count(PROBE), 1);
  EXPECT_EQ(c.last(PROBE).w, 5);
  EXPECT_EQ(c.last(PROBE).thread, std::this_thread::get_id());
  EXPECT_EQ(win::headless::pixel(hwnd, 20, 20), c.colour);
}

TEST_F(MessageRouting, PostedMessageArrivesWhenTheQueueIsServed) {
  ProbeControl& c = make_control(hwnd, {10, 10, 40, 20});
  c.answers[PROBE] = 3;
  EXPECT_TRUE(c.post_message(PROBE, 5, 6));
  EXPECT_EQ(c.count(PROBE), 0);

  win::pump_messages();
  ASSERT_EQ(c.count(PROBE), 1);
  EXPECT_EQ(c.last(PROBE).w, 5);
  EXPECT_EQ(c.last(PROBE).l, 6);
}

TEST_F(MessageRouting, MessagePostedToAControlThatIsGoneIsDropped) {
  ProbeControl& destroyed = make_control(hwnd, {10, 10, 40, 20}, "destroyed");
  auto freed = std::make_unique<ProbeControl>("freed");
  ASSERT_TRUE(freed->create(hwnd, {60, 10, 40, 20}, ui::TYPE_PLAIN_BUTTON, true));
  ProbeControl& bystander = make_control(hwnd, {110, 10, 40, 20}, "bystander");

  EXPECT_TRUE(destroyed.post_message(PROBE, 0, 0));
  EXPECT_TRUE(freed->post_message(PROBE, 0, 0));
  destroyed.destroy();
  freed.reset();  // its object is gone before the window serves the message
  win::pump_messages();

  EXPECT_EQ(destroyed.count(PROBE), 0);
  EXPECT_EQ(bystander.count(PROBE), 0);
  EXPECT_TRUE(win::is_window(hwnd));
}

TEST_F(MessageRouting, WorkerThreadReachesTheControlOnTheUiThread) {
  ProbeControl& c = make_control(hwnd, {10, 10, 40, 20});
  ProbeControl& child = make_control(&c, {12, 12, 10, 10});
  c.answers[PROBE] = 42;
  const std::thread::id ui_thread = std::this_thread::get_id();

  win::Lresult answer = 0;
  bool visible_after = true;
  ui::RectF moved{}, child_moved{};
  ASSERT_TRUE(run_worker_while_pumping([&] {
    answer = c.send_message(PROBE, 1, 2);
    visible_after = c.visible(false);
    c.move(30, 40, 60, 25);
    moved = c.rect();
    child_moved = child.rect();
  }));

  EXPECT_EQ(answer, 42);
  EXPECT_FALSE(visible_after);
  EXPECT_EQ(moved, (ui::RectF{30, 40, 60, 25}));
  EXPECT_EQ(child_moved, (ui::RectF{32, 42, 10, 10}));
  EXPECT_EQ(c.count(PROBE), 1);
  EXPECT_EQ(c.count(ui::UIM_HIDDEN), 1);
  EXPECT_EQ(c.count(ui::UIM_RESIZED), 1);
  EXPECT_EQ(c.count(ui::UIM_MOVED), 1);
  for (const Received& r : c.received) EXPECT_EQ(r.thread, ui_thread) << "message " << r.message;
}

}  // namespace
}  // namespace zuvo_test
