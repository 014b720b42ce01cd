// Forms on the headless display: the carried descriptions, loading (created handler,
// modal loop, parent, registry), window properties, timers, the tray message and the
// in-memory components.
#include "platform/forms/forms.h"

#include "platform/shell/shell.h"
#include "platform/win/headless.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::start();
    shell::headless::reset();
    forms::load_descriptions();
    for (const char* name : FORMS) forms::set_created_handler(name, {});
  }
  void TearDown() override {
    for (const char* name : FORMS) forms::set_created_handler(name, {});
    win::shutdown();
    shell::headless::reset();
    forms::load_descriptions();  // a test may have loaded descriptions of its own
  }
  static constexpr const char* FORMS[] = {"MainWindow",     "DesktopLyricsWindow", "SourceInfoWindow",
                                          "SettingsWindow", "DownloaderWindow",    "NewTaskWindow"};
};

TEST_F(FormsTest, EveryCarriedDescriptionReadsAndLoadsAtItsPlaceWithItsCaption) {
  EXPECT_EQ(forms::load_descriptions(), "");
  struct Case {
    const char* name;
    gdi::Rect rect;
    const char* caption;
    bool visible;  // the side windows are shown by their created handlers, with an animation
  };
  const Case cases[] = {
      {"MainWindow", {50, 50, 50 + 363, 50 + 470}, "Zuvo音乐", true},
      {"DesktopLyricsWindow", {50, 50, 50 + 922, 50 + 105}, "桌面歌词", true},
      {"SourceInfoWindow", {50, 50, 50 + 377, 50 + 237}, "关于本软件音乐搜索来源地址", false},
      {"SettingsWindow", {50, 50, 50 + 183, 50 + 164}, "效率设置", false},
      {"DownloaderWindow", {50, 50, 50 + 457, 50 + 262}, "Zuvo旋风", false},
      {"NewTaskWindow", {50, 50, 50 + 380, 50 + 99}, "新建音乐下载任务", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forms::Form* form = forms::load(c.name);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->name(), c.name);
    EXPECT_EQ(win::get_window_rect(form->handle()), c.rect);
    EXPECT_EQ(form->caption(), c.caption);
    EXPECT_EQ(form->visible(), c.visible);
    EXPECT_EQ(win::get_class_name(form->handle()), forms::FORM_CLASS);
    EXPECT_TRUE(win::get_window_long(form->handle(), win::GWL_STYLE) & win::WS_POPUP);
    EXPECT_EQ(forms::find(c.name), form);
  }
}

TEST_F(FormsTest, DescribedComponentsComeWithTheirKindsPlacesAndTexts) {
  forms::Form* main = forms::load("MainWindow");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->timer("时钟1").interval(), 0);
  EXPECT_EQ(main->timer("时钟2").interval(), 0);
  EXPECT_NO_THROW(main->file_dialog("通用对话框1"));
  EXPECT_THROW(main->edit("时钟1"), std::out_of_range);  // a timer, not an edit
  EXPECT_THROW(main->timer("时钟3"), std::out_of_range);

  forms::Form* task = forms::load("NewTaskWindow");
  ASSERT_NE(task, nullptr);
  struct Case {
    const char* name;
    forms::ComponentKind kind;
    gdi::Rect rect;
    const char* text;
  };
  const Case cases[] = {
      {"标签3", forms::ComponentKind::label, {5, 8, 60, 28}, "存储路径："},
      {"组合框_储存路径", forms::ComponentKind::combo_box, {62, 8, 282, 28}, ""},
      {"按钮_更改目录", forms::ComponentKind::button, {292, 6, 357, 30}, "更改"},
      {"透明标签1", forms::ComponentKind::label, {8, 40, 192, 56}, "初始为桌面路径"},
      {"按钮_立即下载", forms::ComponentKind::button, {190, 38, 280, 62}, "立即下载"},
      {"按钮_取消", forms::ComponentKind::button, {292, 38, 357, 62}, "取消"},
      {"标签1", forms::ComponentKind::label, {5, -22, 60, -2}, "下载地址："},
      {"编辑框_下载地址", forms::ComponentKind::edit, {70, -22, 365, -2}, "http://"},
      {"标签2", forms::ComponentKind::label, {5, -19, 60, 1}, "文件名称："},
      {"编辑框_文件名称", forms::ComponentKind::edit, {70, -27, 365, -7}, "Kelm音乐-"},
      {"标签_磁盘空间", forms::ComponentKind::label, {0, 92, 380, 122}, ""},
  };
  EXPECT_EQ(task->components().size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* component = dynamic_cast<forms::WidgetComponent*>(task->component(c.name));
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->kind(), c.kind);
    EXPECT_EQ(component->rect(), c.rect);
    EXPECT_EQ(component->text(), c.text);
    EXPECT_EQ(component->native(), nullptr);  // headless: an in-memory model
  }
}

