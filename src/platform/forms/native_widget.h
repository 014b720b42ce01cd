// The GTK widget behind a label, edit, combo box or button of a form (internal).
#pragma once

#include "platform/forms/description.h"
#include "platform/win/types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace forms {

class NativeWidget {
 public:
  virtual ~NativeWidget() = default;
  virtual std::string text() const = 0;
  virtual void set_text(const std::string& text) = 0;
  virtual void focus() = 0;
  virtual bool has_focus() const = 0;
  // The combo box's list.
  virtual void add_item(const std::string&) {}
  virtual void clear_items() {}
  virtual std::vector<std::string> items() const { return {}; }
  // Clicks a button (emits GTK's "clicked").
  virtual void click() {}
};

// Gives the window the desktop's title bar and frame (an ordinary dialog) where the
// window system runs on GTK; nothing otherwise.
void give_native_frame(win::Hwnd window);

// The widget for the component on the window's widget layer, at the described
// rectangle; on_click runs when a button is clicked. Null when the window system
// does not run on GTK.
std::unique_ptr<NativeWidget> make_native_widget(win::Hwnd window, const ComponentDescription& description,
                                                 std::function<void()> on_click);

}  // namespace forms
