#include "app/startup.h"

#include "app/globals.h"
#include "app/lyrics_sync.h"
#include "app/main_window.h"
#include "app/settings_window.h"
#include "app/source_info_window.h"
#include "downloads/download_tasks.h"
#include "downloads/downloader_window.h"
#include "downloads/new_task_window.h"
#include "platform/audio/audio.h"
#include "platform/audio/gst_engine.h"
#include "platform/forms/forms.h"
#include "platform/gdip/font.h"
#include "platform/shell/shell.h"
#include "platform/transfer/transfer.h"
#include "platform/win/gtk_backend.h"
#include "platform/win/win.h"
#include "ui_controls/ui_module.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <string_view>
#include <thread>

namespace app {
namespace {

// The windows the program loads from its descriptions.
constexpr std::string_view FORM_NAMES[] = {"MainWindow",
                                           SOURCE_INFO_WINDOW_NAME,
                                           SETTINGS_WINDOW_NAME,
                                           downloads::DOWNLOADER_WINDOW_NAME,
                                           downloads::NEW_TASK_WINDOW_NAME,
                                           "DesktopLyricsWindow"};

bool g_exit_registered = false;

// The audio engine's check, started by program_entry before the window system so that
// the two start together; install_audio_library takes its answer.
std::future<std::string> g_engine_check;

void destroy_forms() {
  for (const std::string_view name : FORM_NAMES)
    while (forms::Form* form = forms::find(name)) {
      const win::Hwnd window = form->handle();
      if (!win::destroy_window(window)) break;
    }
}

// Frees what a play worker may have opened after the main window freed the device, and
// waits, boundedly, until the engine has taken every pipeline down (on a thread of its
// own): no pipeline is still being released while the process ends.
void release_audio() {
  audio::free_device();
  const auto released = [] { return audio::pipeline_count() == 0; };
  if (win::is_initialised() && win::is_ui_thread()) {
    win::wait_pumping(released, AUDIO_RELEASE_BOUND);
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + AUDIO_RELEASE_BOUND;
  while (!released() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace

bool install_audio_library() {
  const std::string missing = g_engine_check.valid() ? g_engine_check.get() : audio::check_engine();
  if (missing.empty()) return true;
  shell::show_error(PROGRAM_TITLE, missing);
  return false;
}

void on_program_exit() {
  destroy_global_objects();
  free_global_variables();
}

int start_program(std::unique_ptr<win::DisplayBackend> backend) {
  win::init(std::move(backend));
  allow_workers();
  if (const std::string broken = forms::load_descriptions(); !broken.empty())
    std::fprintf(stderr, "zuvo: %s\n", broken.c_str());
  init_globals();
  g_exit_registered = true;
  if (!install_audio_library()) return EXIT_NO_AUDIO_ENGINE;
  ui::init_ui_module();
  forms::set_created_handler("MainWindow", on_main_window_created);
  forms::set_created_handler(SOURCE_INFO_WINDOW_NAME, on_source_info_window_created);
  forms::set_created_handler(SETTINGS_WINDOW_NAME, on_settings_window_created);
  forms::set_created_handler(downloads::DOWNLOADER_WINDOW_NAME, downloads::on_downloader_window_created);
  forms::set_created_handler(downloads::NEW_TASK_WINDOW_NAME, downloads::on_new_task_window_created);
  if (!forms::load("MainWindow")) {
    shell::show_error(PROGRAM_TITLE, "无法加载主窗口 (MainWindow)。");
    return EXIT_NO_MAIN_WINDOW;
  }
  return 0;
}

int run_program() { return win::run_message_loop(); }

void shut_down() {
  stop_lyrics_sync();
  const bool stopped = stop_workers(WORKER_STOP_BOUND);
  if (!stopped) {
    std::string names;
    for (const std::string& name : running_workers()) names += " " + name;
    std::fprintf(stderr, "zuvo: still waiting for threads that were asked to stop:%s\n", names.c_str());
  }
  if (win::is_initialised()) {
    destroy_forms();
    // A worker that outlived the bound may be waiting for the UI thread: ending the
    // window system answers it, so it can see its stop request and return.
    if (!stopped) win::shutdown();
  }
  join_workers();
  release_audio();
  // Every transfer is cancelled; the files of unfinished downloads stay for a later run.
  downloads::release_all_tasks();
  transfer::shut_down();
  if (g_exit_registered) {
    g_exit_registered = false;
    on_program_exit();
  }
  win::shutdown();
}

int program_entry() {
  auto backend = win::make_gtk_backend();
  if (!backend) {
    std::fprintf(stderr, "zuvo: no display could be opened (is DISPLAY set?)\n");
    return EXIT_NO_DISPLAY;
  }
  // The audio engine and the fonts' configuration load on threads of their own while the
  // windows are built; start-up takes each at its own step. They start only now because
  // starting the window system sets the process's locale, which the font configuration
  // reads while it parses.
  g_engine_check = std::async(std::launch::async, audio::check_engine);
  gdip::start_loading_fonts();
  int exit_code = 0;
  {
    // The faces the main window shows first load on a thread of their own, in the font
    // map this thread's first text takes.
    const gdip::FontWarmUp fonts_warm_up;
    // GTK's settings and theme are read while the audio engine is checked.
    win::GtkBackend::load_settings();
    exit_code = start_program(std::move(backend));
    // The first song's plugins load once the main window is up (not meanwhile: loading
    // libraries on another thread slows the window's own start).
    std::future<void> playback_warm_up;
    if (exit_code == 0) playback_warm_up = std::async(std::launch::async, audio::warm_up_playback);
    if (exit_code == 0) exit_code = run_program();
    if (playback_warm_up.valid()) playback_warm_up.wait();
  }
  // Both warm-ups have ended before anything is shut down, so no library's exit
  // handlers run under them.
  shut_down();
  return exit_code;
}

}  // namespace app
