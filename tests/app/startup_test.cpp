// The program's start and end in-process on the headless display: the global objects
// built and released in their fixed order, the main window up with the desktop lyrics
// attached, and the exit from the tray menu ending every worker before anything is
// released.

#include "app/audio_player.h"
#include "app/globals.h"
#include "app/lyrics_sync.h"
#include "app/main_window_hook.h"
#include "app/startup.h"
#include "app/workers.h"
#include "program_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using app_test::ProgramTest;

struct GlobalEntry {
  std::string_view name;
  std::function<bool()> exists;
};

template <typename T>
std::function<bool()> exists(const std::unique_ptr<T>& object) {
  return [&object] { return object != nullptr; };
}
template <typename T, std::size_t N>
std::function<bool()> exists(const std::array<std::unique_ptr<T>, N>& objects) {
  return [&objects] {
    for (const auto& o : objects)
      if (!o) return false;
    return true;
  };
}

// The program's objects in the order they must be built and released.
const std::vector<GlobalEntry>& global_table() {
  using namespace app;
  static const std::vector<GlobalEntry> table = {
      {"g_desktop_lyrics", exists(g_desktop_lyrics)},
      {"g_main_host", exists(g_main_host)},
      {"g_lyrics_view", exists(g_lyrics_view)},
      {"g_lyrics_back_button", exists(g_lyrics_back_button)},
      {"g_lyrics_back_label", exists(g_lyrics_back_label)},
      {"g_lyrics_forward_button", exists(g_lyrics_forward_button)},
      {"g_lyrics_forward_label", exists(g_lyrics_forward_label)},
      {"g_title_label", exists(g_title_label)},
      {"g_time_label", exists(g_time_label)},
      {"g_lyrics_candidate_toggle", exists(g_lyrics_candidate_toggle)},
      {"g_lyrics_candidate_list", exists(g_lyrics_candidate_list)},
      {"g_lyrics_mode_menu", exists(g_lyrics_mode_menu)},
      {"g_tray_menu", exists(g_tray_menu)},
      {"g_search_list_menu", exists(g_search_list_menu)},
      {"g_status_label", exists(g_status_label)},
      {"g_progress_slider", exists(g_progress_slider)},
      {"g_close_button", exists(g_close_button)},
      {"g_volume_icon", exists(g_volume_icon)},
      {"g_volume_slider", exists(g_volume_slider)},
      {"g_lyrics_panel_button", exists(g_lyrics_panel_button)},
      {"g_background_button", exists(g_background_button)},
      {"g_settings_button", exists(g_settings_button)},
      {"g_play_button", exists(g_play_button)},
      {"g_pause_button", exists(g_pause_button)},
      {"g_previous_button", exists(g_previous_button)},
      {"g_next_button", exists(g_next_button)},
      {"g_search_list", exists(g_search_list)},
      {"g_history_list", exists(g_history_list)},
      {"g_about_page_text", exists(g_about_page_text)},
      {"g_search_button", exists(g_search_button)},
      {"g_search_box", exists(g_search_box)},
      {"g_cover_picture", exists(g_cover_picture)},
      {"g_background_picture", exists(g_background_picture)},
      {"g_page_tabs", exists(g_page_tabs)},
      {"g_next_page_label", exists(g_next_page_label)},
      {"g_clear_history_label", exists(g_clear_history_label)},
      {"g_next_page_button", exists(g_next_page_button)},
      {"g_view_downloads_label", exists(g_view_downloads_label)},
      {"g_view_downloads_button", exists(g_view_downloads_button)},
      {"g_clear_history_button", exists(g_clear_history_button)},
      {"g_player", exists(g_player)},
      {"g_downloader_host", exists(g_downloader_host)},
      {"g_downloader_close_button", exists(g_downloader_close_button)},
      {"g_downloader_logo", exists(g_downloader_logo)},
      {"g_downloader_title_label", exists(g_downloader_title_label)},
      {"g_download_list", exists(g_download_list)},
      {"g_download_toolbar", exists(g_download_toolbar)},
      {"g_source_info_host", exists(g_source_info_host)},
      {"g_source_info_close_button", exists(g_source_info_close_button)},
      {"g_source_info_logo", exists(g_source_info_logo)},
      {"g_source_info_text", exists(g_source_info_text)},
      {"g_source_info_title_label", exists(g_source_info_title_label)},
      {"g_settings_host", exists(g_settings_host)},
      {"g_settings_close_button", exists(g_settings_close_button)},
      {"g_settings_checkboxes", exists(g_settings_checkboxes)},
  };
  return table;
}

