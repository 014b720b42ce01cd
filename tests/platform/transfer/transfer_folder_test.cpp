// Where the engine keeps a transfer's files: for a folder other users may write, in the
// user's own folder of unfinished downloads, so links planted in the folder under any
// name the download uses are never written through; a transfer goes on across runs, and
// a control file saved ahead of its data is never taken for the data.
#include "platform/transfer/transfer.h"

#include "platform/transfer/work_folder.h"
#include "transfer_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace transfer {
namespace {

class TransferFolderTest : public TransferTest {
 protected:
  // A folder of the test's, dir / name, with mode (0777, or the sticky 01777 of a
  // shared temporary folder): other users may put entries there.
  fs::path folder_with_mode(const std::string& name, mode_t mode) {
    const fs::path folder = dir / name;
    fs::create_directory(folder);
    chmod(folder.c_str(), mode);
    return folder;
  }
  // Where the engine keeps what it fetches for the folder: the folder of the same path
  // in the user's folder of unfinished downloads, whose top is the user's own.
  fs::path unfinished_top() const { return (dir / "cache" / UNFINISHED_FOLDER).parent_path(); }
  fs::path unfinished_folder(const fs::path& folder) const {
    return dir / "cache" / UNFINISHED_FOLDER / folder.relative_path();
  }
};

// A link planted in a folder others may write, after the engine prepared the transfer's
// files and while the server holds its answer (so before aria2 opens anything), under
// the name the partial file, the control file or the control file's scratch name
// (which aria2 saves through every second while the download runs) would have there.
TEST_F(TransferFolderTest, LinksPlantedInASharedFolderAreNeverWrittenThrough) {
  const struct {
    const char* planted;  // the name after "song.mp3"
    mode_t mode;
  } cases[] = {
      {".tmp", 0777},
      {".tmp.aria2__temp", 01777},
      {".tmp.aria2", 0777},
  };
  int seed = 200;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.planted);
    ++seed;
    expect_a_planted_link_never_written_through(folder_with_mode("planted" + std::to_string(seed), c.mode), c.planted,
                                                "song.mp3", seed);
  }
}

// The same as a race: a link planted 0 to 3 ms after the transfer's first file (its
// validators) appears, in the folder itself or where the engine keeps the files, at the
// partial file's name and at the control file's scratch name, try after try against a
// fast server. Not one try may write through a link.
TEST_F(TransferFolderTest, ALinkPlantedAsTheFilesAppearIsNeverWrittenThrough) {
  constexpr int TRIES = 200;
  const std::int64_t size = 256 * 1024;
  const fs::path folder = folder_with_mode("race", 0777);
  const fs::path target = victim("race victim");
  std::mt19937 random(12345);
  int written_through = 0;
  int completed = 0;
  for (int i = 0; i < TRIES; ++i) {
    const std::string name = "song" + std::to_string(i) + ".mp3";
    Events events;
    Params p = params_for(data_url(size, 300, "race"), "", events);
    p.local_file = (folder / (name + ".tmp")).string();
    const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random));
    ASSERT_TRUE(race_the_start(p, events, folder, unfinished_folder(folder), name, delay, target)) << "try " << i;
    completed += events.count(EVENT_WORKER_FAILED) == 0;
    if (read_file(target) != OURS) {
      ++written_through;
      write_file(target, std::string(OURS));
    }
  }
  EXPECT_EQ(written_through, 0) << "of " << TRIES << " tries";
  EXPECT_EQ(completed, TRIES);
}

