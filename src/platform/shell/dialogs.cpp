// File and folder choosers and the error box: GTK dialogs, or scripted answers and
// records on the headless backend.
#include "platform/shell/shell.h"
#include "platform/shell/shell_internal.h"
#include "platform/text/ascii.h"

#include <gtk/gtk.h>

#include <cctype>
#include <cstdio>
#include <deque>
#include <mutex>

namespace shell {
namespace {

namespace fs = std::filesystem;

struct HeadlessDialogs {
  std::mutex mutex;
  std::deque<std::optional<fs::path>> answers;
  std::vector<headless::ChooserRequest> requests;
  std::vector<std::pair<std::string, std::string>> errors;
};

HeadlessDialogs& headless_dialogs() {
  static HeadlessDialogs d;
  return d;
}

using text::trim_ascii_space;

std::vector<std::string> split_patterns(std::string_view text) {
  std::vector<std::string> patterns;
  while (true) {
    const auto end = text.find(';');
    const std::string_view one = trim_ascii_space(text.substr(0, end));
    if (!one.empty()) patterns.emplace_back(one);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return patterns;
}

// The patterns a name shows in its last parentheses; every file when there are none.
std::vector<std::string> patterns_in_name(std::string_view name) {
  const auto open = name.rfind('(');
  const auto close = name.rfind(')');
  std::vector<std::string> patterns;
  if (open != std::string_view::npos && close != std::string_view::npos && close > open)
    patterns = split_patterns(name.substr(open + 1, close - open - 1));
  if (patterns.empty()) patterns.push_back("*");
  return patterns;
}

// The scripted answer of a headless chooser, after noting what it was asked.
std::optional<fs::path> headless_choice(headless::ChooserRequest request) {
  HeadlessDialogs& d = headless_dialogs();
  std::lock_guard lock(d.mutex);
  d.requests.push_back(std::move(request));
  if (d.answers.empty()) return std::nullopt;
  std::optional<fs::path> answer = std::move(d.answers.front());
  d.answers.pop_front();
  return answer;
}

// Runs a chooser dialog; the file or folder chosen, nothing when cancelled.
std::optional<fs::path> run_chooser(GtkWidget* dialog) {
  std::optional<fs::path> chosen;
  // The dialog and its handlers go together.
  g_signal_connect(
      dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint id, gpointer data) {
        if (id != GTK_RESPONSE_ACCEPT) return;
        if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d))) {
          *static_cast<std::optional<fs::path>*>(data) = fs::path(name);
          g_free(name);
        }
      }),
      &chosen);
  if (detail::run_dialog(dialog) != GTK_RESPONSE_ACCEPT) return std::nullopt;
  return chosen;
}

GtkWidget* chooser_dialog(win::Hwnd owner, std::string_view title, GtkFileChooserAction action,
                          const char* accept) {
  const std::string title_text(title);
  return gtk_file_chooser_dialog_new(title_text.c_str(), detail::gtk_parent(owner), action, "取消(_C)",
                                     GTK_RESPONSE_CANCEL, accept, GTK_RESPONSE_ACCEPT, nullptr);
}

}  // namespace

std::vector<detail::FileFilter> detail::parse_filter(std::string_view filter) {
  std::vector<std::string_view> parts;
  while (!filter.empty()) {
    const auto end = filter.find('|');
    parts.push_back(filter.substr(0, end));
    if (end == std::string_view::npos) break;
    filter.remove_prefix(end + 1);
  }
  std::vector<FileFilter> filters;
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    FileFilter f{std::string(trim_ascii_space(parts[i])), {}};
    f.patterns = i + 1 < parts.size() ? split_patterns(parts[i + 1]) : patterns_in_name(parts[i]);
    if (f.patterns.empty()) f.patterns.push_back("*");
    if (f.name.empty()) f.name = f.patterns.front();
    filters.push_back(std::move(f));
  }
  return filters;
}

std::string detail::caseless_pattern(std::string_view pattern) {
  std::string out;
  bool in_set = false;  // inside a [...] set, which is kept as written
  for (char c : pattern) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '[') in_set = true;
    if (c == ']') in_set = false;
    if (!in_set && u < 0x80 && std::isalpha(u)) {
      out += '[';
      out += static_cast<char>(std::tolower(u));
      out += static_cast<char>(std::toupper(u));
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<fs::path> choose_file(win::Hwnd owner, std::string_view title, std::string_view filter) {
  if (!detail::on_gtk()) return headless_choice({false, owner, std::string(title), std::string(filter), {}});
  GtkWidget* dialog = chooser_dialog(owner, title, GTK_FILE_CHOOSER_ACTION_OPEN, "打开(_O)");
  for (const detail::FileFilter& f : detail::parse_filter(filter)) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, f.name.c_str());
    for (const std::string& pattern : f.patterns)
      gtk_file_filter_add_pattern(gtk_filter, detail::caseless_pattern(pattern).c_str());
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), gtk_filter);  // takes it
  }
  return run_chooser(dialog);
}

std::optional<fs::path> choose_folder(win::Hwnd owner, std::string_view title, const fs::path& start) {
  if (!detail::on_gtk()) return headless_choice({true, owner, std::string(title), {}, start});
  GtkWidget* dialog = chooser_dialog(owner, title, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "选择(_S)");
  std::error_code error;
  if (!start.empty() && fs::is_directory(start, error))
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), start.c_str());
  return run_chooser(dialog);
}

void show_error(std::string_view title, std::string_view text) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(), static_cast<int>(text.size()),
               text.data());
  if (!detail::on_gtk()) {
    HeadlessDialogs& d = headless_dialogs();
    std::lock_guard lock(d.mutex);
    d.errors.emplace_back(title, text);
    return;
  }
  const std::string title_text(title), body(text);
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE, "%s",
                                             body.c_str());
  gtk_dialog_add_button(GTK_DIALOG(dialog), "确定(_O)", GTK_RESPONSE_OK);
  gtk_window_set_title(GTK_WINDOW(dialog), title_text.c_str());
  detail::run_dialog(dialog);
}

namespace headless {

void script_choice(std::optional<fs::path> answer) {
  HeadlessDialogs& d = headless_dialogs();
  std::lock_guard lock(d.mutex);
  d.answers.push_back(std::move(answer));
}

std::vector<ChooserRequest> chooser_requests() {
  HeadlessDialogs& d = headless_dialogs();
  std::lock_guard lock(d.mutex);
  return d.requests;
}

std::vector<std::pair<std::string, std::string>> errors_shown() {
  HeadlessDialogs& d = headless_dialogs();
  std::lock_guard lock(d.mutex);
  return d.errors;
}

void reset() {
  detail::reset_tray();
  detail::reset_dialogs();
}

}  // namespace headless

void detail::reset_dialogs() {
  HeadlessDialogs& d = headless_dialogs();
  std::lock_guard lock(d.mutex);
  d.answers.clear();
  d.requests.clear();
  d.errors.clear();
}

}  // namespace shell
