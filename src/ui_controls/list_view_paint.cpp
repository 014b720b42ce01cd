// The list view's layout, drawing and scrolling. The background, the header and the
// visible rows each live in a bitmap of their own; paint only composes them, shifting
// the header and the rows by the horizontal scroll, and a change to one row redraws
// that row's slot and presents only its rectangle.
#include "ui_controls/list_view.h"

#include "resources/embedded.h"
#include "ui_controls/check_box.h"
#include "ui_controls/control_operations.h"
#include "ui_controls/scroll_bar.h"
#include "ui_core/host_window.h"
#include "ui_core/image_draw.h"
#include "ui_core/image_helpers.h"
#include "ui_core/paint.h"
#include "ui_core/redraw_queue.h"
#include "ui_core/text_toolkit.h"
#include "ui_core/toolkit.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

constexpr gdip::Argb HEADER_TOP_COLOUR = 0xCCFFFFFF;
constexpr gdip::Argb HEADER_BOTTOM_COLOUR = 0x99FFFFFF;
constexpr gdip::Argb LINE_COLOUR = 0x33000000;  // header separators and grid lines
constexpr gdip::Argb INNER_BORDER_COLOUR = 0x33FFFFFF;
constexpr int HOT_FILL_ALPHA = 51;
constexpr int SELECTED_FILL_ALPHA = 102;
constexpr int CHECKED_FRAME_X = 34;
constexpr int NO_EFFECT = 1;
// The room between a cell's icon and its text.
constexpr int ICON_TEXT_GAP = 4;

int icon_height(const std::shared_ptr<const ImageList>& list) { return list ? list->icon_height : 0; }
int icon_width(const std::shared_ptr<const ImageList>& list) { return list ? list->icon_width : 0; }
const gdip::Bitmap* icon_of(const std::shared_ptr<const ImageList>& list, int index) {
  return list ? list->icon(index) : nullptr;
}

RectF intersection(const RectF& a, const RectF& b) {
  const float left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const float right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
  return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

}  // namespace

// ---- Layout and scroll bars ----

void ListView::layout() {
  on_ui_thread([&] {
    const RectF& r = current_rect();
    const RectF inset{2, 2, r.width - 4, r.height - 4};
    frame_rect_ = header_rect_ = body_rect_ = inset;
    gdip::Graphics* g = graphics();
    const int text_line = static_cast<int>((g ? font_height(*g, font_) : 0.0f) + 3);
    // The height a one-line text measures in the font, the same for every text.
    RectF line{};
    if (g) measure_text(*g, "Ag中", font_, string_format_.get(), 0, 3, RectF{0, 0, 1000, 100}, line);
    text_height_ = static_cast<int>(line.height);
    row_height_ = text_line;
    if (header_hidden_) {
      header_rect_.height = 0;
    } else {
      const int cy = icon_height(header_image_list_);
      header_rect_.height = static_cast<float>(cy != 0 && text_line <= cy ? cy + 6 : text_line + 6);
    }
    body_rect_.y += header_rect_.height;
    body_rect_.height -= header_rect_.height;
    rows_rect_ = body_rect_;
    const int cy = icon_height(row_image_list_);
    if (view_mode_ != VIEW_MODE_ICONS) {
      row_height_ = cy != 0 && text_line <= cy ? cy + 6 : text_line + 3;
    } else {
      row_height_ = text_line + cy + 8;
      item_width_ = row_height_ + 20;
      fit_tiles();
    }
    update_content_height();
    layout_hook(frame_rect_, header_rect_, body_rect_);
  });
}

void ListView::create_scroll_bars() {
  const RectF& r = current_rect();
  const int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
  if (!horizontal_bar_) horizontal_bar_ = std::make_unique<ScrollBar>();
  if (!vertical_bar_) vertical_bar_ = std::make_unique<ScrollBar>();
  ScrollBarOptions options;
  options.visible = false;
  options.orientation = SCROLL_BAR_HORIZONTAL;
  horizontal_bar_->create(this, x, y, SCROLL_BAR_THICKNESS, SCROLL_BAR_THICKNESS, options);
  horizontal_bar_->set_scroll_handler([this](ControlBase*, int position) { on_horizontal_scroll(position); });
  horizontal_bar_->step(5);
  options.orientation = SCROLL_BAR_VERTICAL;
  vertical_bar_->create(this, x, y, SCROLL_BAR_THICKNESS, SCROLL_BAR_THICKNESS, options);
  vertical_bar_->set_scroll_handler([this](ControlBase*, int position) { on_vertical_scroll(position); });
  first_visible_ = last_visible_ = 1;
}

