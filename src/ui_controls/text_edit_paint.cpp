// The text edit's look and geometry: painting (only the lines in the view), the
// selection, the caret and its blinking, scrolling, the bars, and hit tests.
#include "platform/text/utf8.h"
#include "platform/win/ime.h"
#include "ui_controls/control_operations.h"
#include "ui_controls/text_edit.h"
#include "ui_core/image_helpers.h"
#include "ui_core/paint.h"
#include "ui_core/text_toolkit.h"
#include "ui_core/toolkit.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

constexpr float TOLERANCE = 1e-7f;
// Room kept right of the longest line, so the caret after its last character shows.
constexpr int CARET_ROOM = 4;

int trunc_int(float v) { return static_cast<int>(v); }

}  // namespace

// ---- Geometry -------------------------------------------------------------------------

std::string TextEdit::shown_text(int line) const { return model_.line_text(line, {}, true); }

// A masked line shows one mask per character; any other line shows its characters.
int TextEdit::column_to_units(const std::string& shown, int column) const {
  if (model_.display_mode() == DISPLAY_MODE_MASKED) return column * std::max(utf16_length(model_.mask_text()), 1);
  return static_cast<int>(text::byte_offset_to_utf16_index(shown, text::char_index_to_byte_offset(shown, column)));
}

void TextEdit::update_scroll_bars(bool place, bool ranges) {
  const RectF c = current_rect();
  RectF& v = view_rect_;
  if (place) {
    if (layout_mode_ & LAYOUT_MODE_VERTICAL_BAR) {
      v.width -= SCROLL_BAR_THICKNESS;
      const float h = layout_mode_ & LAYOUT_MODE_NO_WRAP ? v.height - SCROLL_BAR_THICKNESS : v.height;
      if (vertical_bar_.handle())
        vertical_bar_.move(trunc_int(c.x + v.x + v.width), trunc_int(c.y + v.y), SCROLL_BAR_THICKNESS, trunc_int(h),
                           false);
    }
    if (layout_mode_ & LAYOUT_MODE_NO_WRAP) {
      v.height -= SCROLL_BAR_THICKNESS;
      if (horizontal_bar_.handle())
        horizontal_bar_.move(trunc_int(c.x + v.x), trunc_int(c.y + v.y + v.height), trunc_int(v.width),
                             SCROLL_BAR_THICKNESS, false);
    }
  }
  if (ranges) {
    // The bars take no negative range: content that fits leaves them without a thumb.
    if (layout_mode_ & LAYOUT_MODE_VERTICAL_BAR && vertical_bar_.handle()) {
      const int maximum = std::max(0, model_.content_height() - trunc_int(v.height));
      if (vertical_bar_.maximum() != maximum) vertical_bar_.maximum(maximum);
      vertical_bar_.step(std::max(model_.line_height(), 1));
    }
    if (layout_mode_ & LAYOUT_MODE_NO_WRAP && horizontal_bar_.handle()) {
      const int overflow = model_.content_width() + CARET_ROOM - trunc_int(v.width);
      const int maximum = model_.content_width() > trunc_int(v.width) - CARET_ROOM ? std::max(overflow, 0) : 0;
      if (horizontal_bar_.maximum() != maximum) horizontal_bar_.maximum(maximum);
    }
  }
}

void TextEdit::relayout() {
  if (!graphics()) return;
  model_.layout(*graphics(), view_rect_, font_, string_format_.get(), layout_mode_);
  update_scroll_bars(false, true);
}

