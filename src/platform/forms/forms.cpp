#include "platform/forms/forms.h"

#include "platform/forms/native_widget.h"
#include "platform/shell/shell.h"
#include "resources/embedded.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace forms {
namespace {

// The background of a dialog, as a COLORREF (0x00BBGGRR): the light grey of the
// desktop's dialogs.
constexpr std::uint32_t DIALOG_COLOUR = 0x00F4F5F6;

struct Registry {
  bool descriptions_loaded = false;
  std::vector<FormDescription> descriptions;
  std::map<std::string, CreatedHandler, std::less<>> created_handlers;
  // The live forms by window, with the order in which they were loaded.
  struct Entry {
    std::unique_ptr<Form> form;
    std::uint64_t loaded = 0;
  };
  std::map<win::Hwnd, Entry> forms;
  std::uint64_t loads = 0;
};

Registry& registry() {
  static Registry r;
  return r;
}

// Forms whose windows went without reaching the form's procedure (a procedure that
// swallowed WM_NCDESTROY) are dropped.
void drop_dead_forms() {
  auto& forms = registry().forms;
  for (auto it = forms.begin(); it != forms.end();)
    it = win::is_window(it->first) ? std::next(it) : forms.erase(it);
}

bool register_form_class() {
  if (win::is_class_registered(FORM_CLASS)) return true;
  win::WindowClass c;
  c.name = FORM_CLASS;
  c.style = win::CS_DBLCLKS;  // the controls on a form take double clicks (a song list row)
  return win::register_class(c);
}

}  // namespace