// A transfer into a folder others may write, stopped as the program ends, goes on in
// the next run from what arrived: the new engine finds its files in the user's folder of
// unfinished downloads again. Nothing of the transfer lies in the shared folder itself,
// where a link could take its place.
TEST_F(TransferFolderTest, ATransferInASharedFolderGoesOnInTheNextRun) {
  const std::int64_t size = 3 * MIB;
  int seed = 400;
  for (const mode_t mode : {mode_t{0777}, mode_t{01777}}) {
    SCOPED_TRACE(mode);
    ++seed;
    const std::string key = "next-run" + std::to_string(seed);
    const fs::path folder = folder_with_mode(key, mode);
    Events events;
    Params p = params_for(data_url(size, seed, key, "&rate=1048576"), "", events);
    p.local_file = (folder / "song.mp3.tmp").string();
    auto job = std::make_unique<Job>();
    ASSERT_TRUE(job->start(p));
    ASSERT_TRUE(eventually([&] { return job->bytes_done() > MIB; }, 60s));
    shut_down();
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_TRUE(fs::exists(unfinished_folder(folder) / "song.mp3.tmp.aria2"));
    struct stat own {};
    ASSERT_EQ(lstat(unfinished_top().c_str(), &own), 0);
    EXPECT_TRUE(S_ISDIR(own.st_mode));
    EXPECT_EQ(own.st_mode & 07777, 0700u);
    EXPECT_EQ(own.st_uid, geteuid());

    job = std::make_unique<Job>();
    p.url = data_url(size, seed, key);
    ASSERT_TRUE(job->start(p));
    ASSERT_TRUE(eventually([&] { return events.over(); }, 60s));
    EXPECT_EQ(events.count(EVENT_FILE_EXISTS), 0);
    EXPECT_EQ(events.list.back().event, EVENT_ENDED);
    EXPECT_EQ(events.list.back().second_value, 1);
    EXPECT_GE(range_start(download_ranges(key).back()), MIB) << "it went on from the bytes that had arrived";
    EXPECT_EQ(sha256_of(finish(p, "song.mp3")), digest(size, seed));
  }
}

// For a shared folder the kept version lives in the user's folder of unfinished
// downloads, and the source is asked about that one: paused, the server changes its file; its HEAD still names the
// old one (a cache in front) and it sends ranges of the new one in spite of If-Range.
TEST_F(TransferFolderTest, AFileChangedWhilePausedInASharedFolderIsFetchedAfresh) {
  const std::int64_t size = 4 * MIB;
  const int seed = 450;
  const std::string key = "shared-swap";
  const fs::path folder = folder_with_mode(key, 01777);
  Events events;
  Params p = params_for(data_url(size, seed, key, "&rate=2097152"), "", events);
  p.local_file = (folder / "song.mp3.tmp").string();
  Job job;
  ASSERT_TRUE(job.start(p));
  ASSERT_TRUE(eventually([&] { return job.bytes_done() > MIB; }, 60s));
  std::string resume_data;
  ASSERT_TRUE(job.pause(resume_data));
  ASSERT_TRUE(eventually([&] { return !partial_files_in_use(p.local_file); }, 60s));
  ASSERT_EQ(fetch("/transfer/swap?key=" + key), "ok");

  p.url = data_url(size, seed, key, "&head=stale&if_range=ignore");
  ASSERT_TRUE(job.resume(p, resume_data));
  ASSERT_TRUE(eventually([&] { return events.over(); }, 60s));
  expect_completed(events, size);
  EXPECT_EQ(sha256_of(finish(p, "song.mp3")), digest(size, seed + 1000)) << "the new file whole, never a mix";
}

// The top of the user's folder of unfinished downloads, taken by something else before
// the transfer: never followed, never used; the transfer fails as unsafe, and what is
// there stays as it was.
TEST_F(TransferFolderTest, AnUnfinishedDownloadsFolderTakenByAnythingElseFailsTheTransfer) {
  enum class Taken { LinkToAFolder, FolderOfAnotherUser, FolderOthersMayWrite, File };
  const struct {
    const char* what;
    Taken taken;
  } cases[] = {
      {"a link to a folder", Taken::LinkToAFolder},
      {"a folder of another user", Taken::FolderOfAnotherUser},
      {"a folder of ours that others may write", Taken::FolderOthersMayWrite},
      {"a file", Taken::File},
  };
  int seed = 500;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++seed;
    const fs::path folder = folder_with_mode("taken" + std::to_string(seed), 01777);
    const fs::path elsewhere = dir / ("elsewhere" + std::to_string(seed));
    fs::create_directory(elsewhere);
    const fs::path name = unfinished_top();
    fs::create_directories(name.parent_path());
    switch (c.taken) {
      case Taken::LinkToAFolder:
        fs::create_directory_symlink(elsewhere, name);
        break;
      case Taken::FolderOfAnotherUser:
        fs::create_directory(name);
        chmod(name.c_str(), 0700);
        ASSERT_EQ(chown(name.c_str(), geteuid() + 1, getegid()), 0) << "needs the right to give a file away";
        break;
      case Taken::FolderOthersMayWrite:
        fs::create_directory(name);
        chmod(name.c_str(), 0777);
        break;
      case Taken::File:
        write_file(name, "a file");
        break;
    }
    struct stat before {};
    ASSERT_EQ(lstat(name.c_str(), &before), 0);

    Events events;
    Params p = params_for(data_url(100000, seed, "taken"), "", events);
    p.local_file = (folder / "song.mp3.tmp").string();
    Job job;
    ASSERT_TRUE(job.start(p));
    ASSERT_TRUE(eventually([&] { return events.over(); }, 60s));
    ASSERT_EQ(events.count(EVENT_WORKER_FAILED), 1);
    EXPECT_EQ(events.failure(), ERROR_UNSAFE_FILE);
    EXPECT_TRUE(fs::is_empty(elsewhere));
    struct stat after {};
    ASSERT_EQ(lstat(name.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    if (S_ISDIR(after.st_mode)) {
      EXPECT_TRUE(fs::is_empty(name));
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "song.mp3.tmp")));
    fs::remove_all(name);  // a link as a link
  }
}

