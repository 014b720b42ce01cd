// The private folder for temporary files and the desktop folder.
#include "platform/shell/shell.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace shell {
namespace {

namespace fs = std::filesystem;

// A scratch folder, removed with what it holds.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "zuvo-shell-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~ScratchFolder() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Sets an environment variable for a test's duration.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~EnvVar() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct stat lstat_of(const fs::path& p) {
  struct stat info {};
  EXPECT_EQ(lstat(p.c_str(), &info), 0) << p;
  return info;
}

const std::string OWN_NAME = "zuvo-" + std::to_string(geteuid());

TEST(TempFolder, MadeInTmpdirPrivateWhateverTheUmask) {
  ScratchFolder base;
  EnvVar tmpdir("TMPDIR", base.path().string() + "/");  // a trailing slash is no part of the result
  const mode_t old_mask = umask(0);
  const fs::path folder = temp_folder();
  umask(old_mask);
  ASSERT_EQ(folder, base.path() / OWN_NAME);
  EXPECT_NE(folder.string().back(), '/');
  const struct stat info = lstat_of(folder);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ(info.st_uid, geteuid());
  EXPECT_EQ(temp_folder(), folder) << "the second use finds it";
}

TEST(TempFolder, TmpdirNotAnAbsoluteFolderFallsBackToTmp) {
  ScratchFolder base;
  for (const std::optional<std::string>& value :
       {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("relative/dir"),
        std::optional<std::string>(base.path().string() + "/missing")}) {
    EnvVar tmpdir("TMPDIR", value);
    EXPECT_EQ(temp_folder(), fs::path("/tmp") / OWN_NAME) << (value ? *value : "unset");
  }
}

TEST(TempFolder, TmpdirWhereOthersMaySwapOurFolderFallsBackToTmp) {
  ScratchFolder shared, sticky;
  ASSERT_EQ(chmod(shared.path().c_str(), 0777), 0);
  ASSERT_EQ(chmod(sticky.path().c_str(), 01777), 0);
  {
    EnvVar tmpdir("TMPDIR", shared.path().string());
    EXPECT_EQ(temp_folder(), fs::path("/tmp") / OWN_NAME);
  }
  EnvVar tmpdir("TMPDIR", sticky.path().string());
  EXPECT_EQ(temp_folder(), sticky.path() / OWN_NAME) << "a shared folder with the sticky bit, like /tmp";
}

// What may already be at the folder's place, and whether it is taken.
struct Planted {
  const char* what;
  std::function<void(const fs::path& folder, const fs::path& base)> plant;
  bool taken;
};

class TempFolderPlanted : public ::testing::TestWithParam<Planted> {};

TEST_P(TempFolderPlanted, TakenOnlyWhenOurOwnRealFolder) {
  const Planted& p = GetParam();
  ScratchFolder base;
  EnvVar tmpdir("TMPDIR", base.path().string());
  const fs::path folder = base.path() / OWN_NAME;
  p.plant(folder, base.path());
  if (::testing::Test::IsSkipped()) return;
  const fs::path got = temp_folder();
  if (!p.taken) {
    EXPECT_TRUE(got.empty()) << got;
    return;
  }
  ASSERT_EQ(got, folder);
  EXPECT_EQ(lstat_of(folder).st_mode & 07777, 0700u);
  EXPECT_TRUE(fs::exists(folder / "kept")) << "what the folder held stays";
}

void make_folder(const fs::path& folder, mode_t mode, std::optional<uid_t> owner = {}) {
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  std::ofstream(folder / "kept") << "x";
  ASSERT_EQ(chmod(folder.c_str(), mode), 0);
  if (owner) {
    if (geteuid() != 0) GTEST_SKIP() << "making another user's folder needs root";
    ASSERT_EQ(chown(folder.c_str(), *owner, static_cast<gid_t>(-1)), 0);
  }
}

constexpr uid_t NOBODY = 65534;