void ListView::layout_scroll_bars() {
  on_ui_thread([&] {
    if (!horizontal_bar_ || !vertical_bar_) return;
    const RectF& r = current_rect();
    const float v = content_height_ - body_rect_.height > RECT_TOLERANCE ? SCROLL_BAR_THICKNESS : 0;
    const auto whole = [](float f) { return static_cast<int>(f); };
    horizontal_bar_->move(whole(r.x + body_rect_.x + 1),
                          whole(r.y + body_rect_.y + body_rect_.height - SCROLL_BAR_THICKNESS),
                          whole(body_rect_.width - v - 2), SCROLL_BAR_THICKNESS);
    vertical_bar_->move(whole(r.x + body_rect_.x + body_rect_.width - SCROLL_BAR_THICKNESS),
                        whole(r.y + body_rect_.y + 1), SCROLL_BAR_THICKNESS, whole(body_rect_.height - 2));
  });
}

void ListView::show_horizontal_bar(float header_width) {
  if (!horizontal_bar_) return;
  if (header_width - body_rect_.width > RECT_TOLERANCE) {
    rows_rect_.height = body_rect_.height - SCROLL_BAR_THICKNESS;
    horizontal_bar_->maximum(static_cast<int>(header_width - rows_rect_.width - 2));
    horizontal_bar_->visible(true);
  } else {
    rows_rect_.height = body_rect_.height;
    horizontal_bar_->visible(false);
    // Nothing is left to scroll to: the content returns to its left edge.
    horizontal_bar_->position(0);
    origin_x_ = 0;
  }
}

bool ListView::fit_tiles() {
  if (view_mode_ != VIEW_MODE_ICONS || item_width_ <= 0) return false;
  // A frame narrower than one tile still shows one tile per line.
  const int per_line = std::max(1, static_cast<int>(rows_rect_.width / static_cast<float>(item_width_)));
  if (per_line == items_per_line_) return false;
  items_per_line_ = per_line;
  update_content_height();
  return true;
}

void ListView::update_vertical_bar() {
  if (!vertical_bar_ || !horizontal_bar_) return;
  if (content_height_ - rows_rect_.height > RECT_TOLERANCE) {
    bool repaint_rows = false, retiled = false, scrolled = false;
    if (std::fabs(rows_rect_.width - (body_rect_.width - SCROLL_BAR_THICKNESS)) > RECT_TOLERANCE) {
      rows_rect_.width = body_rect_.width - SCROLL_BAR_THICKNESS;
      // Tiles that would sit under the bar go to the next line; fewer tiles per line
      // only make more lines, so the bar stays needed.
      retiled = fit_tiles();
      repaint_rows = true;
    }
    const int most = static_cast<int>(content_height_ - rows_rect_.height);
    vertical_bar_->fit_overflow(most);
    // Rows deleted from the end leave no empty space below the last row.
    if (-origin_y_ > most) {
      origin_y_ = -most;
      scrolled = true;
    }
    if (retiled || scrolled) {
      // Retiled rows are drawn on a fresh image: no slot covers the old last column.
      render_rows(retiled, true);
      repaint_rows = true;
    }
    horizontal_bar_->width(static_cast<int>(rows_rect_.width - 2));
    if (repaint_rows) paint();
  } else {
    const bool scrolled = origin_y_ != 0;
    const bool narrowed = std::fabs(rows_rect_.width - body_rect_.width) > RECT_TOLERANCE;
    rows_rect_.width = body_rect_.width;
    // The room of the bar takes tiles back; fewer lines still fit without it. The
    // single-column list's slots span the rows' width.
    const bool retiled = fit_tiles();
    origin_y_ = 0;
    vertical_bar_->fit_overflow(0);
    if (scrolled || retiled || (narrowed && view_mode_ == VIEW_MODE_LIST)) render_rows(retiled, true);
    horizontal_bar_->width(static_cast<int>(body_rect_.width - 2));
    if (scrolled || narrowed) paint();
  }
}

void ListView::on_horizontal_scroll(int position) {
  origin_x_ = -position;
  paint();
}

