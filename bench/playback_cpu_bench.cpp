// The processor time of a minute of playback, on the display DISPLAY names (an X server,
// e.g. under xvfb-run), next to its floor measured in the same run:
// - Floor: gst-play-1.0 playing the same song from the same demo service to the same
//   sink (fakesink sync=true: in real time, nothing heard); its user + system time over
//   60 s of playback, read from /proc. A second floor puts the spectrum analyser the
//   program's pipeline runs once a stream's spectrum is asked for before the sink (the
//   run below draws no spectrum, so its pipeline runs without it).
// - Zuvo: the program in this process on the GTK display, driven through its handlers as
//   the user's clicks drive them: the song searched and played, its lyrics loaded into the
//   desktop lyrics (timer "时钟2") and then into the window's lyrics panel (the
//   synchronisation loop), so both run; then the program's own message loop for 60 s, its
//   user + system time (every thread of the process: GStreamer's, the workers') taken
//   from getrusage around it. Setting up is not counted.
// The time column is processor seconds for 60 s of playback; "share" is that as a share
// of one core; "ui_thread" the UI thread's share of one core and "ui_part" its part of
// the program's time. The program's minute also runs gst-play-1.0 alongside, as the
// floor does: "gst_play_alongside" is its share over the same minute, and "ratio" the
// program's time to it. On a loaded machine the processor time of both moves with the
// load; the ratio of the two measured together moves much less.
// Besides, the cost of a single position read of a playing stream (PlaybackCpu/
// PositionRead) next to GStreamer's own position query (PlaybackCpuFloor/
// GstPositionQuery); run them alone with --benchmark_filter=Position.
#include "app/globals.h"
#include "app/lyrics_candidates.h"
#include "app/lyrics_panel.h"
#include "app/playback.h"
#include "app/search.h"
#include "app/startup.h"
#include "platform/audio/audio.h"
#include "platform/win/gtk_backend.h"
#include "platform/win/win.h"
#include "support/child_process.h"

#include <benchmark/benchmark.h>
#include <gst/gst.h>
#include <gtk/gtk.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto PLAYBACK = 60s;
constexpr auto PATIENCE = 120s;
// The demo's longest song (63 s), so that a minute of it plays after setting up.
constexpr const char* KEYWORD = "星河渡口";
constexpr const char* SONG_PATH = "/media/02.mp3";

struct Demo {
  std::optional<test_support::ChildProcess> process;
  std::string catalogue, lyrics_host;
};

// The demo service on free ports, started once for both measurements.
Demo& demo() {
  static Demo d;
  if (!d.process) {
    d.process.emplace(std::vector<std::string>{"python3", ZUVO_DEMO_SCRIPT, "--catalogue-port", "0", "--lyrics-port",
                                               "0", "--data-dir", ZUVO_DEMO_DATA_DIR},
                      std::vector<std::string>{}, true);
    const auto catalogue = d.process->read_line(PATIENCE), lyrics = d.process->read_line(PATIENCE);
    if (catalogue && catalogue->starts_with("catalogue ")) d.catalogue = catalogue->substr(10);
    if (lyrics && lyrics->starts_with("lyrics ")) d.lyrics_host = lyrics->substr(7);
  }
  return d;
}

double seconds_of(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

double own_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
}

