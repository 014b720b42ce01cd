// Showing a popup menu: its size and place, the popup window with its host and item
// controls, the nested message loop, the default background, and the delivery of the
// chosen item's command once the menu is gone.
#include "platform/gdip/string_format.h"
#include "ui_controls/control_operations.h"
#include "ui_controls/menu_item.h"
#include "ui_controls/popup_menu.h"
#include "ui_controls/popup_window_hook.h"
#include "ui_core/environment.h"
#include "ui_core/host_window.h"
#include "ui_core/image_helpers.h"
#include "ui_core/toolkit.h"
#include "ui_core/window_animation.h"
#include "ui_core/window_helpers.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ui {

namespace {

constexpr const char* MENU_WINDOW_TITLE = "Vi_VuriraDU_Zide";
// The root popup window: the address of the run showing it, for choose_menu_item.
constexpr const char* MENU_RUN_PROPERTY = "Zuvo_MenuRun";

constexpr int MIN_WIDTH = 50;
constexpr int TEXT_ROOM = 50;     // added to the widest text
constexpr int SUBMENU_ROOM = 15;  // added when an item opens a sub-menu
constexpr int VERTICAL_ROOM = 16;  // 8 above the first row and 8 below the last
constexpr int FIRST_ROW_Y = 8;
constexpr int LAYERED_ALPHA = 240;
constexpr int SUBMENU_SHOW_MS = 100;
// Style bits a menu window never has (WS_SYSMENU, the maximize and minimize boxes, ...).
constexpr std::uint32_t REMOVED_STYLE_BITS = 0x000804B0;

// The strip and item highlight of a menu whose owner has no background colour of its
// own: a clear blue (0x00BBGGRR).
constexpr std::uint32_t FALLBACK_MENU_COLOUR = 0x00D77800;

// Everything one showing builds, released when it returns. The window goes first, so
// no window procedure is left using the host or the items.
struct MenuRun {
  ~MenuRun() {
    if (window && win::is_window(window)) win::destroy_window(window);
  }

  Hwnd window;
  HostWindow host;
  std::vector<std::unique_ptr<MenuItem>> items;
  // The root's: the owner's control under the cursor when the menu opened, and the
  // item chosen, whose command is delivered once the menu is gone.
  Lparam control_under_cursor = 0;
  std::optional<PopupMenuItem> chosen;
};

bool is_visible_item(const PopupMenuItem& item) { return item.state != MENU_STATE_HIDDEN; }

// The owner window's background colour (0x00BBGGRR), or the fallback.
std::uint32_t owner_colour(Hwnd owner) {
  const HostWindow* host = host_of_window(owner);
  if (!host || host->background_colour < 0) return FALLBACK_MENU_COLOUR;
  return static_cast<std::uint32_t>(host->background_colour);
}

void deliver(const PopupMenuItem& item, Hwnd owner, Lparam control_under_cursor) {
  if (item.notify_by_message) {
    // Without an owner the command goes nowhere.
    // The control named is 0 when it went away while the menu was open.
    if (owner && win::is_window(owner))
      win::send_message(owner, win::WM_COMMAND, item.command.id,
                        is_live_control(control_from(control_under_cursor)) ? control_under_cursor : 0);
  } else if (item.command.subroutine) {
    const std::function<void()> call = item.command.subroutine;
    call();
  }
}

AttachOptions menu_attach_options(gdip::Argb highlight_colour) {
  AttachOptions o;
  if (highlight_colour != 0) {
    std::uint8_t alpha = 0;
    o.background_colour = colour_from_argb(highlight_colour, alpha);
  }
  o.caption_flags = 0;
  o.layered_alpha = LAYERED_ALPHA;
  o.frame_option = 1;
  o.spare_option = 0;
  o.resizable = false;
  o.drag_anywhere = false;
  return o;
}

}  // namespace

win::Size measure_popup_menu(const std::vector<PopupMenuItem>& items, int width) {
  if (width != 0 && width < MIN_WIDTH) width = MIN_WIDTH;
  const bool automatic = width == 0;
  // Texts are measured as the items draw them: the item font, the "&" not counted.
  std::unique_ptr<gdip::Bitmap> scratch;
  std::unique_ptr<gdip::Graphics> graphics;
  std::unique_ptr<gdip::StringFormat> format;
  if (automatic) {
    scratch = create_argb_bitmap(1, 1);
    graphics = bitmap_graphics(scratch.get());
    format = create_menu_item_format();
  }
  int w = width, h = 0;
  bool has_submenu = false;
  for (const PopupMenuItem& item : items) {
    if (!is_visible_item(item)) continue;
    if (item.type == MENU_TYPE_SEPARATOR) {
      h += MENU_SEPARATOR_HEIGHT;
      continue;
    }
    h += MENU_ITEM_HEIGHT;
    if (!automatic) continue;
    gdip::RectF measured{};
    if (graphics && !item.text.empty())
      measure_string(*graphics, item.text, g_default_font.get(), format.get(), gdip::RectF{}, measured);
    w = std::max(w, static_cast<int>(measured.width) + TEXT_ROOM);
    if (item.type == MENU_TYPE_SUBMENU) has_submenu = true;
  }
  // A menu of separators alone still gets the smallest width.
  if (automatic) w = std::max(w, MIN_WIDTH);
  if (has_submenu) w += SUBMENU_ROOM;
  return {w, h + VERTICAL_ROOM};
}

