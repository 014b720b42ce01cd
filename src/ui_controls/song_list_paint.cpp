// The song list's painting: the visible rows only, each its face (colour, icon and
// texts, drawn once and kept while the row stays near the view and keeps its colour).
#include "ui_controls/song_list.h"

#include "platform/gdip/pixel.h"
#include "ui_controls/control_operations.h"
#include "ui_core/image_draw.h"
#include "ui_core/image_helpers.h"
#include "ui_core/paint.h"
#include "ui_core/text_toolkit.h"
#include "ui_core/toolkit.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace ui {

namespace {

constexpr gdip::Argb BORDER_COLOUR = 0xFE000000;

}  // namespace

std::optional<std::uint32_t> SongList::plain_pixel() const { return gdip::premultiply(background_colour_); }

void SongList::paint(int row) {
  // The rows' background colour replaces every pixel of a full paint, so the bitmap
  // needs no clearing first; either paint is published.
  PaintContext context;
  if (!begin_paint(*this, context, std::nullopt, false)) return;
  context.present = true;
  gdip::Graphics& g = *context.graphics;
  gdip::set_text_rendering_hint(g, gdip::TextRenderingHint::ClearTypeGridFit);
  if (row == 0)
    paint_rows(g);
  else
    paint_row(g, row);
  if (border_ >= 0 && border_ <= 4)
    draw_border(g, context.rect, border_, BORDER_COLOUR, 1.0f);
  else
    draw_border(g, context.rect, BORDER_SOLID, gdip::Argb(border_), 1.0f);
  end_paint(*this, context);
}

// Only the rows in the visible band are visited.
void SongList::paint_rows(gdip::Graphics& g) {
  const int s = scroll_offset();
  const int n = int(items_.size());
  // Each row's face replaces its band; only the band below the last row needs the
  // background.
  const float below = float(double(n) * row_height_ - s);
  const RectF whole = current_rect();
  if (below < whole.height) {
    const float top = std::max(0.0f, below);
    gdip::set_clip_rect(g, 0, top, whole.width, whole.height - top, gdip::CombineMode::Replace);
    gdip::graphics_clear(g, background_colour_);
    gdip::reset_clip(g);
  }
  const int first = std::max(1, s / row_height_);
  const int last = std::min(n, (s + int(current_rect().height)) / row_height_ + 2);
  for (int i = first; i <= last; ++i) {
    const RectF r = row_rect(i);
    if (!row_visible(r)) continue;
    gdip::set_clip_rect(g, r.x, r.y, r.width, r.height, gdip::CombineMode::Replace);
    draw_row(g, items_[std::size_t(i - 1)], r, i);
  }
  gdip::reset_clip(g);
  drop_pictures(first, last);
}

void SongList::paint_row(gdip::Graphics& g, int row) {
  if (!is_valid_index(row)) return;
  const RectF r = row_rect(row);
  if (!row_visible(r)) return;
  gdip::set_clip_rect(g, r.x, r.y, r.width, r.height, gdip::CombineMode::Replace);
  gdip::graphics_clear(g, background_colour_);
  draw_row(g, items_[std::size_t(row - 1)], r, row);
  gdip::reset_clip(g);
}

// Rows within one view of the band first .. last keep their pictures, so scrolling back
// and forth draws no text; the others are dropped once more than a few views are kept.
void SongList::drop_pictures(int first, int last) {
  const int view = std::max(1, last - first + 1);
  if (last >= first && pictures_kept_ <= 4 * view) return;
  pictures_kept_ = 0;
  const int from = std::max(1, faces_first_), to = std::min(int(items_.size()), faces_last_);
  int kept_first = INT_MAX, kept_last = 0;
  for (int i = from; i <= to; ++i) {
    Row& row = items_[std::size_t(i - 1)];
    if (!row.face) continue;
    if (last >= first && i >= first - view && i <= last + view) {
      ++pictures_kept_;
      kept_first = std::min(kept_first, i);
      kept_last = i;
    } else {
      row.drop_pictures();
    }
  }
  faces_first_ = kept_last ? kept_first : 1;
  faces_last_ = kept_last;
}

void SongList::rows_shifted(int at, int by) {
  if (faces_first_ > faces_last_) return;
  if (by > 0) {
    if (at <= faces_first_) ++faces_first_;
    if (at <= faces_last_) ++faces_last_;
  } else {
    if (at < faces_first_) --faces_first_;
    if (at <= faces_last_) --faces_last_;
  }
}

