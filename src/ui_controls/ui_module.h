// The start-up of the user-interface module.
//
// Layering: the framework core (ui_core) sets up everything it owns itself
// (setup_core_environment: font, cursor, sprite, window class) and never names a
// control class. The text edit's context menu is a PopupMenu, a class of this library,
// so the menu and the step that fills it live here, and so does the module's start-up,
// which runs the core's steps and then this one. The dependency runs one way only:
// controls on the core.
#pragma once

#include "ui_controls/popup_menu.h"

#include <cstdint>

namespace ui {

// The context menu every text edit shows on a right click. The program's objects
// start with it empty; the start-up gives it its five items, which the edit enables
// and disables by position.
inline PopupMenu g_edit_context_menu;

// Commands of the edit menu, sent to the edit as WM_COMMAND: the codes of the letters
// of the keys with the same effect.
inline constexpr std::intptr_t EDIT_COMMAND_CUT = 0x58;         // X
inline constexpr std::intptr_t EDIT_COMMAND_COPY = 0x43;        // C
inline constexpr std::intptr_t EDIT_COMMAND_PASTE = 0x56;       // V
inline constexpr std::intptr_t EDIT_COMMAND_SELECT_ALL = 0x41;  // A

// Positions of the edit menu's items.
inline constexpr int EDIT_MENU_CUT = 1;
inline constexpr int EDIT_MENU_COPY = 2;
inline constexpr int EDIT_MENU_PASTE = 3;
inline constexpr int EDIT_MENU_SEPARATOR = 4;
inline constexpr int EDIT_MENU_SELECT_ALL = 5;

// Appends the edit menu's items to g_edit_context_menu: cut, copy, paste, a separator,
// select all, each of the four sending its command by message.
void fill_edit_context_menu();

// The interface's whole environment: the core's (setup_core_environment), then the
// edit menu's items and the builder of window captions (g_caption_builder). UI thread,
// once, before any framework window exists.
void setup_ui_environment();

// The module's initialiser: runs setup_ui_environment and answers 0.
int init_ui_module();

}  // namespace ui