std::vector<std::string> table_names() {
  std::vector<std::string> names;
  for (const auto& entry : global_table()) names.emplace_back(entry.name);
  names.emplace_back("g_edit_context_menu");
  return names;
}

// Follows create_global_objects and destroy_global_objects: the names told, and at
// each step whether exactly the objects up to it (built) or after it (released) exist.
struct OrderLog {
  std::vector<std::string> built, released;
  std::vector<std::string> wrong_state;  // names at which another object was in the wrong state

  app::GlobalObjectObserver observer() {
    return [this](std::string_view name, bool is_built) {
      (is_built ? built : released).emplace_back(name);
      const auto& table = global_table();
      std::size_t at = table.size();  // the edit menu comes after every object of the table
      for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].name == name) at = i;
      for (std::size_t i = 0; i < table.size(); ++i) {
        const bool should_exist = is_built ? i <= at : i > at;
        if (table[i].exists() != should_exist) {
          wrong_state.push_back(std::string(name) + " / " + std::string(table[i].name));
          return;
        }
      }
    };
  }
};

TEST(GlobalObjects, AreBuiltAndReleasedOneByOneInTheirOrder) {
  OrderLog log;
  app::set_global_object_observer(log.observer());
  app::create_global_objects();
  app::destroy_global_objects();
  app::set_global_object_observer({});
  EXPECT_EQ(log.built, table_names());
  EXPECT_EQ(log.released, table_names());
  EXPECT_EQ(log.wrong_state, std::vector<std::string>{});
}

TEST(GlobalVariables, StartAtTheValuesStartUpLeavesAndAreClearedAtExit) {
  app::g_current_index = 7;
  app::g_stream = 9;
  app::g_lyrics_offset = -4;
  app::g_lyrics_mode = app::LYRICS_MODE_DESKTOP;
  app::g_downloaded_lrc.set("[00:01.00]歌词");
  app::init_global_variables();
  EXPECT_EQ(app::g_lyrics_rendering, 1);
  EXPECT_EQ(app::g_fast_lyrics_sync, 1);
  EXPECT_EQ(app::g_colour_background, 0);
  EXPECT_EQ(app::g_current_index, 0);
  EXPECT_EQ(app::g_stream, 0u);
  EXPECT_EQ(app::g_lyrics_offset, 0);
  EXPECT_EQ(app::g_lyrics_mode, 0);
  EXPECT_EQ(app::g_downloaded_lrc.get(), "");
  app::g_downloaded_lrc.set("[00:01.00]歌词");
  app::free_global_variables();
  EXPECT_EQ(app::g_downloaded_lrc.get(), "");
  EXPECT_EQ(app::g_lyrics_rendering, 0);
  EXPECT_EQ(app::g_fast_lyrics_sync, 0);
}

// Without a usable audio engine the program says what is missing and ends before any
// window is loaded, releasing what it had built.
TEST(ProgramStart, WithoutAnAudioEngineTellsTheUserAndEndsCleanly) {
  setenv("ZUVO_AUDIO_SINK", "zuvo_no_such_sink", 1);
  shell::headless::reset();
  OrderLog log;
  app::set_global_object_observer(log.observer());
  EXPECT_EQ(app::start_program(std::make_unique<win::HeadlessBackend>()), app::EXIT_NO_AUDIO_ENGINE);
  const auto errors = shell::headless::errors_shown();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].first, "Zuvo音乐");
  EXPECT_NE(errors[0].second.find("zuvo_no_such_sink"), std::string::npos);
  EXPECT_EQ(forms::find("MainWindow"), nullptr);
  app::shut_down();
  app::set_global_object_observer({});
  EXPECT_EQ(log.built, table_names());
  EXPECT_EQ(log.released, table_names());
  EXPECT_FALSE(win::is_initialised());
  shell::headless::reset();
}

