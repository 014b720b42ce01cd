// The framework's context menu: a list of items (text, icon, state, type, what choosing
// it does) and a few options of the whole menu.
//
// The menu's data (the item records and the operations that build and change them) is
// here; showing it (popup_menu_window.cpp) builds a popup window of its own with a host,
// one MenuItem control per item and a nested message loop, each time it opens.
//
// Items count from 1; an invalid index makes an operation change nothing and answer
// false, 0, the empty text or no bytes. A menu owns its records: add_item copies what
// it is given and the getters return copies, so a shown menu (whose item controls hold
// their own copies) sees changes the next time it opens. Menus are built and changed on
// the UI thread.
#pragma once

#include "platform/gdip/gdip.h"
#include "platform/win/types.h"
#include "ui_core/framework.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ui {

class PopupMenu;

// Item states; any value not listed behaves as MENU_STATE_NORMAL.
constexpr int MENU_STATE_DISABLED = -1;  // drawn faded, not hit by the mouse
constexpr int MENU_STATE_NORMAL = 0;
constexpr int MENU_STATE_CHECKED = 4;    // the check mark is drawn in place of the icon
constexpr int MENU_STATE_HIDDEN = 5;     // takes no room

// Item types; any value not listed is drawn as a normal item that does nothing.
constexpr int MENU_TYPE_NORMAL = 0;
constexpr int MENU_TYPE_SEPARATOR = 1;
constexpr int MENU_TYPE_SUBMENU = 2;

// The text colour of an item added without one: black, alpha 210.
constexpr gdip::Argb MENU_TEXT_COLOUR = 0xD2000000;

// What choosing an item does, by its kind: an item that notifies by message sends
// WM_COMMAND with `id` to the menu's owner window; another normal item calls
// `subroutine`; a sub-menu item opens `submenu`. Only the part its item uses matters;
// a missing subroutine or sub-menu does nothing.
//
// The sub-menu is a typed, shared reference, never a number taken for a menu: an item
// cannot open something that is not a menu, and the sub-menu lives while an item
// refers to it.
struct MenuCommand {
  MenuCommand() = default;
  template <std::integral T>
  MenuCommand(T command_id) : id(static_cast<std::intptr_t>(command_id)) {}
  MenuCommand(std::function<void()> call) : subroutine(std::move(call)) {}
  MenuCommand(std::shared_ptr<PopupMenu> menu) : submenu(std::move(menu)) {}

  std::intptr_t id = 0;
  std::function<void()> subroutine;
  std::shared_ptr<PopupMenu> submenu;
};

struct PopupMenuItem {
  std::string text;                // UTF-8; "&" before a character marks its mnemonic
  std::vector<std::uint8_t> icon;  // a 20 x 20 picture (PNG bytes) left of the text; may be empty
  int state = MENU_STATE_NORMAL;
  int type = MENU_TYPE_NORMAL;
  bool notify_by_message = false;
  MenuCommand command;
  gdip::Argb text_colour = MENU_TEXT_COLOUR;  // when not highlighted
  int effect = 0;                             // 3 soft glow, 4 outline, else none
  gdip::Argb glow_colour = 0;                 // 0: automatic
  gdip::Argb highlight_colour = 0;            // 0: the owner window's background colour
};

// Called once the item controls of a shown menu exist, before its window is shown:
// (popup window, whether it is the root menu rather than a sub-menu).
using MenuPopupHandler = std::function<void(win::Hwnd, bool)>;
// Paints a popup window's whole background: (popup window, graphics, width, height).
using MenuPaintHandler = PaintBackgroundHandler;

class PopupMenu {
 public:
  PopupMenu() = default;
  // A copy has its own records (with copies of their texts and icons) and the same
  // options; a sub-menu stays shared.
  PopupMenu(const PopupMenu&) = default;
  PopupMenu& operator=(const PopupMenu&) = default;
  PopupMenu(PopupMenu&&) = default;
  PopupMenu& operator=(PopupMenu&&) = default;

  // ---- Showing ----------------------------------------------------------------------

