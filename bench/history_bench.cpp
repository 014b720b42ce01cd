// The play history with 10, 10,000 and 1,000,000 records (about 120 bytes each, as the
// catalogue's songs make them):
//  - a play's record: appended to the file and shown in the history list, until the
//    list has its new row; next to its floor, one record's bytes appended to a file
//    and flushed to the disk;
//  - the start-up: the list filled from the file, until it shows every record; next to
//    its floor, the file read whole and decoded from GB18030;
//  - the window's reactions while the list is filled: the longest a message posted to
//    the UI thread (queued behind what waits there, as the user's input is) and one sent
//    to it (answered between two of its steps) waited, next to the same probes on the
//    idle UI thread just before.
// Counters: the longest a message sent to the window waited for the UI thread
// (stall_ms, what the user sees as a frozen window) and, for the start-up, what the
// process grew by (rss_mb; run one size alone for a figure not hidden by the heap the
// runs before it left).
#include "bench_window.h"
#include "list_scene.h"
#include "app/globals.h"
#include "app/history.h"
#include "app/workers.h"
#include "platform/text/encoding.h"
#include "support/ui_watchdog.h"
#include "ui_controls/list_view.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A folder of its own as the program's temporary folder, made before anything asks.
const fs::path& bench_folder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "zuvo-history-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    setenv("TMPDIR", pattern.c_str(), 1);
    return fs::path(pattern);
  }();
  return folder;
}

app::HistoryRecord song(int n) {
  const std::string id = std::to_string(n);
  return {"周杰伦 - 晴天（第" + id + "版 Live）", "周杰伦", "http://media.example.test/songs/" + id + "/stream.mp3",
          "http://img.example.test/cover/" + id + ".jpg", "2015.11.3"};
}

// The history file with `count` records, written as the program writes them.
void write_history(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    const app::HistoryRecord r = song(i);
    if (i > 1) text += "\r\n";
    text += r.title + "|" + r.artist + "|" + r.media_url + "|" + r.cover_url + "|" + r.date;
  }
  std::ofstream(app::history_file_path(), std::ios::binary | std::ios::trunc)
      << text::from_utf8(text, text::Encoding::GB18030);
}

std::size_t rss_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The history list as the main window makes it, on the bench window.
struct HistoryScene : bench::HostedWindow {
  HistoryScene() {
    app::allow_workers();
    ui::ListViewOptions options;
    options.font_face = "微软雅黑";
    options.font_size = 12;
    app::g_history_list = std::make_unique<ui::ListView>();
    app::g_history_list->create(window, 10, 40, 340, 220, options);
    const char* const titles[] = {"ID", "歌曲名称", "歌手", "歌曲地址", "图片", "时间"};
    const int widths[] = {50, 100, 75, 0, 0, 100};
    for (int c = 0; c < 6; ++c) app::g_history_list->insert_column({}, titles[c], widths[c]);
    win::pump_messages();
  }
  ~HistoryScene() {
    app::stop_workers(std::chrono::seconds(60));
    app::join_workers();
    app::g_history_list.reset();
  }
  // Serves the UI thread until the list has `rows` rows.
  bool serve_until(int rows) {
    return win::wait_pumping([rows] { return app::g_history_list->row_count() == rows; }, std::chrono::minutes(5));
  }
};

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A thread playing the user: every millisecond it alternately sends the window a
// message and posts the UI thread a task, and notes the longest wait for each.
class ReactionProbe {
 public:
  explicit ReactionProbe(win::Hwnd window) : state_(std::make_shared<State>()) {
    thread_ = std::thread([state = state_, window] {
      while (!state->stop) {
        auto sent = Clock::now();
        win::send_message(window, win::WM_NULL, 0, 0);
        state->answered = std::max(state->answered, Clock::now() - sent);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sent = Clock::now();
        std::unique_lock lock(state->mutex);
        state->ran = false;
        win::post_task([state] {
          std::lock_guard inner(state->mutex);
          state->ran = true;
          state->woken.notify_all();
        });
        state->woken.wait(lock, [&] { return state->ran; });
        state->reacted = std::max(state->reacted, Clock::now() - sent);
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      state->ended = true;
    });
  }
  ~ReactionProbe() { stop(); }
  // UI thread: ends the probe, serving its last messages.
  void stop() {
    state_->stop = true;
    if (!thread_.joinable()) return;
    win::wait_pumping([this] { return state_->ended.load(); }, std::chrono::minutes(2));
    thread_.join();
  }
  double reacted_ms() const { return ms(state_->reacted); }   // the posted task's worst wait
  double answered_ms() const { return ms(state_->answered); } // the sent message's worst wait

 private:
  struct State {
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
    std::mutex mutex;
    std::condition_variable woken;
    bool ran = false;
    Clock::duration reacted{};
    Clock::duration answered{};
  };
  std::shared_ptr<State> state_;
  std::thread thread_;
};

// A play of a search result: its record appended, the list showing it.
void BM_HistoryAppend(benchmark::State& state) {
  bench_folder();
  const int count = static_cast<int>(state.range(0));
  write_history(count);
  const auto size = fs::file_size(app::history_file_path());
  HistoryScene scene;
  app::load_history_list();
  if (!scene.serve_until(count)) state.SkipWithError("the list was not filled");
  test_support::UiWatchdog watchdog(scene.window, std::chrono::milliseconds(1));
  for (auto _ : state) {
    // What the play thread does for the history, on a thread of its own.
    std::thread play([count] { app::append_history_record(song(count + 1)); });
    if (!scene.serve_until(count + 1)) state.SkipWithError("the row did not come");
    play.join();
    state.PauseTiming();
    fs::resize_file(app::history_file_path(), size);
    app::g_history_list->delete_row(count + 1);
    win::pump_messages();
    state.ResumeTiming();
  }
  state.counters["stall_ms"] = ms(watchdog.stop());
}
BENCHMARK(BM_HistoryAppend)->Arg(10)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_HistoryAppendFloor(benchmark::State& state) {
  const fs::path path = bench_folder() / "floor.txt";
  const std::string bytes = "\r\n" + text::from_utf8(song(1).title + "|周杰伦|http://media.example.test/songs/1/stream.mp3|"
                                                    "http://img.example.test/cover/1.jpg|2015.11.3",
                                                    text::Encoding::GB18030);
  for (auto _ : state) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || fdatasync(fd) != 0)
      state.SkipWithError("cannot write");
    close(fd);
  }
  fs::remove(path);
}
BENCHMARK(BM_HistoryAppendFloor)->Unit(benchmark::kMillisecond)->Iterations(20);

