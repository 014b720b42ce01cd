#include "lyrics/lyrics_view.h"

#include "ui_controls/control_operations.h"
#include "ui_core/environment.h"
#include "ui_core/image_helpers.h"
#include "ui_core/paint.h"
#include "ui_core/text_toolkit.h"
#include "ui_core/toolkit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace lyrics {
namespace {

using ui::RectF;

constexpr std::uint32_t DEFAULT_HIGHLIGHT_RGB = 0x8050FF;
// Lines other than the current one are drawn with this alpha.
constexpr std::uint32_t OTHER_LINE_ALPHA = 180;
constexpr int TIME_TEXT_WIDTH = 50;
constexpr int TIME_TEXT_HEIGHT = 20;
// Sizes beyond this make no sense on a panel; it keeps the line arithmetic in range.
constexpr float MAX_FONT_SIZE = 1000;
// Room above and below the line picture for a glow, which reaches 4 pixels beyond its line.
constexpr int STRIP_MARGIN = 4;
// Lines drawn beyond the visible ones, so that scrolling within a line reuses the picture.
constexpr int STRIP_SPARE_LINES = 4;

// How far a glow reaches beside its text; its box keeps this room on both sides.
constexpr float GLOW_REACH = 8;
// A glow is blurred by averaging blocks of this many pixels, counted from its box's
// left edge: a box moved by whole blocks blurs the text the same.
constexpr float GLOW_BLOCK = 3;

int truncate_to_int(double v) { return static_cast<int>(std::trunc(v)); }

// The part of a line's box its glow needs. The glow is blurred over its whole box, so
// the box is narrowed to the text, by the same whole number of pixels on both sides:
// the centred text stays where it was.
RectF glow_box(const gdip::Graphics& g, std::string_view text, const gdip::Font* font,
               const gdip::StringFormat* format, const RectF& box) {
  RectF ink;
  if (!font || gdip::measure_string(g, text, *font, box, format, ink) != gdip::Status::Ok) return box;
  const float room = std::min(ink.x - box.x, box.x + box.width - (ink.x + ink.width)) - GLOW_REACH;
  if (!(room >= GLOW_BLOCK)) return box;
  const float inset = std::floor(room / GLOW_BLOCK) * GLOW_BLOCK;
  return {box.x + inset, box.y, box.width - 2 * inset, box.height};
}

}  // namespace

LyricsView::~LyricsView() { destroy(); }

ui::ControlBase* LyricsView::create(ui::ParentRef parent, int x, int y, int width, int height,
                                    const LyricsViewOptions& options) {
  return ui::on_ui_thread([&]() -> ui::ControlBase* {
    background_colour_ = options.background_colour;
    text_colour_ = options.text_colour;
    highlight_colour_ = options.highlight_colour.value_or(ui::rgb_to_argb(DEFAULT_HIGHLIGHT_RGB));
    marker_colour_ = options.marker_colour;
    if (auto font = ui::create_font_with_fallback(options.font_face, options.font_size, options.font_style))
      font_ = std::move(font);
    width_ = width;
    height_ = height;
    const float size = std::isfinite(options.font_size) ? std::clamp(options.font_size, 0.0f, MAX_FONT_SIZE) : 0.0f;
    line_height_ = truncate_to_int(size) + 8;
    half_height_ = height / 2;
    seek_callback_ = options.seek_callback;
    drop_strip();
    return ControlBase::create(parent, RectF{float(x), float(y), float(width), float(height)}, ui::TYPE_LYRICS_VIEW,
                               options.visible, true, options.cursor, 0, 0, 0);
  });
}

