// The message box: its button sets answered by click and by keyboard, the ways it
// closes without a button, boxes from workers and from inside boxes, its size and
// layout, its three skins, its icon, and the popup windows' message hook.
//
// Each test acts on the box from inside its own nested loop: the created callback
// posts a task that the box's loop runs once the box is open.
#include "ui_controls/message_box.h"

#include "platform/gdip/gdip.h"
#include "platform/win/headless.h"
#include "resources/embedded.h"
#include "support/popup_act.h"
#include "ui_controls/button_base.h"
#include "ui_controls/caption_builder.h"
#include "ui_controls/popup_window_hook.h"
#include "ui_controls/text_label.h"
#include "ui_core/environment.h"
#include "ui_core/host_window.h"
#include "ui_core/image_helpers.h"
#include "ui_core/ui_fixture.h"
#include "ui_core/window_animation.h"
#include "ui_core/window_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ui {
namespace {

using win::Hwnd;
using zuvo_test::alt_press;

constexpr int WORK_WIDTH = 1280;
constexpr int WORK_HEIGHT = 800;

// The number from the right in a box button's tag "code|number"; 0 for another tag.
int button_number(const ControlBase* c) {
  const std::string tag = const_cast<ControlBase*>(c)->tag();
  const std::size_t bar = tag.find('|');
  return bar == std::string::npos ? 0 : std::atoi(tag.c_str() + bar + 1);
}

// The box's button with the number from the right; null when there is none.
ButtonBase* box_button(Hwnd box, int number) {
  for (const int type : {TYPE_PLAIN_BUTTON, TYPE_GLOW_BUTTON})
    for (ControlBase* c = find_control_of_type(box, nullptr, nullptr, type); c;
         c = find_control_of_type(box, nullptr, c, type))
      if (button_number(c) == number) return dynamic_cast<ButtonBase*>(c);
  return nullptr;
}

// The captions of the box's buttons as the user reads them, left to right.
std::vector<std::string> captions_left_to_right(Hwnd box) {
  std::vector<std::string> out;
  for (int n = 3; n >= 1; --n)
    if (ButtonBase* b = box_button(box, n)) out.push_back(b->caption());
  return out;
}

// The label that shows the message (the caption's title is a label too).
TextLabel* message_label(Hwnd box) {
  const HostWindow* host = host_of_window(box);
  for (ControlBase* c = find_control_of_type(box, nullptr, nullptr, TYPE_TEXT_LABEL); c;
       c = find_control_of_type(box, nullptr, c, TYPE_TEXT_LABEL))
    if (c != host->title_label.get()) return dynamic_cast<TextLabel*>(c);
  return nullptr;
}

void click_centre(Hwnd window, const ControlBase* c) {
  const RectF r = c->current_rect();
  win::headless::click(window, int(r.x + r.width / 2), int(r.y + r.height / 2));
}

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::start();
    win::headless::backend().set_work_area({0, 0, WORK_WIDTH, WORK_HEIGHT});
    setup_core_environment();
    g_caption_builder = std::make_shared<ControlCaptionBuilder>();
    UiWindowOptions options;
    options.x = 100;
    options.y = 100;
    options.width = 500;
    options.height = 400;
    options.show = true;
    parent = create_ui_window(options);
    ASSERT_TRUE(parent);
  }

  void TearDown() override {
    EXPECT_FALSE(left_open) << "a box stayed open after the test acted on it";
    win::shutdown();
    g_caption_builder.reset();
  }

  // Opens a box over the parent (or over `over`) and plays the user on it once it is
  // shown and active: act gets the box's window. The box's activation (seen by a hook
  // wrapped around its own) posts act, which its nested loop runs. A box act leaves
  // open is destroyed, so a fault fails the test instead of hanging it.
  int show(std::string_view text, MessageBoxOptions options, std::function<void(Hwnd)> act,
           std::optional<Hwnd> over = {}) {
    options.created = [this, act, inner = options.created](Hwnd w, int width, int height) {
      if (inner) inner(w, width, height);
      box = w;
      test_support::act_once_active(w, [act, w] { act(w); }, left_open);
    };
    return show_message_box(over.value_or(parent), text, options);
  }

  static MessageBoxOptions of_type(int type) {
    MessageBoxOptions o;
    o.type = type;
    return o;
  }

  Hwnd parent;
  Hwnd box;
  bool left_open = false;
};

// ---- Button sets --------------------------------------------------------------------

struct ButtonSetCase {
  int type;
  std::vector<std::string> left_to_right;
  std::vector<int> codes_left_to_right;
};