void ListView::on_vertical_scroll(int position) {
  scroll_rows_to(-position);
  paint();
}

void ListView::scroll_rows_to(int origin_y) {
  const int old_origin = origin_y_;
  const int old_last = last_visible_;
  origin_y_ = origin_y;
  const int shift = origin_y_ - old_origin;
  const int image_height = rows_image_ ? rows_image_->height() : 0;
  // What the rows image holds for certain: from its top to the bottom of the last slot
  // drawn. Moved by the scroll, that part is kept and only the slots it does not cover
  // are drawn again.
  const int valid_end = std::min(image_height, static_cast<int>(row_rect(old_last).y) + row_height_ - shift);
  if (!rows_graphics_ || shift == 0 || std::abs(shift) >= image_height || valid_end <= 0) {
    render_rows(false, true);
    return;
  }
  const int source_top = std::max(0, -shift), source_bottom = std::min(valid_end, image_height - shift);
  if (source_bottom > source_top) {
    // The kept band goes into the spare image at its new place, which then becomes the
    // rows image: one copy per scroll.
    if (!spare_rows_image_ || spare_rows_image_->width() != rows_image_->width() ||
        spare_rows_image_->height() != image_height) {
      spare_rows_graphics_.reset();
      spare_rows_image_ = create_argb_bitmap(rows_image_->width(), image_height);
      spare_rows_graphics_ = bitmap_graphics(spare_rows_image_.get());
    }
    if (!spare_rows_graphics_) {
      render_rows(false, true);
      return;
    }
    gdip::Graphics& spare = *spare_rows_graphics_;
    const float width = static_cast<float>(rows_image_->width());
    gdip::set_clip_rect(spare, 0, float(source_top + shift), width, float(source_bottom - source_top),
                        gdip::CombineMode::Replace);
    gdip::set_compositing_mode(spare, gdip::CompositingMode::SourceCopy);
    draw_image_at(spare, *rows_image_, RectF{0, float(shift), 0, 0});
    gdip::set_compositing_mode(spare, gdip::CompositingMode::SourceOver);
    gdip::reset_clip(spare);
    std::swap(rows_image_, spare_rows_image_);
    std::swap(rows_graphics_, spare_rows_graphics_);
    rows_image_blank_ = false;
  }
  const int kept_top = source_bottom > source_top ? source_top + shift : 0;
  const int kept_bottom = source_bottom > source_top ? source_bottom + shift : 0;
  render_rows(false, false);
  for (int row = first_visible_; row <= last_visible_; ++row) {
    const RectF slot = row_rect(row);
    const int top = std::max(0, static_cast<int>(slot.y));
    const int bottom = std::min(image_height, static_cast<int>(slot.y + slot.height));
    if (top < kept_top || bottom > kept_bottom) {
      render_row(row, false);
    } else if (ListViewRow* kept = row_at(row)) {
      // Its check box moved with the picture.
      kept->check_box_position.y += shift;
    }
  }
}

// ---- The cached images ----

void ListView::render_background() {
  const RectF& r = current_rect();
  const int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
  background_image_ = create_argb_bitmap(w, h);
  const std::unique_ptr<gdip::Graphics> g = bitmap_graphics(background_image_.get());
  if (!g) return;
  if (background_colour_ != 0) gdip::graphics_clear(*g, background_colour_);
  if (border_ != 0) {
    draw_border(*g, RectF{0, 0, float(w), float(h)}, border_);
    if (border_ > 0 && border_ <= BORDER_FOCUS)
      draw_border(*g, RectF{1, 1, float(w - 2), float(h - 2)}, INNER_BORDER_COLOUR);
  }
}