TEST_F(FormsTest, BrokenDescriptionsAreRefusedWithTheReason) {
  struct Case {
    const char* json;
    const char* reason;
  };
  const Case cases[] = {
      {"{\"name\": \"W\", \"left\": 1", "not well-formed JSON"},
      {"[1, 2]", "not a JSON object"},
      {R"({"left": 0, "top": 0, "width": 10, "height": 10})", "\"name\" is missing"},
      {R"({"name": "W", "top": 0, "width": 10, "height": 10})", "W: \"left\" is missing"},
      {R"({"name": "W", "left": 0, "top": 0, "width": "10", "height": 10})", "\"width\" is not a whole number"},
      {R"({"name": "W", "left": 0, "top": 0, "width": 0, "height": 10})", "its size is not positive"},
      {R"({"name": "W", "left": 0, "top": 0, "width": 1e9, "height": 10})", "not a whole number"},
      {R"({"name": "W", "left": 0, "top": 0, "width": 10, "height": 10, "visible": 1})",
       "\"visible\" is not true or false"},
      {R"({"name": "W", "left": 0, "top": 0, "width": 10, "height": 10, "components": {}})",
       "\"components\" is not a list"},
      {R"({"name": "W", "left": 0, "top": 0, "width": 10, "height": 10,
           "components": [{"kind": "slider", "name": "s", "rect": [0, 0, 1, 1]}]})",
       "component \"s\": unknown kind \"slider\""},
      {R"({"name": "W", "left": 0, "top": 0, "width": 10, "height": 10,
           "components": [{"kind": "edit", "name": "e", "rect": [0, 0, 1]}]})",
       "\"rect\" is not [left, top, width, height]"},
      {R"({"name": "W", "left": 0, "top": 0, "width": 10, "height": 10,
           "components": [{"kind": "edit", "name": "e", "rect": [0, 0, -1, 5]}]})",
       "its size is negative"},
      {R"({"name": "W", "left": 0, "top": 0, "width": 10, "height": 10,
           "components": [{"kind": "edit", "name": "e"}]})",
       "\"rect\" is missing"},
      {R"({"name": "W", "left": 0, "top": 0, "width": 10, "height": 10,
           "components": [{"kind": "timer", "name": "t", "interval": -5}]})",
       "\"interval\" is negative"},
      {R"({"name": "W", "left": 0, "top": 0, "width": 10, "height": 10,
           "components": [{"kind": "combo_box", "name": "c", "rect": [0, 0, 1, 1], "items": ["a", 2]}]})",
       "an item is not a text"},
      {R"({"name": "W", "left": 0, "top": 0, "width": 10, "height": 10,
           "components": [{"kind": "timer", "name": "t"}, {"kind": "timer", "name": "t"}]})",
       "component \"t\" is given twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    EXPECT_FALSE(forms::parse_description(c.json, error).has_value());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::string error;
  const auto good = forms::parse_description(
      R"({"name": "W", "left": -3, "top": 4, "width": 10, "height": 20, "visible": false,
          "components": [{"kind": "combo_box", "name": "c", "rect": [1, 2, 3, 4], "items": ["a", "b"]}]})",
      error);
  ASSERT_TRUE(good.has_value()) << error;
  EXPECT_EQ(good->left, -3);
  EXPECT_FALSE(good->visible);
  ASSERT_NE(good->find("c"), nullptr);
  EXPECT_EQ(good->find("c")->rect, (gdi::Rect{1, 2, 4, 6}));
  EXPECT_EQ(good->find("c")->items, (std::vector<std::string>{"a", "b"}));
}

