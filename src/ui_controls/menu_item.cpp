#include "ui_controls/menu_item.h"

#include "ui_controls/button_base.h"
#include "ui_controls/control_operations.h"
#include "ui_controls/popup_window_hook.h"
#include "ui_controls/scroll_bar.h"
#include "ui_controls/string_format_holder.h"
#include "ui_core/environment.h"
#include "ui_core/host_window.h"
#include "ui_core/image_draw.h"
#include "ui_core/image_helpers.h"
#include "ui_core/paint.h"
#include "ui_core/text_toolkit.h"
#include "ui_core/toolkit.h"

#include <array>
#include <utility>

namespace ui {

namespace {

constexpr RectF ICON_BOX{2, 1, 20, 20};
constexpr int TEXT_LEFT = 30;
constexpr int SUBMENU_TEXT_GAP = 12;  // kept free for the arrow
constexpr gdip::Argb CHECK_MARK_COLOUR = 0xFF6E7B87;

bool is_submenu(const PopupMenuItem& item) { return item.type == MENU_TYPE_SUBMENU; }

Hwnd prop_window(Hwnd window, const char* name) { return win::hwnd_from(win::get_prop(window, name)); }

// The alpha of the colour scaled by the factor, truncated.
gdip::Argb fainter(gdip::Argb colour, float factor) {
  return colour_with_alpha(colour, static_cast<int>(float(colour >> 24) * factor));
}

}  // namespace

std::unique_ptr<gdip::StringFormat> create_menu_item_format() {
  StringFormatHolder holder;
  holder.create(gdip::StringFormatFlags::NoWrap, {}, false);
  holder.alignment(gdip::StringAlignment::Near);
  holder.trimming(gdip::StringTrimming::EllipsisCharacter);
  holder.hotkey_prefix(gdip::HotkeyPrefix::Show);
  return holder.take();
}

const gdip::Bitmap* menu_check_mark() {
  // Drawn once: a smooth grey-blue tick spanning rows 5 to 14 and columns 3 to 17.
  static const std::unique_ptr<gdip::Bitmap> mark = [] {
    std::unique_ptr<gdip::Bitmap> bitmap = create_argb_bitmap(20, 20);
    const std::unique_ptr<gdip::Graphics> g = bitmap_graphics(bitmap.get());
    if (!g) return bitmap;
    gdip::set_smoothing_mode(*g, gdip::SmoothingMode::AntiAlias);
    if (const auto pen = create_pen(CHECK_MARK_COLOUR, 2.0f)) {
      pen->set_line_join(gdip::LineJoin::Round);
      pen->set_start_cap(gdip::LineCap::Round);
      pen->set_end_cap(gdip::LineCap::Round);
      const std::array<gdip::PointF, 3> tick{{{4.5f, 9.5f}, {8.0f, 13.0f}, {15.5f, 5.5f}}};
      gdip::draw_lines(*g, *pen, tick);
    }
    return bitmap;
  }();
  return mark.get();
}

ControlBase* MenuItem::create(Hwnd window, int x, int y, int width, int height, const PopupMenuItem& item,
                              std::optional<bool> visible) {
  return on_ui_thread([&] {
    string_format_ = create_menu_item_format();
    item_ = item;
    icon_.assign(item_.icon);
    return ControlBase::create(window, RectF{float(x), float(y), float(width), float(height)}, TYPE_MENU_ITEM,
                               visible.value_or(true), true, 0, 0);
  });
}

PopupMenuItem MenuItem::item_record(std::optional<PopupMenuItem> record) {
  return on_ui_thread([&] {
    if (record) {
      item_ = std::move(*record);
      icon_.assign(item_.icon);
    }
    return item_;
  });
}

Lresult MenuItem::handle_message(Msg message, Wparam w, Lparam) {
  switch (message) {
    case win::WM_CREATE:
      ButtonBase::register_accelerator(this, item_.text);
      break;
    case win::WM_PAINT:
      paint(hot_);
      break;
    case win::WM_DESTROY:
      item_ = {};
      icon_.clear();
      string_format_.reset();
      break;
    case UIM_MOUSE_ENTER: {
      // An opener that kept its highlight while its sub-menu was open lets it go.
      if (HostWindow* h = host(); h && h->focused_control) {
        ControlBase* old = h->focused_control;
        h->focused_control = nullptr;
        send_control_message(old, UIM_MOUSE_LEAVE, 0, 0);
        if (!is_live_control(this)) return -1;
      }
      paint(true);
      ui::set_timer(window(), own_timer_id(), MENU_HOVER_DELAY_MS);
      break;
    }
    case UIM_MOUSE_LEAVE:
      keep_opener_highlight();
      paint(false);
      break;
    case win::WM_TIMER:
      win::kill_timer(window(), static_cast<win::TimerId>(w));
      update_submenu();
      break;
    case UIM_CLICK:
      if (is_submenu(item_)) {
        if (HostWindow* h = host()) h->hovered_control = this;
        update_submenu(true);
      } else if (item_.type == MENU_TYPE_NORMAL) {
        choose_menu_item(window(), item_);
      }
      break;
    default:
      break;
  }
  return -1;
}

void MenuItem::keep_opener_highlight() {
  // The mouse going from the opener into its open sub-menu leaves the opener lit.
  const Hwnd w = window();
  HostWindow* h = host();
  if (!h || win::get_prop(w, MENU_OPENER_PROPERTY) != reinterpret_cast<std::intptr_t>(this)) return;
  const Hwnd submenu = prop_window(w, MENU_SUBMENU_PROPERTY);
  if (win::is_window(submenu) && win::window_from_point(win::get_cursor_pos()) == submenu) h->focused_control = this;
}

void MenuItem::update_submenu(bool open_now) {
  const Hwnd w = window();
  HostWindow* h = host();
  if (!h) return;
  const Hwnd submenu = prop_window(w, MENU_SUBMENU_PROPERTY);
  if (submenu && win::is_window(submenu)) {
    ControlBase* opener = live_control(control_from(win::get_prop(w, MENU_OPENER_PROPERTY)));
    if (win::window_from_point(win::get_cursor_pos()) == submenu) {
      // The mouse went on into the sub-menu: its opener stays lit.
      if (opener && opener->window() == w) {
        h->focused_control = opener;
        send_control_message(opener, UIM_MOUSE_LEAVE, 0, 0);
      }
      return;
    }
    if (opener && control_under_cursor(w) == opener) return;
    win::set_foreground_window(w);
    win::set_prop(w, MENU_SUBMENU_PROPERTY, 0);
    win::post_message(submenu, win::WM_CLOSE, 0, 0);
    if (open_now)
      update_submenu();
    else
      ui::set_timer(w, own_timer_id(), MENU_RECHECK_DELAY_MS);
    return;
  }
  if (h->hovered_control != this || !is_submenu(item_)) return;
  h->focused_control = this;
  paint(false);  // lit: a focused sub-menu item counts as hot
  win::set_prop(w, MENU_OPENER_PROPERTY, reinterpret_cast<std::intptr_t>(this));
  // The sub-menu runs its loop here; this item may be destroyed by the time it returns.
  const std::shared_ptr<PopupMenu> menu = item_.command.submenu;
  if (!menu) return;
  menu->show_as_submenu(w);
  // Back in this window after an Escape in the sub-menu: the keys come here again.
  if (win::is_window(w) && win::is_window_visible(w)) {
    win::set_foreground_window(w);
    take_keyboard_focus(w);
  }
}

gdip::Argb MenuItem::highlight_colour() const {
  return item_.highlight_colour ? item_.highlight_colour : menu_owner_highlight(window());
}

void MenuItem::paint(bool hot) {
  on_ui_thread([&] {
    PaintContext context;
    if (!begin_paint(*this, context, std::nullopt, true)) return;
    gdip::Graphics& g = *context.graphics;
    const RectF r = context.rect;
    const float w = r.width, h = r.height;
    if (item_.type == MENU_TYPE_SEPARATOR) {
      draw_line(g, MENU_SEPARATOR_COLOUR, 0, 1, w - 3, 1);
    } else {
      const bool lit = hot || (is_submenu(item_) && has_focus());
      gdip::Argb text_colour = item_.text_colour;
      if (lit) {
        const gdip::Argb highlight = highlight_colour();
        text_colour = is_dark_colour(highlight) ? MENU_TEXT_ON_DARK : MENU_TEXT_ON_LIGHT;
        fill_rect_f(g, r, highlight);
        draw_border(g, r, static_cast<std::int64_t>(fainter(highlight, 0.82f)));
      }
      const int dy = static_cast<int>((h - font_height(g, g_default_font.get())) / 2 + 1);
      RectF text_box = r;
      adjust_rect_f(text_box, TEXT_LEFT, dy, -TEXT_LEFT - (is_submenu(item_) ? SUBMENU_TEXT_GAP : 0), -dy);
      draw_text_glow(g, text_box, item_.text, g_default_font.get(), text_colour, string_format_.get(), item_.effect,
                     item_.glow_colour);
      if (is_submenu(item_)) {
        const gdip::Argb arrow = lit ? MENU_ARROW_HOT_COLOUR : MENU_ARROW_COLOUR;
        const std::array<gdip::PointF, 3> triangle{
            {{w - 8, h / 2 - 4.5f}, {w - 5, h / 2 - 1}, {w - 8, h / 2 + 2.5f}}};
        fill_polygon(g, triangle, arrow);
        draw_polygon(g, triangle, fainter(arrow, 0.8f));
      }
      const gdip::Bitmap* picture = item_.state == MENU_STATE_CHECKED ? menu_check_mark() : icon_.decoded();
      if (picture) {
        gdip::set_clip_rect(g, ICON_BOX.x, ICON_BOX.y, ICON_BOX.width, ICON_BOX.height, gdip::CombineMode::Replace);
        draw_image_at(g, *picture, ICON_BOX, true);
        gdip::reset_clip(g);
      }
    }
    end_paint(*this, context);
    hot_ = hot;
  });
}

}  // namespace ui
