// From the double click on a song to its first sound, next to its floors measured in the
// same run, all playing the same song from the demo service on the loopback interface
// into the same null sink (fakesink sync=true: each buffer is handed over at the moment
// it would be heard, nothing is heard):
// - Floor "GstPlay": gst-play-1.0 started as a process, from its start to the first
//   buffer its sink renders (its -v output reports the sink's "chain" message, which
//   the sink posts on rendering; what it prints before is preroll and events).
// - Floor "Playbin": a bare playbin in this process with the same sink, from its making
//   to its first rendered buffer (the sink's handoff signal); after one play not timed,
//   so that GStreamer's plugins are loaded.
// - Zuvo: the program in this process on the headless display, the search list showing
//   the song: from the double click on its row (the display's input, routed to the list
//   as the user's is) to the first buffer the new stream's sink renders (its handoff
//   signal). After a first start not timed; before each double click the song playing is
//   paused and the workers of its start have ended, so each iteration replaces a paused
//   song, as a user does.
// Counter "media_requests": the HTTP requests of the song's media the demo service
// answered in an iteration (from its request log).
#include "app/globals.h"
#include "app/playback.h"
#include "app/search.h"
#include "app/startup.h"
#include "app/workers.h"
#include "platform/audio/audio.h"
#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "support/child_process.h"

#include <benchmark/benchmark.h>
#include <gst/gst.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr auto PATIENCE = 60s;
constexpr const char* KEYWORD = "星河渡口";
constexpr const char* SONG_PATH = "/media/02.mp3";
constexpr const char* SINK = "fakesink sync=true";

struct Demo {
  std::optional<test_support::ChildProcess> process;
  std::string catalogue, lyrics_host;
  fs::path log;
};

// The demo service on free ports with its request log, started once for every run.
Demo& demo() {
  static Demo d;
  if (!d.process) {
    d.log = fs::temp_directory_path() / ("zuvo-sound-bench-" + std::to_string(getpid()) + ".log");
    d.process.emplace(std::vector<std::string>{"python3", ZUVO_DEMO_SCRIPT, "--catalogue-port", "0", "--lyrics-port",
                                               "0", "--data-dir", ZUVO_DEMO_DATA_DIR, "--log", d.log.string()},
                      std::vector<std::string>{}, true);
    const auto catalogue = d.process->read_line(120s), lyrics = d.process->read_line(120s);
    if (catalogue && catalogue->starts_with("catalogue ")) d.catalogue = catalogue->substr(10);
    if (lyrics && lyrics->starts_with("lyrics ")) d.lyrics_host = lyrics->substr(7);
  }
  return d;
}

// How many requests of the song's media the demo service has answered so far.
int media_requests() {
  std::ifstream in(demo().log);
  int count = 0;
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(SONG_PATH)) ++count;
  return count;
}

// ---- the first rendered buffer of a sink made in this process ----

// Each fakesink made in this process reports its first rendered buffer with the number
// of the measurement that was armed when it was made; sinks of earlier measurements
// (a stream still being taken down) are not counted.
std::atomic<std::uint64_t> g_armed{0};
std::atomic<std::uint64_t> g_sounded{0};
std::atomic<Clock::rep> g_first_sound{0};

void on_handoff(GstElement*, GstBuffer*, GstPad*, gpointer measurement) {
  const auto number = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(measurement));
  if (number != g_armed.load() || g_sounded.load() == number) return;
  g_first_sound = Clock::now().time_since_epoch().count();
  g_sounded = number;
}

gboolean on_element_added(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  if (count < 2) return TRUE;
  auto* element = static_cast<GstElement*>(g_value_get_object(&values[1]));
  if (element == nullptr || std::string(G_OBJECT_TYPE_NAME(element)) != "GstFakeSink") return TRUE;
  g_object_set(element, "signal-handoffs", TRUE, nullptr);
  g_signal_connect(element, "handoff", G_CALLBACK(on_handoff),
                   reinterpret_cast<gpointer>(static_cast<std::uintptr_t>(g_armed.load())));
  return TRUE;
}

void watch_sinks() {
  static const bool watching = [] {
    gst_init(nullptr, nullptr);
    g_type_class_ref(GST_TYPE_BIN);
    g_signal_add_emission_hook(g_signal_lookup("element-added", GST_TYPE_BIN), 0, on_element_added, nullptr, nullptr);
    return true;
  }();
  (void)watching;
}

// Arms the next measurement; its sinks must be made after this.
std::uint64_t arm() { return ++g_armed; }
bool sounded(std::uint64_t measurement) { return g_sounded.load() == measurement; }
Clock::time_point first_sound() { return Clock::time_point(Clock::duration(g_first_sound.load())); }

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void count_requests(benchmark::State& state, int before) {
  state.counters["media_requests"] =
      benchmark::Counter(media_requests() - before, benchmark::Counter::kAvgIterations);
}

// ---- the floors ----

void gst_play_floor(benchmark::State& state) {
  if (demo().catalogue.empty()) return state.SkipWithError("the demo service did not start");
  const std::string url = demo().catalogue + SONG_PATH;
  const int before = media_requests();
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    test_support::ChildProcess player(
        {"gst-play-1.0", "--no-interactive", "-v", std::string("--audiosink=") + SINK + " silent=false", url}, {}, true);
    bool rendered = false;
    while (const auto line = player.read_line(PATIENCE)) {
      if (line->find("last-message = chain") != std::string::npos) {
        rendered = true;
        break;
      }
    }
    const Clock::time_point end = Clock::now();
    if (!rendered) return state.SkipWithError("gst-play-1.0 rendered nothing");
    state.SetIterationTime(seconds(end - start));
  }
  count_requests(state, before);
}