ui::Lresult LyricsView::handle_message(ui::Msg message, ui::Wparam, ui::Lparam l) {
  const int y = ui::high_word(l) - static_cast<int>(current_rect().y);
  switch (message) {
    case win::WM_CREATE:
      string_format_.create(gdip::StringFormatFlags::NoWrap, {}, true);
      string_format_.alignment(gdip::StringAlignment::Center);
      return 0;
    case win::WM_DESTROY:
      ui::gdip_delete_font(font_);
      string_format_.delete_format();
      drop_strip();
      strip_graphics_.reset();
      strip_.reset();
      return 0;
    case win::WM_PAINT: paint_now(); return 0;
    case win::WM_MOUSEMOVE:
      if (mouse_state_ == MOUSE_DRAGGING) {
        follow_drag(y);
      } else {
        mouse_state_ = MOUSE_OVER;
      }
      return 0;
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK: press(y); return 0;
    case win::WM_LBUTTONUP: release(); return 0;
    case ui::UIM_MOUSE_LEAVE:
    case ui::UIM_HIDDEN:
    case win::WM_MOUSELEAVE:
      // A drag that ends without a release (the capture lost, the panel hidden) seeks
      // nothing; the marker goes.
      if (std::exchange(mouse_state_, MOUSE_OUTSIDE) == MOUSE_DRAGGING) paint_now();
      return 0;
    case ui::UIM_QUERY_CAPTURE: return 0;  // a press holds the mouse until the release
    default: return -1;
  }
}

void LyricsView::press(int y) {
  if (mouse_state_ == MOUSE_DRAGGING) return;
  mouse_state_ = MOUSE_DRAGGING;
  if (lines_.empty()) return;
  drag_anchor_ = scroll_ + y;
  current_line_ = scroll_ / line_height_;
  time_at_scroll(current_line_);
  drag_start_time_ = picked_time_;
  paint_now();
}

void LyricsView::follow_drag(int y) {
  if (lines_.empty()) return;
  const int limit = line_count() * line_height_;
  scroll_ = std::clamp(drag_anchor_ - y, 0, limit);
  current_line_ = scroll_ / line_height_;
  time_at_scroll(current_line_);
  paint_now();
}

void LyricsView::release() {
  if (mouse_state_ != MOUSE_DRAGGING) return;
  // A release always ends the drag, with lines or without.
  mouse_state_ = MOUSE_OVER;
  if (lines_.empty()) {
    paint_now();
    return;
  }
  if (picked_time_ != drag_start_time_ && seek_callback_) ui::call_handler(seek_callback_, seek_seconds());
  if (ui::is_live_control(this)) paint_now();
}

int LyricsView::seek_seconds() const {
  // The position at which the picked time shows: its offset added, the lead taken off.
  const std::int64_t picked = std::int64_t{picked_time_} + offset_ - LYRICS_LEAD_MS;
  std::int64_t seconds = std::max<std::int64_t>(0, picked) / 1000;
  if (current_line_ >= 1 && current_line_ <= line_count()) {
    // A position at which the line's start shows still shows the line before it: the
    // line is current from the next millisecond on, so from the whole second after.
    const std::int64_t start = std::int64_t{lines_[current_line_ - 1].time} + offset_ - LYRICS_LEAD_MS;
    if (start >= 0) seconds = std::max(seconds, start / 1000 + 1);
  }
  return static_cast<int>(std::min<std::int64_t>(seconds, std::numeric_limits<int>::max()));
}

void LyricsView::time_at_scroll(int line) {
  const int count = line_count();
  if (line == count && count > 0) {
    picked_time_ = lines_.back().time;  // the last line has no next one to reach toward
    return;
  }
  if (line <= 0 || line >= count) return;
  const std::int64_t start = lines_[line - 1].time;
  const std::int64_t ms_per_pixel = (lines_[line].time - start) / line_height_;
  picked_time_ = static_cast<std::int32_t>(
      std::min<std::int64_t>(MAX_LYRICS_TIME_MS, start + ms_per_pixel * (scroll_ - line * line_height_)));
}

void LyricsView::set_lyrics(std::string_view bytes) {
  PanelLyrics parsed = parse_panel_lyrics(bytes);  // off the UI thread when called from a worker
  ui::on_ui_thread([&] {
    lines_ = std::move(parsed.lines);
    drop_strip();
    // Each file starts afresh: nothing of the previous file's offset or place stays.
    offset_ = parsed.offset;
    scroll_ = 0;
    current_line_ = 0;
    progress_ = 0;
    target_ = 0;
    picked_time_ = 0;
    repaint();
  });
}

