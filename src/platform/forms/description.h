// The window descriptions the program carries: each window's caption, place, size and
// components, read from the JSON files compiled in from resources/forms/.
#pragma once

#include "platform/gdi/gdi.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

enum class ComponentKind { timer, label, edit, combo_box, button, file_dialog };

struct ComponentDescription {
  ComponentKind kind = ComponentKind::label;
  std::string name;
  gdi::Rect rect;                   // client coordinates; empty for timers and dialogs
  std::string text;                 // the initial text (labels, edits, combo box, buttons)
  int interval = 0;                 // timers: milliseconds, 0 = stopped
  std::vector<std::string> items;   // combo box: its list
  std::string font;                 // a font face; empty: the desktop's
  bool transparent = false;         // a label drawn without a background of its own
};

struct FormDescription {
  std::string name;     // the name the program loads it by, e.g. "MainWindow"
  std::string caption;  // the window text
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool visible = true;  // shown once its created handler has run
  bool framed = false;  // an ordinary window with the desktop's title bar
  std::vector<ComponentDescription> components;

  const ComponentDescription* find(std::string_view component) const;
};

// Reads one description (JSON). Nothing when the text is not a well-formed
// description; error then says what is wrong.
std::optional<FormDescription> parse_description(std::string_view json, std::string& error);

}  // namespace forms