// A playbin of the URL made and played until its first rendered buffer; the time from
// its making to that buffer, or nothing when it rendered none.
std::optional<Clock::duration> play_with_playbin(const std::string& url) {
  const std::uint64_t measurement = arm();
  const Clock::time_point start = Clock::now();
  GstElement* playbin = gst_element_factory_make("playbin", nullptr);
  GstElement* sink = gst_parse_bin_from_description(SINK, TRUE, nullptr);
  g_object_set(playbin, "uri", url.c_str(), "audio-sink", sink, nullptr);
  gst_element_set_state(playbin, GST_STATE_PLAYING);
  const Clock::time_point deadline = start + PATIENCE;
  while (!sounded(measurement) && Clock::now() < deadline) std::this_thread::sleep_for(100us);
  const bool rendered = sounded(measurement);
  const Clock::time_point end = first_sound();
  gst_element_set_state(playbin, GST_STATE_NULL);
  gst_object_unref(playbin);
  if (!rendered) return std::nullopt;
  return end - start;
}

void playbin_floor(benchmark::State& state) {
  if (demo().catalogue.empty()) return state.SkipWithError("the demo service did not start");
  watch_sinks();
  const std::string url = demo().catalogue + SONG_PATH;
  play_with_playbin(url);  // GStreamer's plugins loaded, as the program has them by its second song
  const int before = media_requests();
  for (auto _ : state) {
    const std::optional<Clock::duration> time = play_with_playbin(url);
    if (!time) return state.SkipWithError("the playbin rendered nothing");
    state.SetIterationTime(seconds(*time));
  }
  count_requests(state, before);
}

// ---- the program ----

bool reach(const std::function<bool()>& done) { return win::wait_pumping(done, PATIENCE); }

// Lets the program's animations run on the manual clock.
void settle(int ms) {
  for (int t = 0; t < ms; t += 10) {
    win::pump_messages();
    win::headless::advance(10ms);
  }
}

void double_click_row(int row) {
  const ui::RectF list = app::g_search_list->current_rect();
  const ui::RectF r = app::g_search_list->row_rect(row);
  win::headless::double_click(app::g_main_hwnd, int(list.x + r.x + r.width / 3), int(list.y + r.y + r.height / 2));
}

const char* list_the_song() {
  app::g_search_box->text(std::string_view(KEYWORD));
  app::search_music();
  if (!reach([] { return app::g_search_list->count() >= 1; })) return "the search found nothing";
  settle(200);
  return nullptr;
}

// The song's start and its workers over, the song paused: the state a user replaces.
bool pause_and_rest() {
  if (!reach([] { return app::running_workers().empty() || app::running_workers() == std::vector<std::string>{"lyrics sync"}; }))
    return false;
  if (app::g_pause_button->visible()) app::on_pause_clicked();
  settle(50);
  return true;
}

void zuvo_double_click(benchmark::State& state) {
  if (demo().catalogue.empty()) return state.SkipWithError("the demo service did not start");
  watch_sinks();
  // A temporary folder of its own for the program (its play history), for this run.
  const char* tmpdir = std::getenv("TMPDIR");
  const std::optional<std::string> saved_tmpdir = tmpdir ? std::optional<std::string>(tmpdir) : std::nullopt;
  std::string temp = (fs::temp_directory_path() / "zuvo-sound-bench-XXXXXX").string();
  if (!mkdtemp(temp.data())) return state.SkipWithError("no temporary folder");
  setenv("TMPDIR", temp.c_str(), 1);
  setenv("ZUVO_AUDIO_SINK", SINK, 1);
  setenv("ZUVO_CATALOGUE_URL", demo().catalogue.c_str(), 1);
  setenv("ZUVO_LYRICS_HOST", demo().lyrics_host.c_str(), 1);
  const char* error = nullptr;
  if (app::start_program(std::make_unique<win::HeadlessBackend>()) != 0) {
    error = "the program did not start";
  } else {
    settle(600);
    error = list_the_song();
  }
  // A first start, not timed: the program's first song loads what every later one finds.
  if (!error) {
    const std::uint64_t measurement = arm();
    double_click_row(1);
    if (!reach([measurement] { return sounded(measurement); })) error = "the song made no sound";
  }
  const int before = media_requests();
  for (auto _ : state) {
    if (error) break;
    if (!pause_and_rest()) {
      error = "the song's start did not end";
      break;
    }
    const std::uint64_t measurement = arm();
    const Clock::time_point start = Clock::now();
    double_click_row(1);
    if (!reach([measurement] { return sounded(measurement); })) {
      error = "the song made no sound";
      break;
    }
    state.SetIterationTime(seconds(first_sound() - start));
  }
  if (!error) count_requests(state, before);
  pause_and_rest();
  app::shut_down();
  fs::remove_all(temp);
  if (saved_tmpdir)
    setenv("TMPDIR", saved_tmpdir->c_str(), 1);
  else
    unsetenv("TMPDIR");
  if (error) state.SkipWithError(error);
}

}  // namespace

BENCHMARK(gst_play_floor)->Name("SoundStartFloor/GstPlay")->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(playbin_floor)->Name("SoundStartFloor/Playbin")->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(zuvo_double_click)->Name("SoundStart/ZuvoDoubleClick")->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