// User + system time of a process or a thread from its stat file in /proc; none once it
// has ended.
std::optional<double> cpu_seconds_in(const std::string& stat_file) {
  std::ifstream in(stat_file);
  std::string stat;
  if (!std::getline(in, stat)) return std::nullopt;
  // Fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
  std::istringstream rest(stat.substr(stat.rfind(')') + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int n = 3; n <= 15 && rest >> field; ++n) {
    if (n == 3 && field == "Z") return std::nullopt;
    if (n == 14) utime = std::stod(field);
    if (n == 15) stime = std::stod(field);
  }
  return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

std::optional<double> cpu_seconds_of(pid_t pid) { return cpu_seconds_in("/proc/" + std::to_string(pid) + "/stat"); }

// The processor time of the calling thread.
double own_thread_cpu_seconds() {
  return cpu_seconds_in("/proc/self/task/" + std::to_string(gettid()) + "/stat").value_or(0);
}

void report(benchmark::State& state, double cpu) {
  state.SetIterationTime(cpu);
  state.counters["share"] = cpu / std::chrono::duration<double>(PLAYBACK).count();
}

// The part of it the UI thread took (the windows, the lyrics panel, the desktop lyrics,
// the copy to the X server); the rest is the audio's threads and the workers'.
void report_ui_thread(benchmark::State& state, double cpu, double ui_thread) {
  state.counters["ui_thread"] = ui_thread / std::chrono::duration<double>(PLAYBACK).count();
  state.counters["ui_part"] = cpu > 0 ? ui_thread / cpu : 0;
}

std::vector<std::string> gst_play_command(const char* sink) {
  return {"gst-play-1.0", "--no-interactive", "-q", std::string("--audiosink=") + sink, demo().catalogue + SONG_PATH};
}

void gst_play_floor(benchmark::State& state, const char* sink) {
  if (demo().catalogue.empty()) return state.SkipWithError("the demo service did not start");
  for (auto _ : state) {
    test_support::ChildProcess player(gst_play_command(sink), {}, false);
    std::this_thread::sleep_for(1s);  // its start, not counted: the program's setting up is not either
    const std::optional<double> start = cpu_seconds_of(player.pid());
    std::this_thread::sleep_for(PLAYBACK);
    const std::optional<double> end = cpu_seconds_of(player.pid());
    if (!start || !end || !player.running()) return state.SkipWithError("gst-play-1.0 ended before the minute did");
    report(state, *end - *start);
  }
}

// Waits, running the program's messages, for a state of the program.
bool reach(const std::function<bool()>& done) { return win::wait_pumping(done, PATIENCE); }

// The first lyrics candidate clicked (after the lyrics search has listed it).
bool load_first_candidate() {
  if (!reach([] { return app::g_lyrics_candidate_list->row_count() >= 1 &&
                         !app::g_lyrics_candidate_list->cell_text(1, 3).empty(); }))
    return false;
  app::g_downloaded_lrc.set({});
  app::g_lyrics_candidate_list->selected_row(1);
  app::load_chosen_lyrics();
  return reach([] { return !app::g_downloaded_lrc.get().empty(); });
}

const char* set_up_playback() {
  using namespace app;
  g_search_box->text(std::string_view(KEYWORD));
  search_music();
  if (!reach([] { return g_search_list->count() >= 1; })) return "the search found nothing";
  g_search_list->selected_index(1);
  start_play_thread();
  if (!reach([] { return g_stream.load() != 0; })) return "the song did not start";
  use_desktop_lyrics();
  if (!load_first_candidate()) return "no lyrics for the desktop lyrics";
  use_window_lyrics();
  if (!load_first_candidate()) return "no lyrics for the panel";
  return nullptr;
}

void zuvo_playback(benchmark::State& state) {
  if (demo().catalogue.empty()) return state.SkipWithError("the demo service did not start");
  // The folder the run started with: each repetition makes its own in it, and the
  // program's folder is gone once its repetition ends.
  static const fs::path base = fs::temp_directory_path();
  std::string temp = (base / "zuvo-bench-XXXXXX").string();
  if (!mkdtemp(temp.data())) return state.SkipWithError("no temporary folder");
  setenv("TMPDIR", temp.c_str(), 1);
  setenv("ZUVO_AUDIO_SINK", "fakesink sync=true", 1);
  setenv("ZUVO_CATALOGUE_URL", demo().catalogue.c_str(), 1);
  setenv("ZUVO_LYRICS_HOST", demo().lyrics_host.c_str(), 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  if (!gtk_init_check(nullptr, nullptr)) return state.SkipWithError("no X display: run under xvfb-run");
  const char* error = nullptr;
  for (auto _ : state) {
    if (app::start_program(win::make_gtk_backend()) != 0) {
      error = "the program did not start";
    } else if ((error = set_up_playback()) == nullptr) {
      // The program's own loop for the minute; a thread of the bench reads the clock
      // around it and then closes the main window, which ends the loop.
      // gst-play-1.0 plays the same song alongside, started with the minute and timed
      // over its own minute from one second after its start: the floor under the same
      // load of the machine as the program.
      double start = 0, end = 0, ui_start = 0, ui_end = 0;
      std::optional<double> alongside;
      bool played_through = false;
      const win::Hwnd main = app::g_main_hwnd;
      std::thread clock([&] {
        test_support::ChildProcess player(gst_play_command("fakesink sync=true"), {}, false);
        win::run_on_ui_thread([&] { ui_start = own_thread_cpu_seconds(); });
        start = own_cpu_seconds();
        std::this_thread::sleep_for(1s);
        const std::optional<double> player_start = cpu_seconds_of(player.pid());
        std::this_thread::sleep_for(PLAYBACK - 1s);
        end = own_cpu_seconds();
        win::run_on_ui_thread([&] {
          ui_end = own_thread_cpu_seconds();
          played_through = audio::is_active(app::g_stream) == audio::ACTIVE_PLAYING &&
                           app::g_lyrics_view->line_count() > 0;
        });
        std::this_thread::sleep_for(1s);
        const std::optional<double> player_end = cpu_seconds_of(player.pid());
        if (player_start && player_end && player.running()) alongside = *player_end - *player_start;
        win::post_message(main, win::WM_CLOSE, 0, 0);
      });
      app::run_program();
      clock.join();
      if (!played_through) error = "the song or its lyrics ended before the minute did";
      report(state, end - start);
      report_ui_thread(state, end - start, ui_end - ui_start);
      if (alongside && *alongside > 0) {
        state.counters["gst_play_alongside"] = *alongside / std::chrono::duration<double>(PLAYBACK).count();
        state.counters["ratio"] = (end - start) / *alongside;
      }
    }
    app::shut_down();
    if (error) break;
  }
  fs::remove_all(temp);
  if (error) state.SkipWithError(error);
}

// A read of a playing stream's position, as the lyrics timers make many times a second,
// next to its floor: GStreamer's own position query on a playbin playing the same song
// into the same sink.
void position_read_floor(benchmark::State& state) {
  if (demo().catalogue.empty()) return state.SkipWithError("the demo service did not start");
  gst_init(nullptr, nullptr);
  GstElement* playbin = gst_element_factory_make("playbin", nullptr);
  GstElement* sink = gst_parse_bin_from_description("fakesink sync=true", TRUE, nullptr);
  if (playbin == nullptr || sink == nullptr) return state.SkipWithError("no playbin or fakesink");
  const std::string uri = demo().catalogue + SONG_PATH;
  g_object_set(playbin, "uri", uri.c_str(), "audio-sink", sink, nullptr);
  gst_element_set_state(playbin, GST_STATE_PLAYING);
  if (gst_element_get_state(playbin, nullptr, nullptr, 20 * GST_SECOND) == GST_STATE_CHANGE_FAILURE) {
    state.SkipWithError("the song did not play");
  } else {
    for (auto _ : state) {
      gint64 ns = -1;
      gst_element_query_position(playbin, GST_FORMAT_TIME, &ns);
      benchmark::DoNotOptimize(ns);
    }
  }
  gst_element_set_state(playbin, GST_STATE_NULL);
  gst_object_unref(playbin);
}

void position_read(benchmark::State& state) {
  if (demo().catalogue.empty()) return state.SkipWithError("the demo service did not start");
  setenv("ZUVO_AUDIO_SINK", "fakesink sync=true", 1);
  if (!audio::init_device()) return state.SkipWithError("no audio engine");
  const audio::Stream stream = audio::create_url_stream(demo().catalogue + SONG_PATH);
  if (stream == 0 || !audio::play(stream)) {
    state.SkipWithError("the song did not play");
  } else {
    for (auto _ : state) benchmark::DoNotOptimize(audio::position(stream));
  }
  audio::free_stream(stream);
  audio::free_device();
}

}  // namespace

BENCHMARK(position_read_floor)->Name("PlaybackCpuFloor/GstPositionQuery")->MinTime(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(position_read)->Name("PlaybackCpu/PositionRead")->MinTime(2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(gst_play_floor, sink, "fakesink sync=true")
    ->Name("PlaybackCpuFloor/GstPlay60s")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// The same with the spectrum analyser the program's pipeline runs before its sink while
// a spectrum is drawn: the audio work of that case alone.
BENCHMARK_CAPTURE(gst_play_floor, spectrum,
                  "audioconvert ! spectrum bands=128 interval=50000000 post-messages=true threshold=-80 ! "
                  "fakesink sync=true")
    ->Name("PlaybackCpuFloor/GstPlayWithSpectrum60s")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(zuvo_playback)
    ->Name("PlaybackCpu/ZuvoPanelAndDesktopLyrics60s")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