TEST_F(FormsTest, ABrokenDescriptionIsReportedAndOnlyItsWindowFailsToLoad) {
  const std::string error = forms::load_descriptions({
      R"({"name": "Good", "left": 1, "top": 2, "width": 30, "height": 40})",
      R"({"name": "Bad", "left": 1, "top": 2, "width": 30})",
  });
  EXPECT_EQ(error, "broken window description: Bad: \"height\" is missing");
  EXPECT_EQ(forms::find_description("Bad"), nullptr);
  EXPECT_EQ(forms::load("Bad"), nullptr);
  forms::Form* good = forms::load("Good");
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(win::get_window_rect(good->handle()), (gdi::Rect{1, 2, 31, 42}));
  EXPECT_EQ(good->caption(), "");
}

TEST_F(FormsTest, CreatedHandlerRunsOnceWithTheWindowBuiltBeforeItIsShown) {
  int runs = 0;
  forms::set_created_handler("NewTaskWindow", [&](forms::Form& form) {
    ++runs;
    EXPECT_TRUE(win::is_window(form.handle()));
    EXPECT_FALSE(form.visible());
    EXPECT_EQ(forms::find("NewTaskWindow"), &form);
    form.left(465);  // the handler may move it before it shows
  });
  forms::Form* form = forms::load("NewTaskWindow");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(form->visible());
  EXPECT_EQ(form->left(), 465);
  win::pump_messages();
  EXPECT_EQ(runs, 1);
}

TEST_F(FormsTest, AHandlerThatDestroysItsWindowLeavesNoForm) {
  forms::set_created_handler("SourceInfoWindow", [](forms::Form& form) { win::destroy_window(form.handle()); });
  EXPECT_EQ(forms::load("SourceInfoWindow"), nullptr);
  EXPECT_EQ(forms::find("SourceInfoWindow"), nullptr);
  EXPECT_EQ(forms::load("NoSuchWindow"), nullptr);
}

TEST_F(FormsTest, NestedLoadWithAParentAndFindAfterDestroy) {
  win::Hwnd lyrics;
  forms::set_created_handler("MainWindow", [&](forms::Form& main) {
    forms::Form* child = forms::load("DesktopLyricsWindow", false, main.handle());
    ASSERT_NE(child, nullptr);
    lyrics = child->handle();
  });
  forms::Form* main = forms::load("MainWindow");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(win::get_owner(lyrics), main->handle());
  EXPECT_EQ(forms::form_of(lyrics), forms::find("DesktopLyricsWindow"));

  // A second load is a second window; find answers the one loaded last.
  forms::Form* second = forms::load("DesktopLyricsWindow");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(forms::find("DesktopLyricsWindow"), second);
  win::destroy_window(second->handle());
  EXPECT_EQ(forms::find("DesktopLyricsWindow"), forms::form_of(lyrics));

  // Closing the main window takes the owned lyrics window with it.
  const win::Hwnd main_hwnd = main->handle();
  win::send_message(main_hwnd, win::WM_CLOSE, 0, 0);
  EXPECT_FALSE(win::is_window(main_hwnd));
  EXPECT_EQ(forms::find("MainWindow"), nullptr);
  EXPECT_EQ(forms::find("DesktopLyricsWindow"), nullptr);
  EXPECT_EQ(forms::form_of(lyrics), nullptr);
}

TEST_F(FormsTest, PropertiesReadAndWriteTheLiveWindow) {
  forms::Form* form = forms::load("DownloaderWindow");
  ASSERT_NE(form, nullptr);
  const win::Hwnd h = form->handle();
  EXPECT_EQ(form->left(120), 120);
  EXPECT_EQ(form->top(80), 80);
  EXPECT_EQ(form->width(300), 300);
  EXPECT_EQ(form->height(200), 200);
  EXPECT_EQ(win::get_window_rect(h), (gdi::Rect{120, 80, 420, 280}));
  EXPECT_EQ(form->width(-5), 0) << "a negative size counts as 0";
  EXPECT_EQ(win::get_window_rect(h), (gdi::Rect{120, 80, 120, 280}));
  win::move_window(h, 10, 20, 30, 40);  // moved behind the form's back
  EXPECT_EQ(form->left(), 10);
  EXPECT_EQ(form->top(), 20);
  EXPECT_EQ(form->width(), 30);
  EXPECT_EQ(form->height(), 40);
  EXPECT_FALSE(form->visible(false));
  EXPECT_FALSE(win::is_window_visible(h));
  EXPECT_TRUE(form->visible(true));
  EXPECT_EQ(form->caption(form->caption() + "A - B"), "Zuvo旋风A - B");
  EXPECT_EQ(win::get_window_text(h), "Zuvo旋风A - B");
}

