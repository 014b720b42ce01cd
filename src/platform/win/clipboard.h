// Clipboard text: the display's clipboard (the CLIPBOARD selection), or one kept in
// memory where the display has none (the headless backend). Texts are UTF-8; what
// another program put there may not be, and every ill-formed piece of it arrives as
// U+FFFD. Lines break with CR LF in the program and with LF on the desktop: the text
// is converted on its way out and in. UI thread only.
#pragma once

#include <optional>
#include <string>

namespace win {

// The clipboard's text up to its first NUL, every line break a CR LF; empty when it
// holds none.
std::string get_clipboard_text();
// Replaces what the clipboard holds with the text (ill-formed pieces become U+FFFD);
// false when the display refused it.
bool set_clipboard_text(const std::string& text);
// True when the clipboard holds a text (possibly an empty one).
bool has_clipboard_text();
// Empties the clipboard.
void empty_clipboard();

// Where a display keeps the clipboard (DisplayBackend::clipboard).
class ClipboardStore {
 public:
  virtual ~ClipboardStore() = default;
  // Offers the text (valid UTF-8) as the clipboard's; false when refused.
  virtual bool set_text(const std::string& text) = 0;
  // The clipboard's text as it was put there, invalid bytes included; none when it
  // holds no text.
  virtual std::optional<std::string> text() = 0;
  virtual void clear() = 0;
};

// A clipboard in memory.
class MemoryClipboard final : public ClipboardStore {
 public:
  bool set_text(const std::string& text) override {
    text_ = text;
    return true;
  }
  std::optional<std::string> text() override { return text_; }
  void clear() override { text_.reset(); }

 private:
  std::optional<std::string> text_;
};

}  // namespace win
