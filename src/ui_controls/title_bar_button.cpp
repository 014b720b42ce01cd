#include "ui_controls/title_bar_button.h"

#include "ui_core/environment.h"
#include "ui_core/host_window.h"
#include "ui_core/image_helpers.h"
#include "ui_core/paint.h"

namespace ui {
namespace {

// The sprite's cells: one row at y 2, 19 high; the close cells 39 wide and 40 apart,
// the others 28 wide and 29 apart, each kind's three states side by side.
constexpr float CELL_TOP = 2;
constexpr float CELL_HEIGHT = 19;
constexpr float CLOSE_CELL_WIDTH = 39;
constexpr float CLOSE_CELL_STEP = 40;
constexpr float CELL_WIDTH = 28;
constexpr float CELL_STEP = 29;
constexpr float MAXIMIZE_CELLS = 120;
constexpr float RESTORE_CELLS = 207;
constexpr float MINIMIZE_CELLS = 294;
constexpr float FIRST_CUSTOM_CELLS = 381;
constexpr float CUSTOM_KIND_STEP = 87;

}  // namespace

RectF title_bar_sprite_rect(int kind, int visual, bool maximized) {
  if (visual == 3 || visual == -1) visual = TITLE_BUTTON_NORMAL;
  if (visual < TITLE_BUTTON_NORMAL || visual > TITLE_BUTTON_PRESSED) return {};
  if (kind == CAPTION_CLOSE) return {CLOSE_CELL_STEP * visual, CELL_TOP, CLOSE_CELL_WIDTH, CELL_HEIGHT};
  float first = 0;
  switch (kind) {
    case CAPTION_MAXIMIZE: first = maximized ? RESTORE_CELLS : MAXIMIZE_CELLS; break;
    case CAPTION_MINIMIZE: first = MINIMIZE_CELLS; break;
    case 32: first = FIRST_CUSTOM_CELLS; break;
    case 64: first = FIRST_CUSTOM_CELLS + CUSTOM_KIND_STEP; break;
    case 128: first = FIRST_CUSTOM_CELLS + 2 * CUSTOM_KIND_STEP; break;
    case 256: first = FIRST_CUSTOM_CELLS + 3 * CUSTOM_KIND_STEP; break;
    default: return {};
  }
  return {first + CELL_STEP * visual, CELL_TOP, CELL_WIDTH, CELL_HEIGHT};
}

ControlBase* TitleBarButton::create(ParentRef parent, int left, int top, int width, int height, int kind,
                                    std::optional<bool> visible) {
  return on_ui_thread([&] {
    kind_ = kind;
    visual_ = TITLE_BUTTON_NORMAL;
    return ControlBase::create(parent, RectF{float(left), float(top), float(width), float(height)},
                               TYPE_TITLE_BAR_BUTTON, visible.value_or(true), false, 0, TITLE_BUTTON_FADE_INTERVAL);
  });
}

Lresult TitleBarButton::handle_message(Msg message, Wparam, Lparam) {
  switch (message) {
    case win::WM_DESTROY:
      kind_ = 0;
      visual_ = TITLE_BUTTON_NORMAL;
      break;
    case win::WM_PAINT:
      paint(TITLE_BUTTON_NORMAL, true);
      break;
    case UIM_MOUSE_ENTER:
      paint(TITLE_BUTTON_HOVER, false, TITLE_BUTTON_ENTER_FRAMES);
      break;
    case UIM_MOUSE_LEAVE:
      paint(TITLE_BUTTON_NORMAL, false, TITLE_BUTTON_LEAVE_FRAMES);
      break;
    case win::WM_LBUTTONDOWN:
      paint(TITLE_BUTTON_PRESSED);
      break;
    case win::WM_LBUTTONUP:
      paint(TITLE_BUTTON_HOVER);
      break;
    case UIM_CLICK: {
      if (disabled()) break;
      // Posted: the window acts once the click's own handling is over.
      const Hwnd w = window();
      if (kind_ == CAPTION_CLOSE)
        win::post_message(w, win::WM_CLOSE, 0, 0);
      else if (kind_ == CAPTION_MAXIMIZE)
        win::post_message(w, win::WM_SYSCOMMAND, win::is_zoomed(w) ? win::SC_RESTORE : win::SC_MAXIMIZE, 0);
      else if (kind_ == CAPTION_MINIMIZE && !win::is_iconic(w))
        win::post_message(w, win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0);
      break;
    }
    case UIM_QUERY_CAPTURE:
      return 0;  // the button holds the mouse while pressed
    case UIM_MOVED:
      // The glyph follows the window's maximized state after a resize.
      if (kind_ == CAPTION_MAXIMIZE) paint(TITLE_BUTTON_NORMAL, true);
      break;
    default:
      break;
  }
  return -1;
}

void TitleBarButton::paint(int visual, bool force, int frames) {
  if (visual == visual_ && !force) return;
  transition_frames(frames);
  PaintContext context;
  if (!begin_paint(*this, context, std::nullopt, true)) return;
  const RectF source = title_bar_sprite_rect(kind_, visual, win::is_zoomed(window()));
  if (g_title_bar_sprite && source.width > 0)
    draw_image_part(*context.graphics, g_title_bar_sprite.get(), {0, 0, current_rect().width, current_rect().height},
                    &source);
  end_paint(*this, context);
  visual_ = visual;
}

}  // namespace ui