TEST_F(FormsTest, TimersTickAtTheirIntervalAndStopAtZero) {
  forms::Form* main = forms::load("MainWindow");
  ASSERT_NE(main, nullptr);
  int ticks1 = 0, ticks2 = 0;
  forms::Timer& t1 = main->timer("时钟1");
  t1.set_tick_handler([&] { ++ticks1; });
  main->timer("时钟2").set_tick_handler([&] { ++ticks2; });
  win::headless::advance(5000ms);
  EXPECT_EQ(ticks1, 0);  // described with interval 0: stopped

  EXPECT_EQ(t1.interval(1000), 1000);
  win::headless::advance(3500ms);
  EXPECT_EQ(ticks1, 3);
  EXPECT_EQ(ticks2, 0);
  EXPECT_EQ(t1.interval(0), 0);
  win::headless::advance(5000ms);
  EXPECT_EQ(ticks1, 3);

  // Set from another thread, as the playback thread does; the UI thread serves it.
  std::atomic<bool> set = false;
  std::thread worker([&] {
    main->timer("时钟2").interval(200);
    set = true;
    win::notify_queue();
  });
  EXPECT_TRUE(win::wait_pumping([&] { return set.load(); }, 30s));
  worker.join();
  win::headless::advance(1000ms);
  EXPECT_EQ(ticks2, 5);
  EXPECT_EQ(main->timer("时钟2").interval(), 200);
}

TEST_F(FormsTest, ADescribedIntervalRunsFromTheStartAndDiesWithTheWindow) {
  int ticks = 0;
  forms::set_created_handler("DownloaderWindow",
                             [&](forms::Form& form) { form.timer("时钟1").set_tick_handler([&] { ++ticks; }); });
  forms::Form* form = forms::load("DownloaderWindow");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->timer("时钟1").interval(), 1000);
  win::headless::advance(2000ms);
  EXPECT_EQ(ticks, 2);
  // A tick handler that destroys the window ends the ticks.
  form->timer("时钟1").set_tick_handler([&, h = form->handle()] {
    ++ticks;
    win::destroy_window(h);
  });
  win::headless::advance(3000ms);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(forms::find("DownloaderWindow"), nullptr);
}

TEST_F(FormsTest, ModalLoadRunsUntilTheWindowIsGoneWithTheParentDisabled) {
  forms::Form* parent = forms::load("DownloaderWindow");
  ASSERT_NE(parent, nullptr);
  const win::Hwnd parent_hwnd = parent->handle();
  bool parent_enabled_meanwhile = true;
  int after_show = 0;
  forms::set_created_handler("NewTaskWindow", [&](forms::Form& form) {
    const win::Hwnd h = form.handle();
    win::post_task([&, h] {
      parent_enabled_meanwhile = win::is_window_enabled(parent_hwnd);
      after_show = win::is_window_visible(h) ? 1 : -1;
      win::post_message(h, win::WM_CLOSE, 0, 0);
    });
  });
  EXPECT_EQ(forms::load("NewTaskWindow", true, parent_hwnd), nullptr);
  EXPECT_FALSE(parent_enabled_meanwhile);
  EXPECT_EQ(after_show, 1);
  EXPECT_TRUE(win::is_window_enabled(parent_hwnd));
  EXPECT_EQ(forms::find("NewTaskWindow"), nullptr);
  EXPECT_EQ(forms::find("DownloaderWindow"), parent);
}

TEST_F(FormsTest, AQuitDuringAModalLoadEndsItAndStaysPending) {
  forms::Form* parent = forms::load("DownloaderWindow");
  ASSERT_NE(parent, nullptr);
  forms::set_created_handler("NewTaskWindow", [](forms::Form&) { win::post_quit_message(3); });
  EXPECT_EQ(forms::load("NewTaskWindow", true, parent->handle()), nullptr);
  EXPECT_EQ(forms::find("NewTaskWindow"), nullptr);
  EXPECT_TRUE(win::is_window_enabled(parent->handle()));
  win::Message m;
  ASSERT_TRUE(win::peek_message(m));
  EXPECT_EQ(m.message, win::WM_QUIT);
  EXPECT_EQ(m.w, 3);
}