INSTANTIATE_TEST_SUITE_P(
    Cases, TempFolderPlanted,
    ::testing::Values(
        Planted{"ours_private", [](const fs::path& f, const fs::path&) { make_folder(f, 0700); }, true},
        Planted{"ours_open_to_all", [](const fs::path& f, const fs::path&) { make_folder(f, 0777); }, false},
        Planted{"ours_group_writable", [](const fs::path& f, const fs::path&) { make_folder(f, 0770); }, false},
        Planted{"ours_readable_by_all", [](const fs::path& f, const fs::path&) { make_folder(f, 0755); }, true},
        Planted{"ours_sticky_group_readable", [](const fs::path& f, const fs::path&) { make_folder(f, 01750); },
                true},
        Planted{"symlink_to_a_private_folder",
                [](const fs::path& f, const fs::path& base) {
                  make_folder(base / "elsewhere", 0700);
                  fs::create_directory_symlink(base / "elsewhere", f);
                },
                false},
        Planted{"dangling_symlink",
                [](const fs::path& f, const fs::path& base) { fs::create_directory_symlink(base / "nothing", f); },
                false},
        Planted{"someone_elses_private", [](const fs::path& f, const fs::path&) { make_folder(f, 0700, NOBODY); },
                false},
        Planted{"someone_elses_open", [](const fs::path& f, const fs::path&) { make_folder(f, 0777, NOBODY); },
                false},
        Planted{"plain_file", [](const fs::path& f, const fs::path&) { std::ofstream(f) << "x"; }, false}),
    [](const ::testing::TestParamInfo<Planted>& info) { return std::string(info.param.what); });

TEST(TempFolder, ThreadsMakingItAtOnceAllGetIt) {
  ScratchFolder base;
  EnvVar tmpdir("TMPDIR", base.path().string());
  std::vector<fs::path> got(8);
  std::vector<std::thread> threads;
  for (fs::path& slot : got) threads.emplace_back([&slot] { slot = temp_folder(); });
  for (std::thread& t : threads) t.join();
  for (const fs::path& p : got) EXPECT_EQ(p, base.path() / OWN_NAME);
}

// GLib reads the user dirs once per process, so each case runs in a process of its own.
struct DesktopCase {
  const char* what;
  const char* user_dirs;   // contents of user-dirs.dirs; null: no such file
  const char* make;        // a folder made under the home folder; null: none
  const char* expected;    // under the home folder; "" the home folder itself
};

class DesktopFolder : public ::testing::TestWithParam<DesktopCase> {};

TEST_P(DesktopFolder, FromTheUserDirsElseHome) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const DesktopCase& c = GetParam();
  ScratchFolder scratch;
  const fs::path home = scratch.path() / "home", config = scratch.path() / "config";
  fs::create_directories(home);
  fs::create_directories(config);
  if (c.user_dirs) std::ofstream(config / "user-dirs.dirs") << c.user_dirs;
  if (c.make) fs::create_directories(home / c.make);
  const fs::path expected = *c.expected ? home / c.expected : home;
  EXPECT_EXIT(
      {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        const fs::path got = desktop_folder();
        std::fprintf(stderr, "desktop folder: %s\n", got.c_str());
        std::error_code error;
        fs::remove_all(scratch.path(), error);  // the process ends without running destructors
        std::exit(got == expected ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "desktop folder")
      << "expected " << expected;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopFolder,
    ::testing::Values(
        DesktopCase{"named_and_present", "# a comment\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\n", "桌面", "桌面"},
        DesktopCase{"named_but_missing", "XDG_DESKTOP_DIR=\"$HOME/不存在\"\n", "Desktop", ""},
        DesktopCase{"not_named_usual_folder_present", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "Desktop", "Desktop"},
        DesktopCase{"no_user_dirs_no_desktop", nullptr, nullptr, ""}),
    [](const ::testing::TestParamInfo<DesktopCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace shell