// The start-up: the list filled from a file of `count` records.
void BM_HistoryStartup(benchmark::State& state) {
  bench_folder();
  const int count = static_cast<int>(state.range(0));
  write_history(count);
  Clock::duration stall{};
  double grown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<HistoryScene>();
    const std::size_t before = rss_bytes();
    test_support::UiWatchdog watchdog(scene->window, std::chrono::milliseconds(1));
    state.ResumeTiming();
    app::load_history_list();
    if (!scene->serve_until(count)) state.SkipWithError("the list was not filled");
    state.PauseTiming();
    stall = std::max(stall, Clock::duration(watchdog.stop()));
    grown = std::max(grown, double(rss_bytes()) - double(before));
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["stall_ms"] = ms(stall);
  state.counters["rss_mb"] = grown / (1 << 20);
}
BENCHMARK(BM_HistoryStartup)->Arg(10)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The window's worst reactions while the list is filled from a file of `count` records,
// and, as their floor, the same probes on the UI thread serving an idle queue for a
// second just before.
void BM_HistoryLoadReaction(benchmark::State& state) {
  bench_folder();
  const int count = static_cast<int>(state.range(0));
  write_history(count);
  double reacted = 0, answered = 0, idle_reacted = 0, idle_answered = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<HistoryScene>();
    {
      ReactionProbe idle(scene->window);
      win::wait_pumping([] { return false; }, std::chrono::seconds(1));
      idle.stop();
      idle_reacted = std::max(idle_reacted, idle.reacted_ms());
      idle_answered = std::max(idle_answered, idle.answered_ms());
    }
    ReactionProbe probe(scene->window);
    state.ResumeTiming();
    app::load_history_list();
    if (!scene->serve_until(count)) state.SkipWithError("the list was not filled");
    state.PauseTiming();
    probe.stop();
    reacted = std::max(reacted, probe.reacted_ms());
    answered = std::max(answered, probe.answered_ms());
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["reaction_ms"] = reacted;
  state.counters["answer_ms"] = answered;
  state.counters["idle_reaction_ms"] = idle_reacted;
  state.counters["idle_answer_ms"] = idle_answered;
}
BENCHMARK(BM_HistoryLoadReaction)->Arg(30)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor of the start-up: the file read whole and decoded.
void BM_HistoryStartupFloor(benchmark::State& state) {
  bench_folder();
  write_history(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::ifstream in(app::history_file_path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    benchmark::DoNotOptimize(text::to_utf8(bytes, text::Encoding::GB18030));
  }
}
BENCHMARK(BM_HistoryStartupFloor)->Arg(10)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(bench_folder(), ignored);
  return 0;
}
