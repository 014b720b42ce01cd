// The control showing one item of a popup menu inside the menu's window: its row
// (highlight, icon or check mark, text, sub-menu arrow) or a separator line. It lights
// up while the mouse is over it, opens and closes sub-menus after a rest of the mouse,
// and on a click closes the whole menu and delivers the item's command.
#pragma once

#include "platform/gdip/gdip.h"
#include "platform/gdip/string_format.h"
#include "ui_controls/encoded_picture.h"
#include "ui_controls/popup_menu.h"
#include "ui_core/control_base.h"

#include <memory>
#include <optional>

namespace ui {

// How long the mouse rests on an item before its sub-menu opens (or another item's
// sub-menu closes), and the wait before looking again after a sub-menu was closed so.
constexpr unsigned MENU_HOVER_DELAY_MS = 500;
constexpr unsigned MENU_RECHECK_DELAY_MS = 300;

// Item rows and separators, in pixels.
constexpr int MENU_ITEM_HEIGHT = 22;
constexpr int MENU_SEPARATOR_HEIGHT = 3;

// The separator line, and the sub-menu arrow plain and highlighted.
constexpr gdip::Argb MENU_SEPARATOR_COLOUR = 0xFEB7C3CC;
constexpr gdip::Argb MENU_ARROW_COLOUR = 0x78000000;
constexpr gdip::Argb MENU_ARROW_HOT_COLOUR = 0xE6FFFFFF;
// The text on a dark highlight and on a light one.
constexpr gdip::Argb MENU_TEXT_ON_DARK = 0xFEFFFFFF;
constexpr gdip::Argb MENU_TEXT_ON_LIGHT = 0xE6000000;
// The alpha of the highlight taken from the owner window's background colour.
constexpr int MENU_HIGHLIGHT_ALPHA = 225;

class MenuItem : public ControlBase {
 public:
  MenuItem() = default;
  // It handles WM_DESTROY, so it destroys itself while it is still a MenuItem.
  ~MenuItem() override { destroy(); }

  Lresult handle_message(Msg message, Wparam w, Lparam l) override;

  // Creates the item's control on the popup window with its own copy of the record,
  // focusable, and paints it. Null when the window is not a framework window.
  ControlBase* create(Hwnd window, int x, int y, int width, int height, const PopupMenuItem& item,
                      std::optional<bool> visible = {});

  // A copy of the record shown; with a record given it is replaced first (the look
  // changes on the next paint).
  PopupMenuItem item_record(std::optional<PopupMenuItem> record = {});

  // Opens this item's sub-menu, or closes another item's open one: with open_now the
  // sub-menu closed is replaced by this item's at once, else the item looks again
  // after MENU_RECHECK_DELAY_MS. Opening waits until the sub-menu's window is gone.
  void update_submenu(bool open_now = false);

  // Paints the row highlighted (hot) or plain; a sub-menu item keeps its highlight
  // while it holds the focus (its sub-menu is open).
  void paint(bool hot);
  // The hot argument of the last paint.
  bool hot() const { return hot_; }

 private:
  // The highlight of a hot row: the item's own colour, else the owner window's
  // background colour at MENU_HIGHLIGHT_ALPHA.
  gdip::Argb highlight_colour() const;
  // On leaving: the opener of an open sub-menu the mouse went into stays lit.
  void keep_opener_highlight();

  PopupMenuItem item_;
  EncodedPicture icon_;
  bool hot_ = false;
  std::unique_ptr<gdip::StringFormat> string_format_;
};

// The built-in check mark, 20 x 20, drawn for a checked item in place of its icon.
const gdip::Bitmap* menu_check_mark();

// The format item texts are drawn and measured with: one line, an ellipsis where it is
// cut, the character after "&" underlined and the "&" not drawn.
std::unique_ptr<gdip::StringFormat> create_menu_item_format();

// The highlight of an item without a colour of its own in that popup window: the
// background colour of the window owning the menu at MENU_HIGHLIGHT_ALPHA (a clear blue
// when the owner has none).
gdip::Argb menu_owner_highlight(Hwnd popup_window);

}  // namespace ui
