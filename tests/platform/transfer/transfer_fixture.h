// What the transfer engine's tests share: a folder of the test's own, the loopback HTTP
// server (tests/support/http_server.py) with its generated files, and the events a job
// delivers.
#pragma once

#include "platform/transfer/transfer.h"

#include "platform/win/headless.h"
#include "platform/win/win.h"
#include "support/command_output.h"
#include "support/eventually.h"
#include "support/http_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace transfer {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::eventually;

inline constexpr std::int64_t MIB = 1024 * 1024;

struct Received {
  int event;
  std::int64_t value;
  std::int64_t second_value;
  int handle;
  bool on_ui_thread;
};

// Collects the events of the jobs it is given to.
struct Events {
  std::vector<Received> list;

  EventCallback callback() {
    return [this](int event, std::intptr_t, std::int64_t value, std::int64_t second, int handle) {
      list.push_back({event, value, second, handle, win::is_ui_thread()});
      return 0;
    };
  }
  // The transfer ended for good: completed, or failed.
  bool over() const { return completed() || failure() != 0; }
  bool completed() const {
    for (const Received& r : list) {
      if (r.event == EVENT_ENDED && r.second_value == 1) return true;
    }
    return false;
  }
  // EVENT_WORKER_FAILED's code; 0 for none.
  int failure() const {
    const Received* failed = first(EVENT_WORKER_FAILED);
    return failed ? static_cast<int>(failed->value) : 0;
  }
  int count(int event) const {
    int n = 0;
    for (const Received& r : list) n += r.event == event;
    return n;
  }
  const Received* first(int event) const {
    for (const Received& r : list) {
      if (r.event == event) return &r;
    }
    return nullptr;
  }
};

inline std::string sha256_of(const fs::path& file) {
  return zuvo_test::command_output("sha256sum '" + file.string() + "'").substr(0, 64);
}