  // Shows the menu in a popup window owned by the owner window (none: no owner) and
  // waits in a nested message loop until the menu has closed and the chosen item's
  // command has been delivered. x and y are screen coordinates; both 0 or not given
  // opens at the cursor, moved to stay inside the work area; a point given is used as
  // it is. A menu without a visible item returns at once. Any thread: a worker's menu
  // runs on the UI thread while the worker waits.
  void popup(Hwnd owner = {}, std::optional<int> x = {}, std::optional<int> y = {});
  // Shows the menu as the sub-menu of the parent popup window, beside the parent's
  // focused item (the item opening it), and waits until its window is gone. Nothing is
  // shown when the parent has no host or no focused item. UI thread.
  void show_as_submenu(Hwnd parent);

  // ---- Items ------------------------------------------------------------------------

  // Appends an item. The text is taken as the program's UTF-8 text (an invalid byte
  // becomes U+FFFD); the icon bytes are copied; a text colour left out is
  // MENU_TEXT_COLOUR.
  void add_item(std::optional<std::string> text = {}, std::span<const std::uint8_t> icon = {}, int state = 0,
                int type = 0, bool notify_by_message = false, MenuCommand command = {},
                std::optional<gdip::Argb> text_colour = {}, int effect = 0, gdip::Argb glow_colour = 0,
                gdip::Argb highlight_colour = 0);
  // Removes the item; false for an invalid index.
  bool delete_item(int index);
  void clear();

  int count() const { return static_cast<int>(items_.size()); }
  bool is_valid_index(int index) const { return index >= 1 && index <= count(); }
  // The record at a position, null for an invalid index.
  const PopupMenuItem* item(int index) const;
  const std::vector<PopupMenuItem>& items() const { return items_; }

  // Each sets the field when a value is given, then answers it.
  int item_state(int index, std::optional<int> state = {});
  std::string item_text(int index, std::optional<std::string> text = {});
  std::vector<std::uint8_t> item_icon(int index, std::optional<std::span<const std::uint8_t>> icon = {});

  // ---- Options ----------------------------------------------------------------------

  // Stores the colour; when it is not 0, every item whose own highlight colour is 0
  // takes it (items added later keep theirs).
  void set_highlight_colour(gdip::Argb colour);
  gdip::Argb highlight_colour() const { return highlight_colour_; }
  // The window width; 0 measures the texts each time the menu opens.
  void set_width(int width) { width_ = width; }
  int width() const { return width_; }
  void set_popup_handler(MenuPopupHandler handler) { popup_handler_ = std::move(handler); }
  const MenuPopupHandler& popup_handler() const { return popup_handler_; }
  // An empty handler paints the default menu background.
  void set_paint_handler(MenuPaintHandler handler) { paint_handler_ = std::move(handler); }
  const MenuPaintHandler& paint_handler() const { return paint_handler_; }

 private:
  PopupMenuItem* find(int index);

  std::vector<PopupMenuItem> items_;
  int width_ = 0;
  MenuPopupHandler popup_handler_;
  MenuPaintHandler paint_handler_;
  gdip::Argb highlight_colour_ = 0;
};

// The engine behind popup and show_as_submenu: builds the window (root or sub-menu of
// owner), runs its loop until the window is gone and frees what it built. A quit
// arriving meanwhile destroys the window, frees it and is posted again with its code.
void run_popup_menu(Hwnd owner, int x, int y, const PopupMenu& menu, bool is_root);

// A click on a normal item of a shown menu: hides the item's popup window, closes the
// whole menu and has the root's run deliver the item's command once the menu's windows
// are gone, before popup returns. popup_window: the window the item is shown in.
void choose_menu_item(Hwnd popup_window, const PopupMenuItem& item);

// The control of the window's host under a screen point (the cursor when not given);
// null when the window has no host or no control is there.
ControlBase* control_under_cursor(Hwnd window, std::optional<win::Point> point = {});

// The default menu background: a translucent white rounded body with a soft shadow in
// a transparent margin of 6, and the icon strip tinted with the menu's highlight colour
// (or the owner window's background colour).
void draw_default_menu_background(Hwnd window, gdip::Graphics& graphics, int width, int height);

// The menu window's size for its items: {width, height}. width 0 measures the texts with
// the item font; other widths below 50 become 50.
win::Size measure_popup_menu(const std::vector<PopupMenuItem>& items, int width);

}  // namespace ui
