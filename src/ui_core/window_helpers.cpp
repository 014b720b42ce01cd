#include "ui_core/window_helpers.h"

#include "platform/text/text.h"

namespace ui {
namespace {

// The position that centres a size in the work area along one axis.
int centred(std::int32_t area_origin, std::int32_t area_size, int size) {
  return static_cast<int>((std::int64_t{area_size} - size) / 2 + area_origin);
}

}  // namespace

bool get_work_area(WorkArea& rect) {
  const gdi::Rect area = win::get_work_area();
  if (area.empty()) return false;
  rect = {area.left, area.top, area.width(), area.height()};
  return true;
}

win::Hwnd create_ui_window(const UiWindowOptions& options) {
  WorkArea work;
  get_work_area(work);
  const int width = options.width.value_or(UI_WINDOW_WIDTH);
  const int height = options.height.value_or(UI_WINDOW_HEIGHT);
  const int x = options.x ? *options.x : centred(work.x, work.width, width);
  const int y = options.y ? *options.y : centred(work.y, work.height, height);
  const std::string class_name = text_to_utf16(options.class_name.value_or(UI_WINDOW_CLASS));
  const std::string title = text_to_utf16(options.title.value_or(std::string{}));
  const win::Hwnd hwnd =
      win::create_window(options.ex_style.value_or(0), class_name, title, options.style.value_or(UI_WINDOW_STYLE), x,
                         y, width, height, options.parent.value_or(win::Hwnd{}));
  if (!hwnd) return {};
  // A fresh window has no icons of its own: this copies the class's onto it.
  win::send_message(hwnd, win::WM_SETICON, win::ICON_SMALL, win::icon_id(window_icon(hwnd, false)));
  win::send_message(hwnd, win::WM_SETICON, win::ICON_BIG, win::icon_id(window_icon(hwnd, true)));
  if (options.show.value_or(false)) {
    win::show_window(hwnd, win::SW_SHOWNORMAL);
    win::update_window(hwnd);
  }
  // The window's own procedure may have destroyed it meanwhile.
  return win::is_window(hwnd) ? hwnd : win::Hwnd{};
}

std::string text_to_utf16(std::string_view text, int code_page) {
  switch (code_page) {
    case CP_ACP:
    case CP_UTF8:
      return text::sanitize_utf8(text);
    case CODE_PAGE_GBK:
    case CODE_PAGE_GB18030:
      return text::to_utf8(text, text::Encoding::GB18030);
    case CODE_PAGE_BIG5:
      return text::to_utf8(text, text::Encoding::BIG5);
    default:
      return {};
  }
}

std::string text_from_utf16(std::string_view drawing_text, int code_page) {
  switch (code_page) {
    case CP_ACP:
    case CP_UTF8:
      return text::sanitize_utf8(drawing_text);
    case CODE_PAGE_GBK:
    case CODE_PAGE_GB18030:
      return text::from_utf8(drawing_text, text::Encoding::GB18030);
    case CODE_PAGE_BIG5:
      return text::from_utf8(drawing_text, text::Encoding::BIG5);
    default:
      return {};
  }
}

bool measure_string(const gdip::Graphics& graphics, std::string_view text, const gdip::Font* font,
                    const gdip::StringFormat* format, const gdip::RectF& layout, gdip::RectF& bounding_box) {
  return font && gdip::measure_string(graphics, text, *font, layout, format, bounding_box) == gdip::Status::Ok;
}

win::Icon window_icon(win::Hwnd hwnd, bool big) {
  const win::IconId own = win::send_message(hwnd, win::WM_GETICON, big ? win::ICON_BIG : win::ICON_SMALL, 0);
  if (win::Icon icon = win::icon_from_id(own)) return icon;
  return win::get_class_icon(hwnd, big);
}

bool set_topmost(win::Hwnd hwnd) {
  return win::set_window_pos(hwnd, win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
}

}  // namespace ui
