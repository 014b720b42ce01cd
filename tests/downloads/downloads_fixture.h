// The program on the headless display with the downloader window open, a loopback HTTP
// server serving files of the test's own, and a scratch folder the downloads go to.
// Shared by the download tests.
#pragma once

#include "app/globals.h"
#include "app/program_fixture.h"
#include "downloads/download_tasks.h"
#include "downloads/downloader_window.h"
#include "platform/forms/forms.h"
#include "platform/net/http.h"
#include "support/eventually.h"
#include "support/http_server.h"
#include "ui_controls/image_button.h"
#include "ui_controls/list_view.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace downloads_test {

namespace fs = std::filesystem;

// n bytes that differ from position to position, so a byte out of place shows.
inline std::string pattern_bytes(std::size_t n) {
  std::string bytes(n, '\0');
  std::uint32_t x = 2463534242u;
  for (auto& b : bytes) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    b = static_cast<char>(x);
  }
  return bytes;
}

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class DownloadsTest : public app_test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "zuvo-downloads-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
    folder_ = scratch_ / "saved";
    served_ = scratch_ / "served";
    fs::create_directories(folder_);
    fs::create_directories(served_);
    downloads::show_downloader_window();
    settle();
    window_ = forms::find(downloads::DOWNLOADER_WINDOW_NAME);
    ASSERT_NE(window_, nullptr);
  }

  void TearDown() override {
    ProgramTest::TearDown();
    std::error_code error;
    fs::remove_all(scratch_, error);
  }

  // The folder as the program takes it: with its trailing "/".
  std::string folder() const { return folder_.string() + "/"; }

  // Serves the bytes as a file; its address, sent at rate bytes per second (0: at once).
  std::string serve(const std::string& name, const std::string& bytes, int rate = 0) {
    write_file(served_ / name, bytes);
    return served_url(name, rate);
  }
  std::string served_url(const std::string& name, int rate = 0) const {
    return server_.url("/file?path=" + (served_ / name).string() + "&rate=" + std::to_string(rate));
  }

  // The test server's generated file of size bytes (see /transfer/data in
  // http_server.py); more adds its options ("&stall=N": the answer to a request that
  // starts below N stops at N and the server goes silent). Requests are logged under key.
  std::string data_url(std::int64_t size, int seed, const std::string& key, const std::string& more = "") const {
    return server_.url("/transfer/data?size=" + std::to_string(size) + "&seed=" + std::to_string(seed) +
                       "&key=" + key + more);
  }
  // What that file holds (fetched under a key of its own).
  std::string data_bytes(std::int64_t size, int seed) const {
    return net::plain_get(data_url(size, seed, "expected")).body;
  }
  // Where each request for the file under key began: the Range header's first byte, 0
  // for a request without one.
  std::vector<long long> range_starts(const std::string& key) const {
    std::istringstream lines(net::plain_get(server_.url("/transfer/ranges?key=" + key)).body);
    std::vector<long long> starts;
    for (std::string line; std::getline(lines, line);)
      starts.push_back(line.starts_with("bytes=") ? std::stoll(line.substr(6)) : 0);
    return starts;
  }

  static ui::ListView& list() { return *app::g_download_list; }
  static std::string cell(int row, int column) { return list().cell_text(row, column); }
  static downloads::DownloadTask& task(int row) { return *downloads::g_download_tasks.at(std::size_t(row - 1)); }
  static ui::ImageButton& toolbar(int element) { return *app::g_download_toolbar.at(std::size_t(element - 1)); }

  // Whether "开始", "删除" and "暂停" are enabled, as "start delete pause" flags.
  static std::string enabled_buttons() {
    std::string flags;
    for (int element : {2, 3, 4}) flags += toolbar(element).disabled() ? '-' : 'x';
    return flags;
  }

  // One second of the manual clock: the downloader's timer runs once.
  static void tick() { settle(1000); }

  static bool eventually_state(int row, int state) {
    return test_support::eventually([&] { return task(row).state == state; }, std::chrono::seconds(60));
  }

  void select(int row) {
    list().selected_row(row);
    downloads::update_download_toolbar();
  }

  zuvo_test::HttpServer server_;
  fs::path scratch_;
  fs::path folder_;
  fs::path served_;
  forms::Form* window_ = nullptr;
};

}  // namespace downloads_test
