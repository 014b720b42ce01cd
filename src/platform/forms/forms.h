// Forms: the program's windows built from the window descriptions it carries. Loading
// a description makes a window of the window system (a hidden WS_POPUP window of the
// class FORM_CLASS at the described place, its caption as the window text), puts its
// components on it, runs the form's created handler and shows the window when the
// description says it is visible.
//
// Lifetime: a Form belongs to the forms registry and lives exactly as long as its
// window. It is released when the window is destroyed (WM_NCDESTROY), so a Form* (and
// a reference to one of its components) is good until then; find() never hands out a
// form whose window is gone. The framework's HostWindow may subclass a form's window:
// the messages it passes on reach the form's procedure.
//
// UI thread only, except Timer::interval.
#pragma once

#include "platform/forms/components.h"
#include "platform/forms/description.h"
#include "platform/win/win.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

inline constexpr const char* FORM_CLASS = "ZuvoForm";

// Reads the descriptions compiled into the program (start-up, before any window is
// loaded; load() reads them itself when nobody did). Returns "" when every
// description was read, else what is wrong with each broken one; the good ones are
// loaded all the same.
std::string load_descriptions();
// The same with these JSON texts instead of the compiled-in ones.
std::string load_descriptions(const std::vector<std::string_view>& texts);
// The description of that name; null when there is none. Good until the descriptions
// are loaded again.
const FormDescription* find_description(std::string_view name);

class Form;
using CreatedHandler = std::function<void(Form&)>;
// The handler that runs once each time the form is loaded, after its window and
// components exist and before the window is shown. An empty handler removes it.
void set_created_handler(std::string_view form, CreatedHandler handler);

// Loads the form: null when there is no such description, the window cannot be made,
// or the created handler destroyed it. parent owns the window (it stays above it).
// Modal: the parent is disabled and a nested message loop runs until the window is
// gone; then the parent is enabled again and the result is null (the form is gone). A
// quit during the loop destroys the window and is posted again.
Form* load(std::string_view name, bool modal = false, win::Hwnd parent = {});
// The form of that name loaded last whose window still exists; null when none.
Form* find(std::string_view name);
// The form whose window it is; null when none.
Form* form_of(win::Hwnd hwnd);

class Form {
 public:
  Form(const FormDescription& description, win::Hwnd hwnd, win::Hwnd parent);
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  win::Hwnd handle() const { return hwnd_; }
  const std::string& name() const { return name_; }
  win::Hwnd parent() const { return parent_; }

  // The window's properties: each reads the live window, or sets it and returns the
  // new value. Positions are screen coordinates.
  int left(std::optional<int> value = {});
  int top(std::optional<int> value = {});
  int width(std::optional<int> value = {});
  int height(std::optional<int> value = {});
  bool visible(std::optional<bool> value = {});
  std::string caption(std::optional<std::string> value = {});

  // The components by their described names. A name the description does not give
  // for that kind is a programming error: it throws std::out_of_range.
  Timer& timer(std::string_view name);
  Label& label(std::string_view name);
  Edit& edit(std::string_view name);
  ComboBox& combo_box(std::string_view name);
  Button& button(std::string_view name);
  FileDialog& file_dialog(std::string_view name);
  // The component of that name; null when none.
  Component* component(std::string_view name) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Runs when the tray icon's message (shell::WM_TRAY_NOTIFY) reaches the window's own
  // procedure; action is its wParam (1, 2 or 3).
  void set_tray_handler(std::function<void(int action)> handler) { tray_handler_ = std::move(handler); }

 private:
  friend Form* load(std::string_view, bool, win::Hwnd);
  friend class WidgetComponent;
  template <class T>
  T& component_as(std::string_view name, ComponentKind kind);
  win::Lresult procedure(win::Msg message, win::Wparam w, win::Lparam l);
  void build_components(const FormDescription& description);
  // Moves the window to what is given (a size below 0 counts as 0) and returns its
  // window rectangle.
  gdi::Rect place(std::optional<int> left, std::optional<int> top, std::optional<int> width,
                  std::optional<int> height);

  std::string name_;
  win::Hwnd hwnd_;
  win::Hwnd parent_;
  bool disabled_parent_ = false;   // a modal load disabled the parent; enabled again when gone
  Component* focused_ = nullptr;   // the headless keyboard focus among the components
  bool paints_background_ = false;  // it carries labels, edits, a combo box or buttons
  std::vector<std::unique_ptr<Component>> components_;
  std::function<void(int)> tray_handler_;
};

}  // namespace forms