inline void write_file(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The start offset of a Range header line ("bytes=N-..."), -1 for none.
inline long long range_start(const std::string& line) {
  if (line.rfind("bytes=", 0) != 0) return -1;
  return std::atoll(line.c_str() + 6);
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}


inline constexpr std::string_view OURS = "a file of ours, outside the download folder";

class TransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::start();
    const fs::path base = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    std::string pattern = (base / "transfer_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    // The user's cache, where the engine keeps what it fetches for folders others may
    // write, is the test's own.
    if (const char* cache = std::getenv("XDG_CACHE_HOME")) saved_cache_ = cache;
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
  }
  void TearDown() override {
    shut_down();
    win::shutdown();
    if (saved_cache_) {
      setenv("XDG_CACHE_HOME", saved_cache_->c_str(), 1);
    } else {
      unsetenv("XDG_CACHE_HOME");
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Puts a link to target at `at`, in place of whatever is there, in one step (as a
  // user who may write the folder can).
  static void plant_link(const fs::path& target, const fs::path& at) {
    const fs::path scratch = at.string() + ".planting";
    fs::create_symlink(target, scratch);
    fs::rename(scratch, at);
  }
  // A file outside every download folder, for links to point at.
  fs::path victim(const std::string& name) {
    const fs::path file = dir / name;
    write_file(file, std::string(OURS));
    return file;
  }
  // A latch file the server's held answers wait for ("&hold="): they go out once it is
  // removed.
  fs::path latch(const std::string& name) {
    const fs::path file = dir / ("latch-" + name);
    write_file(file, "held");
    return file;
  }
  // A transfer into folder whose server holds its answer while a link to a file outside
  // the folder is planted at "song.mp3" + planted there, after the engine made its checks
  // (so before anything is written). The file outside stays as it was, the link stays,
  // and the download completes with the server's bytes, its file then taking the name
  // finished_as in the folder.
  void expect_a_planted_link_never_written_through(const fs::path& folder, const std::string& planted,
                                                   const std::string& finished_as, int seed) {
    const std::int64_t size = 2 * MIB + 4321;
    const std::string key = "planted" + std::to_string(seed);
    const fs::path target = victim("victim" + std::to_string(seed));
    const fs::path held = latch(key);
    Events events;
    Params p = params_for(data_url(size, seed, key, "&rate=1048576&hold=" + held.string()), "", events);
    p.local_file = (folder / "song.mp3.tmp").string();
    Job job;
    ASSERT_TRUE(job.start(p));
    // The engine's own request has come: the transfer's files are prepared.
    ASSERT_TRUE(eventually([&] { return !ranges(key).empty() || events.over(); }, 60s));
    ASSERT_FALSE(events.over()) << "failed with " << events.failure();
    const fs::path at = folder / ("song.mp3" + planted);
    plant_link(target, at);
    fs::remove(held);

    ASSERT_TRUE(eventually([&] { return events.over(); }, 60s));
    expect_completed(events, size);
    const std::string finished = finish(p, "song.mp3");
    EXPECT_TRUE(read_file(target) == OURS) << fs::file_size(target) << " bytes";
    EXPECT_TRUE(fs::is_symlink(at)) << "another user's entry is left as it is";
    EXPECT_EQ(finished, (folder / finished_as).string());
    EXPECT_EQ(sha256_of(finished), digest(size, seed));
  }
  // One try of a race against a transfer's start: the transfer p of the file `name`
  // (".tmp" added) into folder, with links to target planted `delay` after its first
  // file, its validators, appears (in folder itself or in kept, where the engine may
  // keep its files) at the names its partial file and its control file's scratch name
  // would have in folder. False when the transfer did not end.
  static bool race_the_start(const Params& p, const Events& events, const fs::path& folder, const fs::path& kept,
                             const std::string& name, std::chrono::microseconds delay, const fs::path& target) {
    std::atomic<bool> stop{false};
    std::thread attacker([&] {
      const std::string validators = name + ".tmp.zuvo";
      while (!stop && !fs::exists(folder / validators) && !fs::exists(kept / validators)) std::this_thread::yield();
      if (stop) return;
      // The delay spreads the links over the moments around aria2's first open.
      std::this_thread::sleep_for(delay);
      plant_link(target, folder / (name + ".tmp"));
      plant_link(target, folder / (name + ".tmp.aria2__temp"));
    });
    Job job;
    const bool over = job.start(p) && eventually([&] { return events.over(); }, 60s);
    stop = true;
    attacker.join();
    return over;
  }
  // The finished file of the transfer p, given its name in its folder ("n name" when
  // that is taken), as the program does it: on a worker, for a copy onto another disk
  // never runs on the UI thread. Its path, or empty when it could not be moved.
  static std::string finish(const Params& p, const std::string& name) {
    Placement placed;
    std::thread([&] {
      placed = move_finished_file(p.local_file, [&](int n) { return n == 0 ? name : std::to_string(n) + " " + name; }, 9);
    }).join();
    return placed.error == 0 ? placed.path : std::string();
  }

  Params params_for(const std::string& url, const std::string& name, Events& events) {
    Params p;
    p.url = url;
    p.local_file = (dir / name).string();
    p.callback = events.callback();
    return p;
  }
  std::string data_url(std::int64_t size, int seed, const std::string& key, const std::string& more = "") {
    return server.url("/transfer/data?size=" + std::to_string(size) + "&seed=" + std::to_string(seed) +
                      "&key=" + key + more);
  }
  std::string digest(std::int64_t size, int seed) {
    return fetch("/transfer/digest?size=" + std::to_string(size) + "&seed=" + std::to_string(seed));
  }
  std::vector<std::string> ranges(const std::string& key) { return lines_of(fetch("/transfer/ranges?key=" + key)); }
  // The ranges the download itself asked for under key: without the probe's one-byte
  // GETs ("bytes=N-N"), which only ask the source which version it serves.
  std::vector<std::string> download_ranges(const std::string& key) {
    std::vector<std::string> asked = ranges(key);
    std::erase_if(asked, [](const std::string& r) {
      const std::size_t dash = r.find('-');
      return r.starts_with("bytes=") && dash != std::string::npos && r.substr(6, dash - 6) == r.substr(dash + 1);
    });
    return asked;
  }
  // The engine has closed every connection its download made under key before its
  // answer was over (every such answer under key goes silent before its end; the probe's
  // one-byte answers are whole before that).
  bool all_closed(const std::string& key) {
    return std::atoi(fetch("/transfer/closed?key=" + key).c_str()) == static_cast<int>(download_ranges(key).size());
  }
  // A small request to the test server through the engine itself would be circular:
  // curl's command line is at hand on every machine the tests run on.
  std::string fetch(const std::string& path) { return zuvo_test::command_output("curl -s '" + server.url(path) + "'"); }
  static void expect_completed(const Events& events, std::int64_t size) {
    ASSERT_EQ(events.count(EVENT_WORKER_FAILED), 0);
    ASSERT_NE(events.first(EVENT_SIZE_KNOWN), nullptr);
    EXPECT_EQ(events.first(EVENT_SIZE_KNOWN)->value, size);
    const Received& last = events.list.back();
    EXPECT_EQ(last.event, EVENT_ENDED);
    EXPECT_EQ(last.value, size);
    EXPECT_EQ(last.second_value, 1);
    for (const Received& r : events.list) EXPECT_TRUE(r.on_ui_thread) << "event " << r.event;
  }

  zuvo_test::HttpServer server;
  fs::path dir;

 private:
  std::optional<std::string> saved_cache_;
};

}  // namespace transfer
