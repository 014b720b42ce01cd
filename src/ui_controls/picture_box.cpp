#include "ui_controls/picture_box.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "ui_controls/control_operations.h"
#include "ui_core/framework.h"
#include "ui_core/image_draw.h"
#include "ui_core/image_helpers.h"
#include "ui_core/paint.h"
#include "ui_core/toolkit.h"

namespace ui {
namespace {

constexpr int DEFAULT_TRANSITION_FRAMES = 5;
constexpr int DEFAULT_TRANSITION_INTERVAL = 60;
// The longest a frame is shown, so a huge stored delay cannot overflow the timer.
constexpr long long MAX_FRAME_MS = 24LL * 60 * 60 * 1000;

int frames_along_time(const gdip::Image* image) {
  unsigned count = 0;
  if (!image || gdip::image_get_frame_count(*image, gdip::FRAME_DIMENSION_TIME, count) != gdip::Status::Ok) return 0;
  return static_cast<int>(count);
}

// The delays the picture stores, hundredths of a second per frame; empty without them.
std::vector<int> read_frame_delays(const gdip::Image* image) {
  gdip::PropertyItem item;
  if (!image || gdip::get_property_item(*image, gdip::PROPERTY_TAG_FRAME_DELAY, item) != gdip::Status::Ok) return {};
  if (item.type != gdip::PROPERTY_TAG_TYPE_LONG && item.type != gdip::PROPERTY_TAG_TYPE_SLONG) return {};
  std::vector<int> delays(item.value.size() / 4);
  for (std::size_t i = 0; i < delays.size(); ++i) {
    std::uint32_t v = 0;
    for (int b = 0; b < 4; ++b) v |= std::uint32_t{item.value[i * 4 + b]} << (8 * b);
    delays[i] = static_cast<int>(v);
  }
  return delays;
}

}  // namespace

PictureBox::~PictureBox() { destroy(); }

void PictureBox::load(std::span<const std::uint8_t> bytes) {
  image_.reset();
  image_bytes_.assign(bytes.begin(), bytes.end());
  image_ = image_from_bytes(image_bytes_);
  read_frames();
}

void PictureBox::read_frames() {
  frame_count_ = frames_along_time(image_.get());
  if (frame_count_ == 0 && image_) frame_count_ = 1;
  current_frame_ = frame_count_ > 0 ? 1 : 0;
  frame_delays_ = read_frame_delays(image_.get());
  if (fix_zero_delays_) std::replace(frame_delays_.begin(), frame_delays_.end(), 0, PICTURE_DEFAULT_DELAY);
}

ControlBase* PictureBox::create(ParentRef parent, int left, int top, int width, int height,
                                std::span<const std::uint8_t> image_bytes, bool playing, gdip::Argb background_colour,
                                bool fix_zero_delays, std::optional<int> draw_mode, gdi::Rect grid_centre,
                                std::int64_t border_style, std::optional<bool> visible) {
  return on_ui_thread([&] {
    playing_ = playing;
    border_style_ = border_style;
    background_colour_ = background_colour;
    fix_zero_delays_ = fix_zero_delays;
    grid_centre_ = grid_centre;
    draw_mode_ = draw_mode.value_or(PICTURE_MODE_STRETCH);
    load(image_bytes);
    if (frame_delays_.empty() && image_) frame_delays_ = {PICTURE_DEFAULT_DELAY};
    pending_transition_ = -1;
    return ControlBase::create(parent, RectF{float(left), float(top), float(width), float(height)}, TYPE_PICTURE_BOX,
                               visible.value_or(true), true);
  });
}

ControlBase* PictureBox::create_from_icon(ParentRef parent, int left, int top, int width, int height,
                                          const win::Icon& icon, gdip::Argb background_colour,
                                          std::optional<int> draw_mode, std::int64_t border_style,
                                          std::optional<bool> visible) {
  return on_ui_thread([&] {
    image_bytes_.clear();
    image_ = icon_to_bitmap(icon);
    playing_ = false;
    fix_zero_delays_ = false;
    grid_centre_ = {};
    border_style_ = border_style;
    background_colour_ = background_colour;
    draw_mode_ = draw_mode.value_or(PICTURE_MODE_STRETCH);
    frame_count_ = image_ ? 1 : 0;
    current_frame_ = frame_count_;
    frame_delays_ = {PICTURE_DEFAULT_DELAY};
    pending_transition_ = -1;
    return ControlBase::create(parent, RectF{float(left), float(top), float(width), float(height)}, TYPE_PICTURE_BOX,
                               visible.value_or(true), true);
  });
}

void PictureBox::release() {
  if (handle()) win::kill_timer(window(), own_timer_id());
  current_frame_ = frame_count_ = 0;
  playing_ = fix_zero_delays_ = false;
  image_.reset();
  frame_delays_.clear();
  image_bytes_.clear();
}

Lresult PictureBox::handle_message(Msg message, Wparam, Lparam) {
  switch (message) {
    case win::WM_DESTROY: release(); break;
    case win::WM_TIMER:
      if (pending_transition_ != -1) break;
      if (!playing_ || frame_count_ == 0)
        win::kill_timer(window(), own_timer_id());
      else
        paint();
      break;
    case win::WM_PAINT:
    case UIM_SHOWN: paint(); break;
    case UIM_TRANSITION_END:
      transition_frames(0);
      pending_transition_ = -1;
      break;
    default: break;
  }
  return -1;
}

bool PictureBox::playing(std::optional<bool> value) {
  return on_ui_thread([&] {
    if (value) {
      if (frame_count_ > 0) current_frame_ = 1;
      playing_ = *value;
      repaint();
    }
    return playing_;
  });
}

std::vector<std::uint8_t> PictureBox::set_image(std::optional<std::span<const std::uint8_t>> bytes,
                                                std::optional<int> transition_style, std::optional<int> frames,
                                                std::optional<int> interval, bool repaint_now) {
  return on_ui_thread([&] {
    if (!bytes) return image_bytes_;
    // The animation waits for the transition only when one will run.
    pending_transition_ = transition_style && repaint_now ? *transition_style : -1;
    if (transition_style) ControlBase::transition_style(*transition_style);
    const std::vector<std::uint8_t> copy(bytes->begin(), bytes->end());  // the bytes may be our own
    load(copy);
    if (!repaint_now) return image_bytes_;
    if (transition_style)
      transition_frames(frames.value_or(DEFAULT_TRANSITION_FRAMES), interval.value_or(DEFAULT_TRANSITION_INTERVAL));
    repaint();
    // A hidden control starts no transition; its animation must not wait for one.
    if (pending_transition_ != -1 && handle() && !win::has_timer(window(), transition_timer_id())) {
      pending_transition_ = -1;
      transition_frames(0);
    }
    return image_bytes_;
  });
}

gdip::Argb PictureBox::background_colour(std::optional<gdip::Argb> colour) {
  return set_and_repaint(*this, background_colour_, colour);
}

unsigned PictureBox::frame_interval(int frame) const {
  const std::size_t i = static_cast<std::size_t>(frame - 1);
  const long long delay = i < frame_delays_.size() ? frame_delays_[i] : PICTURE_DEFAULT_DELAY;
  return static_cast<unsigned>(std::clamp<long long>(delay * 10, PICTURE_MIN_FRAME_MS, MAX_FRAME_MS));
}

void PictureBox::paint() {
  on_ui_thread([this] { paint_now(); });
}

void PictureBox::paint_now() {
  if (disabled()) {
    ++current_frame_;  // the last picture stays on screen
    return;
  }
  if (current_frame_ != 0 && (current_frame_ > frame_count_ || !playing_)) current_frame_ = 1;
  PaintContext context;
  if (!begin_paint(*this, context, std::nullopt, true)) return;
  gdip::Graphics& g = *context.graphics;
  const RectF r{0, 0, current_rect().width, current_rect().height};
  if (background_colour_ != 0) fill_rect_f(g, r, background_colour_);
  if (image_) {
    if (frame_count_ > 1)
      gdip::image_select_active_frame(*image_, gdip::FRAME_DIMENSION_TIME, static_cast<unsigned>(current_frame_ - 1));
    switch (draw_mode_) {
      case PICTURE_MODE_STRETCH: draw_image_rect(g, *image_, r); break;
      case PICTURE_MODE_CENTRE: draw_image_at(g, *image_, r, true); break;
      case PICTURE_MODE_NINE_GRID:
        if (grid_centre_.empty())
          draw_image_at(g, *image_, r);
        else
          draw_image_nine_grid(g, image_.get(), r, rect_to_float_rect(grid_centre_));
        break;
      default: draw_image_at(g, *image_, r); break;
    }
  }
  if (border_style_ != 0) draw_border(g, r, border_style_);
  if (host_keyboard_focus(host()) == this) draw_border(g, r, BORDER_FOCUS);
  end_paint(*this, context);
  if (!is_live_control(this)) return;

  if (frame_count_ < 2) {
    ++current_frame_;
    return;
  }
  win::kill_timer(window(), own_timer_id());
  const unsigned shown_for = frame_interval(current_frame_);  // a frame stays for its own delay
  ++current_frame_;
  if (current_frame_ > frame_count_ || !playing_) current_frame_ = 1;
  // A stopped animation needs no tick: the next repaint shows the first frame.
  if (playing_) ui::set_timer(window(), own_timer_id(), shown_for);
}

}  // namespace ui
