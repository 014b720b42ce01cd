// The play history file under what the real world does to it: a file this user may not
// read, damaged stretches of zero bytes, titles holding zero bytes, a file that ends
// with a line break, leftovers of interrupted writes, and a program killed (kill -9)
// at any moment of an append, which must leave every record written before it.
#include "app/history.h"
#include "app/workers.h"
#include "history_files.h"
#include "platform/shell/shell.h"
#include "platform/text/encoding.h"
#include "support/child_process.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace app_test {
namespace {

namespace fs = std::filesystem;
using app::HistoryRecord;

// Set in the environment of the child the kill test starts: the child's folder.
constexpr const char* CHILD_FOLDER_VARIABLE = "ZUVO_HISTORY_KILL_CHILD";

std::string gb(const std::string& text) { return text::from_utf8(text, text::Encoding::GB18030); }

// Runs fn on a thread of its own that has given up reading and writing files past their
// permissions (a root test process would otherwise read a file of mode 000).
template <class Fn>
void as_plain_user(Fn fn) {
  std::thread thread([&] {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) == 0) {
      for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) data[cap / 32].effective &= ~(1u << (cap % 32));
      syscall(SYS_capset, &header, data);  // this thread only
    }
    fn();
  });
  thread.join();
}

class HistoryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch.path().empty());
    if (const char* old = std::getenv("TMPDIR")) saved_tmpdir = old;
    setenv("TMPDIR", scratch.path().c_str(), 1);
    path = app::history_file_path();
    ASSERT_EQ(fs::path(path).parent_path().parent_path(), scratch.path());
  }
  void TearDown() override {
    if (saved_tmpdir) setenv("TMPDIR", saved_tmpdir->c_str(), 1);
    else unsetenv("TMPDIR");
  }

  test_support::ScratchFolder scratch{"zuvo-history"};
  std::optional<std::string> saved_tmpdir;
  std::string path;
};

TEST_F(HistoryFileTest, AFileThatCannotBeReadIsLeftAloneAndGetsNoRecord) {
  const std::string earlier = line_of(record("a")) + "\r\n" + line_of(record("b"));
  write_file(path, earlier);
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  bool written = true;
  std::vector<HistoryRecord> seen{record("x")};
  as_plain_user([&] {
    written = app::append_history_record(record("c"));
    seen = app::read_history_records();
  });
  EXPECT_FALSE(written);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(file_bytes(path), earlier);

  // Readable again, the next record follows the earlier ones.
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  ASSERT_TRUE(app::append_history_record(record("c")));
  EXPECT_EQ(app::read_history_records(), (std::vector<HistoryRecord>{record("a"), record("b"), record("c")}));
}

// An append never rewrites what the file holds: it writes at the end of the same file.
TEST_F(HistoryFileTest, AnAppendKeepsWhatTheFileHoldsByteForByte) {
  struct Case {
    const char* name;
    std::string before;           // the file's bytes
    std::string added;            // what the append puts after them
    std::vector<HistoryRecord> records;  // what the file reads as afterwards
  };
  const std::string a = line_of(record("a")), b = line_of(record("b")), c = line_of(record("c"));
  const std::string damage(300, '\0');
  // Zero bytes at the end of the file (a crash, a damaged disk), longer than one block
  // of the look at its end.
  const std::string tail_damage(5000, '\0');
  const Case cases[] = {
      {"a damaged stretch before a record", a + "\r\n" + damage + "\r\n" + b, "\r\n" + c,
       {record("a"), {}, record("b"), record("c")}},
      {"zero bytes inside a record", a + "\r\n" + std::string("b|\0\0x", 5), "\r\n" + c,
       {record("a"), {"b", "x", "", "", ""}, record("c")}},
      {"a line break after the last record", a + "\r\n", c, {record("a"), record("c")}},
      {"a carriage return after the last record", a + "\r", "\n" + c, {record("a"), record("c")}},
      {"zero bytes after the last line break", a + "\r\n" + tail_damage, c, {record("a"), record("c")}},
      {"zero bytes after a carriage return", a + "\r" + tail_damage, "\n" + c, {record("a"), record("c")}},
      {"zero bytes after the last record", a + tail_damage, "\r\n" + c, {record("a"), record("c")}},
      {"nothing but zero bytes", tail_damage, c, {record("c")}},
      {"a record cut short", a + "\r\n" + b.substr(0, b.find("media") + 2), "\r\n" + c,
       {record("a"), {"b", "歌手b", "http://me", "", ""}, record("c")}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    write_file(path, t.before);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    ASSERT_TRUE(app::append_history_record(record("c")));
    EXPECT_EQ(file_bytes(path), t.before + t.added);
    EXPECT_EQ(app::read_history_records(), t.records);
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
  }
}

TEST_F(HistoryFileTest, AZeroByteInAFieldBecomesABlankAndTheRecordKeepsItsFields) {
  const HistoryRecord odd{std::string("歌\0名", 7), std::string("a\0", 2), "http://m.test/1", "http://c.test/2",
                          "2026.1.2"};
  ASSERT_TRUE(app::append_history_record(odd));
  ASSERT_TRUE(app::append_history_record(record("next")));
  EXPECT_EQ(file_bytes(path), gb("歌 名|a |http://m.test/1|http://c.test/2|2026.1.2") + "\r\n" + line_of(record("next")));
  EXPECT_EQ(app::read_history_records(),
            (std::vector<HistoryRecord>{{"歌 名", "a ", "http://m.test/1", "http://c.test/2", "2026.1.2"},
                                        record("next")}));
}

TEST_F(HistoryFileTest, LeftoversOfInterruptedWritesGoAndNothingElse) {
  const fs::path folder = fs::path(path).parent_path();
  const char* const leftovers[] = {"dizhi.txt.Ab3xZ9", "dizhi.txt.000000"};
  const char* const kept[] = {"dizhi.txt", "dizhi.txt.Ab3xZ", "dizhi.txt.Ab3xZ90", "dizhi.txt.Ab-xZ9",
                              "xdizhi.txt.Ab3xZ9", "song.wav"};
  for (const char* name : leftovers) write_file((folder / name).string(), "old copy");
  for (const char* name : kept) write_file((folder / name).string(), "keep");
  fs::create_directory(folder / "dizhi.txt.Dir123");
  fs::create_symlink(folder / "song.wav", folder / "dizhi.txt.Lnk123");

  // The history's load at start-up clears them away.
  app::allow_workers();
  app::load_history_list();
  for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       !app::running_workers().empty() && std::chrono::steady_clock::now() < deadline;)
    std::this_thread::yield();
  ASSERT_TRUE(app::running_workers().empty());
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  std::set<std::string> expected(std::begin(kept), std::end(kept));
  expected.insert({"dizhi.txt.Dir123", "dizhi.txt.Lnk123"});
  EXPECT_EQ(names, expected);
  EXPECT_EQ(file_bytes((folder / "song.wav").string()), "keep");
}

