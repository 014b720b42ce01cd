// The new-download-task window on the headless display: the desktop folder and the
// clipboard's address when it opens, the folder chooser, the refusals of "立即下载"
// (a message over the window, the window open, no task, no file), a download started
// from a writable folder, and the writability probe that never touches a file of the
// user's.
#include "app/globals.h"
#include "app/program_fixture.h"
#include "downloads/download_tasks.h"
#include "downloads/downloader_window.h"
#include "downloads/new_task_window.h"
#include "downloads_fixture.h"
#include "platform/forms/forms.h"
#include "platform/shell/shell.h"
#include "platform/win/clipboard.h"
#include "support/message_box_answer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

using downloads::ADDRESS_EDIT;
using downloads::NAME_EDIT;
using downloads_test::read_file;
using downloads_test::write_file;

constexpr std::string_view FORM = downloads::NEW_TASK_WINDOW_NAME;
constexpr const char* FOLDER_BOX = "组合框_储存路径";

// The names in a folder.
std::set<std::string> entries(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) names.insert(entry.path().filename().string());
  return names;
}

// A scratch folder of the test's own, removed at the end.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "zuvo-new-task-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~Scratch() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The program with HOME and the XDG desktop folder inside a scratch folder, so that the
// window's desktop folder is the test's.
class NewTaskWindowTest : public app_test::ProgramTest {
 protected:
  void SetUp() override {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
      if (const char* value = std::getenv(name)) saved_env_.emplace_back(name, value);
    const fs::path home = scratch_.path() / "home", config = scratch_.path() / "config";
    desktop_ = home / "桌面";
    fs::create_directories(desktop_);
    fs::create_directories(config);
    write_file(config / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + desktop_.string() + "\"\n");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ProgramTest::SetUp();
    downloads_ = scratch_.path() / "下载";
    fs::create_directories(downloads_);
  }

  void TearDown() override {
    ProgramTest::TearDown();
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    for (const auto& [name, value] : saved_env_) setenv(name.c_str(), value.c_str(), 1);
  }

  // Loads the window as the song list's download command does (not modal).
  static forms::Form& open_window() {
    forms::Form* form = forms::load(FORM);
    EXPECT_NE(form, nullptr);
    settle(100);
    return *form;
  }

  // Clicks the button and lets its handler run.
  static void press(forms::Form& form, const char* button) {
    form.button(button).click();
    settle(100);
  }

  static std::string text_of(forms::Form& form, const char* name) {
    if (name == std::string(FOLDER_BOX)) return form.combo_box(name).text();
    return form.edit(name).text();
  }

  Scratch scratch_;
  fs::path desktop_;
  fs::path downloads_;

 private:
  std::vector<std::pair<std::string, std::string>> saved_env_;
};

// ---- Opening: the desktop folder, the clipboard's address ----------------------------

struct ClipboardCase {
  const char* what;
  std::optional<std::string> clipboard;  // nothing: an empty clipboard
  std::string address;                   // the address box afterwards
};

class ClipboardAddress : public NewTaskWindowTest, public ::testing::WithParamInterface<ClipboardCase> {};

TEST_P(ClipboardAddress, IsTakenOnlyAsADownloadAddress) {
  const ClipboardCase& c = GetParam();
  if (c.clipboard) {
    win::set_clipboard_text(*c.clipboard);
  } else {
    win::empty_clipboard();
  }
  forms::Form& form = open_window();
  EXPECT_EQ(text_of(form, FOLDER_BOX), shell::desktop_folder().string() + "/");
  EXPECT_EQ(text_of(form, ADDRESS_EDIT), c.address);
  // The name is what the user types next once an address came along.
  EXPECT_EQ(form.edit(NAME_EDIT).has_focus(), c.address != "http://");
  EXPECT_EQ(text_of(form, NAME_EDIT), "Kelm音乐-");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClipboardAddress,
    ::testing::Values(ClipboardCase{"http", "http://host/a.mp3", "http://host/a.mp3"},
                      ClipboardCase{"ftp_trimmed", " \tftp://host/x.mp3\r\n", "ftp://host/x.mp3"},
                      ClipboardCase{"https_capitals", "HTTPS://Host/歌.mp3", "HTTPS://Host/歌.mp3"},
                      ClipboardCase{"file_refused", "file:///etc/passwd", "http://"},
                      ClipboardCase{"junk", "今天天气不错", "http://"},
                      ClipboardCase{"two_lines", "http://host/a\r\nhttp://host/b", "http://"},
                      ClipboardCase{"too_long", "http://host/" + std::string(5000, 'a'), "http://"},
                      ClipboardCase{"empty_text", "", "http://"}, ClipboardCase{"no_text", std::nullopt, "http://"}),
    [](const ::testing::TestParamInfo<ClipboardCase>& info) { return std::string(info.param.what); });

