#include "downloads/new_task_window.h"

#include "downloads/download_tasks.h"
#include "platform/forms/forms.h"
#include "platform/shell/shell.h"
#include "platform/shell/write_all.h"
#include "platform/transfer/transfer.h"
#include "platform/win/clipboard.h"
#include "platform/win/win.h"
#include "ui_controls/message_box.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace downloads {
namespace {

constexpr const char* FOLDER_BOX = "组合框_储存路径";
constexpr const char* CHANGE_FOLDER_BUTTON = "按钮_更改目录";
constexpr const char* DOWNLOAD_NOW_BUTTON = "按钮_立即下载";
constexpr const char* CANCEL_BUTTON = "按钮_取消";
constexpr std::string_view FOLDER_CHOOSER_TITLE = "保存文件";
// The probe's name in the folder; mkstemp replaces the X's with a fresh unique name.
constexpr std::string_view PROBE_NAME = ".zuvo-write-test-XXXXXX";
constexpr std::string_view FULL_WIDTH_BLANK = "\xE3\x80\x80";

bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The text without ASCII blanks and full-width blanks (U+3000) around it.
std::string_view trim_spaces(std::string_view text) {
  while (true) {
    if (text.starts_with(FULL_WIDTH_BLANK)) text.remove_prefix(FULL_WIDTH_BLANK.size());
    else if (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    else break;
  }
  while (true) {
    if (text.ends_with(FULL_WIDTH_BLANK)) text.remove_suffix(FULL_WIDTH_BLANK.size());
    else if (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    else break;
  }
  return text;
}

std::string with_separator(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// The clipboard's text when it is a download address, trimmed.
std::optional<std::string> clipboard_address() {
  const std::string text = win::get_clipboard_text();
  const std::string_view address = trim_spaces(text);
  if (address.empty() || address.size() > MAX_CLIPBOARD_ADDRESS_BYTES || !transfer::is_supported_url(address))
    return std::nullopt;
  return std::string(address);
}

void refuse(forms::Form& form, std::string_view text) {
  ui::MessageBoxOptions options;
  options.title = std::string(REFUSAL_TITLE);
  options.icon = ui::MSGBOX_ICON_EXCLAMATION;
  options.centre_on_parent = true;
  ui::show_message_box(form.handle(), text, options);
}

// Runs action on the form owning the window, while it is there: each button acts on the
// window it belongs to.
template <class Action>
std::function<void()> on_form(win::Hwnd window, Action action) {
  return [window, action] {
    if (forms::Form* form = forms::form_of(window)) action(*form);
  };
}

}  // namespace

void on_new_task_window_created(forms::Form& form) {
  form.combo_box(FOLDER_BOX).text(with_separator(shell::desktop_folder().string()));
  if (const std::optional<std::string> address = clipboard_address()) {
    form.edit(ADDRESS_EDIT).text(*address);
    form.edit(NAME_EDIT).focus();
  }
  const win::Hwnd window = form.handle();
  form.button(CHANGE_FOLDER_BUTTON).set_click_handler(on_form(window, on_change_folder_clicked));
  form.button(DOWNLOAD_NOW_BUTTON).set_click_handler(on_form(window, on_download_now_clicked));
  form.button(CANCEL_BUTTON).set_click_handler(on_form(window, close_new_task_window));
}

void on_change_folder_clicked(forms::Form& form) {
  forms::ComboBox& box = form.combo_box(FOLDER_BOX);
  const std::optional<std::filesystem::path> chosen =
      shell::choose_folder(form.handle(), FOLDER_CHOOSER_TITLE, box.text());
  if (!chosen || chosen->empty()) return;  // cancelled: the folder stays
  box.text(with_separator(chosen->string()));
}

void on_download_now_clicked(forms::Form& form) {
  const std::string address(trim_spaces(form.edit(ADDRESS_EDIT).text()));
  const std::string name(trim_spaces(form.edit(NAME_EDIT).text()));
  const std::string folder = form.combo_box(FOLDER_BOX).text();
  std::string_view refusal;
  if (address.empty()) {
    refusal = EMPTY_ADDRESS_MESSAGE;
  } else if (!transfer::network_url(address)) {
    refusal = BAD_ADDRESS_MESSAGE;
  } else if (name.empty()) {
    refusal = EMPTY_NAME_MESSAGE;
  } else if (!folder.starts_with('/') || !is_folder_writable(folder)) {
    // A relative folder would depend on the program's working folder.
    refusal = UNWRITABLE_FOLDER_MESSAGE;
  }
  if (!refusal.empty()) {
    refuse(form, refusal);
    return;
  }
  const std::string saved_in = with_separator(folder);
  form.combo_box(FOLDER_BOX).text(saved_in);
  const win::Hwnd window = form.handle();
  if (!add_download_task(address, saved_in, name)) {
    if (forms::Form* still_open = forms::form_of(window)) refuse(*still_open, NO_DOWNLOADER_MESSAGE);
    return;
  }
  update_download_toolbar();
  if (forms::Form* still_open = forms::form_of(window)) close_new_task_window(*still_open);
}

void close_new_task_window(forms::Form& form) { win::destroy_window(form.handle()); }

bool is_folder_writable(const std::string& folder) {
  if (trim_spaces(folder).empty()) return false;
  std::string probe = with_separator(folder);
  probe += PROBE_NAME;
  // mkstemp creates the file exclusively (O_CREAT | O_EXCL) under a name nobody uses, so
  // no file of the user's is ever opened, emptied or removed.
  const int fd = mkstemp(probe.data());
  if (fd < 0) return false;
  static constexpr char BYTES[] = {2, 3, 4};
  bool written = shell::write_all(fd, std::string_view(BYTES, sizeof BYTES));
  if (close(fd) != 0) written = false;
  unlink(probe.c_str());
  return written;
}

}  // namespace downloads
