// The components a window description puts on a form: timers, labels, edit boxes, the
// combo box, buttons and the file dialog.
//
// On the GTK backend labels, edits, the combo box and buttons are GTK widgets placed at
// their described rectangles inside the form's window; on the headless backend they are
// in-memory models with the same operations, which tests drive. A component lives as
// long as its form (see forms.h). Everything here runs on the UI thread, except
// Timer::interval (any thread).
#pragma once

#include "platform/forms/description.h"
#include "platform/win/win.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace forms {

class Form;
class NativeWidget;

class Component {
 public:
  Component(Form& form, const ComponentDescription& description);
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  const std::string& name() const { return name_; }
  ComponentKind kind() const { return kind_; }
  // The described rectangle in the window's client area.
  const gdi::Rect& rect() const { return rect_; }
  Form& form() const { return form_; }

 private:
  Form& form_;
  std::string name_;
  ComponentKind kind_;
  gdi::Rect rect_;
};

// A timer: ticks on the UI thread every interval milliseconds while the interval is
// above 0.
class Timer final : public Component {
 public:
  Timer(Form& form, const ComponentDescription& description);
  ~Timer() override;

  // Any thread. Reads the interval, or sets it (0 or less stops the timer; a new
  // interval starts counting afresh) and returns the new one.
  int interval(std::optional<int> ms = {});
  void set_tick_handler(std::function<void()> handler) { tick_handler_ = std::move(handler); }

 private:
  void tick();
  std::atomic<int> interval_{0};
  std::function<void()> tick_handler_;
};

// What labels, edits, the combo box and buttons share: a text and the keyboard focus.
class WidgetComponent : public Component {
 public:
  WidgetComponent(Form& form, const ComponentDescription& description, std::function<void()> on_click = {});
  ~WidgetComponent() override;

  // Reads the text, or sets it and returns the new one.
  std::string text(std::optional<std::string> value = {});
  // Gives the component the keyboard focus.
  void focus();
  bool has_focus() const;
  // The GTK widget showing the component; null on the headless backend.
  NativeWidget* native() const { return native_.get(); }

 protected:
  std::string text_;  // the text while there is no widget
  std::unique_ptr<NativeWidget> native_;
};

class Label final : public WidgetComponent {
 public:
  using WidgetComponent::WidgetComponent;
};

class Edit final : public WidgetComponent {
 public:
  using WidgetComponent::WidgetComponent;
};

// An editable combo box: the text of its entry and a list to pick from.
class ComboBox final : public WidgetComponent {
 public:
  ComboBox(Form& form, const ComponentDescription& description);
  void add_item(const std::string& item);
  void clear_items();
  std::vector<std::string> items() const;

 private:
  std::vector<std::string> items_;  // while there is no widget
};

class Button final : public WidgetComponent {
 public:
  Button(Form& form, const ComponentDescription& description);
  // Runs when the button is clicked, from the message loop after the click.
  void set_click_handler(std::function<void()> handler) { click_handler_ = std::move(handler); }
  // Clicks the button as the user would; the handler runs from the message loop.
  void click();

 private:
  static std::function<void()> click_poster(win::Hwnd window, std::string name);
  void clicked();
  std::function<void()> click_handler_;
};

// The file dialog: asks the user for an existing file, owned by the form's window.
class FileDialog final : public Component {
 public:
  using Component::Component;
  // "description|pattern;pattern|..." as the chooser takes it; empty: every file.
  std::string filter(std::optional<std::string> value = {});
  std::string title(std::optional<std::string> value = {});
  // Nothing when the user cancelled.
  std::optional<std::filesystem::path> open();

 private:
  std::string filter_;
  std::string title_;
};

}  // namespace forms