TEST_F(ProgramTest, StartsWithTheMainWindowShownAndTheDesktopLyricsAttached) {
  forms::Form& form = main_form();
  EXPECT_EQ(form.handle(), main);
  EXPECT_TRUE(win::is_window_visible(main));
  EXPECT_EQ(ui::host_of_window(main), app::g_main_host.get());

  forms::Form* lyrics_window = forms::find("DesktopLyricsWindow");
  ASSERT_NE(lyrics_window, nullptr);
  EXPECT_EQ(app::g_desktop_lyrics->canvas().window(), lyrics_window->handle());

  const shell::headless::TrayState tray = shell::headless::tray();
  EXPECT_EQ(tray.owner, main);
  EXPECT_FALSE(tray.ico_bytes.empty());
  EXPECT_EQ(tray.tip, "Zuvo音乐1.54");

  EXPECT_TRUE(app::g_play_button->visible());
  EXPECT_FALSE(app::g_pause_button->visible());
  EXPECT_EQ(app::g_stream, 0u);
  EXPECT_EQ(app::g_current_index, 0);
  EXPECT_EQ(app::g_lyrics_rendering, 1);
  EXPECT_EQ(app::g_fast_lyrics_sync, 1);
  EXPECT_TRUE(app::running_workers().empty() || workers_ended());
}

// A worker that only ends when asked to, and then still finds the objects it works on.
void wait_for_stop(std::stop_token stop, std::atomic<bool>& saw_stop, std::atomic<bool>& objects_alive) {
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  wake.wait(lock, stop, [] { return false; });
  saw_stop = stop.stop_requested();
  objects_alive = app::g_player && app::g_main_host && app::g_settings_checkboxes[2];
}

TEST_F(ProgramTest, ExitFromTheTrayEndsEveryWorkerThenReleasesEverythingInOrder) {
  OrderLog log;
  app::set_global_object_observer(log.observer());

  const audio::Stream stream = audio::create_memory_stream(app_test::wav_bytes(1.0));
  ASSERT_NE(stream, 0u);
  app::g_stream = stream;
  ASSERT_TRUE(app::g_player->play(stream));

  std::atomic<bool> waiter_saw_stop = false, sender_saw_stop = false, objects_alive_at_stop = false;
  ASSERT_TRUE(app::start_worker(
      "waiter", [&](std::stop_token stop) { wait_for_stop(stop, waiter_saw_stop, objects_alive_at_stop); }));
  // A worker talking to the main window until it is stopped: shut-down serves it while
  // it waits, so it can see its stop request.
  const win::Hwnd window = main;
  ASSERT_TRUE(app::start_worker("sender", [&, window](std::stop_token stop) {
    while (!stop.stop_requested()) {
      win::send_message(window, win::WM_NULL, 0, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sender_saw_stop = true;
  }));
  app::start_lyrics_sync();
  settle(50);

  win::post_message(main, win::WM_COMMAND, app::TRAY_COMMAND_EXIT, 0);
  settle(2000);
  ASSERT_TRUE(win::quit_requested());
  EXPECT_FALSE(win::is_window(main));
  EXPECT_TRUE(shell::headless::tray().ico_bytes.empty());
  EXPECT_EQ(audio::length(stream), -1);  // the stream is gone
  // Nothing is released before the loop has ended and the workers are stopped.
  EXPECT_TRUE(log.released.empty());
  EXPECT_NE(app::g_main_host, nullptr);
  EXPECT_EQ(app::run_program(), 0);

  app::shut_down();
  EXPECT_TRUE(app::running_workers().empty());
  EXPECT_TRUE(waiter_saw_stop);
  EXPECT_TRUE(objects_alive_at_stop);
  EXPECT_TRUE(sender_saw_stop);
  EXPECT_FALSE(app::lyrics_sync_running());
  EXPECT_EQ(log.released, table_names());
  EXPECT_EQ(log.wrong_state, std::vector<std::string>{});
  EXPECT_FALSE(win::is_initialised());
  // No worker starts once the program is ending.
  EXPECT_FALSE(app::start_worker("late", [](std::stop_token) {}));
}

TEST_F(ProgramTest, ALyricsSyncStartStopsTheLoopRunningBefore) {
  app::start_lyrics_sync();
  app::start_lyrics_sync();
  app::start_lyrics_sync();
  // The loops asked to stop end at their next wait; one stays.
  ASSERT_TRUE(win::wait_pumping([] { return app::running_workers().size() == 1; }, std::chrono::seconds(20)));
  EXPECT_EQ(app::running_workers(), std::vector<std::string>{"lyrics sync"});
  EXPECT_TRUE(app::lyrics_sync_running());
  app::stop_lyrics_sync();
  EXPECT_FALSE(app::lyrics_sync_running());
  EXPECT_TRUE(workers_ended());
}

}  // namespace