void ListView::render_header(bool new_bitmap) {
  RectF r{0, 0, header_rect_.width, header_rect_.height};
  if (r.width - content_width_ < -RECT_TOLERANCE) r.width = static_cast<float>(content_width_);
  if (!header_image_ || std::fabs(image_width(header_image_.get()) - r.width) > RECT_TOLERANCE || new_bitmap) {
    header_image_ = create_argb_bitmap(static_cast<int>(r.width), static_cast<int>(r.height));
    if (view_mode_ == VIEW_MODE_REPORT) show_horizontal_bar(r.width);
  }
  const std::unique_ptr<gdip::Graphics> g = bitmap_graphics(header_image_.get());
  if (!g) return;
  gdip::graphics_clear(*g, 0);
  fill_linear_gradient(*g, r, HEADER_TOP_COLOUR, HEADER_BOTTOM_COLOUR, 1);
  if (columns_.empty()) return;
  gdip::set_text_rendering_hint(*g, gdip::TextRenderingHint::AntiAliasGridFit);
  const gdip::Argb title_colour = header_text_colour_ != 0 ? header_text_colour_ : LIST_TEXT_COLOUR;
  RectF cell{0, 0, 0, r.height - 2};
  float x = 0;
  for (const ListViewColumn& column : columns_) {
    cell.x = x;
    cell.width = static_cast<float>(column.width);
    if (column.width > 0) {
      RectF d = cell;
      adjust_rect_f(d, 1, 1, -1, -1);
      const gdip::Bitmap* icon = icon_of(header_image_list_, column.icon);
      RectF bounds{}, text_rect{}, icon_rect{};
      measure_text(*g, column.title, font_, string_format_.get(), 0, utf16_length(column.title), d, bounds);
      layout_icon_and_text(icon, 4, d, bounds, 1, 0, icon ? ICON_TEXT_GAP : 0, text_rect, icon_rect);
      if (icon) draw_image_at(*g, *icon, icon_rect);
      if (!column.title.empty()) {
        string_format_alignment(string_format_.get(), column.alignment);
        draw_text_glow(*g, text_rect, column.title, font_, title_colour, string_format_.get(), NO_EFFECT);
      }
      draw_line(*g, LINE_COLOUR, d.x + d.width - 1, d.y + 2, d.x + d.width - 1, d.y + d.height - 3);
    }
    x += static_cast<float>(column.width);
  }
  draw_line(*g, LINE_COLOUR, r.x, r.height - 2, r.x + r.width, r.height - 2);
}

void ListView::render_rows(bool rebuild, bool draw) {
  if (rebuild || !rows_image_) {
    const int w = view_mode_ == VIEW_MODE_ICONS ? static_cast<int>(body_rect_.width) : content_width_;
    const int h = static_cast<int>(body_rect_.height);
    spare_rows_graphics_.reset();
    spare_rows_image_.reset();
    // A blank image of the right size is as good as a new one (columns added before
    // any row, for instance, each ask for one).
    if (!rows_image_blank_ || !rows_graphics_ || rows_image_->width() != w || rows_image_->height() != h) {
      rows_graphics_.reset();
      rows_image_ = create_argb_bitmap(w, h);
      rows_graphics_ = bitmap_graphics(rows_image_.get());
      rows_image_blank_ = rows_graphics_ != nullptr;
      // Rows are drawn on it as on a cleared image (cairo no longer takes it for one
      // never touched).
      if (rows_image_blank_) cairo_surface_mark_dirty(rows_image_->surface());
    }
  }
  first_visible_ = row_from_y(-origin_x_, -origin_y_);
  last_visible_ = first_visible_;
  // Count the slots whose top lies above the rows' bottom edge.
  if (view_mode_ != VIEW_MODE_ICONS) {
    while ((last_visible_ - 1) * row_height_ + origin_y_ - rows_rect_.height < -RECT_TOLERANCE && row_height_ > 0)
      ++last_visible_;
  } else {
    const int per_line = tiles_per_line();
    while (((last_visible_ - 1) / per_line) * row_height_ + origin_y_ - rows_rect_.height < -RECT_TOLERANCE &&
           row_height_ > 0)
      last_visible_ += per_line;
  }
  --last_visible_;
  if (last_visible_ < first_visible_) last_visible_ = first_visible_;
  if (!draw) return;
  for (int row = first_visible_; row <= last_visible_; ++row) render_row(row, false);
}

void ListView::paint() {
  on_ui_thread([&] {
    PaintContext context;
    if (!begin_paint(*this, context, {}, true)) return;
    gdip::Graphics& g = *context.graphics;
    const RectF& r = current_rect();
    const RectF whole{0, 0, r.width, r.height};
    if (!header_hidden_ && header_image_) {
      gdip::set_clip_rect(g, header_rect_.x, header_rect_.y, header_rect_.width - 1, header_rect_.height - 1,
                          gdip::CombineMode::Replace);
      draw_image_at(g, *header_image_,
                    RectF{header_rect_.x + origin_x_, header_rect_.y, header_rect_.width, header_rect_.height});
      gdip::set_clip_rect(g, whole.x, whole.y, whole.width, whole.height, gdip::CombineMode::Xor);
    }
    if (background_image_) draw_image_at(g, *background_image_, whole);
    gdip::set_clip_rect(g, rows_rect_.x, rows_rect_.y, rows_rect_.width, rows_rect_.height,
                        gdip::CombineMode::Replace);
    if (rows_image_)
      draw_image_at(g, *rows_image_, RectF{body_rect_.x + origin_x_, body_rect_.y, 0, 0});
    gdip::reset_clip(g);
    end_paint(*this, context);
  });
}