const gdip::Bitmap* SongList::icon_of(Row& row) {
  if (!row.icon_decoded) {
    row.icon_decoded = true;
    if (!row.item.icon.empty()) {
      if (!last_icon_ || row.item.icon != last_icon_bytes_) {
        last_icon_bytes_ = row.item.icon;
        last_icon_ = image_from_bytes(row.item.icon.bytes());
      }
      row.icon = last_icon_;
    }
  }
  return row.icon.get();
}

// Scaled once into a picture of its own, which then draws as the scaled icon would: a
// transparent picture takes the scaled pixels as they are, and drawing it unscaled over
// the row composes those same pixels.
const gdip::Bitmap* SongList::scaled_icon_of(Row& row, int size) {
  if (!icon_of(row)) return nullptr;
  if (scaled_icon_source_ != row.icon || !scaled_icon_ || scaled_icon_->width() != size) {
    scaled_icon_source_.reset();
    scaled_icon_ = create_argb_bitmap(size, size);
    const std::unique_ptr<gdip::Graphics> g = scaled_icon_ ? bitmap_graphics(scaled_icon_.get()) : nullptr;
    if (!g) {
      scaled_icon_.reset();
      return nullptr;
    }
    draw_image_rect(*g, *row.icon, {0, 0, float(size), float(size)});
    scaled_icon_source_ = row.icon;
  }
  return scaled_icon_.get();
}

// The row as shown, copied whole into its place: the list's background, the row's
// colour, the icon, the bold title with its white glow and the grey subtitle, drawn the
// first time the row is shown and again when its colour changes (the title's halo and
// layout are kept by the text drawing, so a recolouring draws no new halo).
const gdip::Bitmap* SongList::face_of(Row& row, int index, gdip::Argb colour) {
  if (row.face && row.face_colour == colour) return row.face.get();
  const float w = std::trunc(current_rect().width), h = float(row_height_);
  const bool made = !row.face;
  if (made) row.face = create_argb_bitmap(int(w), int(h));
  if (!row.face) return nullptr;
  const std::unique_ptr<gdip::Graphics> g = bitmap_graphics(row.face.get());
  if (!g) {
    row.face.reset();
    return nullptr;
  }
  gdip::graphics_clear(*g, background_colour_);
  if (colour >> 24) fill_rect_f(*g, {0, 0, w, h}, colour);
  gdip::set_text_rendering_hint(*g, gdip::TextRenderingHint::ClearTypeGridFit);
  gdip::StringFormat* format = string_format_.handle();
  if (h - 10 >= 1) {
    if (const gdip::Bitmap* icon = scaled_icon_of(row, int(h) - 10)) draw_image_at(*g, *icon, {5, 3, 0, 0});
  } else if (const gdip::Bitmap* icon = icon_of(row)) {
    draw_image_rect(*g, *icon, {5, 3, h - 10, h - 10});
  }
  RectF title{40, 8, 200, h - 10};
  draw_text_glow(*g, title, row.item.title, title_font_.get(), SONG_LIST_TITLE_COLOUR, format, TEXT_EFFECT_GLOW,
                 SONG_LIST_TITLE_GLOW);
  RectF subtitle{270, 13, 200, h - 10};
  draw_text_glow(*g, subtitle, row.item.subtitle, subtitle_font_.get(), SONG_LIST_SUBTITLE_COLOUR, format);
  row.face_colour = colour;
  if (made) {
    ++pictures_kept_;
    faces_first_ = faces_first_ > faces_last_ ? index : std::min(faces_first_, index);
    faces_last_ = std::max(faces_last_, index);
  }
  return row.face.get();
}

void SongList::draw_row(gdip::Graphics& g, Row& row, const RectF& r, int index) {
  const gdip::Argb fill = index == selected_index_  ? selected_row_colour_
                          : index == hovered_index_ ? hover_row_colour_
                                                    : row_colour_;
  if (const gdip::Bitmap* face = face_of(row, index, fill)) {
    gdip::set_compositing_mode(g, gdip::CompositingMode::SourceCopy);
    draw_image_at(g, *face, {std::trunc(r.x), std::trunc(r.y), 0, 0});
    gdip::set_compositing_mode(g, gdip::CompositingMode::SourceOver);
    return;
  }
  gdip::graphics_clear(g, background_colour_);  // inside the row's clip
  if (fill >> 24) fill_rect_f(g, r, fill);
}

}  // namespace ui
