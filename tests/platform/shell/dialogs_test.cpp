// File and folder choosers and the error box on the headless display (scripted answers,
// recorded requests), and the filter texts the GTK chooser is given.
#include "platform/shell/shell.h"
#include "platform/shell/shell_internal.h"
#include "platform/win/headless.h"

#include <gtest/gtest.h>

namespace shell {
namespace detail {
void PrintTo(const FileFilter& f, std::ostream* os) {
  *os << f.name << " [";
  for (const auto& p : f.patterns) *os << p << " ";
  *os << "]";
}
}  // namespace detail

namespace {

namespace fs = std::filesystem;

class HeadlessDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::start();
    headless::reset();
  }
  void TearDown() override {
    headless::reset();
    win::shutdown();
  }
};

TEST_F(HeadlessDialogs, ChoosersAnswerAsScriptedThenCancel) {
  const win::Hwnd owner{7};
  headless::script_choice(fs::path("/music/歌.mp3"));
  headless::script_choice(std::nullopt);
  headless::script_choice(fs::path("/home/用户/下载"));

  EXPECT_EQ(choose_file(owner, "打开", "图片文件(*.bmp;*.png)"), fs::path("/music/歌.mp3"));
  EXPECT_EQ(choose_file(owner, "打开", ""), std::nullopt) << "scripted cancel";
  EXPECT_EQ(choose_folder(owner, "选择文件夹", "/home"), fs::path("/home/用户/下载"));
  EXPECT_EQ(choose_folder(owner, "选择文件夹", "/home"), std::nullopt) << "nothing scripted: cancelled";

  const auto requests = headless::chooser_requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_FALSE(requests[0].folder);
  EXPECT_EQ(requests[0].owner, owner);
  EXPECT_EQ(requests[0].title, "打开");
  EXPECT_EQ(requests[0].filter, "图片文件(*.bmp;*.png)");
  EXPECT_TRUE(requests[2].folder);
  EXPECT_EQ(requests[2].title, "选择文件夹");
  EXPECT_EQ(requests[2].start, fs::path("/home"));
}

TEST_F(HeadlessDialogs, ErrorsGoToStderrAndAreRecorded) {
  ::testing::internal::CaptureStderr();
  show_error("Zuvo音乐", "找不到音频库");
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("找不到音频库"), std::string::npos) << printed;
  EXPECT_EQ(headless::errors_shown(), (std::vector<std::pair<std::string, std::string>>{{"Zuvo音乐", "找不到音频库"}}));
}

struct FilterCase {
  const char* filter;
  std::vector<detail::FileFilter> expected;
};

TEST(FileFilters, ParsedFromTheProgramsText) {
  const FilterCase cases[] = {
      {"", {}},
      {"图片文件(*.bmp;*.jpg;*.jpge;*.png)", {{"图片文件(*.bmp;*.jpg;*.jpge;*.png)", {"*.bmp", "*.jpg", "*.jpge", "*.png"}}}},
      {"音乐|*.mp3; *.flac|所有文件|*.*", {{"音乐", {"*.mp3", "*.flac"}}, {"所有文件", {"*.*"}}}},
      {"Text files", {{"Text files", {"*"}}}},
      {"|*.lrc", {{"*.lrc", {"*.lrc"}}}},
      {"歌词|", {{"歌词", {"*"}}}},
  };
  for (const FilterCase& c : cases) EXPECT_EQ(detail::parse_filter(c.filter), c.expected) << c.filter;
}

TEST(FileFilters, PatternsIgnoreTheCaseOfLetters) {
  const std::pair<const char*, const char*> cases[] = {
      {"*.mp3", "*.[mM][pP]3"},
      {"*", "*"},
      {"歌*.[ab]", "歌*.[ab]"},  // a set stays as written
  };
  for (const auto& [pattern, expected] : cases) EXPECT_EQ(detail::caseless_pattern(pattern), expected) << pattern;
}

}  // namespace
}  // namespace shell
