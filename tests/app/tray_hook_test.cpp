// The tray icon and the main window's message hook, on the whole program started
// in-process: the icon's clicks, the tray menu's commands, and the close button hiding
// the window to the tray (or minimising it where nothing shows tray icons).

#include "app/audio_player.h"
#include "app/globals.h"
#include "app/lyrics_sync.h"
#include "app/main_window_hook.h"
#include "app/playback.h"
#include "app/source_info_window.h"
#include "app/workers.h"
#include "program_fixture.h"
#include "support/popup_act.h"
#include "ui_controls/popup_menu.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using app_test::ProgramTest;

constexpr int NARROW = 363;
constexpr int WIDE = 663;

class TrayHookTest : public ProgramTest {
 protected:
  void set_width(int width) {
    const gdi::Rect r = win::get_window_rect(main);
    win::move_window(main, r.left, r.top, width, r.height());
    settle(100);
  }
  void command(win::Wparam id) {
    win::send_message(main, win::WM_COMMAND, id, 0);
    settle(100);
  }
  int playback_timer() { return main_form().timer(app::PLAYBACK_TIMER).interval(); }
  void set_playing(bool playing) {
    app::g_pause_button->visible(playing);
    app::g_play_button->visible(!playing);
  }
  bool playing() {
    EXPECT_NE(app::g_play_button->visible(), app::g_pause_button->visible());
    return app::g_pause_button->visible();
  }
};

// The icon's click and the menu's "  显示窗口  " both bring the hidden window back; the
// lyrics synchronisation comes back with it only when the lyrics panel is open.
struct ShowCase {
  const char* name;
  bool by_tray_click;
  int width;
  bool lyrics_sync;
};
void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

class TrayShowTest : public TrayHookTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(TrayShowTest, ShowsTheHiddenWindow) {
  const ShowCase& c = GetParam();
  set_width(c.width);
  app::hide_to_tray();
  settle();
  ASSERT_FALSE(win::is_window_visible(main));
  ASSERT_FALSE(app::lyrics_sync_running());

  if (c.by_tray_click) shell::headless::tray_action(main, app::TRAY_ACTION_CLICK);
  else command(app::TRAY_COMMAND_SHOW);
  settle();
  EXPECT_TRUE(win::is_window_visible(main));
  EXPECT_EQ(app::lyrics_sync_running(), c.lyrics_sync);
  // Showing it again keeps one loop running, never two.
  if (c.by_tray_click) shell::headless::tray_action(main, app::TRAY_ACTION_CLICK);
  else command(app::TRAY_COMMAND_SHOW);
  ASSERT_TRUE(win::wait_pumping([&] { return app::running_workers().size() == (c.lyrics_sync ? 1u : 0u); },
                                std::chrono::seconds(20)));
}

