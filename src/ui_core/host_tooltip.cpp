// A framework window's tooltip. The window has one tooltip window and one tool, which
// always covers the control the mouse entered last and carries that control's text.
// The window relays its mouse messages to the tooltip, which shows the text when the
// mouse rests on the tool and hides it when the mouse leaves or presses.
#include "ui_core/host_window.h"

namespace ui {

namespace {

constexpr int TOOLTIP_MAX_WIDTH = 1024;

}  // namespace

void HostWindow::create_tooltip() {
  tooltip_window = win::create_window(0, win::TOOLTIPS_CLASS, "", win::WS_POPUP | win::TTS_NOPREFIX | win::TTS_ALWAYSTIP,
                                      0, 0, 0, 0);
  if (!tooltip_window) return;
  win::set_window_pos(tooltip_window, win::HWND_TOPMOST, 0, 0, 0, 0,
                      win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOACTIVATE);
  tool_info = {};
  tool_info.hwnd = hwnd;
  tool_control = nullptr;
  win::send_message(tooltip_window, win::TTM_SETMAXTIPWIDTH, 0, TOOLTIP_MAX_WIDTH);
}

void HostWindow::remove_tool() {
  if (!tool_control) return;
  tool_control = nullptr;
  win::send_message(tooltip_window, win::TTM_DELTOOL, 0, reinterpret_cast<Lparam>(&tool_info));
}

void HostWindow::update_tooltip(ControlBase* control, std::optional<std::string> text) {
  on_ui_thread([&] {
    if (!control || !tooltip_window) return;
    const bool live = is_live_control(control) && control->host() == this;
    std::string shown = !live ? std::string{} : text ? std::move(*text) : control->tooltip();
    // Without a text the tool is removed, so no tip of another control shows here.
    if (shown.empty()) {
      remove_tool();
      return;
    }
    const bool same = tool_control == control;
    tool_info.hwnd = hwnd;
    tool_info.rect = float_rect_to_rect(control->current_rect());
    tool_info.text = std::move(shown);
    const auto record = reinterpret_cast<Lparam>(&tool_info);
    if (same) {
      // The control's tool changes in place: a tip shown over it takes the new text.
      win::send_message(tooltip_window, win::TTM_NEWTOOLRECT, 0, record);
      win::send_message(tooltip_window, win::TTM_UPDATETIPTEXT, 0, record);
      return;
    }
    remove_tool();
    tool_control = control;
    win::send_message(tooltip_window, win::TTM_ADDTOOL, 0, record);
  });
}

void HostWindow::relay_to_tooltip(Hwnd window, Msg message, Wparam w, Lparam l) {
  // The routing may have destroyed the window, and with it the tooltip.
  if (!tooltip_window || hwnd != window) return;
  win::Message relayed;
  relayed.hwnd = window;
  relayed.message = message;
  relayed.w = w;
  relayed.l = l;
  win::send_message(tooltip_window, win::TTM_RELAYEVENT, 0, reinterpret_cast<Lparam>(&relayed));
}

}  // namespace ui