// ---- Rows ----

gdip::Argb ListView::hot_fill() const {
  if (hot_fill_colour_ != 0) return hot_fill_colour_;
  return rgb_to_argb(static_cast<std::uint32_t>(host() ? host()->background_colour : -1), HOT_FILL_ALPHA);
}

gdip::Argb ListView::selected_fill() const {
  if (selected_fill_colour_ != 0) return selected_fill_colour_;
  return rgb_to_argb(static_cast<std::uint32_t>(host() ? host()->background_colour : -1), SELECTED_FILL_ALPHA);
}

float ListView::blank_width_after(const ListViewRow& row, std::size_t column) const {
  float width = 0;
  for (std::size_t k = column + 1; k < columns_.size(); ++k) {
    const bool blank = row.texts[k].find_first_not_of(' ') == std::string::npos &&
                       !icon_of(row_image_list_, row.icons[k]);
    if (!blank) break;
    width += static_cast<float>(std::max(columns_[k].width, 0));
  }
  return width;
}

void ListView::draw_row_content(gdip::Graphics& g, int index, const RectF& slot, RectF& focus) {
  const ListViewRow& row = rows_[static_cast<std::size_t>(index - 1)];
  const int cx = icon_width(row_image_list_);
  gdip::Argb text = row.text_colour, fill = 0;
  if (row.state == ROW_STATE_HOT) {
    fill = hot_fill();
    if (hot_text_colour_ != 0) text = hot_text_colour_;
  } else if (row.state == ROW_STATE_SELECTED) {
    fill = selected_fill();
    if (selected_text_colour_ != 0) text = selected_text_colour_;
  }
  RectF bounds{}, text_rect{}, icon_rect{};
  run_overs_.clear();
  if (view_mode_ == VIEW_MODE_REPORT) {
    if (fill != 0) gdip::graphics_clear(g, fill);
    float x = slot.x;
    for (std::size_t j = 0; j < columns_.size(); ++j) {
      const int width = columns_[j].width;
      if (width > 0) {
        RectF d{x, slot.y, float(width), slot.height};
        adjust_rect_f(d, 1, 1, -3, -2);
        if (j == 0) {
          d.x += static_cast<float>(row.indent * cx);
          d.width -= static_cast<float>(row.indent * cx);
          if (check_boxes_) {
            if (!g_check_box_sprite) g_check_box_sprite = image_from_bytes(resources::check_box_sprite(), true);
            d.x += LIST_CHECK_BOX_ROOM;
            d.width -= LIST_CHECK_BOX_ROOM;
            const RectF box{d.x - LIST_CHECK_BOX_ROOM, std::trunc(d.y + (d.height - LIST_CHECK_BOX_SIDE) / 2),
                            LIST_CHECK_BOX_SIDE, LIST_CHECK_BOX_SIDE};
            const RectF frame{row.check_state != 0 ? float(CHECKED_FRAME_X) : 0.0f, 0, LIST_CHECK_BOX_SIDE,
                              LIST_CHECK_BOX_SIDE};
            if (const auto cell = clone_bitmap_area(g_check_box_sprite.get(), frame)) draw_image_at(g, *cell, box);
            ListViewRow& drawn = rows_[static_cast<std::size_t>(index - 1)];
            drawn.check_box_position = {static_cast<int>(box.x + static_cast<float>(left()) + rows_rect_.x),
                                        static_cast<int>(box.y + static_cast<float>(top()) + rows_rect_.y)};
          }
        }
        const std::string& cell_text = row.texts[j];
        const gdip::Bitmap* icon = icon_of(row_image_list_, row.icons[j]);
        // Beside its icon a one-line text only needs its height, the font's line.
        bounds = RectF{0, 0, 0, float(text_height_)};
        layout_icon_and_text(icon, 4, d, bounds, 1, 0, icon ? ICON_TEXT_GAP : 0, text_rect, icon_rect);
        if (icon) draw_image_at(g, *icon, icon_rect);
        if (!cell_text.empty()) {
          // A text aligned left runs on over the blank cells after it, up to the next that
          // shows something: a long text in a narrow cell can still be read whole.
          RectF run = text_rect;
          if (columns_[j].alignment == gdip::StringAlignment::Near) run.width += blank_width_after(row, j);
          string_format_alignment(string_format_.get(), columns_[j].alignment);
          if (run.width > text_rect.width) {
            // The grid lines it actually runs over are left out (render_row).
            RectF used{};
            if (font_) gdip::measure_string(g, cell_text, *font_, run, string_format_.get(), used);
            const float cell_end = x + static_cast<float>(width);
            if (used.x + used.width > cell_end) run_overs_.push_back({cell_end, used.x + used.width});
          }
          draw_text_glow(g, run, cell_text, font_, text, string_format_.get(), NO_EFFECT);
        }
      }
      x += static_cast<float>(width);
    }
    focus = RectF{slot.x, slot.y, x - slot.x, slot.height};
    return;
  }
  const bool list = view_mode_ == VIEW_MODE_LIST;
  RectF d = slot;
  if (!list) adjust_rect_f(d, 1, 1, -2, -2);
  if (fill != 0) {
    gdip::set_clip_rect(g, d.x, d.y, d.width, d.height, gdip::CombineMode::Intersect);
    gdip::graphics_clear(g, fill);
    gdip::set_clip_rect(g, slot.x, slot.y, slot.width, slot.height, gdip::CombineMode::Replace);
  }
  focus = slot;
  if (columns_.empty()) return;  // the rows lost their cells with the last column
  const std::string& label = row.texts[0];
  const gdip::Bitmap* icon = icon_of(row_image_list_, row.icons[0]);
  if (list) bounds = RectF{0, 0, 0, float(text_height_)};
  else measure_text(g, label, font_, string_format_.get(), 0, utf16_length(label), d, bounds);
  // The text is moved 2 pixels back below; beside an icon it keeps ICON_TEXT_GAP from it.
  const int gap = list ? (icon ? ICON_TEXT_GAP + 2 : 2) : 2;
  layout_icon_and_text(icon, item_layout_, d, bounds, list ? 2 : 0, list ? 0 : 3, gap, text_rect, icon_rect);
  if (icon) draw_image_at(g, *icon, icon_rect);
  if (!label.empty()) {
    text_rect.x -= 2;
    text_rect.width = d.width;
    string_format_alignment(string_format_.get(), columns_[0].alignment);
    draw_text_glow(g, text_rect, label, font_, text, string_format_.get(), NO_EFFECT);
  }
}