void LyricsView::set_seek_callback(SeekCallback callback) {
  ui::on_ui_thread([&] { seek_callback_ = std::move(callback); });
}

void LyricsView::set_position(double seconds) {
  ui::on_ui_thread([&] {
    if (mouse_state_ == MOUSE_DRAGGING || lines_.empty() || !std::isfinite(seconds)) return;
    target_ = static_cast<std::int64_t>(std::clamp(seconds * 1000.0 + LYRICS_LEAD_MS, -1e15, 1e15));
    const int line = find_line(lines_, offset_, target_);
    current_line_ = line;
    if (line == 0) return;
    // The share of the current line already played; the last line has no end to
    // reach toward and stays at its start.
    double progress = 0;
    if (line < line_count()) {
      const std::int64_t start = std::int64_t{lines_[line - 1].time} + offset_;
      const std::int64_t next = std::int64_t{lines_[line].time} + offset_;
      if (next > start) progress = std::clamp(double(target_ - start) / double(next - start), 0.0, 1.0);
    }
    progress_ = static_cast<float>(progress);
    scroll_ = truncate_to_int(double(current_line_) * line_height_ + line_height_ * progress);
    if (visible() && shown_ != std::pair{scroll_, current_line_}) repaint();
  });
}

void LyricsView::paint() {
  ui::on_ui_thread([this] { paint_now(); });
}

void LyricsView::paint_now() {
  ui::PaintContext context;
  if (!ui::begin_paint(*this, context, std::nullopt, true)) return;
  shown_ = {scroll_, current_line_};
  gdip::Graphics& g = *context.graphics;
  if (background_colour_ != 0) gdip::graphics_clear(g, background_colour_);
  if (!lines_.empty()) {
    // From the line whose top lies a line above the top edge to the last line that
    // starts above the bottom edge.
    const int first = std::max(1, (scroll_ - half_height_) / line_height_);
    const int below = height_ - half_height_ + scroll_;  // >= 0
    const int last = std::min(line_count(), (below + line_height_ - 1) / line_height_);
    if (first <= last) {
      prepare_strip(first, last);
      const int strip_top = half_height_ + (strip_first_ - 1) * line_height_ - scroll_ - STRIP_MARGIN;
      gdip::draw_image_i(g, *strip_, 0, strip_top);
    }
  }
  if (mouse_state_ == MOUSE_DRAGGING) {
    const int secs = picked_time_ / 1000;
    const float marker_y = float(half_height_ - line_height_);
    ui::draw_line(g, marker_colour_, 0, marker_y, float(width_), marker_y, 1.0f);
    const std::string time = two_digit_text(secs / 60) + ":" + two_digit_text(secs % 60);
    RectF box{2, marker_y, TIME_TEXT_WIDTH, TIME_TEXT_HEIGHT};
    ui::draw_text_glow(g, box, time, font_.get(), text_colour_, string_format_.handle(), ui::TEXT_EFFECT_GLOW,
                       highlight_colour_);
  }
  ui::end_paint(*this, context);
}