const ButtonSetCase BUTTON_SETS[] = {
    {MSGBOX_TYPE_OK, {"确认"}, {MSGBOX_RESULT_OK}},
    {MSGBOX_TYPE_OK_CANCEL, {"确认", "取消"}, {MSGBOX_RESULT_OK, MSGBOX_RESULT_CANCEL}},
    {MSGBOX_TYPE_ABORT_RETRY_IGNORE,
     {"放弃", "重试", "忽略"},
     {MSGBOX_RESULT_ABORT, MSGBOX_RESULT_RETRY, MSGBOX_RESULT_IGNORE}},
    {MSGBOX_TYPE_YES_NO_CANCEL,
     {"是(&Y)", "否(&N)", "取消"},
     {MSGBOX_RESULT_YES, MSGBOX_RESULT_NO, MSGBOX_RESULT_CANCEL}},
    {MSGBOX_TYPE_YES_NO, {"是(&Y)", "否(&N)"}, {MSGBOX_RESULT_YES, MSGBOX_RESULT_NO}},
    {MSGBOX_TYPE_RETRY_CANCEL, {"重试", "取消"}, {MSGBOX_RESULT_RETRY, MSGBOX_RESULT_CANCEL}},
};

TEST_F(MessageBoxTest, EachButtonOfEachSetAnswersItsCodeWhenClicked) {
  for (const ButtonSetCase& set : BUTTON_SETS) {
    const int count = int(set.left_to_right.size());
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE("type " + std::to_string(set.type) + ", button " + set.left_to_right[std::size_t(i)]);
      std::vector<std::string> shown;
      const int result = show("点一个按钮", of_type(set.type), [&](Hwnd w) {
        shown = captions_left_to_right(w);
        // Button numbers count from the right.
        if (ButtonBase* b = box_button(w, count - i)) click_centre(w, b);
      });
      EXPECT_EQ(shown, set.left_to_right);
      EXPECT_EQ(result, set.codes_left_to_right[std::size_t(i)]);
      EXPECT_FALSE(win::is_window(box));
    }
  }
}

TEST_F(MessageBoxTest, EnterAndSpaceClickTheDefaultButtonWhichHasTheFocus) {
  const struct {
    const char* name;
    int type;
    std::optional<int> default_button;
    int key;
    int expected;
  } cases[] = {
      {"OK, Enter", MSGBOX_TYPE_OK, {}, win::VK_RETURN, MSGBOX_RESULT_OK},
      {"yes/no/cancel starts on cancel", MSGBOX_TYPE_YES_NO_CANCEL, {}, win::VK_RETURN, MSGBOX_RESULT_CANCEL},
      {"yes/no starts on no", MSGBOX_TYPE_YES_NO, {}, win::VK_SPACE, MSGBOX_RESULT_NO},
      {"default button 3 is abort", MSGBOX_TYPE_ABORT_RETRY_IGNORE, 3, win::VK_RETURN, MSGBOX_RESULT_ABORT},
      {"default button 2 is OK", MSGBOX_TYPE_OK_CANCEL, 2, win::VK_SPACE, MSGBOX_RESULT_OK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MessageBoxOptions o = of_type(c.type);
    o.default_button = c.default_button;
    ControlBase* focused = nullptr;
    ControlBase* expected_focus = nullptr;
    const int result = show("按键", o, [&](Hwnd w) {
      focused = host_of_window(w)->focused_control;
      expected_focus = box_button(w, c.default_button.value_or(1));
      win::headless::key_press(c.key, c.key == win::VK_SPACE ? " " : "\r");
    });
    EXPECT_NE(focused, nullptr);
    EXPECT_EQ(focused, expected_focus);
    EXPECT_EQ(result, c.expected);
  }
}

TEST_F(MessageBoxTest, MnemonicsClickYesAndNo) {
  for (const int type : {MSGBOX_TYPE_YES_NO_CANCEL, MSGBOX_TYPE_YES_NO}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(show("要继续吗？", of_type(type), [](Hwnd) { alt_press('Y', "y"); }), MSGBOX_RESULT_YES);
    EXPECT_EQ(show("要继续吗？", of_type(type), [](Hwnd) { alt_press('N', "n"); }), MSGBOX_RESULT_NO);
  }
}

TEST_F(MessageBoxTest, ClosedWithoutAButtonTheAnswerIsCancel) {
  const struct {
    const char* name;
    std::function<void(Hwnd)> close;
  } ways[] = {
      {"Escape", [](Hwnd) { win::headless::key_press(win::VK_ESCAPE); }},
      {"WM_CLOSE", [](Hwnd w) {
         win::post_message(w, win::WM_CLOSE, 0, 0);
         win::pump_messages();
       }},
      {"the caption's close button", [](Hwnd w) {
         ControlBase* close = find_control_of_type(w, nullptr, nullptr, TYPE_TITLE_BAR_BUTTON);
         ASSERT_NE(close, nullptr) << "the box has no close button";
         click_centre(w, close);
       }},
  };
  // The types without a cancel button too: OK (whose code is 0) must not be the answer.
  for (const int type : {MSGBOX_TYPE_OK, MSGBOX_TYPE_YES_NO}) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(way.name) + ", type " + std::to_string(type));
      EXPECT_EQ(show("关闭它", of_type(type), way.close), MSGBOX_RESULT_CANCEL);
      EXPECT_FALSE(win::is_window(box));
    }
  }
}