void ListView::render_row(int row, bool present) {
  if (row < first_visible_ || row > last_visible_ || !rows_graphics_) return;
  gdip::Graphics& g = *rows_graphics_;
  gdip::set_smoothing_mode(g, gdip::SmoothingMode::AntiAlias);
  gdip::set_text_rendering_hint(g, gdip::TextRenderingHint::AntiAliasGridFit);
  const RectF slot = row_rect(row);
  PaintContext context;
  RectF shown{};
  if (present) {
    const RectF p{slot.x + body_rect_.x, slot.y + body_rect_.y, slot.width, slot.height};
    shown = intersection(rows_rect_, p);
    if (shown.width <= 0 || shown.height <= 0) present = false;
    else if (!begin_paint(*this, context, shown, true)) present = false;
  }
  if (present) {
    gdip::set_clip_rect(*context.graphics, shown.x, shown.y, shown.width, shown.height, gdip::CombineMode::Replace);
    const RectF& r = current_rect();
    if (background_image_) draw_image_at(*context.graphics, *background_image_, RectF{0, 0, r.width, r.height});
  }
  gdip::set_clip_rect(g, slot.x, slot.y, slot.width, slot.height, gdip::CombineMode::Replace);
  if (!rows_image_blank_) gdip::graphics_clear(g, 0);
  if (row_at(row)) {
    rows_image_blank_ = false;
    RectF focus = slot;
    draw_row_content(g, row, slot, focus);
    // The grid lines stay inside the slot, so a slot drawn again never darkens its
    // neighbour's lines.
    gdip::set_clip_rect(g, slot.x, slot.y, slot.width, slot.height, gdip::CombineMode::Replace);
    if (view_mode_ != VIEW_MODE_ICONS) {
      if (view_mode_ == VIEW_MODE_REPORT && (grid_lines_ & GRID_LINE_VERTICAL)) {
        float x = 0;
        for (const ListViewColumn& column : columns_) {
          if (column.width < 1) continue;
          x += static_cast<float>(column.width);
          const bool run_over = std::any_of(run_overs_.begin(), run_overs_.end(), [&](const auto& over) {
            return slot.x + x > over.first - 1 && slot.x + x - 1 < over.second;
          });
          if (!run_over) draw_line(g, LINE_COLOUR, x - 1, slot.y, x - 1, slot.y + slot.height);
        }
      }
      if (grid_lines_ & GRID_LINE_HORIZONTAL)
        draw_line(g, LINE_COLOUR, slot.x, slot.y + slot.height - 1, slot.x + slot.width, slot.y + slot.height - 1);
    }
    // The keyboard cue marks the current row once, when the host hands it to the list.
    if (present && host() && host()->keyboard_cue_control == this && row == current_row_ &&
        rows_[static_cast<std::size_t>(row - 1)].state == ROW_STATE_SELECTED) {
      draw_border(g, focus, BORDER_FOCUS);
      host()->keyboard_cue_control = nullptr;
    }
  }
  gdip::reset_clip(g);
  if (!present) return;
  draw_image_at(*context.graphics, *rows_image_,
                RectF{std::trunc(body_rect_.x + origin_x_), std::trunc(body_rect_.y), 0, 0});
  gdip::reset_clip(*context.graphics);
  // Only the row's rectangle is published: the rest of the control is unchanged.
  context.present = false;
  end_paint(*this, context);
  if (!is_live_control(this) || !visible() || !redraw_enabled()) return;
  const RectF& r = current_rect();
  RectF area{r.x + shown.x, r.y + shown.y, shown.width, shown.height};
  win::send_message(window(), UIM_REDRAW_RECT, REDRAW_APPEND, reinterpret_cast<Lparam>(&area));
}