TEST_F(NewTaskWindowTest, TheDesktopFolderIsTheTestsOwn) {
  // Holds whenever GLib read the user dirs first in this process (ctest runs each test
  // in a process of its own); the folder box follows desktop_folder either way.
  if (shell::desktop_folder() != desktop_) GTEST_SKIP() << "the user dirs were read earlier in this process";
  forms::Form& form = open_window();
  EXPECT_EQ(text_of(form, FOLDER_BOX), desktop_.string() + "/");
}

// ---- "更改": the folder chooser --------------------------------------------------------

TEST_F(NewTaskWindowTest, ChooserCancelKeepsTheFolderAndAChoiceGetsOneSeparator) {
  forms::Form& form = open_window();
  const std::string desktop = text_of(form, FOLDER_BOX);

  shell::headless::script_choice(std::nullopt);
  press(form, "按钮_更改目录");
  EXPECT_EQ(text_of(form, FOLDER_BOX), desktop);
  const auto requests = shell::headless::chooser_requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].folder);
  EXPECT_EQ(requests[0].title, "保存文件");
  EXPECT_EQ(requests[0].owner, form.handle());
  EXPECT_EQ(requests[0].start, fs::path(desktop));

  for (const auto& [chosen, expected] : {std::pair{downloads_.string(), downloads_.string() + "/"},
                                         std::pair{downloads_.string() + "/", downloads_.string() + "/"},
                                         std::pair{std::string("/"), std::string("/")}}) {
    shell::headless::script_choice(fs::path(chosen));
    press(form, "按钮_更改目录");
    EXPECT_EQ(text_of(form, FOLDER_BOX), expected) << chosen;
  }
}

// ---- "立即下载" refuses -----------------------------------------------------------------

struct RefusalCase {
  const char* what;
  const char* address;
  const char* name;
  const char* folder;  // under the scratch folder; "<blank>" a blank text, "/proc" or "./" as it is
  std::string_view message;
};

class Refusal : public NewTaskWindowTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, ShowsAMessageAndKeepsTheWindowOpen) {
  const RefusalCase& c = GetParam();
  write_file(scratch_.path() / "a file", "x");
  const std::string folder = c.folder == std::string("<blank>") ? " \xE3\x80\x80 "
                             : c.folder[0] == '/' || c.folder[0] == '.' ? std::string(c.folder)
                                                               : (scratch_.path() / c.folder).string();
  const auto before = entries(scratch_.path());
  forms::Form& form = open_window();
  form.edit(ADDRESS_EDIT).text(c.address);
  form.edit(NAME_EDIT).text(c.name);
  form.combo_box(FOLDER_BOX).text(folder);
  {
    test_support::MessageBoxAnswerer answerer(ui::MSGBOX_RESULT_OK);
    press(form, "按钮_立即下载");
    ASSERT_TRUE(answerer.wait_for_box());
    const auto seen = answerer.seen();
    ASSERT_EQ(seen.size(), 1u) << answerer.describe();
    EXPECT_EQ(seen[0].text, c.message);
    EXPECT_EQ(seen[0].title, downloads::REFUSAL_TITLE);
  }
  settle(100);
  ASSERT_EQ(forms::find(FORM), &form);
  EXPECT_TRUE(win::is_window_visible(form.handle()));
  EXPECT_TRUE(downloads::g_download_tasks.empty());
  EXPECT_EQ(app::g_download_list->row_count(), 0);
  EXPECT_EQ(entries(scratch_.path()), before);
  EXPECT_EQ(entries(downloads_), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    ::testing::Values(
        RefusalCase{"empty_address", "", "歌.mp3", "下载", downloads::EMPTY_ADDRESS_MESSAGE},
        RefusalCase{"blank_address", "  ", "歌.mp3", "下载", downloads::EMPTY_ADDRESS_MESSAGE},
        RefusalCase{"file_address", "file:///etc/passwd", "歌.mp3", "下载", downloads::BAD_ADDRESS_MESSAGE},
        RefusalCase{"no_scheme", "host/a.mp3", "歌.mp3", "下载", downloads::BAD_ADDRESS_MESSAGE},
        RefusalCase{"empty_name", "http://127.0.0.1:9/a.mp3", "", "下载", downloads::EMPTY_NAME_MESSAGE},
        RefusalCase{"blank_name", "http://127.0.0.1:9/a.mp3", " \t", "下载", downloads::EMPTY_NAME_MESSAGE},
        RefusalCase{"blank_folder", "http://127.0.0.1:9/a.mp3", "歌.mp3", "<blank>",
                    downloads::UNWRITABLE_FOLDER_MESSAGE},
        RefusalCase{"missing_folder", "http://127.0.0.1:9/a.mp3", "歌.mp3", "没有/",
                    downloads::UNWRITABLE_FOLDER_MESSAGE},
        RefusalCase{"folder_is_a_file", "http://127.0.0.1:9/a.mp3", "歌.mp3", "a file",
                    downloads::UNWRITABLE_FOLDER_MESSAGE},
        // Closed to root too.
        RefusalCase{"unwritable_folder", "http://127.0.0.1:9/a.mp3", "歌.mp3", "/proc/",
                    downloads::UNWRITABLE_FOLDER_MESSAGE},
        // The working folder (writable) is not where a download may go by chance.
        RefusalCase{"relative_folder", "http://127.0.0.1:9/a.mp3", "歌.mp3", "./",
                    downloads::UNWRITABLE_FOLDER_MESSAGE}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.what); });

