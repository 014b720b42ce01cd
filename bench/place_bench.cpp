// A finished 200 MB download placed into a folder of an NTFS drive (ntfs-3g on an image
// file the bench makes and mounts, with the default options a desktop's automount uses)
// from where the engine kept it: the user's cache, on another disk. That is
// transfer::move_finished_file, which copies the file into one made afresh under its
// final name and flushes it to the disk before the kept file goes. Next to two floors in
// the same run: `cp` of the same file into the same folder, and `cp` followed by `sync`
// of that file (the copy flushes its file too). The kept file and cp's source are both
// in the page cache before each timing. Needs root for the mount; skipped otherwise.
#include "noise_file.h"
#include "platform/transfer/transfer.h"
#include "platform/transfer/work_folder.h"
#include "support/mounted_image.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/sendfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Fixture {
  fs::path scratch;
  fs::path source;  // the file, in the page cache
  int source_fd = -1;
  std::unique_ptr<test_support::MountedImage> drive;
  fs::path music;  // a folder of the drive
};
Fixture g_fixture;

fs::path final_path() { return g_fixture.music / "song.mp3"; }

void remove_final() {
  std::error_code error;
  fs::remove(final_path(), error);
}

bool ready(benchmark::State& state) {
  if (g_fixture.music.empty()) {
    state.SkipWithError(("no NTFS drive: " + g_fixture.drive->why_not()).c_str());
    return false;
  }
  return true;
}

void check_final(benchmark::State& state) {
  if (!bench::same_bytes(g_fixture.source_fd, final_path())) state.SkipWithError("the placed bytes differ");
  state.SetBytesProcessed(state.iterations() * bench::FILE_BYTES);
  remove_final();
}

// The finished download as the engine leaves it: "song.mp3.tmp" in the folder's place
// in the cache.
bool keep_finished_download(const std::string& local_file) {
  int error = 0;
  const std::shared_ptr<transfer::WorkFolder> where = transfer::WorkFolder::open(local_file, true, error);
  if (!where) return false;
  const int out = ::openat(where->work(), where->name().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return false;
  off_t offset = 0;
  bool copied = true;
  for (std::int64_t left = bench::FILE_BYTES; copied && left > 0;) {
    const ssize_t n = ::sendfile(out, g_fixture.source_fd, &offset, static_cast<std::size_t>(left));
    copied = n > 0;
    left -= n;
  }
  ::close(out);
  return copied;
}

void BM_PlaceOntoNtfs(benchmark::State& state) {
  if (!ready(state)) return;
  const std::string local_file = (g_fixture.music / "song.mp3.tmp").string();
  for (auto _ : state) {
    state.PauseTiming();
    remove_final();
    if (!keep_finished_download(local_file)) {
      state.SkipWithError("the kept file could not be made");
      return;
    }
    state.ResumeTiming();
    const transfer::Placement placed = transfer::move_finished_file(
        local_file, [](int n) { return n == 0 ? std::string("song.mp3") : "song (" + std::to_string(n) + ").mp3"; }, 0);
    if (placed.error != 0 || placed.path != final_path().string()) {
      state.SkipWithError(("not placed: error " + std::to_string(placed.error)).c_str());
      return;
    }
  }
  check_final(state);
}
BENCHMARK(BM_PlaceOntoNtfs)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// Times a shell command line, from spawning it to its exit.
void time_shell(benchmark::State& state, const std::string& line) {
  if (!ready(state)) return;
  const char* argv[] = {"sh", "-c", line.c_str(), nullptr};
  for (auto _ : state) {
    state.PauseTiming();
    remove_final();
    state.ResumeTiming();
    pid_t child = 0;
    int status = 0;
    if (::posix_spawnp(&child, "sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0 ||
        ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError(("failed: " + line).c_str());
      return;
    }
  }
  check_final(state);
}

void BM_CpFloor(benchmark::State& state) {
  time_shell(state, "cp '" + g_fixture.source.string() + "' '" + final_path().string() + "'");
}
BENCHMARK(BM_CpFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_CpAndSyncFloor(benchmark::State& state) {
  const std::string to = "'" + final_path().string() + "'";
  time_shell(state, "cp '" + g_fixture.source.string() + "' " + to + " && sync " + to);
}
BENCHMARK(BM_CpAndSyncFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::string folder_template = (fs::temp_directory_path() / "zuvo-place-bench-XXXXXX").string();
  if (!::mkdtemp(folder_template.data())) return 1;
  g_fixture.scratch = folder_template;
  // The engine's cache is the bench's own, on the disk of the temporary folder.
  ::setenv("XDG_CACHE_HOME", (g_fixture.scratch / "cache").c_str(), 1);
  g_fixture.source = g_fixture.scratch / "source.bin";
  bench::write_noise_file(g_fixture.source);
  g_fixture.source_fd = ::open(g_fixture.source.c_str(), O_RDONLY | O_CLOEXEC);
  fs::create_directory(g_fixture.scratch / "drive");
  g_fixture.drive = std::make_unique<test_support::MountedImage>(test_support::MountedImage::Kind::Ntfs,
                                                                 g_fixture.scratch / "drive", 640);
  if (!g_fixture.drive->path().empty()) {
    g_fixture.music = g_fixture.drive->path() / "music";
    fs::create_directory(g_fixture.music);
  }
  benchmark::RunSpecifiedBenchmarks();
  ::close(g_fixture.source_fd);
  g_fixture.drive.reset();
  std::error_code error;
  fs::remove_all(g_fixture.scratch, error);
  benchmark::Shutdown();
  return 0;
}