void LyricsView::prepare_strip(int first, int last) {
  if (strip_first_ != 0 && first >= strip_first_ && last <= strip_last_) {
    if (strip_current_ == current_line_) return;
    // Only the line that lost the glow and the one that gained it change; next to each
    // other, as they mostly are, they are redrawn together.
    const int old_current = std::exchange(strip_current_, current_line_);
    if (std::abs(old_current - current_line_) == 1) {
      redraw_strip_lines(std::min(old_current, current_line_), std::max(old_current, current_line_));
    } else {
      redraw_strip_lines(old_current, old_current);
      redraw_strip_lines(current_line_, current_line_);
    }
    return;
  }
  strip_first_ = std::max(1, first - STRIP_SPARE_LINES);
  strip_last_ = std::min(line_count(), last + STRIP_SPARE_LINES);
  strip_current_ = current_line_;
  const int width = std::max(1, width_);
  const int height = (strip_last_ - strip_first_ + 1) * line_height_ + 2 * STRIP_MARGIN;
  int had_width = 0, had_height = 0;
  if (strip_) had_width = int(strip_->width()), had_height = int(strip_->height());
  if (had_width != width || had_height < height) {
    strip_graphics_.reset();
    strip_.reset();
    gdip::create_bitmap_from_scan0(width, height + STRIP_SPARE_LINES * line_height_, 0,
                                   gdip::PIXEL_FORMAT_32BPP_ARGB, nullptr, strip_);
    if (strip_) gdip::get_image_graphics_context(*strip_, strip_graphics_);
  }
  if (!strip_ || !strip_graphics_) {
    strip_first_ = 0;
    return;
  }
  gdip::graphics_clear(*strip_graphics_, 0);
  for (int i = strip_first_; i <= strip_last_; ++i)
    draw_line(*strip_graphics_, i, float(STRIP_MARGIN + (i - strip_first_) * line_height_));
}

void LyricsView::redraw_strip_lines(int first, int last) {
  first = std::max(first, strip_first_);
  last = std::min(last, strip_last_);
  if (first > last) return;
  // The lines' band with the reach of a glow; only their neighbours reach into it.
  gdip::Graphics& g = *strip_graphics_;
  const int top = STRIP_MARGIN + (first - strip_first_) * line_height_;
  const int height = (last - first + 1) * line_height_;
  gdip::set_clip_rect_i(g, 0, top - STRIP_MARGIN, width_, height + 2 * STRIP_MARGIN, gdip::CombineMode::Replace);
  gdip::graphics_clear(g, 0);
  for (int i = std::max(strip_first_, first - 1); i <= std::min(strip_last_, last + 1); ++i)
    draw_line(g, i, float(top + (i - first) * line_height_));
  gdip::reset_clip(g);
}

bool LyricsView::draw_line(gdip::Graphics& g, int index, float y) {
  if (index < 1 || index > line_count()) return false;
  RectF box{0, y, float(width_), float(line_height_)};
  const std::string& text = lines_[index - 1].text;
  if (index == current_line_) {
    RectF fitted = glow_box(g, text, font_.get(), string_format_.handle(), box);
    ui::draw_text_glow(g, fitted, text, font_.get(), text_colour_, string_format_.handle(), ui::TEXT_EFFECT_GLOW,
                       highlight_colour_);
  } else {
    const gdip::Argb colour = (text_colour_ & 0x00FFFFFF) | OTHER_LINE_ALPHA << 24;
    ui::draw_text_glow(g, box, text, font_.get(), colour, string_format_.handle(), 0);
  }
  return true;
}

int LyricsView::line_count() const {
  return ui::on_ui_thread([this] { return static_cast<int>(lines_.size()); });
}
std::vector<LyricsLine> LyricsView::lines() const {
  return ui::on_ui_thread([this] { return lines_; });
}
std::int32_t LyricsView::offset() const {
  return ui::on_ui_thread([this] { return offset_; });
}
int LyricsView::current_line() const {
  return ui::on_ui_thread([this] { return current_line_; });
}
float LyricsView::progress() const {
  return ui::on_ui_thread([this] { return progress_; });
}
int LyricsView::scroll() const {
  return ui::on_ui_thread([this] { return scroll_; });
}
int LyricsView::mouse_state() const {
  return ui::on_ui_thread([this] { return mouse_state_; });
}
std::int32_t LyricsView::picked_time() const {
  return ui::on_ui_thread([this] { return picked_time_; });
}
int LyricsView::line_height() const {
  return ui::on_ui_thread([this] { return line_height_; });
}
int LyricsView::half_height() const {
  return ui::on_ui_thread([this] { return half_height_; });
}

}  // namespace lyrics