// ---- "立即下载" starts the task, "取消" does not -------------------------------------------

TEST_F(NewTaskWindowTest, AWritableFolderGivesOneTaskAndClosesTheWindow) {
  write_file(downloads_ / "TEMP.TMP", "the user's own file");
  forms::Form& form = open_window();
  const win::Hwnd window = form.handle();
  // Nothing answers on the port: the task's transfer fails later, which is not this
  // test's business.
  const std::string address = "http://127.0.0.1:" + std::to_string(zuvo_test::closed_port()) + "/song.mp3";
  form.edit(ADDRESS_EDIT).text(address);
  form.edit(NAME_EDIT).text("歌.mp3");
  form.combo_box(FOLDER_BOX).text(downloads_.string());  // no separator: one is added
  press(form, "按钮_立即下载");

  EXPECT_FALSE(win::is_window(window));
  EXPECT_EQ(forms::find(FORM), nullptr);
  ASSERT_EQ(downloads::g_download_tasks.size(), 1u);
  EXPECT_EQ(downloads::g_download_tasks[0]->url, address);
  EXPECT_EQ(downloads::g_download_tasks[0]->folder, downloads_.string() + "/");
  EXPECT_EQ(downloads::g_download_tasks[0]->file_name, "歌.mp3");
  EXPECT_EQ(app::g_download_list->row_count(), 1);
  EXPECT_EQ(read_file(downloads_ / "TEMP.TMP"), "the user's own file");
  for (const std::string& name : entries(downloads_))
    EXPECT_TRUE(name == "TEMP.TMP" || name.starts_with("歌.mp3")) << "left behind: " << name;
}

// Without the downloader window there is no task list to hold the task: the window
// says so and stays open.
TEST_F(NewTaskWindowTest, NoDownloaderWindowGivesAMessageAndNoTask) {
  forms::set_created_handler(downloads::DOWNLOADER_WINDOW_NAME, [](forms::Form&) {});
  forms::Form& form = open_window();
  form.edit(ADDRESS_EDIT).text("http://127.0.0.1:" + std::to_string(zuvo_test::closed_port()) + "/song.mp3");
  form.edit(NAME_EDIT).text("歌.mp3");
  form.combo_box(FOLDER_BOX).text(downloads_.string());
  {
    test_support::MessageBoxAnswerer answerer(ui::MSGBOX_RESULT_OK);
    press(form, "按钮_立即下载");
    ASSERT_TRUE(answerer.wait_for_box());
    const auto seen = answerer.seen();
    ASSERT_EQ(seen.size(), 1u) << answerer.describe();
    EXPECT_EQ(seen[0].text, downloads::NO_DOWNLOADER_MESSAGE);
  }
  settle(100);
  ASSERT_EQ(forms::find(FORM), &form);
  EXPECT_TRUE(win::is_window_visible(form.handle()));
  EXPECT_TRUE(downloads::g_download_tasks.empty());
  EXPECT_EQ(entries(downloads_), std::set<std::string>{});
}

TEST_F(NewTaskWindowTest, CancelClosesWithoutATask) {
  forms::Form& form = open_window();
  const win::Hwnd window = form.handle();
  form.edit(ADDRESS_EDIT).text("http://127.0.0.1:" + std::to_string(zuvo_test::closed_port()) + "/song.mp3");
  form.combo_box(FOLDER_BOX).text(downloads_.string() + "/");
  press(form, "按钮_取消");
  EXPECT_FALSE(win::is_window(window));
  EXPECT_TRUE(downloads::g_download_tasks.empty());
  EXPECT_EQ(entries(downloads_), std::set<std::string>{});
}

// ---- The writability probe ---------------------------------------------------------------

TEST_F(NewTaskWindowTest, TheProbeCreatesAndRemovesAFileOfItsOwn) {
  write_file(downloads_ / "TEMP.TMP", "keep me");
  write_file(scratch_.path() / "a file", "x");
  struct Case {
    std::string folder;
    bool writable;
  };
  for (const Case& c : {Case{downloads_.string(), true}, Case{downloads_.string() + "/", true},
                        Case{"", false}, Case{" \xE3\x80\x80\t", false}, Case{(scratch_.path() / "没有").string(), false},
                        Case{(scratch_.path() / "a file").string(), false}, Case{"/proc", false}}) {
    EXPECT_EQ(downloads::is_folder_writable(c.folder), c.writable) << "'" << c.folder << "'";
    EXPECT_EQ(entries(downloads_), std::set<std::string>{"TEMP.TMP"}) << c.folder;
    EXPECT_EQ(read_file(downloads_ / "TEMP.TMP"), "keep me");
  }
}

}  // namespace