// A finished file that never got its final name (the program ended before its move, or
// while it was being copied onto another disk): the next start of the same download
// finds it whole and completes at once, without fetching a byte, while the source still
// serves that version; once the source has changed its file, it is fetched afresh.
TEST_F(TransferFolderTest, AFinishedFileThatMissedItsNameIsPlacedByTheNextStart) {
  const std::int64_t size = 2 * MIB + 5;
  int seed = 460;
  for (const mode_t mode : {mode_t{0700}, mode_t{0777}}) {
    SCOPED_TRACE(mode);
    ++seed;
    const std::string key = "missed-name" + std::to_string(seed);
    const fs::path folder = folder_with_mode(key, mode);
    Params p;
    p.url = data_url(size, seed, key);
    p.local_file = (folder / "song.mp3.tmp").string();
    // Runs the transfer to its end with a job of a new run; its events.
    const auto run_again = [&] {
      shut_down();
      auto events = std::make_unique<Events>();
      p.callback = events->callback();
      Job job;
      EXPECT_TRUE(job.start(p));
      EXPECT_TRUE(eventually([&] { return events->over(); }, 60s));
      return events;
    };
    ASSERT_TRUE(run_again()->completed());
    const std::size_t asked = download_ranges(key).size();

    const auto again = run_again();
    expect_completed(*again, size);
    EXPECT_EQ(download_ranges(key).size(), asked) << "not a byte fetched again";
    EXPECT_EQ(sha256_of(finish(p, "song.mp3")), digest(size, seed));

    ASSERT_TRUE(run_again()->completed());
    ASSERT_EQ(fetch("/transfer/swap?key=" + key), "ok");
    const auto changed = run_again();
    expect_completed(*changed, size);
    EXPECT_EQ(changed->count(EVENT_FILE_EXISTS), 1);
    EXPECT_EQ(sha256_of(finish(p, "new.mp3")), digest(size, seed + 1000));
  }
}

// The top of the user's folder of unfinished downloads, found open to others' reading
// (not their writing): it is closed to them and used.
TEST_F(TransferFolderTest, AnUnfinishedDownloadsFolderOthersMayReadIsClosedToThem) {
  fs::create_directories(unfinished_top());
  chmod(unfinished_top().c_str(), 0755);
  const fs::path folder = folder_with_mode("readable", 01777);
  Events events;
  Params p = params_for(data_url(100000, 480, "readable"), "", events);
  p.local_file = (folder / "song.mp3.tmp").string();
  Job job;
  ASSERT_TRUE(job.start(p));
  ASSERT_TRUE(eventually([&] { return events.over(); }, 60s));
  expect_completed(events, 100000);
  struct stat top {};
  ASSERT_EQ(lstat(unfinished_top().c_str(), &top), 0);
  EXPECT_EQ(top.st_mode & 07777, 0700u);
}

// aria2's control file (version 1): a header of 34 bytes holding the piece length (at
// 10), the total (at 14) and the bitfield's length (at 30), the bitfield, then the
// pieces in flight. The same file saying every piece is done, none in flight.
std::string saying_every_piece_is_done(const std::string& control) {
  const auto number = [&](std::size_t at, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = value << 8 | static_cast<unsigned char>(control[at + i]);
    return value;
  };
  const std::uint64_t pieces = (number(14, 8) + number(10, 4) - 1) / number(10, 4);
  const std::size_t bitfield = number(30, 4);
  std::string out = control.substr(0, 34) + std::string(bitfield, '\xff') + std::string(4, '\0');
  if (pieces % 8 != 0) out[34 + bitfield - 1] = static_cast<char>(0xff << (8 - pieces % 8));
  return out;
}