// A quit posted while the box is open ends its loop: the window is gone before the call
// releases what it built, and the quit is posted again for the loop it interrupted.
TEST_F(MessageBoxTest, QuitWhileOpenDestroysTheBoxAndIsPostedAgain) {
  const int result = show("退出", of_type(MSGBOX_TYPE_YES_NO), [](Hwnd) { win::post_quit_message(9); });
  EXPECT_EQ(result, MSGBOX_RESULT_CANCEL);
  EXPECT_FALSE(win::is_window(box));
  EXPECT_TRUE(win::quit_requested());
  EXPECT_EQ(win::quit_exit_code(), 9);
}

// Animations run on the window's timers: the box shows and closes animated, and
// answers once its close animation has taken the window down.
TEST_F(MessageBoxTest, AnimatedBoxAnswersWhenItsCloseAnimationEnds) {
  MessageBoxOptions o = of_type(MSGBOX_TYPE_YES_NO);
  o.show_animation = WINDOW_ANIM_FADE;
  o.close_animation = WINDOW_ANIM_ZOOM;
  int close_animation = 0;
  bool open_after_click = false;
  const int result = show("动画", o, [&](Hwnd w) {
    close_animation = host_of_window(w)->close_animation;
    win::headless::advance(std::chrono::milliseconds(400));  // the show ends
    click_centre(w, box_button(w, 2));
    open_after_click = win::is_window(w);  // still closing
    for (int i = 0; i < 100 && win::is_window(w); ++i) win::headless::advance(std::chrono::milliseconds(20));
  });
  EXPECT_EQ(close_animation, WINDOW_ANIM_ZOOM);
  EXPECT_TRUE(open_after_click);
  EXPECT_EQ(result, MSGBOX_RESULT_YES);
  EXPECT_FALSE(win::is_window(box));
}

// ---- Threads and nesting --------------------------------------------------------------

TEST_F(MessageBoxTest, FromAWorkerTheBoxRunsOnTheUiThreadWhileTheWorkerWaits) {
  std::thread::id created_on;
  std::thread::id worker_id;
  int result = -1;
  const bool finished = zuvo_test::run_worker_while_pumping([&] {
    worker_id = std::this_thread::get_id();
    MessageBoxOptions o = of_type(MSGBOX_TYPE_YES_NO);
    o.created = [&](Hwnd, int, int) { created_on = std::this_thread::get_id(); };
    result = show("来自工作线程", o, [&](Hwnd w) {
      // The worker is still waiting for its answer.
      EXPECT_EQ(result, -1);
      click_centre(w, box_button(w, 2));
    });
  });
  ASSERT_TRUE(finished);
  EXPECT_EQ(created_on, std::this_thread::get_id());
  EXPECT_NE(created_on, worker_id);
  EXPECT_EQ(result, MSGBOX_RESULT_YES);
}

TEST_F(MessageBoxTest, ABoxOpenedFromInsideABoxAnswersFirstAndWearsItsSkin) {
  int inner_result = -1;
  Hwnd inner_parent_skin;
  const int outer_result = show("外层", of_type(MSGBOX_TYPE_YES_NO), [&](Hwnd outer) {
    MessageBoxOptions o = of_type(MSGBOX_TYPE_OK_CANCEL);
    o.created = [&](Hwnd w, int, int) { inner_parent_skin = host_of_window(w)->skin_source_window; };
    inner_result = show("内层", o, [](Hwnd inner) { click_centre(inner, box_button(inner, 2)); }, outer);
    EXPECT_TRUE(win::is_window(outer));
    click_centre(outer, box_button(outer, 1));
  });
  EXPECT_EQ(inner_result, MSGBOX_RESULT_OK);
  EXPECT_EQ(outer_result, MSGBOX_RESULT_NO);
  EXPECT_TRUE(inner_parent_skin);
}

// ---- Size and layout ----------------------------------------------------------------------