TEST_F(FormsTest, TrayMessagesReachTheHandlerThroughASubclassingProcedure) {
  forms::Form* main = forms::load("MainWindow");
  ASSERT_NE(main, nullptr);
  std::vector<int> actions;
  main->set_tray_handler([&](int action) { actions.push_back(action); });
  shell::headless::tray_action(main->handle(), 1);
  // A framework host subclasses the window and passes on what it does not handle.
  win::WindowProc previous;
  int seen_by_host = 0;
  previous = win::set_window_proc(main->handle(), [&](win::Hwnd h, win::Msg m, win::Wparam w, win::Lparam l) {
    if (m == shell::WM_TRAY_NOTIFY) ++seen_by_host;
    return win::call_window_proc(previous, h, m, w, l);
  });
  shell::headless::tray_action(main->handle(), 2);
  shell::headless::tray_action(main->handle(), 3);
  EXPECT_EQ(actions, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(seen_by_host, 2);
  // The form still goes with its window behind the subclass.
  win::destroy_window(main->handle());
  EXPECT_EQ(forms::find("MainWindow"), nullptr);
}

TEST_F(FormsTest, HeadlessComponentsKeepTextItemsFocusAndClicks) {
  forms::Form* form = forms::load("NewTaskWindow");
  ASSERT_NE(form, nullptr);
  // An ordinary dialog: it paints its own background.
  win::pump_messages();
  EXPECT_EQ(win::headless::pixel(form->handle(), 200, 80), 0xFFF6F5F4u);
  forms::Edit& address = form->edit("编辑框_下载地址");
  EXPECT_EQ(address.text("http://example.test/a.mp3"), "http://example.test/a.mp3");
  EXPECT_EQ(form->edit("编辑框_下载地址").text(), "http://example.test/a.mp3");

  forms::ComboBox& folder = form->combo_box("组合框_储存路径");
  folder.add_item("/home/a/");
  folder.add_item("/tmp/");
  EXPECT_EQ(folder.items(), (std::vector<std::string>{"/home/a/", "/tmp/"}));
  folder.text("/tmp/");
  EXPECT_EQ(folder.text(), "/tmp/");
  folder.clear_items();
  EXPECT_TRUE(folder.items().empty());

  forms::Edit& file_name = form->edit("编辑框_文件名称");
  EXPECT_FALSE(file_name.has_focus());
  file_name.focus();
  EXPECT_TRUE(file_name.has_focus());
  address.focus();
  EXPECT_FALSE(file_name.has_focus());

  int clicks = 0;
  form->button("按钮_更改目录").set_click_handler([&] { ++clicks; });
  form->button("按钮_更改目录").click();
  EXPECT_EQ(clicks, 0);  // delivered from the message loop
  win::pump_messages();
  EXPECT_EQ(clicks, 1);

  // A click whose handler closes the window, and a click still queued when it is gone.
  const win::Hwnd h = form->handle();
  form->button("按钮_取消").set_click_handler([&] {
    ++clicks;
    win::destroy_window(h);
  });
  form->button("按钮_取消").click();
  form->button("按钮_取消").click();
  win::pump_messages();
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(win::is_window(h));
}

TEST_F(FormsTest, FileDialogAsksTheShellOwnedByTheWindow) {
  forms::Form* main = forms::load("MainWindow");
  ASSERT_NE(main, nullptr);
  forms::FileDialog& dialog = main->file_dialog("通用对话框1");
  dialog.filter("图片文件|*.bmp;*.jpg;*.jpge;*.png");
  shell::headless::script_choice(std::filesystem::path("/tmp/a.png"));
  EXPECT_EQ(dialog.open(), std::filesystem::path("/tmp/a.png"));
  EXPECT_EQ(dialog.open(), std::nullopt);  // nothing scripted: cancelled
  const auto requests = shell::headless::chooser_requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_FALSE(requests[0].folder);
  EXPECT_EQ(requests[0].owner, main->handle());
  EXPECT_EQ(requests[0].filter, "图片文件|*.bmp;*.jpg;*.jpge;*.png");
}

}  // namespace
