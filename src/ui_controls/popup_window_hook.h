// The message hook of the framework's popup windows: message boxes and the windows of
// popup menus. A window says which kind it is with POPUP_KIND_PROPERTY.
#pragma once

#include "ui_core/framework.h"
#include "ui_core/host_window.h"

#include <cstdint>

namespace ui {

// The kind of popup window: POPUP_KIND_MENU or POPUP_KIND_MESSAGE_BOX.
inline constexpr const char* POPUP_KIND_PROPERTY = "Zo_Dev_Edure";
constexpr std::intptr_t POPUP_KIND_MENU = 1;
constexpr std::intptr_t POPUP_KIND_MESSAGE_BOX = 3;

// A message box's icon code (0 when it has none).
inline constexpr const char* MESSAGE_BOX_ICON_PROPERTY = "Zo_DedovaVA_VavOri";

// The properties of a popup menu's windows.
// Every popup window of a menu: the menu's root popup window (the root names itself).
inline constexpr const char* MENU_ROOT_PROPERTY = "De_ZivuzaZU_Duva";
// The root popup window of the menu showing the window (none for another window).
inline Hwnd menu_root(Hwnd window) { return win::hwnd_from(win::get_prop(window, MENU_ROOT_PROPERTY)); }
// A popup window with an open sub-menu: the sub-menu's window.
inline constexpr const char* MENU_SUBMENU_PROPERTY = "Ze_ZodovaDA_Rad";
// A popup window with an open sub-menu: the item that opened it.
inline constexpr const char* MENU_OPENER_PROPERTY = "Da_ZadodiVO_Vad";
// The root popup window: the owner's control that was under the cursor when it opened.
inline constexpr const char* MENU_CONTROL_UNDER_CURSOR_PROPERTY = "Zi_VodireVA_Dovov";
// Every popup window of a menu: the menu's highlight colour.
inline constexpr const char* MENU_HIGHLIGHT_PROPERTY = "De_ZoruroRE_rIdu";

// Installed with HostWindow::set_message_hook on popup windows. It never handles a
// message itself (it answers -1, so the host goes on with it), but:
// - WM_ACTIVATE, a menu window losing activation: unless the window being activated is
//   one of a menu's windows (it has MENU_ROOT_PROPERTY), the whole menu is closed from
//   its root;
// - WM_KEYDOWN: a menu window also gets the key as WM_SYSCHAR, so a plain key reaches
//   the items' mnemonics; Escape closes any popup window (a message box then answers
//   MSGBOX_RESULT_CANCEL);
// - WM_DESTROY: the window's popup properties are removed.
Lresult popup_window_hook(Hwnd window, Msg message, Wparam w, Lparam l);

// Makes a new popup window of the kind: marks it with POPUP_KIND_PROPERTY, attaches the
// host with the background painter, then installs popup_window_hook. False when the
// host cannot attach (the caller still owns and destroys the window).
bool attach_popup_host(HostWindow& host, Hwnd window, std::intptr_t kind, PaintBackgroundHandler paint,
                       const AttachOptions& options);

}  // namespace ui
