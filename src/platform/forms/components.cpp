#include "platform/forms/components.h"

#include "platform/forms/forms.h"
#include "platform/forms/native_widget.h"
#include "platform/shell/shell.h"

#include <algorithm>

namespace forms {
namespace {

// The component of that name and type on the window's form, found afresh: null once the
// form or the component is gone.
template <class T>
T* live_component(win::Hwnd window, std::string_view name) {
  Form* f = form_of(window);
  return f ? dynamic_cast<T*>(f->component(name)) : nullptr;
}

}  // namespace

Component::Component(Form& form, const ComponentDescription& d)
    : form_(form), name_(d.name), kind_(d.kind), rect_(d.rect) {}

Component::~Component() = default;

// ---- Timer ---------------------------------------------------------------------------

// The timer's id is its address: unique among the window's timers, never the id of a
// control of a framework window (a control's address + 1), and never seen by the
// window's procedure, since the timer calls its own procedure.
Timer::Timer(Form& form, const ComponentDescription& d) : Component(form, d) {
  if (d.interval > 0) interval(d.interval);
}

Timer::~Timer() {
  if (interval_.load() > 0) win::kill_timer(form().handle(), reinterpret_cast<win::TimerId>(this));
}

int Timer::interval(std::optional<int> ms) {
  if (!ms) return interval_.load();
  if (!win::is_ui_thread()) {
    // Served on the UI thread, so that changes from several threads reach the window's
    // timer in the order they are stored, and only while the timer is still there.
    const win::Hwnd window = form().handle();
    const std::string name = this->name();
    int result = 0;
    win::run_on_ui_thread([&] {
      if (auto* timer = live_component<Timer>(window, name)) result = timer->interval(ms);
    });
    return result;
  }
  const int value = std::max(*ms, 0);
  interval_.store(value);
  const win::Hwnd window = form().handle();
  const auto id = reinterpret_cast<win::TimerId>(this);
  if (value == 0) {
    win::kill_timer(window, id);
    return 0;
  }
  // The procedure finds the timer through the window, so a tick queued just before the
  // window went away finds nothing.
  const std::string name = this->name();
  win::set_timer(window, id, static_cast<unsigned>(value), [window, name](win::Hwnd, win::Msg, win::TimerId, std::uint32_t) {
    if (auto* timer = live_component<Timer>(window, name)) timer->tick();
  });
  return value;
}

void Timer::tick() {
  if (interval_.load() <= 0) return;
  // The handler may destroy the form, and this timer with it.
  const std::function<void()> run = tick_handler_;
  if (run) run();
}

// ---- Labels, edits, the combo box and buttons ---------------------------------------

WidgetComponent::WidgetComponent(Form& form, const ComponentDescription& d, std::function<void()> on_click)
    : Component(form, d), text_(d.text), native_(make_native_widget(form.handle(), d, std::move(on_click))) {}

WidgetComponent::~WidgetComponent() {
  if (form().focused_ == this) form().focused_ = nullptr;
}

std::string WidgetComponent::text(std::optional<std::string> value) {
  if (value) {
    if (native_)
      native_->set_text(*value);
    else
      text_ = std::move(*value);
  }
  return native_ ? native_->text() : text_;
}

void WidgetComponent::focus() {
  if (native_)
    native_->focus();
  else
    form().focused_ = this;
}

bool WidgetComponent::has_focus() const { return native_ ? native_->has_focus() : form().focused_ == this; }

ComboBox::ComboBox(Form& form, const ComponentDescription& d) : WidgetComponent(form, d), items_(d.items) {}

void ComboBox::add_item(const std::string& item) {
  if (native_)
    native_->add_item(item);
  else
    items_.push_back(item);
}

void ComboBox::clear_items() {
  if (native_)
    native_->clear_items();
  else
    items_.clear();
}

std::vector<std::string> ComboBox::items() const { return native_ ? native_->items() : items_; }

Button::Button(Form& form, const ComponentDescription& d) : WidgetComponent(form, d, click_poster(form.handle(), d.name)) {}

// A click reaches the handler from the message loop, never from inside the widget's
// signal, and only while the form and the button are still there.
std::function<void()> Button::click_poster(win::Hwnd window, std::string name) {
  return [window, name] {
    win::post_task([window, name] {
      if (auto* button = live_component<Button>(window, name)) button->clicked();
    });
  };
}

void Button::click() {
  if (native_)
    native_->click();
  else
    click_poster(form().handle(), name())();
}

void Button::clicked() {
  const std::function<void()> run = click_handler_;  // it may destroy the form
  if (run) run();
}

// ---- The file dialog -----------------------------------------------------------------

std::string FileDialog::filter(std::optional<std::string> value) {
  if (value) filter_ = std::move(*value);
  return filter_;
}

std::string FileDialog::title(std::optional<std::string> value) {
  if (value) title_ = std::move(*value);
  return title_;
}

std::optional<std::filesystem::path> FileDialog::open() {
  return shell::choose_file(form().handle(), title_, filter_);
}

}  // namespace forms
