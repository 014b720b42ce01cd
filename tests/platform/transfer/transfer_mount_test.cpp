// Downloads into folders on the drives people keep music on: NTFS (ntfs-3g) and exFAT
// (exfat-fuse) mounted with their default options, where every folder shows mode 777
// whatever is asked and no folder can be made private. A download there finishes with
// the server's bytes and goes on in the next run; on NTFS, where anyone may make links,
// no link planted under any name the download uses is ever written through.
#include "platform/transfer/transfer.h"
#include "platform/transfer/work_folder.h"

#include "support/folder_entries.h"
#include "support/mounted_image.h"
#include "transfer_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <random>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace transfer {
namespace {

using test_support::MountedImage;

class TransferMountTest : public TransferTest, public ::testing::WithParamInterface<MountedImage::Kind> {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    fs::create_directory(dir / "fs");
    mount_ = std::make_unique<MountedImage>(GetParam(), dir / "fs");
    if (mount_->path().empty()) GTEST_SKIP() << mount_->why_not();
    music = mount_->path() / "music";
    fs::create_directory(music);
  }
  void TearDown() override {
    // The engine holds the folders it wrote open until it ends.
    shut_down();
    mount_.reset();
    TransferTest::TearDown();
  }

  std::unique_ptr<MountedImage> mount_;
  fs::path music;
};

INSTANTIATE_TEST_SUITE_P(Drives, TransferMountTest,
                         ::testing::Values(MountedImage::Kind::Ntfs, MountedImage::Kind::Exfat),
                         [](const auto& info) { return std::string(MountedImage::name(info.param)); });

TEST_P(TransferMountTest, ADownloadFinishesWithTheServersBytes) {
  const std::int64_t size = 3 * MIB + 777;
  Events events;
  Params p = params_for(data_url(size, 11, "whole"), "", events);
  p.local_file = (music / "song.mp3.tmp").string();
  p.connections = 4;
  Job job;
  ASSERT_TRUE(job.start(p));
  ASSERT_TRUE(eventually([&] { return events.over(); }, 60s));
  expect_completed(events, size);
  const std::string finished = finish(p, "song.mp3");
  EXPECT_EQ(finished, (music / "song.mp3").string());
  EXPECT_EQ(sha256_of(finished), digest(size, 11));
  EXPECT_EQ(test_support::entry_names(music), std::vector<std::string>{"song.mp3"}) << "nothing else is left in the folder";
}

// Stopped as the program ends, the transfer goes on in the next run from the bytes that
// had arrived, and then finishes exactly.
TEST_P(TransferMountTest, ATransferGoesOnInTheNextRun) {
  const std::int64_t size = 3 * MIB;
  const std::string key = std::string("next-run-") + MountedImage::name(GetParam());
  Events events;
  Params p = params_for(data_url(size, 12, key, "&rate=1048576"), "", events);
  p.local_file = (music / "song.mp3.tmp").string();
  auto job = std::make_unique<Job>();
  ASSERT_TRUE(job->start(p));
  ASSERT_TRUE(eventually([&] { return job->bytes_done() > MIB || events.over(); }, 60s));
  ASSERT_FALSE(events.over()) << "failed with " << events.failure();
  shut_down();

  job = std::make_unique<Job>();
  p.url = data_url(size, 12, key);
  ASSERT_TRUE(job->start(p));
  ASSERT_TRUE(eventually([&] { return events.over(); }, 60s));
  ASSERT_TRUE(events.completed()) << "failed with " << events.failure();
  EXPECT_EQ(events.count(EVENT_FILE_EXISTS), 0);
  EXPECT_GE(range_start(download_ranges(key).back()), MIB) << "it went on from the bytes that had arrived";
  EXPECT_EQ(sha256_of(finish(p, "song.mp3")), digest(size, 12));
}

// ---- NTFS: anyone may make links there ---------------------------------------------------

class NtfsLinksTest : public TransferMountTest {};

INSTANTIATE_TEST_SUITE_P(Drives, NtfsLinksTest, ::testing::Values(MountedImage::Kind::Ntfs),
                         [](const auto& info) { return std::string(MountedImage::name(info.param)); });

// Links planted after the engine made its checks and while the server holds its answer
// (so before anything is written), under every name the download uses in the folder
// and under the final name: the download completes and takes the first free name.
TEST_P(NtfsLinksTest, LinksPlantedAfterTheChecksAreNeverWrittenThrough) {
  const struct {
    const char* planted;  // after "song.mp3"
    const char* finished_as;
  } cases[] = {
      {".tmp", "song.mp3"},
      {".tmp.aria2", "song.mp3"},
      {".tmp.aria2__temp", "song.mp3"},
      {".tmp.zuvo", "song.mp3"},
      {"", "1 song.mp3"},
  };
  int seed = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.planted);
    ++seed;
    const fs::path folder = music / ("planted" + std::to_string(seed));
    fs::create_directory(folder);
    expect_a_planted_link_never_written_through(folder, c.planted, c.finished_as, seed);
  }
}