// The child of the kill test: appends numbered records until it is killed, telling the
// parent the number of each record once its append has returned. Skipped unless started
// by that test.
TEST(HistoryKillChild, AppendsUntilKilled) {
  const char* folder = std::getenv(CHILD_FOLDER_VARIABLE);
  if (!folder) GTEST_SKIP() << "run by the kill test only";
  setenv("TMPDIR", folder, 1);
  for (int n = std::atoi(std::getenv("ZUVO_HISTORY_KILL_FIRST")); n < 1000000; ++n) {
    ASSERT_TRUE(app::append_history_record(record(std::to_string(n))));
    std::printf("appended %d\n", n);
    std::fflush(stdout);
  }
}

// The number in a line "appended <n>" of the child's output.
std::optional<int> appended(const std::string& line) {
  constexpr std::string_view PREFIX = "appended ";
  if (!line.starts_with(PREFIX)) return std::nullopt;
  return std::stoi(line.substr(PREFIX.size()));
}

// A program killed at any moment of an append leaves a file that reads, with every
// record whose append had returned, in order; at most the record being written is cut
// short. The next start goes on appending after it.
TEST_F(HistoryFileTest, AKillDuringAnAppendKeepsEveryEarlierRecord) {
  std::mt19937 random(20151103);
  std::vector<int> acknowledged;
  int next = 1;
  for (int round = 0; round < 15; ++round) {
    SCOPED_TRACE(round);
    test_support::ChildProcess child(
        {"/proc/self/exe", "--gtest_filter=HistoryKillChild.AppendsUntilKilled"},
        {std::string(CHILD_FOLDER_VARIABLE) + "=" + scratch.path().string(),
         "ZUVO_HISTORY_KILL_FIRST=" + std::to_string(next)},
        true);
    // A few records, then the kill lands wherever the child is in its next append.
    const int wanted = std::uniform_int_distribution<int>(1, 12)(random);
    for (int got = 0; got < wanted;) {
      const std::optional<std::string> line = child.read_line(std::chrono::seconds(60));
      ASSERT_TRUE(line) << "the child stopped appending";
      if (const std::optional<int> n = appended(*line)) acknowledged.push_back(*n), ++got;
    }
    kill(child.pid(), SIGKILL);
    ASSERT_TRUE(child.wait_exit(std::chrono::seconds(30)));
    // Lines it printed before the kill landed count as well (the pipe then ends at once).
    while (const std::optional<std::string> line = child.read_line(std::chrono::seconds(10)))
      if (const std::optional<int> n = appended(*line)) acknowledged.push_back(*n);
    // The record the kill interrupted may be whole: the next round's numbers start after it.
    next = acknowledged.back() + 2;

    // Every acknowledged record, in order; besides them only records being written when
    // a kill came (numbered after the last acknowledged one of their round).
    const std::vector<HistoryRecord> records = app::read_history_records();
    std::size_t found = 0;
    for (const HistoryRecord& r : records) {
      if (found < acknowledged.size() && r == record(std::to_string(acknowledged[found]))) {
        ++found;
        continue;
      }
      EXPECT_TRUE(found > 0 && (r.date.empty() || r.title == std::to_string(acknowledged[found - 1] + 1)))
          << "a stray record: " << r.title;
    }
    ASSERT_EQ(found, acknowledged.size()) << "record " << acknowledged[found] << " is missing";
  }
}

}  // namespace
}  // namespace app_test