void PopupMenu::popup(Hwnd owner, std::optional<int> x, std::optional<int> y) {
  on_ui_thread([&] { run_popup_menu(owner, x.value_or(0), y.value_or(0), *this, true); });
}

void PopupMenu::show_as_submenu(Hwnd parent) {
  on_ui_thread([&] { run_popup_menu(parent, 0, 0, *this, false); });
}

void run_popup_menu(Hwnd owner, int x, int y, const PopupMenu& menu, bool is_root) {
  // The menu may change (or go) while it is shown: the showing works on copies.
  const std::vector<PopupMenuItem> items = menu.items();
  const MenuPopupHandler popup_handler = menu.popup_handler();
  const MenuPaintHandler paint_handler = menu.paint_handler();
  const gdip::Argb highlight_colour = menu.highlight_colour();

  // A menu without a visible item would be an invisible window holding a loop.
  if (std::none_of(items.begin(), items.end(), is_visible_item)) return;

  WorkArea work;
  get_work_area(work);
  const int right = work.x + work.width, bottom = work.y + work.height;
  const win::Size size = measure_popup_menu(items, menu.width());
  const int w = size.width, h = size.height;

  ControlBase* opener = nullptr;
  bool opens_left = false;
  if (is_root) {
    if (x == 0 && y == 0) {
      const win::Point cursor = win::get_cursor_pos();
      x = cursor.x;
      y = cursor.y;
      if (x + w - 5 > right) x -= w;  // left of the cursor
      if (y + h > bottom) y = y - h + 5;  // above it
      // Never beyond the left or top edge, even when the work area is too small.
      x = std::max(x, work.x);
      y = std::max(y, work.y);
    }
  } else {
    // Beside the item that opens it, the focused control of the parent's host.
    const HostWindow* parent_host = host_of_window(owner);
    opener = parent_host ? live_control(parent_host->focused_control) : nullptr;
    if (!opener) return;
    const gdi::Rect r = win::get_window_rect(owner);
    const RectF c = opener->current_rect();
    x = r.right - 10;
    y = r.top + static_cast<int>(c.y) - 7;
    if (x + w - 5 > right) {
      x = r.left - w + 10;
      opens_left = true;
    }
    if (y + h > bottom) y = r.top + static_cast<int>(c.y + c.height) - h + 7;
  }

  MenuRun run;
  UiWindowOptions options;
  options.parent = owner;
  options.title = MENU_WINDOW_TITLE;
  options.x = x;
  options.y = y;
  options.width = w;
  options.height = h;
  options.style = win::WS_POPUP;
  options.ex_style = win::WS_EX_TOPMOST | win::WS_EX_TOOLWINDOW;
  run.window = create_ui_window(options);
  if (!run.window) return;
  const Hwnd window = run.window;

  if (is_root) {
    win::set_prop(window, MENU_ROOT_PROPERTY, window.id);
    win::set_prop(window, MENU_RUN_PROPERTY, reinterpret_cast<std::intptr_t>(&run));
    if (owner) {
      ControlBase* under = control_under_cursor(owner);
      run.control_under_cursor = to_param(under);
      win::set_prop(window, MENU_CONTROL_UNDER_CURSOR_PROPERTY, run.control_under_cursor);
      // The owner's focus goes to that control, which a WM_COMMAND then reaches.
      win::send_message(owner, UIM_FOCUS_GAINED, 0, run.control_under_cursor);
    }
  } else {
    win::set_prop(window, MENU_ROOT_PROPERTY, win::get_prop(owner, MENU_ROOT_PROPERTY));
    win::set_prop(owner, MENU_SUBMENU_PROPERTY, window.id);
  }
  win::set_prop(window, MENU_HIGHLIGHT_PROPERTY, static_cast<std::intptr_t>(highlight_colour));

  HostWindow& host = run.host;
  if (!attach_popup_host(host, window, POPUP_KIND_MENU,
                         paint_handler ? paint_handler : MenuPaintHandler(draw_default_menu_background),
                         menu_attach_options(highlight_colour)))
    return;
  win::set_window_long(window, win::GWL_STYLE,
                       win::get_window_long(window, win::GWL_STYLE) & ~std::intptr_t(REMOVED_STYLE_BITS));
  if (!is_root) host.set_close_animation(opens_left ? WINDOW_ANIM_FROM_LEFT : WINDOW_ANIM_FROM_RIGHT);

  int row_y = FIRST_ROW_Y;
  for (const PopupMenuItem& item : items) {
    if (!is_visible_item(item)) continue;
    auto control = std::make_unique<MenuItem>();
    if (item.type == MENU_TYPE_SEPARATOR) {
      control->create(window, 33, row_y, w - 40, MENU_SEPARATOR_HEIGHT, item);
      row_y += MENU_SEPARATOR_HEIGHT;
    } else {
      control->create(window, 8, row_y, w - 16, MENU_ITEM_HEIGHT, item);
      row_y += MENU_ITEM_HEIGHT;
    }
    if (item.state == MENU_STATE_DISABLED) control->disabled(true);
    run.items.push_back(std::move(control));
  }

  if (popup_handler) popup_handler(window, is_root);
  if (!win::is_window(window)) return;  // the handler closed it
  if (is_root)
    host.show(WINDOW_ANIM_NONE);
  else
    host.show(opens_left ? WINDOW_ANIM_FROM_RIGHT : WINDOW_ANIM_FROM_LEFT, SUBMENU_SHOW_MS);
  win::set_foreground_window(window);
  take_keyboard_focus(window);  // keys reach the items' mnemonics and Escape

  // Every window of the thread stays alive while the menu is open: sub-menus take input.
  if (!run_modal_loop(window, OtherWindowsInput::Dispatched)) return;  // a quit: the program is ending
  if (is_root && run.chosen) {
    // The menu is gone: the command runs with no menu window left.
    const PopupMenuItem chosen = std::move(*run.chosen);
    deliver(chosen, owner, run.control_under_cursor);
  }
}