TEST_F(MessageBoxTest, ShortTextGivesTheStandardBoxWithButtonsInARow) {
  const struct {
    const char* name;
    int icon;
    float label_x, label_width;
  } cases[] = {
      {"without an icon", MSGBOX_ICON_NONE, 30, 260},
      {"beside an icon", MSGBOX_ICON_QUESTION, 85, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MessageBoxOptions o = of_type(MSGBOX_TYPE_ABORT_RETRY_IGNORE);
    o.icon = c.icon;
    gdi::Rect window_rect;
    std::vector<RectF> buttons;
    RectF label{};
    int created_width = 0, created_height = 0;
    o.created = [&](Hwnd, int width, int height) { created_width = width, created_height = height; };
    show("短", o, [&](Hwnd w) {
      window_rect = win::get_window_rect(w);
      for (int n = 1; n <= 3; ++n) buttons.push_back(box_button(w, n)->current_rect());
      label = message_label(w)->current_rect();
      win::post_message(w, win::WM_CLOSE, 0, 0);
      win::pump_messages();
    });
    EXPECT_EQ(created_width, MSGBOX_WIDTH);
    EXPECT_EQ(created_height, MSGBOX_HEIGHT);
    // Centred in the work area.
    EXPECT_EQ(window_rect, (gdi::Rect{480, 325, 800, 475}));
    EXPECT_EQ(buttons, (std::vector<RectF>{{237, 115, 70, 24}, {162, 115, 70, 24}, {87, 115, 70, 24}}));
    // One line sits 4 pixels lower than the label's room.
    EXPECT_EQ(label, (RectF{c.label_x, 47, c.label_width, 50}));
  }
}

// Asked to, the box is centred over its parent's window (100, 100, 500 x 400), grown
// boxes too; the work area is the reference otherwise.
TEST_F(MessageBoxTest, CentredOnItsParentWhenAsked) {
  const std::string wide_line = "这一行字很长很长，长得一个标准的消息框装不下它，所以消息框要变宽一些才行。";
  for (const std::string& text : {std::string("居中"), wide_line}) {
    SCOPED_TRACE(text);
    MessageBoxOptions o;
    o.centre_on_parent = true;
    gdi::Rect window_rect;
    show(text, o, [&](Hwnd w) {
      window_rect = win::get_window_rect(w);
      win::post_message(w, win::WM_CLOSE, 0, 0);
      win::pump_messages();
    });
    EXPECT_EQ(window_rect.top, 100 + (400 - MSGBOX_HEIGHT) / 2);
    EXPECT_NEAR(window_rect.left + window_rect.width() / 2.0, 100 + 500 / 2, 1);
  }
}

TEST_F(MessageBoxTest, LongTextWidensAndHeightensTheBoxAndCentresItAgain) {
  ASSERT_TRUE(g_default_font);
  const std::string wide_line = "这一行字很长很长，长得一个标准的消息框装不下它，所以消息框要变宽一些才行。";
  std::string tall_text;
  for (int i = 0; i < 8; ++i) tall_text += "第" + std::to_string(i + 1) + "行\r\n";
  tall_text += "最后一行";
  const struct {
    const char* name;
    std::string text;
    int icon;
  } cases[] = {
      {"one wide line", wide_line, MSGBOX_ICON_NONE},
      {"one wide line beside an icon", wide_line, MSGBOX_ICON_ASTERISK},
      {"many short lines", tall_text, MSGBOX_ICON_NONE},
      {"many wide lines", tall_text + "\r\n" + wide_line, MSGBOX_ICON_HAND},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MessageBoxOptions o;
    o.icon = c.icon;
    gdi::Rect window_rect;
    RectF label{}, button{};
    RectF measured{};
    show(c.text, o, [&](Hwnd w) {
      measure_string(*host_of_window(w)->back_graphics, c.text, g_default_font.get(), nullptr, RectF{}, measured);
      window_rect = win::get_window_rect(w);
      label = message_label(w)->current_rect();
      button = box_button(w, 1)->current_rect();
      win::post_message(w, win::WM_CLOSE, 0, 0);
      win::pump_messages();
    });
    const float margin_w = c.icon ? 120.0f : 60.0f;
    const bool wider = measured.width > MSGBOX_WIDTH - margin_w;
    const bool taller = measured.height > 50;
    ASSERT_TRUE(wider || taller) << "the text is not long enough for this test";
    const int width = wider ? int(measured.width + margin_w) : MSGBOX_WIDTH;
    const int height = taller ? int(measured.height + 100) : MSGBOX_HEIGHT;
    const int x = int((WORK_WIDTH - (wider ? measured.width + margin_w : float(MSGBOX_WIDTH))) / 2);
    const int y = int((WORK_HEIGHT - (taller ? measured.height + 100 : float(MSGBOX_HEIGHT))) / 2);
    EXPECT_EQ(window_rect, (gdi::Rect{x, y, x + width, y + height}));
    EXPECT_EQ(label.x, c.icon ? 85 : 30);
    EXPECT_EQ(label.y, measured.height < 30 ? 47 : 43);
    EXPECT_EQ(label.width, wider ? int(measured.width + 10) : MSGBOX_WIDTH - margin_w);
    EXPECT_EQ(label.height, taller ? int(measured.height + 5) : 50);
    // The buttons stand at the bottom right of the grown box.
    EXPECT_EQ(button.x, width - 83);
    EXPECT_EQ(button.y, height - 35);
  }
}

TEST_F(MessageBoxTest, AfterAResizeTheButtonsFollowTheBottomRightCorner) {
  for (const bool glow : {false, true}) {
    SCOPED_TRACE(glow ? "glow buttons" : "plain buttons");
    MessageBoxOptions o = of_type(MSGBOX_TYPE_YES_NO_CANCEL);
    o.glow_buttons = glow;
    std::vector<RectF> before, after;
    show("改变大小", o, [&](Hwnd w) {
      for (int n = 1; n <= 3; ++n) before.push_back(box_button(w, n)->current_rect());
      const gdi::Rect r = win::get_window_rect(w);
      win::move_window(w, r.left, r.top, 400, 200);
      win::pump_messages();
      for (int n = 1; n <= 3; ++n) after.push_back(box_button(w, n)->current_rect());
      win::post_message(w, win::WM_CLOSE, 0, 0);
      win::pump_messages();
    });
    const float h = glow ? 26 : 24;
    EXPECT_EQ(before, (std::vector<RectF>{{237, 115, 70, h}, {162, 115, 70, h}, {87, 115, 70, h}}));
    EXPECT_EQ(after, (std::vector<RectF>{{315, 165, 70, h}, {240, 165, 70, h}, {165, 165, 70, h}}));
  }
}

TEST_F(MessageBoxTest, GivenCaptionsReplaceTheTypesAndKeepItsCodes) {
  MessageBoxOptions o = of_type(MSGBOX_TYPE_OK_CANCEL);
  o.captions = std::vector<std::string>{"不了", "好的"};  // from the right
  std::vector<std::string> shown;
  const int result = show("换个说法", o, [&](Hwnd w) {
    shown = captions_left_to_right(w);
    click_centre(w, box_button(w, 2));
  });
  EXPECT_EQ(shown, (std::vector<std::string>{"好的", "不了"}));
  EXPECT_EQ(result, MSGBOX_RESULT_OK);
}

// ---- Skins, icon and title --------------------------------------------------------------

TEST_F(MessageBoxTest, TheBoxWearsItsOwnSkinItsParentsOrTheDefault) {
  // A parent with a skin of its own.
  HostWindow parent_host;
  AttachOptions skin;
  skin.background_colour = 0x3060C0;
  skin.layered_alpha = 230;
  skin.background_layout = 2;
  skin.frame_option = 1;
  skin.spare_option = 5;
  skin.blur = 1;
  skin.background_centre = {1, 2, 3, 4};
  ASSERT_TRUE(parent_host.attach(parent, skin));

  struct Seen {
    int layered_alpha, frame_option, background_layout, blur, spare_option;
    std::int64_t background_colour;
    RectF background_centre;
    Hwnd skin_source;
    bool drag_anywhere;
  };
  const auto seen_of = [](Hwnd w) {
    const HostWindow& h = *host_of_window(w);
    return Seen{h.layered_alpha,     h.frame_option_,     h.background_layout, h.blur, h.spare_option,
                h.background_colour, h.background_centre, h.skin_source_window, h.drag_anywhere_};
  };

  Seen borrowed{};
  show("父窗口的皮肤", {}, [&](Hwnd w) {
    borrowed = seen_of(w);
    win::post_message(w, win::WM_CLOSE, 0, 0);
    win::pump_messages();
  });
  EXPECT_EQ(borrowed.layered_alpha, 230);
  EXPECT_EQ(borrowed.frame_option, 7);  // "no frame" becomes the rounded frame
  EXPECT_EQ(borrowed.background_layout, 2);
  EXPECT_EQ(borrowed.blur, 1);
  EXPECT_EQ(borrowed.spare_option, 1);
  EXPECT_EQ(borrowed.background_centre, (RectF{1, 2, 3, 4}));
  EXPECT_EQ(borrowed.skin_source, parent);
  EXPECT_EQ(borrowed.background_colour, 0x3060C0);  // borrowed through the skin source

  MessageBoxOptions own;
  own.own_skin = true;
  own.background_colour = 0x20A040;
  Seen owned{};
  show("自己的皮肤", own, [&](Hwnd w) {
    owned = seen_of(w);
    win::post_message(w, win::WM_CLOSE, 0, 0);
    win::pump_messages();
  });
  EXPECT_EQ(owned.layered_alpha, -1);
  EXPECT_EQ(owned.frame_option, 0);
  EXPECT_EQ(owned.background_colour, 0x20A040);
  EXPECT_EQ(owned.blur, 0);
  EXPECT_FALSE(owned.skin_source);

  // Over a window without a host: the default translucent blue.
  UiWindowOptions plain;
  plain.show = true;
  const Hwnd bare = create_ui_window(plain);
  Seen fallback{};
  show("默认的皮肤", {}, [&](Hwnd w) {
    fallback = seen_of(w);
    win::post_message(w, win::WM_CLOSE, 0, 0);
    win::pump_messages();
  }, bare);
  EXPECT_EQ(fallback.layered_alpha, 210);
  EXPECT_EQ(fallback.background_colour, 0xFF8800);
  EXPECT_FALSE(fallback.skin_source);
}

TEST_F(MessageBoxTest, IconCodesChooseTheirCells) {
  const struct {
    int icon, cell;
  } cases[] = {{MSGBOX_ICON_HAND, 0},       {MSGBOX_ICON_EXCLAMATION, 40}, {MSGBOX_ICON_QUESTION, 80},
               {MSGBOX_ICON_ASTERISK, 120}, {MSGBOX_ICON_DONE, 160},       {1, 0},
               {7, 0}};
  for (const auto& c : cases) EXPECT_EQ(message_box_icon_cell(c.icon), c.cell) << c.icon;
}

// The painter draws the strip's bands and, on a message box with an icon, the icon's
// cell; checked on a bitmap of its own against the pictures it draws.
TEST_F(MessageBoxTest, PaintDrawsTheStripBandsAndTheIconCell) {
  const std::unique_ptr<gdip::Bitmap> strip = image_from_bytes(resources::message_box_strip());
  const std::unique_ptr<gdip::Bitmap> sprite = image_from_bytes(resources::message_box_icons());
  ASSERT_TRUE(strip && sprite);
  ASSERT_EQ(strip->width(), 2);
  ASSERT_EQ(strip->height(), 160);
  ASSERT_EQ(sprite->width(), 200);
  ASSERT_EQ(sprite->height(), 40);

  constexpr int W = 320, H = 220;
  const auto paint = [&](Hwnd window) {
    std::unique_ptr<gdip::Bitmap> bitmap;
    std::unique_ptr<gdip::Graphics> graphics;
    EXPECT_EQ(gdip::create_bitmap_from_scan0(W, H, 0, gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, bitmap),
              gdip::Status::Ok);
    EXPECT_EQ(gdip::get_image_graphics_context(*bitmap, graphics), gdip::Status::Ok);
    message_box_paint(window, *graphics, W, H);
    graphics.reset();
    return bitmap;
  };
  const auto pixel = [](const gdip::Bitmap& b, int x, int y) {
    gdip::Argb colour = 0;
    gdip::bitmap_get_pixel(b, x, y, colour);
    return colour;
  };

  win::set_prop(parent, POPUP_KIND_PROPERTY, POPUP_KIND_MESSAGE_BOX);
  win::set_prop(parent, MESSAGE_BOX_ICON_PROPERTY, MSGBOX_ICON_QUESTION);
  const auto boxed = paint(parent);
  // The top band as it is, the middle stretched from its uniform rows, the button bar.
  EXPECT_EQ(pixel(*boxed, 150, 7 + 60), pixel(*strip, 0, 60));
  EXPECT_EQ(pixel(*boxed, 150, 120), pixel(*strip, 0, 100));
  EXPECT_EQ(pixel(*boxed, 150, H - 20), pixel(*strip, 0, 150));
  // Nothing beyond the 7-pixel inset.
  EXPECT_EQ(pixel(*boxed, 3, 60), 0u);
  EXPECT_EQ(pixel(*boxed, W - 4, 60), 0u);
  // The question's cell at (30, 40).
  for (const auto& [x, y] : {std::pair{20, 20}, std::pair{20, 8}, std::pair{12, 26}})
    EXPECT_EQ(pixel(*boxed, 30 + x, 40 + y), pixel(*sprite, 80 + x, y)) << x << ", " << y;

  // No icon, or a window that is not a message box: the strip alone.
  win::set_prop(parent, MESSAGE_BOX_ICON_PROPERTY, 0);
  EXPECT_EQ(pixel(*paint(parent), 50, 60), pixel(*strip, 0, 53));
  win::set_prop(parent, MESSAGE_BOX_ICON_PROPERTY, MSGBOX_ICON_QUESTION);
  win::set_prop(parent, POPUP_KIND_PROPERTY, POPUP_KIND_MENU);
  EXPECT_EQ(pixel(*paint(parent), 50, 60), pixel(*strip, 0, 53));
}

TEST_F(MessageBoxTest, IconSetsThePropertiesAndBeepsUnlessToldNot) {
  for (const bool beep : {true, false}) {
    SCOPED_TRACE(beep ? "beep" : "quiet");
    win::headless::backend().beeps.clear();
    MessageBoxOptions o;
    o.icon = MSGBOX_ICON_EXCLAMATION;
    o.beep = beep;
    std::intptr_t kind = 0, icon = 0;
    show("注意", o, [&](Hwnd w) {
      kind = win::get_prop(w, POPUP_KIND_PROPERTY);
      icon = win::get_prop(w, MESSAGE_BOX_ICON_PROPERTY);
      win::headless::key_press(win::VK_ESCAPE);
    });
    EXPECT_EQ(kind, POPUP_KIND_MESSAGE_BOX);
    EXPECT_EQ(icon, MSGBOX_ICON_EXCLAMATION);
    EXPECT_EQ(win::headless::backend().beeps,
              beep ? std::vector<std::uint32_t>{win::MB_ICONEXCLAMATION} : std::vector<std::uint32_t>{});
  }
  // No icon, no sound.
  win::headless::backend().beeps.clear();
  show("没有图标", {}, [](Hwnd) { win::headless::key_press(win::VK_ESCAPE); });
  EXPECT_TRUE(win::headless::backend().beeps.empty());
}

TEST_F(MessageBoxTest, TitleIsTheDefaultPromptOrTheGivenOne) {
  std::string title;
  show("标题", {}, [&](Hwnd w) {
    title = win::get_window_text(w);
    win::headless::key_press(win::VK_ESCAPE);
  });
  EXPECT_EQ(title, "提示：");
  MessageBoxOptions o;
  o.title = "出错了";
  show("标题", o, [&](Hwnd w) {
    title = win::get_window_text(w);
    win::headless::key_press(win::VK_ESCAPE);
  });
  EXPECT_EQ(title, "出错了");
}

// ---- find_control_of_type ---------------------------------------------------------------

TEST_F(MessageBoxTest, FindControlOfTypeSearchesTopLevelChildrenOrSiblingsAfter) {
  HostWindow host;
  ASSERT_TRUE(host.attach(parent, zuvo_test::with_caption(0)));
  zuvo_test::ProbeControl a("a"), b("b"), c("c"), child1("child1"), child2("child2");
  a.create(parent, {0, 0, 10, 10}, TYPE_TEXT_LABEL);
  b.create(parent, {10, 0, 10, 10}, TYPE_PLAIN_BUTTON);
  c.create(parent, {20, 0, 10, 10}, TYPE_PLAIN_BUTTON);
  child1.create(&a, {0, 0, 5, 5}, TYPE_CHECK_BOX);
  child2.create(&a, {5, 0, 5, 5}, TYPE_PLAIN_BUTTON);

  EXPECT_EQ(find_control_of_type(parent, nullptr, nullptr, TYPE_PLAIN_BUTTON), &b);
  EXPECT_EQ(find_control_of_type(parent, nullptr, &b, TYPE_PLAIN_BUTTON), &c);
  EXPECT_EQ(find_control_of_type(parent, nullptr, &c, TYPE_PLAIN_BUTTON), nullptr);
  EXPECT_EQ(find_control_of_type(parent, &a, nullptr, TYPE_PLAIN_BUTTON), &child2);
  EXPECT_EQ(find_control_of_type(parent, nullptr, nullptr, TYPE_SLIDER), nullptr);
  // Without the type check: where the search starts, whatever its type.
  EXPECT_EQ(find_control_of_type(parent, nullptr, nullptr, TYPE_PLAIN_BUTTON, false), &a);
  EXPECT_EQ(find_control_of_type(parent, &a, nullptr, TYPE_PLAIN_BUTTON, false), &child1);
  EXPECT_EQ(find_control_of_type(parent, nullptr, &c, TYPE_PLAIN_BUTTON, false), nullptr);
  // A window without a host has no controls.
  UiWindowOptions plain;
  EXPECT_EQ(find_control_of_type(create_ui_window(plain), nullptr, nullptr, TYPE_PLAIN_BUTTON), nullptr);
}

// ---- The popup windows' hook ----------------------------------------------------------

class PopupHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::start();
    win::WindowClass cls;
    cls.name = "PopupHookTest";
    cls.proc = [this](Hwnd h, win::Msg m, win::Wparam w, win::Lparam l) -> win::Lresult {
      if (m == win::WM_CLOSE || m == win::WM_SYSCHAR) seen.push_back({h, m, w});
      if (m == win::WM_CLOSE) return 0;  // kept, so the test can look at it
      return win::def_window_proc(h, m, w, l);
    };
    ASSERT_TRUE(win::register_class(cls));
  }
  void TearDown() override { win::shutdown(); }

  Hwnd make(std::intptr_t kind) {
    const Hwnd h = win::create_window(0, "PopupHookTest", "", win::WS_POPUP, 0, 0, 50, 50);
    if (kind) win::set_prop(h, POPUP_KIND_PROPERTY, kind);
    return h;
  }
  int count(Hwnd h, win::Msg m) const {
    int n = 0;
    for (const Seen& s : seen) n += s.hwnd == h && s.message == m;
    return n;
  }

  struct Seen {
    Hwnd hwnd;
    win::Msg message;
    win::Wparam w;
  };
  std::vector<Seen> seen;
};

