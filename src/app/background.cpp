#include "app/background.h"

#include "app/globals.h"
#include "platform/forms/forms.h"
#include "platform/win/win.h"
#include "ui_controls/message_box.h"
#include "ui_core/image_helpers.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace app {
namespace {

constexpr std::string_view NO_COLOUR_MESSAGE =
    "您在效率设置中设置为不使用彩色背景！所以您不能更换背景\r\n\r\n"
    "如果您仍然想更换背景请在效率设置中将《使用彩色背景》打钩！";
constexpr const char* ERROR_TITLE = "发生错误";

void show_error(std::string_view text) {
  ui::MessageBoxOptions options;
  options.title = ERROR_TITLE;
  options.icon = 1;
  ui::show_message_box(g_main_hwnd, text, options);
}

enum class ReadResult { Ok, TooLarge, Unreadable };

// Reads a regular file of at most MAX_BACKGROUND_BYTES: its size is checked first, and
// no more than the cap and one byte is ever read, so a file that grows meanwhile is
// refused too.
ReadResult read_capped(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return ReadResult::Unreadable;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return ReadResult::Unreadable;
  if (size > MAX_BACKGROUND_BYTES) return ReadResult::TooLarge;
  std::ifstream in(path, std::ios::binary);
  if (!in) return ReadResult::Unreadable;
  constexpr std::size_t LIMIT = static_cast<std::size_t>(MAX_BACKGROUND_BYTES) + 1;
  constexpr std::size_t CHUNK = 256u << 10;
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(size));
  while (bytes.size() < LIMIT) {
    const std::size_t at = bytes.size();
    bytes.resize(std::min(LIMIT, at + CHUNK));
    in.read(reinterpret_cast<char*>(bytes.data() + at), static_cast<std::streamsize>(bytes.size() - at));
    bytes.resize(at + static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return ReadResult::Unreadable;
    if (!in) break;  // the end of the file
  }
  return bytes.size() > MAX_BACKGROUND_BYTES ? ReadResult::TooLarge : ReadResult::Ok;
}

}  // namespace

void change_background() {
  if (g_colour_background != 1) {
    show_error(NO_COLOUR_MESSAGE);
    return;
  }
  forms::Form* main = forms::find("MainWindow");
  if (!main) return;
  forms::FileDialog& dialog = main->file_dialog("通用对话框1");
  dialog.filter(std::string(BACKGROUND_FILTER));
  const std::optional<std::filesystem::path> chosen = dialog.open();
  if (!chosen || chosen->empty()) return;

  std::vector<std::uint8_t> bytes;
  const ReadResult read = read_capped(*chosen, bytes);
  if (read == ReadResult::TooLarge) {
    show_error(BACKGROUND_TOO_LARGE_MESSAGE);
    return;
  }
  if (read == ReadResult::Unreadable) {
    show_error(BACKGROUND_UNREADABLE_MESSAGE);
    return;
  }
  std::shared_ptr<gdip::Image> picture = ui::image_from_bytes(bytes);
  if (!picture) {
    show_error(BACKGROUND_NOT_PICTURE_MESSAGE);
    return;
  }
  // The picture fades in with its own mean colour; the lists over it draw again on it.
  g_main_host->render_picture(std::move(picture), {}, 1, true);
  g_search_list->repaint();
  g_history_list->repaint();
  win::invalidate_window(g_main_hwnd);
}

}  // namespace app
