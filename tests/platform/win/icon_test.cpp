// Window and class icons, and the ids icons travel as in message parameters.
#include "platform/win/headless.h"
#include "platform/win/win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <thread>

namespace win {
namespace {

using namespace std::chrono_literals;

// A 4 x 4 icon of one premultiplied colour.
Icon make_icon(std::uint32_t argb) {
  gdi::BitmapPtr bitmap = gdi::create_dib_section(4, 4);
  for (int y = 0; y < 4; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(bitmap->bits() + y * bitmap->stride());
    for (int x = 0; x < 4; ++x) row[x] = argb;
  }
  bitmap->mark_dirty();
  return bitmap;
}

class IconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::start();
    WindowClass cls;
    cls.name = "zuvo.test.icons";
    cls.icon = class_big;
    cls.small_icon = class_small;
    ASSERT_TRUE(register_class(cls));
  }
  void TearDown() override { shutdown(); }

  Hwnd make(const std::string& class_name = "zuvo.test.icons") {
    return create_window(0, class_name, "", WS_POPUP, 0, 0, 10, 10);
  }
  // The window's own icon, through WM_GETICON.
  static Icon own_icon(Hwnd h, Wparam size) { return icon_from_id(send_message(h, WM_GETICON, size, 0)); }
  static Icon shown_icon(Hwnd h) { return headless::backend().icons[h]; }

  const Icon class_big = make_icon(0xFF0000FF);
  const Icon class_small = make_icon(0xFF00FF00);
};

TEST_F(IconTest, IdsNameOnlyPicturesSomebodyHolds) {
  EXPECT_EQ(icon_id(nullptr), 0);
  EXPECT_EQ(icon_from_id(0), nullptr);
  EXPECT_EQ(icon_from_id(0x7FFFFFFF), nullptr);

  Icon icon = make_icon(0xFFFFFFFF);
  const IconId id = icon_id(icon);
  EXPECT_NE(id, 0);
  EXPECT_EQ(icon_id(icon), id);
  EXPECT_NE(icon_id(class_big), id);
  EXPECT_EQ(icon_from_id(id), icon);

  // A window holding the picture keeps its id alive after the caller lets go.
  const Hwnd h = make();
  send_message(h, WM_SETICON, ICON_BIG, id);
  icon.reset();
  EXPECT_NE(icon_from_id(id), nullptr);
  destroy_window(h);
  EXPECT_EQ(icon_from_id(id), nullptr);

  // Ids are not reused: a new picture never answers to a stale id.
  const Icon fresh = make_icon(0xFFFFFFFF);
  EXPECT_NE(icon_id(fresh), id);
  EXPECT_EQ(icon_from_id(id), nullptr);
}

// WM_SETICON answers the icon it replaced; the display shows the window's own big
// icon, else its own small one, else its class's.
TEST_F(IconTest, SetIconAnswersThePreviousAndTheDisplayShowsTheBest) {
  const Hwnd h = make();
  EXPECT_EQ(send_message(h, WM_GETICON, ICON_BIG, 0), 0);  // the class's icon is not the window's own
  EXPECT_EQ(send_message(h, WM_GETICON, ICON_SMALL, 0), 0);
  EXPECT_EQ(shown_icon(h), class_big);

  const Icon small = make_icon(0xFF111111), big = make_icon(0xFF222222), big2 = make_icon(0xFF333333);
  const struct {
    const char* name;
    Wparam size;
    Icon icon;
    Icon previous;
    Icon shown;
  } steps[] = {
      {"own small icon", ICON_SMALL, small, nullptr, small},
      {"own big icon", ICON_BIG, big, nullptr, big},
      {"big icon replaced", ICON_BIG, big2, big, big2},
      {"big icon removed", ICON_BIG, nullptr, big2, small},
      {"small icon removed", ICON_SMALL, nullptr, small, class_big},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(icon_from_id(send_message(h, WM_SETICON, step.size, icon_id(step.icon))), step.previous);
    EXPECT_EQ(own_icon(h, step.size), step.icon);
    EXPECT_EQ(shown_icon(h), step.shown);
  }

  // Neither big nor small: nothing changes.
  EXPECT_EQ(send_message(h, WM_SETICON, 2, icon_id(big)), 0);
  EXPECT_EQ(own_icon(h, ICON_BIG), nullptr);
}

TEST_F(IconTest, ClassIconsAndTheSmallOneStandingIn) {
  WindowClass big_only;
  big_only.name = "zuvo.test.icons.big";
  big_only.icon = class_big;
  ASSERT_TRUE(register_class(big_only));
  WindowClass none;
  none.name = "zuvo.test.icons.none";
  ASSERT_TRUE(register_class(none));

  const struct {
    const char* class_name;
    Icon big;
    Icon small;
  } cases[] = {
      {"zuvo.test.icons", class_big, class_small},
      {"zuvo.test.icons.big", class_big, class_big},
      {"zuvo.test.icons.none", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.class_name);
    const Hwnd h = make(c.class_name);
    EXPECT_EQ(get_class_icon(h, true), c.big);
    EXPECT_EQ(get_class_icon(h, false), c.small);
  }
  EXPECT_EQ(get_class_icon(Hwnd{987654}, true), nullptr);
}

// Another thread hands a window an icon by id; the picture stays the caller's to hold
// until the send returns, so it cannot be gone when the window takes it.
TEST_F(IconTest, OtherThreadSetsAnIconById) {
  const Hwnd h = make();
  std::atomic<bool> done = false;
  std::thread worker([&] {
    const Icon icon = make_icon(0xFF445566);
    send_message(h, WM_SETICON, ICON_BIG, icon_id(icon));
    done = true;
    notify_queue();
  });
  ASSERT_TRUE(wait_pumping([&] { return done.load(); }, 30s));
  worker.join();
  ASSERT_NE(own_icon(h, ICON_BIG), nullptr);
  EXPECT_EQ(own_icon(h, ICON_BIG)->pixel(0, 0), 0xFF445566u);
  EXPECT_EQ(shown_icon(h), own_icon(h, ICON_BIG));
}

}  // namespace
}  // namespace win