// A control file ahead of its data, as a power loss or something outside leaves it: it
// counts bytes done that the partial file does not hold (whole pieces, or 16 KiB blocks
// of the piece in flight). Going on would make a file of the wrong size, or with zeros
// where the server's bytes belong, and call it complete. The transfer is fetched afresh
// instead and ends with the server's bytes exactly.
TEST_F(TransferFolderTest, AControlFileAheadOfItsDataIsFetchedAfresh) {
  // The first transfer stops here: two whole pieces (aria2's are 1 MiB) and five blocks of
  // the third, in flight.
  const std::int64_t stall = 2 * MIB + 5 * 16384;
  enum class Damage { EveryPieceDoneWithAShortFile, FileCutToOneMib, FileCutInsideThePieceInFlight };
  const struct {
    const char* what;
    Damage damage;
  } cases[] = {
      {"every piece done, the file short", Damage::EveryPieceDoneWithAShortFile},
      {"the file cut to 1 MiB", Damage::FileCutToOneMib},
      {"the file cut inside the piece in flight", Damage::FileCutInsideThePieceInFlight},
  };
  const std::int64_t size = 4 * MIB + 999;
  int seed = 600;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++seed;
    const std::string key = "ahead" + std::to_string(seed);
    Events events;
    Params p = params_for(data_url(size, seed, key, "&stall=" + std::to_string(stall)), key + ".mp3.tmp", events);
    const std::string control = p.local_file + ".aria2";
    Job job;
    ASSERT_TRUE(job.start(p));
    ASSERT_TRUE(eventually([&] { return job.bytes_done() == stall; }, 60s));
    std::string resume_data;
    ASSERT_TRUE(job.pause(resume_data));
    ASSERT_TRUE(eventually([&] { return !partial_files_in_use(p.local_file); }, 60s));
    ASSERT_EQ(fs::file_size(p.local_file), static_cast<std::uintmax_t>(stall));
    switch (c.damage) {
      case Damage::EveryPieceDoneWithAShortFile:
        write_file(control, saying_every_piece_is_done(read_file(control)));
        break;
      case Damage::FileCutToOneMib:
        fs::resize_file(p.local_file, MIB);
        break;
      case Damage::FileCutInsideThePieceInFlight:
        fs::resize_file(p.local_file, stall - 1);
        break;
    }
    const std::size_t asked_before = download_ranges(key).size();

    p.url = data_url(size, seed, key);
    ASSERT_TRUE(job.resume(p, resume_data));
    ASSERT_TRUE(eventually([&] { return events.over(); }, 60s));
    expect_completed(events, size);
    EXPECT_EQ(events.count(EVENT_FILE_EXISTS), 1);
    EXPECT_EQ(fs::file_size(p.local_file), static_cast<std::uintmax_t>(size));
    EXPECT_EQ(sha256_of(p.local_file), digest(size, seed));
    const std::vector<std::string> asked = download_ranges(key);
    ASSERT_GT(asked.size(), asked_before);
    for (std::size_t i = asked_before; i < asked.size(); ++i) EXPECT_LE(range_start(asked[i]), 0) << asked[i];
  }
}

// Something outside grows the partial file while aria2 writes it: what aria2 then calls
// complete is not the server's file. The transfer fails with its reason, and the next
// start fetches the file afresh.
TEST_F(TransferFolderTest, AFinishedFileOfAnotherSizeFailsAndTheNextStartFetchesAfresh) {
  const std::int64_t size = 3 * MIB;
  const std::string key = "grown";
  Events events;
  Params p = params_for(data_url(size, 700, key, "&rate=2097152"), "grown.tmp", events);
  Job job;
  ASSERT_TRUE(job.start(p));
  // aria2 has opened the file (it sets its length then) and writes it.
  ASSERT_TRUE(eventually([&] { return job.bytes_done() > MIB; }, 60s));
  fs::resize_file(p.local_file, size + MIB);
  ASSERT_TRUE(eventually([&] { return events.over(); }, 60s));
  ASSERT_EQ(events.count(EVENT_WORKER_FAILED), 1);
  EXPECT_EQ(events.failure(), ERROR_INCOMPLETE_FILE);
  EXPECT_FALSE(events.completed());

  Events again;
  p.url = data_url(size, 700, key);
  p.callback = again.callback();
  ASSERT_TRUE(job.start(p));
  ASSERT_TRUE(eventually([&] { return again.over(); }, 60s));
  expect_completed(again, size);
  EXPECT_EQ(sha256_of(p.local_file), digest(size, 700));
}

}  // namespace
}  // namespace transfer