int TextEdit::line_hit_test(int y, int start) const {
  (void)start;  // the line boxes lie in order: a bisection finds any line at once
  const int count = model_.line_count();
  if (count == 0) return 0;
  const float fy = static_cast<float>(y);
  int lo = 1, hi = count, found = 0;
  while (lo <= hi) {  // the last line whose top is at or above y
    const int mid = (lo + hi) / 2;
    if (model_.line_rect(mid).y <= fy + TOLERANCE) {
      found = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (found) {
    const RectF r = model_.line_rect(found);
    if (r.y + r.height >= fy - TOLERANCE) return found;
  }
  return y > 0 ? count : 0;
}

RectF TextEdit::move_caret_to(int line, int& column, bool scroll) {
  const RectF r = model_.line_rect(line);
  const std::string shown = shown_text(line);
  const int n = model_.line_length(line);
  if (column >= n) column -= 1;
  const RectF layout{r.x, r.y, layout_mode_ == LAYOUT_MODE_WRAP ? view_rect_.width : 0.0f, 0};

  RectF b{r.x, r.y, 1, r.height};
  gdip::Graphics* g = graphics();
  if (column >= 0 && g) {
    const int first = column_to_units(shown, column), count = column_to_units(shown, column + 1) - first;
    RectF measured{};
    if (measure_text(*g, shown, font_, string_format_.get(), first, count, layout, measured)) {
      b = measured;
      if (std::fabs(b.width) < TOLERANCE && std::fabs(b.height) < TOLERANCE) {
        measure_text(*g, shown + " ", font_, string_format_.get(), first, count, layout, b);
        b.x -= static_cast<float>(model_.char_width()) / 2;
      }
    }
  }
  b.x += static_cast<float>(trunc_int(b.width + view_rect_.x));
  b.y += static_cast<float>(trunc_int(view_rect_.y - 2));
  b.x += static_cast<float>(scroll_x_);
  b.y += static_cast<float>(scroll_y_);
  b.height = static_cast<float>(model_.line_height() + (multi_line_ ? 1 : 0));
  b.width = 1;

  if (scroll) {
    const float top = view_rect_.y - 2, bottom = view_rect_.y + view_rect_.height - 2;
    if (b.y < top - TOLERANCE)
      scroll_y_ += static_cast<int>(std::ceil(top - b.y));
    else if (b.y + b.height > bottom + TOLERANCE)
      scroll_y_ -= static_cast<int>(std::ceil(b.y + b.height - bottom));
    if (b.x > view_rect_.x + view_rect_.width - 2 + TOLERANCE)
      scroll_x_ -= static_cast<int>(std::ceil(b.x - (view_rect_.x + view_rect_.width - 2)));
    else if (b.x < view_rect_.x)
      scroll_x_ = trunc_int(static_cast<float>(scroll_x_) + view_rect_.x - b.x + view_rect_.width / 5);
  }
  // Never past the content (with room for the caret after the longest line), never
  // before its start.
  const float lowest = static_cast<float>(model_.content_height()) - view_rect_.height;
  if (static_cast<float>(-scroll_y_) > lowest + TOLERANCE) scroll_y_ = -trunc_int(lowest);
  const float rightmost = static_cast<float>(model_.content_width() + CARET_ROOM) - view_rect_.width;
  if (static_cast<float>(-scroll_x_) > rightmost + TOLERANCE) scroll_x_ = -trunc_int(rightmost);
  scroll_x_ = std::min(scroll_x_, 0);
  scroll_y_ = std::min(scroll_y_, 0);
  if (layout_mode_ & LAYOUT_MODE_NO_WRAP && horizontal_bar_.handle()) horizontal_bar_.position(-scroll_x_);
  if (layout_mode_ & LAYOUT_MODE_VERTICAL_BAR && vertical_bar_.handle()) vertical_bar_.position(-scroll_y_);
  if (scroll) return move_caret_to(line, column, false);
  return b;
}

int TextEdit::char_at_point(const std::string& shown, const RectF& layout, int px, int py) const {
  gdip::Graphics* g = graphics();
  const int n = static_cast<int>(text::char_count(shown));
  if (!g || n == 0) return 0;
  int lo = 0, hi = n - 1, index = 0;
  RectF bounds{};
  bool found = false;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    index = mid;
    const int first = column_to_units(shown, mid), count = column_to_units(shown, mid + 1) - first;
    if (!measure_text(*g, shown, font_, string_format_.get(), first, count, layout, bounds)) break;
    // A character's hit area reaches 6 pixels above its box and 5 below.
    bounds.y -= 6;
    bounds.height += 11;
    if (point_in_rect_f(bounds, px, py)) {
      found = true;
      break;
    }
    const float x = static_cast<float>(px), y = static_cast<float>(py);
    if (bounds.y > y + TOLERANCE)
      hi = mid - 1;
    else if (bounds.y + bounds.height < y - TOLERANCE)
      lo = mid + 1;
    else if (bounds.x > x + TOLERANCE)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  if (!found) return std::clamp(lo, 0, n);
  // In the right half of a character the caret goes after it.
  if (static_cast<float>(px) > bounds.x + bounds.width / 2 + TOLERANCE) ++index;
  return index;
}

int TextEdit::point_to_position(int x, int y, int& line) {
  const RectF c = current_rect();
  int px = trunc_int(static_cast<float>(x) - c.x - view_rect_.x);
  int py = trunc_int(static_cast<float>(y) - c.y - view_rect_.y);
  line = std::max(1, line_hit_test(py - scroll_y_, first_visible_line_));
  px = std::max(px, 0);
  if (py - scroll_y_ <= 0)
    py = scroll_y_;
  else if (py - scroll_y_ > model_.content_height())
    py = model_.content_height() + scroll_y_;

  const RectF r = model_.line_rect(line);
  const RectF layout{r.x + static_cast<float>(scroll_x_), r.y + static_cast<float>(scroll_y_),
                     layout_mode_ == LAYOUT_MODE_WRAP ? view_rect_.width : 0.0f, 0};
  std::string shown = shown_text(line);
  if (shown.empty()) return 0;

  // Keep the point within the row of a wrapped line it lies on.
  if (gdip::Graphics* g = graphics()) {
    std::vector<std::unique_ptr<gdip::Region>> regions;
    RectF whole{};
    if (measure_text(*g, shown, font_, string_format_.get(), 0, utf16_length(shown), layout, whole, &regions) &&
        !regions.empty() && regions[0]) {
      std::vector<RectF> rows;
      gdip::get_region_scans(*regions[0], rows, nullptr);
      for (RectF row : rows) {
        row.y -= 2;
        row.height += 4;
        if (static_cast<float>(py) >= row.y - TOLERANCE && static_cast<float>(py) <= row.y + row.height + TOLERANCE) {
          px = std::clamp(px, trunc_int(row.x), trunc_int(row.x + row.width));
          break;
        }
      }
    }
  }
  return std::clamp(char_at_point(shown, layout, px, py), 0, model_.line_length(line));
}

// ---- Scrolling ------------------------------------------------------------------------

void TextEdit::scroll_to_end() {
  scroll_y_ = static_cast<int>(view_rect_.y - (static_cast<float>(model_.content_height()) - view_rect_.height));
}

void TextEdit::scroll_vertical(int position) {
  const int old = scroll_y_;
  scroll_y_ = -position;
  caret_rect_.y += static_cast<float>(scroll_y_ - old);
  paint();
}

void TextEdit::scroll_horizontal(int position) {
  const int old = scroll_x_;
  scroll_x_ = -position;
  caret_rect_.x += static_cast<float>(scroll_x_ - old);
  paint();
}

// ---- The caret ------------------------------------------------------------------------

void TextEdit::refresh_caret(bool scroll) {
  int column = caret_column_ - 1;
  caret_rect_ = move_caret_to(caret_line_, column, scroll);
  update_scroll_bars(false, true);
  update_caret(has_focus());
}

void TextEdit::update_caret(bool show, bool restart) {
  if (!handle()) return;
  const bool focused = has_focus();
  if (restart && focused) ui::set_timer(window(), own_timer_id(), EDIT_CARET_BLINK_MS);
  caret_shown_ = show && focused;
  if (focused && win::get_caret_window() == window()) {
    // The input method shows its candidates at the caret.
    const RectF c = current_rect();
    win::set_caret_pos(trunc_int(c.x + caret_rect_.x), trunc_int(c.y + caret_rect_.y));
  }
  paint();
}

void TextEdit::draw_caret(gdip::Graphics& graphics) const {
  if (!caret_shown_) return;
  const int x = trunc_int(caret_rect_.x), y = trunc_int(caret_rect_.y);
  if (!point_in_rect_f(view_rect_, x, trunc_int(caret_rect_.y + 2))) return;
  if (caret_rect_.y + caret_rect_.height > view_rect_.y + view_rect_.height + TOLERANCE) return;
  const auto brush = create_solid_brush(EDIT_CARET_COLOUR);
  gdip::fill_rectangle(graphics, *brush, static_cast<float>(x), static_cast<float>(y + 1), 1.0f,
                       caret_rect_.height - 2);
}

// ---- Painting -------------------------------------------------------------------------

void TextEdit::paint(bool relayout_first) {
  on_ui_thread([&] {
    gdip::Graphics* own = graphics();
    if (!own || !handle()) return;
    // The text area: inside the border, one line centred in a single-line edit; the
    // bars are placed before the picture is begun.
    const RectF whole{0, 0, current_rect().width, current_rect().height};
    RectF t = whole;
    adjust_rect_f(t, 2, 2, -4, -4);
    if (!multi_line_) {
      const int h = trunc_int(font_height(*own, font_) + 3);
      t.y += static_cast<float>(trunc_int((t.height - static_cast<float>(h)) / 2));
      t.height = static_cast<float>(h);
    }
    view_rect_ = t;
    view_rect_.y += 1;
    if (multi_line_) view_rect_.height -= 1;

    PaintContext context;
    if (!begin_paint(*this, context, std::nullopt, true)) return;
    gdip::Graphics& g = *context.graphics;
    fill_rect_f(g, whole, background_colour_);
    draw_border(g, whole, border_);
    paint_hook(context, view_rect_);
    update_scroll_bars(true, false);
    if (relayout_first) relayout();
    paint_lines(context);
    draw_caret(g);
    if (host_keyboard_focus(host()) == this) draw_border(g, t, BORDER_FOCUS);
    end_paint(*this, context);
  });
}

void TextEdit::paint_lines(PaintContext& context) {
  first_visible_line_ = std::max(1, line_hit_test(-scroll_y_, first_visible_line_));
  const float bottom = view_rect_.height - static_cast<float>(scroll_y_);
  // One brush of each colour serves every line of the paint.
  const auto text_brush = create_solid_brush(text_colour_);
  const auto selected_brush = create_solid_brush(EDIT_SELECTED_TEXT_COLOUR);
  if (!text_brush || !selected_brush) return;
  for (int i = first_visible_line_; i <= model_.line_count(); ++i) {
    const RectF r = model_.line_rect(i);
    paint_text(context, i, r, *text_brush, *selected_brush);
    if (r.y + r.height > bottom + TOLERANCE) break;
  }
}

void TextEdit::paint_text(PaintContext& context, int line, const RectF& rect, const gdip::SolidBrush& text_brush,
                          const gdip::SolidBrush& selected_brush) {
  gdip::Graphics& g = *context.graphics;
  const RectF d{rect.x + static_cast<float>(scroll_x_) + std::trunc(view_rect_.x),
                rect.y + static_cast<float>(scroll_y_) + std::trunc(view_rect_.y),
                layout_mode_ == LAYOUT_MODE_WRAP ? view_rect_.width : 0.0f, 0};
  std::string shown = shown_text(line);
  if (shown.empty()) shown.push_back(' ');
  gdip::set_clip_rect(g, view_rect_.x, view_rect_.y, view_rect_.width, view_rect_.height, gdip::CombineMode::Replace);
  if (font_) gdip::draw_string(g, shown, *font_, d, string_format_.get(), text_brush);

  // This line's part of the selection, as columns [from, to).
  int from = 0, to = 0;
  const int length = model_.line_length(line);
  if (has_selection()) {
    const bool anchor_first = anchor_line_ < caret_line_;
    if (anchor_line_ == line && caret_line_ == line) {
      from = std::min(anchor_column_, caret_column_), to = std::max(anchor_column_, caret_column_);
    } else if (anchor_line_ == line) {
      from = anchor_first ? anchor_column_ : 0, to = anchor_first ? length : anchor_column_;
    } else if (caret_line_ == line) {
      from = anchor_first ? 0 : caret_column_, to = anchor_first ? caret_column_ : length;
    } else if (line > std::min(anchor_line_, caret_line_) && line < std::max(anchor_line_, caret_line_)) {
      from = 0, to = length;
    }
  }
  if (to > from && font_) {
    const int first = column_to_units(shown, from), count = column_to_units(shown, to) - first;
    std::vector<std::unique_ptr<gdip::Region>> regions;
    RectF bounds{};
    if (measure_text(g, shown, font_, string_format_.get(), first, count, d, bounds, &regions) && !regions.empty() &&
        regions[0]) {
      std::vector<RectF> rows;
      gdip::get_region_scans(*regions[0], rows, nullptr);
      std::unique_ptr<gdip::Region> area;
      gdip::create_region(area);
      gdip::set_empty(*area);
      const bool wrapped = rect.height > static_cast<float>(model_.line_height() + 3);
      for (RectF row : rows) {
        row.y -= multi_line_ ? 2 : 3;
        row.height += wrapped ? 3 : 4;
        fill_rect_f(g, RectF{row.x, row.y, row.width + 1, row.height + 1}, EDIT_SELECTION_COLOUR);
        gdip::combine_region_rect(*area, row, gdip::CombineMode::Union);
      }
      gdip::set_clip_region(g, *area, gdip::CombineMode::Intersect);
      gdip::draw_string(g, shown, *font_, d, string_format_.get(), selected_brush);
    }
  }
  gdip::reset_clip(g);
}

}  // namespace ui