TEST_F(PopupHookTest, AMenuLosingActivationOutsideTheMenuClosesFromItsRoot) {
  const Hwnd root = make(POPUP_KIND_MENU), sub = make(POPUP_KIND_MENU), other = make(0);
  win::set_prop(root, MENU_ROOT_PROPERTY, root.id);
  win::set_prop(sub, MENU_ROOT_PROPERTY, root.id);

  const struct {
    const char* name;
    Hwnd window;
    win::Wparam state;
    Hwnd activated;
    int closes;
  } cases[] = {
      {"to another window of the menu", sub, win::WA_INACTIVE, root, 0},
      {"to a window outside the menu", sub, win::WA_INACTIVE, other, 1},
      {"to another program", sub, win::WA_INACTIVE, Hwnd{}, 1},
      {"activated, not deactivated", sub, win::WA_ACTIVE, other, 0},
      {"a message box losing activation", make(POPUP_KIND_MESSAGE_BOX), win::WA_INACTIVE, other, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    EXPECT_EQ(popup_window_hook(c.window, win::WM_ACTIVATE, c.state, win::to_param(c.activated)), -1);
    win::pump_messages();
    EXPECT_EQ(count(root, win::WM_CLOSE), c.closes);
    EXPECT_EQ(count(c.window, win::WM_CLOSE), c.window == root ? c.closes : 0);
  }
}

TEST_F(PopupHookTest, KeysReachMenuMnemonicsAndEscapeClosesEveryPopup) {
  const struct {
    const char* name;
    std::intptr_t kind;
    int key;
    int sys_chars, closes;
  } cases[] = {
      {"a letter in a menu", POPUP_KIND_MENU, 'C', 1, 0},
      {"Escape in a menu", POPUP_KIND_MENU, win::VK_ESCAPE, 1, 1},
      {"a letter in a message box", POPUP_KIND_MESSAGE_BOX, 'C', 0, 0},
      {"Escape in a message box", POPUP_KIND_MESSAGE_BOX, win::VK_ESCAPE, 0, 1},
      {"Escape in a window of no kind", 0, win::VK_ESCAPE, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    const Hwnd h = make(c.kind);
    EXPECT_EQ(popup_window_hook(h, win::WM_KEYDOWN, win::Wparam(c.key), 0), -1);
    EXPECT_EQ(count(h, win::WM_SYSCHAR), c.sys_chars);
    if (c.sys_chars) {
      EXPECT_EQ(seen.front().w, win::Wparam(c.key));
    }
    win::pump_messages();
    EXPECT_EQ(count(h, win::WM_CLOSE), c.closes);
  }
}

TEST_F(PopupHookTest, DestroyRemovesThePopupPropertiesOfItsKind) {
  const char* const menu_properties[] = {MENU_ROOT_PROPERTY, MENU_SUBMENU_PROPERTY, MENU_OPENER_PROPERTY,
                                         MENU_CONTROL_UNDER_CURSOR_PROPERTY, MENU_HIGHLIGHT_PROPERTY};
  const Hwnd menu = make(POPUP_KIND_MENU), box = make(POPUP_KIND_MESSAGE_BOX);
  for (const Hwnd h : {menu, box}) {
    for (const char* name : menu_properties) win::set_prop(h, name, 11);
    win::set_prop(h, MESSAGE_BOX_ICON_PROPERTY, 16);
    EXPECT_EQ(popup_window_hook(h, win::WM_DESTROY, 0, 0), -1);
    EXPECT_EQ(win::get_prop(h, POPUP_KIND_PROPERTY), 0);
  }
  for (const char* name : menu_properties) {
    EXPECT_EQ(win::get_prop(menu, name), 0) << name;
    EXPECT_EQ(win::get_prop(box, name), 11) << name;  // not a message box's
  }
  EXPECT_EQ(win::get_prop(menu, MESSAGE_BOX_ICON_PROPERTY), 16);
  EXPECT_EQ(win::get_prop(box, MESSAGE_BOX_ICON_PROPERTY), 0);
}

}  // namespace
}  // namespace ui