void choose_menu_item(Hwnd popup_window, const PopupMenuItem& item) {
  const Hwnd root = menu_root(popup_window);
  if (auto* run = reinterpret_cast<MenuRun*>(win::get_prop(root, MENU_RUN_PROPERTY))) run->chosen = item;
  win::show_window(popup_window, win::SW_HIDE);
  if (const Hwnd owner = win::get_owner(root); owner && win::is_window(owner)) win::set_foreground_window(owner);
  win::post_message(root, win::WM_CLOSE, 0, 0);
}

ControlBase* control_under_cursor(Hwnd window, std::optional<win::Point> point) {
  const HostWindow* host = host_of_window(window);
  if (!host) return nullptr;
  const win::Point p = point.value_or(win::get_cursor_pos());
  const gdi::Rect r = win::get_window_rect(window);
  return hit_test_control_tree(host->last_control, p.x - r.left, p.y - r.top);
}

void draw_default_menu_background(Hwnd window, gdip::Graphics& graphics, int width, int height) {
  gdip::graphics_clear(graphics, 0x00FFFFFF);
  // The body, and three rings of shadow around it.
  RectF body{6, 6, float(width - 12), float(height - 12)};
  fill_rounded_rect(graphics, body, 4, 0xEAFFFFFF);
  draw_rounded_rect(graphics, body, 4, 0x7D000000);
  RectF ring = body;
  const std::pair<int, gdip::Argb> rings[] = {{7, 0x23000000}, {10, 0x0F000000}, {13, 0x05000000}};
  for (const auto& [corner, colour] : rings) {
    adjust_rect_f(ring, -1, -1, 2, 2);
    draw_rounded_rect(graphics, ring, corner, colour);
  }
  // The icon strip in the menu's colour, or in the owner window's.
  std::uint32_t strip = 0;
  if (const auto highlight = static_cast<gdip::Argb>(win::get_prop(window, MENU_HIGHLIGHT_PROPERTY))) {
    std::uint8_t alpha = 0;
    strip = colour_from_argb(highlight, alpha);
  } else {
    strip = owner_colour(win::get_owner(menu_root(window)));
  }
  std::unique_ptr<gdip::GraphicsPath> path = rounded_rect_path(RectF{8, 8, 24, float(height - 16)}, 3);
  if (!path) return;
  if (const auto brush = create_solid_brush(rgb_to_argb(strip, 102))) gdip::fill_path(graphics, *brush, *path);
  if (const auto pen = create_pen(rgb_to_argb(strip, 51), 1.0f)) gdip::draw_path(graphics, *pen, *path);
  delete_path(path);
}

gdip::Argb menu_owner_highlight(Hwnd popup_window) {
  return rgb_to_argb(owner_colour(win::get_owner(menu_root(popup_window))), MENU_HIGHLIGHT_ALPHA);
}

}  // namespace ui