INSTANTIATE_TEST_SUITE_P(Cases, TrayShowTest,
                         ::testing::Values(ShowCase{"ClickNarrow", true, NARROW, false},
                                           ShowCase{"ClickWide", true, WIDE, true},
                                           ShowCase{"CommandNarrow", false, NARROW, false},
                                           ShowCase{"CommandWide", false, WIDE, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A double click and a right click on the icon pop the tray menu up at the mouse; the
// item chosen there reaches the hook as its command.
TEST_F(TrayHookTest, DoubleAndRightClicksPopTheMenuAtTheCursor) {
  for (const int action : {app::TRAY_ACTION_DOUBLE_CLICK, app::TRAY_ACTION_MENU}) {
    SCOPED_TRACE(action);
    app::hide_to_tray();
    settle();
    ASSERT_FALSE(win::is_window_visible(main));
    win::headless::backend().set_cursor_pos({600, 400});
    std::optional<gdi::Rect> shown_at;
    app::g_tray_menu->set_popup_handler([&](win::Hwnd popup, bool) {
      shown_at = win::get_window_rect(popup);
      test_support::post_once_active(popup, [popup] {
        ui::choose_menu_item(popup, *app::g_tray_menu->item(1));  // "  显示窗口  "
      });
    });
    shell::headless::tray_action(main, action);
    settle();
    app::g_tray_menu->set_popup_handler({});
    ASSERT_TRUE(shown_at.has_value());
    EXPECT_EQ(shown_at->left, 600);
    EXPECT_EQ(shown_at->top, 400);
    EXPECT_TRUE(win::is_window_visible(main));
  }
}

TEST_F(TrayHookTest, ALeftClickOpensNoMenu) {
  bool opened = false;
  app::g_tray_menu->set_popup_handler([&](win::Hwnd popup, bool) {
    opened = true;
    win::destroy_window(popup);
  });
  shell::headless::tray_action(main, app::TRAY_ACTION_CLICK);
  settle();
  app::g_tray_menu->set_popup_handler({});
  EXPECT_FALSE(opened);
}

// "  开始播放  " and "  暂停播放  " act only in their state, on a worker, on the stream.
struct PlayPauseCase {
  const char* name;
  bool playing_before;
  win::Wparam command;
  bool acts;
};
void PrintTo(const PlayPauseCase& c, std::ostream* os) { *os << c.name; }

class TrayPlayPauseTest : public TrayHookTest, public ::testing::WithParamInterface<PlayPauseCase> {};

TEST_P(TrayPlayPauseTest, ActsOnlyInItsState) {
  const PlayPauseCase& c = GetParam();
  const audio::Stream stream = audio::create_memory_stream(app_test::wav_bytes(30.0));
  ASSERT_NE(stream, 0u);
  app::g_stream = stream;
  // The state before, told by the buttons. Where the command must act, the rest agrees
  // (the stream, the timer and the lyrics running while playing); where it must not,
  // the timer and the lyrics are set the other way as markers that any action changes.
  const bool running_before = c.acts ? c.playing_before : !c.playing_before;
  if (c.acts && c.playing_before) {
    ASSERT_TRUE(app::g_player->play(stream));
  }
  if (running_before) {
    app::start_lyrics_sync();
    main_form().timer(app::PLAYBACK_TIMER).interval(app::PLAYBACK_TIMER_INTERVAL);
  }
  set_playing(c.playing_before);

  command(c.command);
  ASSERT_TRUE(workers_ended_but_lyrics_sync());
  settle(100);

  const bool playing_after = c.acts ? !c.playing_before : c.playing_before;
  const bool running_after = c.acts ? playing_after : running_before;
  EXPECT_EQ(playing(), playing_after);
  EXPECT_EQ(app::lyrics_sync_running(), running_after);
  EXPECT_EQ(playback_timer(), running_after ? app::PLAYBACK_TIMER_INTERVAL : 0);
  if (c.acts) {
    EXPECT_EQ(audio::is_active(stream), playing_after ? audio::ACTIVE_PLAYING : audio::ACTIVE_PAUSED);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TrayPlayPauseTest,
                         ::testing::Values(PlayPauseCase{"PlayWhilePaused", false, app::TRAY_COMMAND_PLAY, true},
                                           PlayPauseCase{"PlayWhilePlaying", true, app::TRAY_COMMAND_PLAY, false},
                                           PlayPauseCase{"PauseWhilePlaying", true, app::TRAY_COMMAND_PAUSE, true},
                                           PlayPauseCase{"PauseWhilePaused", false, app::TRAY_COMMAND_PAUSE, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// "  上一曲  " and "  下一曲  " before any song: nothing to move to, nothing changes.
TEST_F(TrayHookTest, PreviousAndNextBeforeAnySongChangeNothing) {
  for (const win::Wparam id : {app::TRAY_COMMAND_PREVIOUS, app::TRAY_COMMAND_NEXT}) {
    command(id);
    ASSERT_TRUE(workers_ended());
    EXPECT_EQ(app::g_current_index, 0);
    EXPECT_FALSE(playing());
    EXPECT_EQ(app::g_stream, 0u);
  }
}

// "  音乐来源  " opens the source window once; a second time shows and raises that one.
// Its created handler builds and shows it (here a stand-in attaching its host).
TEST_F(TrayHookTest, SourceInfoOpensOneWindow) {
  forms::set_created_handler(app::SOURCE_INFO_WINDOW_NAME, [](forms::Form& form) {
    app::g_source_info_host->attach(form.handle(), ui::AttachOptions{});
    form.visible(true);
  });
  command(app::TRAY_COMMAND_SOURCE_INFO);
  forms::Form* first = forms::find(app::SOURCE_INFO_WINDOW_NAME);
  ASSERT_NE(first, nullptr);
  const win::Hwnd window = first->handle();
  EXPECT_EQ(first->parent(), win::Hwnd{});
  win::show_window(window, win::SW_HIDE);
  win::show_window(main, win::SW_SHOW);

  command(app::TRAY_COMMAND_SOURCE_INFO);
  forms::Form* second = forms::find(app::SOURCE_INFO_WINDOW_NAME);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->handle(), window);
  EXPECT_TRUE(win::is_window_visible(window));
  EXPECT_EQ(win::get_active_window(), window);
  forms::set_created_handler(app::SOURCE_INFO_WINDOW_NAME, {});
}

// Without a created handler to build it, the source window is never shown bare.
TEST_F(TrayHookTest, SourceInfoWithoutItsBuilderStaysHidden) {
  forms::set_created_handler(app::SOURCE_INFO_WINDOW_NAME, {});
  for (int i = 0; i < 2; ++i) command(app::TRAY_COMMAND_SOURCE_INFO);
  forms::Form* form = forms::find(app::SOURCE_INFO_WINDOW_NAME);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(win::is_window_visible(form->handle()));
}

// "  退出  " closes the window with its animation; its destruction frees the stream and
// removes the icon, and ends the message loop with 0.
TEST_F(TrayHookTest, ExitClosesTheWindowAndEndsTheLoop) {
  const audio::Stream stream = audio::create_memory_stream(app_test::wav_bytes(1.0));
  app::g_stream = stream;
  command(app::TRAY_COMMAND_EXIT);
  settle(2000);
  EXPECT_FALSE(win::is_window(main));
  EXPECT_TRUE(win::quit_requested());
  EXPECT_EQ(win::quit_exit_code(), 0);
  EXPECT_EQ(app::g_stream, 0u);
  EXPECT_EQ(audio::length(stream), -1);
  EXPECT_TRUE(shell::headless::tray().ico_bytes.empty());
}

TEST_F(TrayHookTest, TheHookLeavesEveryMessageToTheFramework) {
  for (const win::Msg message : {win::WM_COMMAND, win::WM_NULL, win::WM_TIMER})
    EXPECT_EQ(app::on_main_window_message(main, message, 99, 0), -1);
}

// The close button hides the window to the tray; with nothing showing tray icons the
// window would be lost, so it is minimised instead. The lyrics stop following either way.
struct CloseCase {
  const char* name;
  bool tray_host;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseButtonTest : public TrayHookTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseButtonTest, HidesOrMinimises) {
  const CloseCase& c = GetParam();
  shell::headless::set_tray_host(c.tray_host);
  set_width(WIDE);
  app::start_lyrics_sync();
  // The close button's centre.
  win::headless::click(main, 318 + 19, 7 + 11);
  settle();
  EXPECT_TRUE(win::is_window(main));
  EXPECT_EQ(win::is_window_visible(main), !c.tray_host);
  EXPECT_EQ(win::is_iconic(main), !c.tray_host);
  EXPECT_FALSE(app::lyrics_sync_running());

  // The tray (or the task bar's restore, which the tray click plays here) brings it back.
  shell::headless::tray_action(main, app::TRAY_ACTION_CLICK);
  settle();
  EXPECT_TRUE(win::is_window_visible(main));
  EXPECT_FALSE(win::is_iconic(main));
}

INSTANTIATE_TEST_SUITE_P(Cases, CloseButtonTest,
                         ::testing::Values(CloseCase{"WithTrayHost", true}, CloseCase{"WithoutTrayHost", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