// The same as races, try after try against a fast server: links planted 0 to 3 ms after
// the transfer's first file (its validators) appears, at the names the partial file and
// the control file's scratch would have in the folder; then, once the transfer is
// complete, a link planted at the final name 0 to 2 ms after the file's move onto the
// drive begins (before, while or after the copy makes its file). Not one try may write
// through a link, and every finished file is placed: whole, unless the link replaced it
// in the folder after it was placed (as another user may replace any file there).
TEST_P(NtfsLinksTest, LinksPlantedAsTheFilesAppearAreNeverWrittenThrough) {
  constexpr int TRIES = 200;
  const std::int64_t size = 256 * 1024;
  const fs::path target = victim("race victim");
  const std::string expected = digest(size, 30);
  const fs::path kept = dir / "cache" / UNFINISHED_FOLDER / music.relative_path();
  std::mt19937 random(12345);
  int written_through = 0;
  int completed = 0;
  int placed = 0;
  int whole = 0;
  int link_first = 0;  // the link was there first: the file took the next name
  int replaced_later = 0;
  for (int i = 0; i < TRIES; ++i) {
    const std::string name = "song" + std::to_string(i) + ".mp3";
    Events events;
    Params p = params_for(data_url(size, 30, "race"), "", events);
    p.local_file = (music / (name + ".tmp")).string();
    const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random));
    const auto move_delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 2000)(random));
    ASSERT_TRUE(race_the_start(p, events, music, kept, name, delay, target)) << "try " << i;
    if (events.completed()) {
      ++completed;
      std::thread at_the_move([&] {
        std::this_thread::sleep_for(move_delay);
        plant_link(target, music / name);
      });
      const std::string finished = finish(p, name);
      at_the_move.join();
      if (!finished.empty()) {
        ++placed;
        link_first += fs::path(finished).filename() == "1 " + name;
        if (fs::is_symlink(finished)) {
          ++replaced_later;
        } else {
          whole += sha256_of(finished) == expected;
        }
      }
    }
    if (read_file(target) != OURS) {
      ++written_through;
      write_file(target, std::string(OURS));
    }
  }
  EXPECT_EQ(written_through, 0) << "of " << TRIES << " tries";
  EXPECT_EQ(completed, TRIES);
  EXPECT_EQ(placed, TRIES);
  EXPECT_EQ(whole + replaced_later, TRIES) << whole << " whole, " << replaced_later << " replaced after the move";
  std::cout << "[ figures  ] " << TRIES << " tries: " << written_through << " written through, " << completed
            << " complete, " << whole << " placed whole (" << link_first << " under the next name, the link being there first), "
            << replaced_later << " replaced by the link after the move\n";
}

// ---- Placing a finished file onto another disk ------------------------------------------

class PlaceOntoAnotherDiskTest : public TransferTest {
 protected:
  static int open_folder(const fs::path& folder) { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }
};

// The finished file is copied into a file made afresh under the first free name; a name
// taken by a file or by a link is passed over (the link never written through), and a
// copy stopped on the way leaves nothing under the new name and the kept file whole.
TEST_F(PlaceOntoAnotherDiskTest, ACopyTakesOnlyAFreeNameAndLeavesNothingWhenCutShort) {
  fs::create_directory(dir / "fs");
  MountedImage disk(MountedImage::Kind::Tmpfs, dir / "fs", 16);
  if (disk.path().empty()) GTEST_SKIP() << disk.why_not();
  enum class Taken { Nothing, ByAFile, ByALink, StoppedOnTheWay };
  const struct {
    const char* what;
    Taken taken;
    const char* placed_as;  // empty: not placed
  } cases[] = {
      {"a free name", Taken::Nothing, "song.mp3"},
      {"a name taken by a file", Taken::ByAFile, "1 song.mp3"},
      {"a name taken by a link", Taken::ByALink, "1 song.mp3"},
      {"a copy stopped on the way", Taken::StoppedOnTheWay, ""},
  };
  std::string bytes(5 * MIB + 123, 'x');
  for (std::size_t i = 0; i < bytes.size(); i += 4096) bytes[i] = static_cast<char>(i / 4096);
  const fs::path kept = dir / "kept";
  fs::create_directory(kept);
  const fs::path target = victim("victim");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path to = disk.path() / "to";
    fs::create_directory(to);
    write_file(kept / "song.mp3.tmp", bytes);
    if (c.taken == Taken::ByAFile) write_file(to / "song.mp3", "theirs");
    if (c.taken == Taken::ByALink) fs::create_symlink(target, to / "song.mp3");
    std::stop_source stop;
    if (c.taken == Taken::StoppedOnTheWay) stop.request_stop();
    const int from_dir = open_folder(kept);
    const int to_dir = open_folder(to);
    const auto name_for = [](int n) { return n == 0 ? std::string("song.mp3") : std::to_string(n) + " song.mp3"; };
    Placement placed;
    // A copy onto another disk runs on a worker, never on the UI thread.
    std::thread([&] { placed = place_to_free_name(from_dir, "song.mp3.tmp", to_dir, name_for, 9, stop.get_token()); })
        .join();
    ::close(from_dir);
    ::close(to_dir);
    EXPECT_TRUE(read_file(target) == OURS);
    if (*c.placed_as != 0) {
      ASSERT_EQ(placed.error, 0);
      EXPECT_EQ(placed.path, c.placed_as);
      EXPECT_TRUE(read_file(to / c.placed_as) == bytes);
      EXPECT_FALSE(fs::exists(kept / "song.mp3.tmp")) << "the kept file goes once the copy is on the disk";
    } else {
      EXPECT_NE(placed.error, 0);
      EXPECT_TRUE(fs::is_empty(to)) << "nothing of a copy cut short is left";
      EXPECT_TRUE(read_file(kept / "song.mp3.tmp") == bytes) << "the kept file stays whole";
    }
    if (c.taken == Taken::ByAFile) {
      EXPECT_EQ(read_file(to / "song.mp3"), "theirs");
    }
    if (c.taken == Taken::ByALink) {
      EXPECT_TRUE(fs::is_symlink(to / "song.mp3"));
    }
    fs::remove_all(to);
    fs::remove_all(kept / "song.mp3.tmp");
  }
}

}  // namespace
}  // namespace transfer