std::string load_descriptions() {
  std::vector<std::string_view> texts;
  for (std::span<const std::uint8_t> bytes : resources::form_descriptions())
    texts.emplace_back(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return load_descriptions(texts);
}

std::string load_descriptions(const std::vector<std::string_view>& texts) {
  Registry& r = registry();
  r.descriptions.clear();
  r.descriptions_loaded = true;
  std::string errors;
  for (std::string_view text : texts) {
    std::string error;
    auto d = parse_description(text, error);
    if (!d) {
      errors += (errors.empty() ? "" : "\n") + std::string("broken window description: ") + error;
      continue;
    }
    r.descriptions.push_back(std::move(*d));
  }
  return errors;
}

const FormDescription* find_description(std::string_view name) {
  Registry& r = registry();
  if (!r.descriptions_loaded) load_descriptions();
  for (const FormDescription& d : r.descriptions)
    if (d.name == name) return &d;
  return nullptr;
}

void set_created_handler(std::string_view form, CreatedHandler handler) {
  auto& handlers = registry().created_handlers;
  if (handler)
    handlers.insert_or_assign(std::string(form), std::move(handler));
  else if (auto it = handlers.find(form); it != handlers.end())
    handlers.erase(it);
}

Form* load(std::string_view name, bool modal, win::Hwnd parent) {
  const FormDescription* found = find_description(name);
  if (!found || !register_form_class()) return nullptr;
  const FormDescription description = *found;  // a handler may load the descriptions again
  if (parent && !win::is_window(parent)) parent = {};
  std::uint32_t style = win::WS_POPUP;
  if (description.framed) style |= win::WS_CAPTION | win::WS_SYSMENU;
  const win::Hwnd hwnd = win::create_window(0, FORM_CLASS, description.caption, style, description.left,
                                            description.top, description.width, description.height, parent);
  if (!hwnd) return nullptr;

  Registry& r = registry();
  drop_dead_forms();
  auto form = std::make_unique<Form>(description, hwnd, parent);
  Form* f = form.get();
  r.forms[hwnd] = {std::move(form), ++r.loads};
  win::set_window_proc(hwnd, [hwnd](win::Hwnd, win::Msg m, win::Wparam w, win::Lparam l) -> win::Lresult {
    if (Form* self = form_of(hwnd)) return self->procedure(m, w, l);
    return win::def_window_proc(hwnd, m, w, l);
  });
  if (description.framed) give_native_frame(hwnd);
  f->build_components(description);

  if (auto it = r.created_handlers.find(name); it != r.created_handlers.end()) {
    const CreatedHandler handler = it->second;  // it may replace the handlers
    handler(*f);
  }
  if (!win::is_window(hwnd)) return nullptr;
  if (description.visible && !win::is_window_visible(hwnd)) win::show_window(hwnd, win::SW_SHOW);
  if (!modal) return f;

  if (parent && win::is_window_enabled(parent)) {
    win::enable_window(parent, false);
    f->disabled_parent_ = true;
  }
  win::run_modal_loop(hwnd, win::OtherWindowsInput::Dispatched);
  return nullptr;
}

Form* find(std::string_view name) {
  const Registry::Entry* latest = nullptr;
  for (const auto& [hwnd, entry] : registry().forms)
    if (entry.form->name() == name && win::is_window(hwnd) && (!latest || entry.loaded > latest->loaded))
      latest = &entry;
  return latest ? latest->form.get() : nullptr;
}

Form* form_of(win::Hwnd hwnd) {
  auto& forms = registry().forms;
  auto it = forms.find(hwnd);
  return it != forms.end() && win::is_window(hwnd) ? it->second.form.get() : nullptr;
}

// ---- Form --------------------------------------------------------------------------

Form::Form(const FormDescription& description, win::Hwnd hwnd, win::Hwnd parent)
    : name_(description.name), hwnd_(hwnd), parent_(parent) {}

Form::~Form() {
  // Components go before the form they point at.
  components_.clear();
}

void Form::build_components(const FormDescription& description) {
  for (const ComponentDescription& c : description.components) {
    if (c.kind != ComponentKind::timer && c.kind != ComponentKind::file_dialog) paints_background_ = true;
    switch (c.kind) {
      case ComponentKind::timer: components_.push_back(std::make_unique<Timer>(*this, c)); break;
      case ComponentKind::label: components_.push_back(std::make_unique<Label>(*this, c)); break;
      case ComponentKind::edit: components_.push_back(std::make_unique<Edit>(*this, c)); break;
      case ComponentKind::combo_box: components_.push_back(std::make_unique<ComboBox>(*this, c)); break;
      case ComponentKind::button: components_.push_back(std::make_unique<Button>(*this, c)); break;
      case ComponentKind::file_dialog: components_.push_back(std::make_unique<FileDialog>(*this, c)); break;
    }
  }
}

win::Lresult Form::procedure(win::Msg message, win::Wparam w, win::Lparam l) {
  const win::Hwnd hwnd = hwnd_;
  switch (message) {
    case shell::WM_TRAY_NOTIFY: {
      const std::function<void(int)> run = tray_handler_;  // it may destroy the form
      if (run) run(static_cast<int>(w));
      return 0;
    }
    case win::WM_PAINT:
      // A window of the platform's own components is an ordinary dialog: it paints its
      // background; the others are painted by whoever took them over.
      if (paints_background_ && !(win::get_window_long(hwnd, win::GWL_EXSTYLE) & win::WS_EX_LAYERED)) {
        if (gdi::DcPtr dc = win::get_dc(hwnd)) gdi::fill_rect(*dc, win::get_client_rect(hwnd), DIALOG_COLOUR);
        return 0;
      }
      return win::def_window_proc(hwnd, message, w, l);
    case win::WM_NCDESTROY: {
      const win::Hwnd parent = disabled_parent_ ? parent_ : win::Hwnd{};
      registry().forms.erase(hwnd);  // this form is gone from here on
      if (parent && win::is_window(parent)) win::enable_window(parent, true);
      return win::def_window_proc(hwnd, message, w, l);
    }
    default: return win::def_window_proc(hwnd, message, w, l);
  }
}

gdi::Rect Form::place(std::optional<int> left, std::optional<int> top, std::optional<int> width,
                      std::optional<int> height) {
  const gdi::Rect r = win::get_window_rect(hwnd_);
  if (left || top || width || height)
    win::move_window(hwnd_, left.value_or(r.left), top.value_or(r.top), std::max(width.value_or(r.width()), 0),
                     std::max(height.value_or(r.height()), 0));
  return win::get_window_rect(hwnd_);
}

int Form::left(std::optional<int> value) { return place(value, {}, {}, {}).left; }
int Form::top(std::optional<int> value) { return place({}, value, {}, {}).top; }
int Form::width(std::optional<int> value) { return place({}, {}, value, {}).width(); }
int Form::height(std::optional<int> value) { return place({}, {}, {}, value).height(); }

bool Form::visible(std::optional<bool> value) {
  if (value && *value != win::is_window_visible(hwnd_)) win::show_window(hwnd_, *value ? win::SW_SHOW : win::SW_HIDE);
  return win::is_window_visible(hwnd_);
}

std::string Form::caption(std::optional<std::string> value) {
  if (value) win::set_window_text(hwnd_, *value);
  return win::get_window_text(hwnd_);
}

Component* Form::component(std::string_view name) const {
  for (const auto& c : components_)
    if (c->name() == name) return c.get();
  return nullptr;
}

template <class T>
T& Form::component_as(std::string_view name, ComponentKind kind) {
  Component* c = component(name);
  if (!c || c->kind() != kind)
    throw std::out_of_range("form " + name_ + " has no such component: " + std::string(name));
  return static_cast<T&>(*c);
}

Timer& Form::timer(std::string_view name) { return component_as<Timer>(name, ComponentKind::timer); }
Label& Form::label(std::string_view name) { return component_as<Label>(name, ComponentKind::label); }
Edit& Form::edit(std::string_view name) { return component_as<Edit>(name, ComponentKind::edit); }
ComboBox& Form::combo_box(std::string_view name) { return component_as<ComboBox>(name, ComponentKind::combo_box); }
Button& Form::button(std::string_view name) { return component_as<Button>(name, ComponentKind::button); }
FileDialog& Form::file_dialog(std::string_view name) {
  return component_as<FileDialog>(name, ComponentKind::file_dialog);
}

}  // namespace forms