// ---- Geometry ----

int ListView::row_from_y(int, int y) const {
  if (row_height_ <= 0) return 1;
  if (view_mode_ == VIEW_MODE_ICONS) return y > 0 ? (y / row_height_) * tiles_per_line() + 1 : 1;
  return y <= 0 ? 1 : y / row_height_ + 1;
}

RectF ListView::row_rect(int row) const {
  if (view_mode_ == VIEW_MODE_ICONS) {
    const int per_line = tiles_per_line();
    const int line = (row - 1) / per_line, place = (row - 1) % per_line;
    return {float(place * item_width_), float(double(line) * row_height_ + origin_y_), float(item_width_),
            float(row_height_)};
  }
  const float width = view_mode_ == VIEW_MODE_REPORT ? float(content_width_) : rows_rect_.width;
  return {0, float(double(row - 1) * row_height_ + origin_y_), width, float(row_height_)};
}

bool ListView::hit_test(int x, int y, int& row, int* column) {
  const RectF& r = current_rect();
  const int px = static_cast<int>(static_cast<float>(x) - r.x), py = static_cast<int>(static_cast<float>(y) - r.y);
  row = 0;
  if (column) *column = 1;
  if (!point_in_rect_f(rows_rect_, px, py)) return false;
  const int qx = static_cast<int>(static_cast<float>(px) - rows_rect_.x);
  const int qy = static_cast<int>(static_cast<float>(py) - rows_rect_.y);
  for (int slot = first_visible_; slot <= last_visible_ && row_at(slot); ++slot) {
    if (point_in_rect_f(row_rect(slot), qx, qy)) {
      row = slot;
      break;
    }
  }
  if (row == 0) return false;
  if (column && view_mode_ == VIEW_MODE_REPORT) {
    const int cx = qx - origin_x_;
    int a = 0;
    for (std::size_t j = 0; j < columns_.size(); ++j) {
      const int width = columns_[j].width;
      if (width > 0 && cx >= a && cx - (a + width) <= 0) {
        *column = static_cast<int>(j) + 1;
        break;
      }
      a += width;
    }
  }
  return true;
}

}  // namespace ui
