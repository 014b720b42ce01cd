// Clipboard text through the display's clipboard, or the window system's own.
#include "platform/win/clipboard.h"

#include "platform/text/utf8.h"
#include "platform/win/core.h"

namespace win {

namespace {

ClipboardStore& store() {
  if (ClipboardStore* display = detail::core().backend->clipboard()) return *display;
  static MemoryClipboard own;
  return own;
}

// Texts on the desktop break their lines with LF, the program's with CR LF.
std::string with_desktop_breaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

// Every line break (LF, CR LF or a lone CR) becomes CR LF.
std::string with_program_breaks(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out += "\r\n";
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string get_clipboard_text() {
  detail::require_ui_thread("get_clipboard_text");
  std::optional<std::string> held = store().text();
  if (!held) return {};
  // A clipboard text ends at its first NUL, as a C string does.
  if (const auto nul = held->find('\0'); nul != std::string::npos) held->resize(nul);
  return with_program_breaks(text::sanitize_utf8(*held));
}

bool set_clipboard_text(const std::string& text) {
  detail::require_ui_thread("set_clipboard_text");
  return store().set_text(with_desktop_breaks(text::sanitize_utf8(text)));
}

bool has_clipboard_text() {
  detail::require_ui_thread("has_clipboard_text");
  return store().text().has_value();
}

void empty_clipboard() {
  detail::require_ui_thread("empty_clipboard");
  store().clear();
}

}  // namespace win
