// What a catalogue title or a typed name becomes on disk, and the final name a finished
// download takes without replacing another file.
#include "downloads/file_names.h"
#include "platform/text/utf8.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using downloads::FALLBACK_FILE_NAME;
using downloads::MAX_DOWNLOAD_NAME_BYTES;
using downloads::MAX_FILE_NAME_BYTES;
using downloads::move_to_free_name;
using downloads::sanitize_file_name;

std::string repeat(std::string_view part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

TEST(SanitizeFileName, MakesOneSafeEntryOfAFolder) {
  using namespace std::string_literals;
  const struct {
    std::string name;
    std::string expected;
  } cases[] = {
      {"歌手1 - 歌1.mp3", "歌手1 - 歌1.mp3"},
      {"../../etc/passwd", "_.._etc_passwd"},
      {"AC/DC - Back.mp3", "AC_DC - Back.mp3"},
      {".", std::string(FALLBACK_FILE_NAME)},
      {"..", std::string(FALLBACK_FILE_NAME)},
      {"", std::string(FALLBACK_FILE_NAME)},
      {" . .hidden.mp3", "hidden.mp3"},
      {"a\tb\nc\x7f" "d.mp3", "a_b_c_d.mp3"},
      {"nul\0inside.mp3"s, "nul_inside.mp3"},
      {"bad\xff\xfe.mp3", "bad\xEF\xBF\xBD\xEF\xBF\xBD.mp3"},
      {"c1\xC2\x85.mp3", "c1_.mp3"},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitize_file_name(c.name), c.expected) << c.name;
}

TEST(SanitizeFileName, CutsALongNameOnACharacterBoundaryKeepingItsExtension) {
  // A running download is "name (n).ext.tmp" beside its control file "….tmp.aria2",
  // saved through "….tmp.aria2__temp": every name leaves room for all of them and the
  // largest number within one folder entry.
  const auto fits_while_downloading = [](const std::string& name) {
    return name.size() + std::string_view(" (9999).tmp.aria2__temp").size() <= MAX_FILE_NAME_BYTES;
  };
  // 300 bytes of Chinese (three bytes each), then the extension.
  const std::string name = sanitize_file_name(repeat("歌", 100) + ".mp3");
  EXPECT_TRUE(fits_while_downloading(name)) << name.size();
  EXPECT_GE(name.size(), MAX_DOWNLOAD_NAME_BYTES - 2) << "cut no more than a character";
  EXPECT_TRUE(text::is_utf8(name));
  EXPECT_EQ(name.substr(name.size() - 4), ".mp3");
  EXPECT_EQ(name.substr(0, 6), "歌歌");

  // Without an extension the cut is the same, and a name that fits stays whole.
  const std::string plain = sanitize_file_name(repeat("é", 200));
  EXPECT_TRUE(text::is_utf8(plain));
  EXPECT_TRUE(fits_while_downloading(plain)) << plain.size();
  const std::string fits = repeat("a", MAX_DOWNLOAD_NAME_BYTES);
  EXPECT_EQ(sanitize_file_name(fits), fits);
  EXPECT_EQ(sanitize_file_name(fits + "a").size(), MAX_DOWNLOAD_NAME_BYTES);
}

class MoveToFreeName : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zuvo-names-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(folder_, error);
  }
  fs::path write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
    return folder_ / name;
  }
  std::string read(const std::string& name) {
    std::ifstream in(folder_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path folder_;
};

TEST_F(MoveToFreeName, NeverReplacesAFileAndNumbersBeforeTheExtension) {
  const struct {
    std::string name;
    std::vector<std::string> taken;
    std::string expected;
  } cases[] = {
      {"song.mp3", {}, "song.mp3"},
      {"song.mp3", {"song.mp3"}, "song (1).mp3"},
      {"song.mp3", {"song.mp3", "song (1).mp3"}, "song (2).mp3"},
      {"readme", {"readme"}, "readme (1)"},
      {".profile", {".profile"}, ".profile (1)"},
      {"a.tar.gz", {"a.tar.gz"}, "a.tar (1).gz"},
  };
  for (const auto& c : cases) {
    for (const auto& taken : c.taken) write(taken, "theirs " + taken);
    const fs::path from = write(c.name + ".tmp", "ours");
    const transfer::Placement moved = move_to_free_name(from, c.name);
    ASSERT_EQ(moved.error, 0) << c.name;
    EXPECT_EQ(moved.path, (folder_ / c.expected).string()) << c.name;
    EXPECT_EQ(read(c.expected), "ours") << c.name;
    EXPECT_FALSE(fs::exists(from)) << c.name;
    for (const auto& taken : c.taken) EXPECT_EQ(read(taken), "theirs " + taken) << c.name;
    for (const auto& entry : fs::directory_iterator(folder_)) fs::remove(entry.path());
  }
}

TEST_F(MoveToFreeName, TheLongestNameTakesTwoDigitNumbersAndItsControlFileFits) {
  const std::string name = sanitize_file_name(repeat("歌", 100) + ".mp3");
  const std::string stem = name.substr(0, name.size() - 4);
  // The folder really holds the largest numbered name's control file.
  const std::string largest = stem + " (9999).mp3.tmp.aria2__temp";
  write(largest, "control");
  EXPECT_EQ(read(largest), "control");

  write(name, "taken");
  for (int n = 1; n <= 9; ++n) write(stem + " (" + std::to_string(n) + ").mp3", "taken");
  const fs::path from = write(name + ".tmp", "ours");
  const transfer::Placement moved = move_to_free_name(from, name);
  ASSERT_EQ(moved.error, 0);
  EXPECT_EQ(moved.path, (folder_ / (stem + " (10).mp3")).string());
  EXPECT_EQ(read(stem + " (10).mp3"), "ours");
}

TEST_F(MoveToFreeName, AFailedMoveLeavesTheSourceAndSaysSo) {
  const fs::path from = write("song.mp3.tmp", "ours");
  // A name no folder can hold.
  EXPECT_NE(move_to_free_name(from, repeat("x", 300) + ".mp3").error, 0);
  EXPECT_EQ(read("song.mp3.tmp"), "ours");
  EXPECT_NE(move_to_free_name(folder_ / "gone.tmp", "gone").error, 0);
  EXPECT_FALSE(fs::exists(folder_ / "gone"));
  EXPECT_NE(move_to_free_name(folder_ / "no such folder" / "song.mp3.tmp", "song.mp3").error, 0);
}

// A link planted as the finished download's ".tmp" file would hand the final name to the
// file it points at: it is never moved.
TEST_F(MoveToFreeName, ALinkIsNeverMovedToTheFinalName) {
  const fs::path victim = write("victim", "not a download");
  const fs::path from = folder_ / "song.mp3.tmp";
  fs::create_symlink(victim, from);
  EXPECT_NE(move_to_free_name(from, "song.mp3").error, 0);
  EXPECT_TRUE(fs::is_symlink(from));
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder_ / "song.mp3")));
  EXPECT_EQ(read("victim"), "not a download");
}

}  // namespace
