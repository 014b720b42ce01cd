#include "ui_core/window_animation.h"

#include "ui_core/frame.h"
#include "ui_core/host_window.h"
#include "ui_core/image_helpers.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace ui {

namespace {

constexpr int SHOW_FRAMES = 10;
constexpr int SHOW_ALPHA_STEP = 255 / SHOW_FRAMES;  // 25: the frames run from 0 to 225
constexpr int CLOSE_FRAMES = 15;
constexpr int CLOSE_ALPHA_STEP = 255 / CLOSE_FRAMES;  // 17: down to 0
constexpr int PULSE_FRAMES = 20;
constexpr int PULSE_ALPHA_STEP = 12;
constexpr int SOFT_EDGE = 100;  // one-pixel strips between the shown and the hidden part
// The plain window's shape while it is layered, as the full render cuts it.
constexpr int REGION_INSET = 6;
constexpr int REGION_CORNER = 5;
// The blur region of the whole panel.
constexpr int BLUR_INSET = 6;
constexpr int BLUR_EDGE = 5;
constexpr int BLUR_CORNER = 6;

const gdip::Argb TRANSPARENT_WHITE = rgb_to_argb(0xFFFFFF, 0);
constexpr gdip::Argb TRANSPARENT_BLACK = 0;

bool horizontal(int type) { return type == WINDOW_ANIM_FROM_LEFT || type == WINDOW_ANIM_FROM_RIGHT; }

// Copies rectangle r of source to the same place of destination at a constant alpha.
void blend_in_place(gdi::Dc& destination, gdi::Dc& source, const gdi::Rect& r, int alpha) {
  if (r.empty()) return;
  gdi::alpha_blend(destination, r.left, r.top, r.width(), r.height(), source, r.left, r.top, r.width(), r.height(),
                   static_cast<std::uint8_t>(std::clamp(alpha, 0, 255)), false);
}

gdi::Rect rect_of(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

}  // namespace

void show_animation_frame(gdi::Dc& source, gdi::Dc& destination, win::Size size, int alpha, int offset, int type) {
  const int w = size.width, h = size.height, c = offset;
  // The revealed part, then strip i (1 to 100) just beyond it, nearest first. From every
  // edge alike strip 1 touches the revealed part without overlapping it, so no row or
  // column is laid twice (which would show as a brighter line).
  gdi::Rect revealed;
  std::function<gdi::Rect(int)> strip;
  switch (type) {
    case WINDOW_ANIM_FROM_LEFT:
      revealed = rect_of(0, 0, c, h);
      strip = [=](int i) { return rect_of(c + i - 1, 0, 1, h); };
      break;
    case WINDOW_ANIM_FROM_RIGHT:
      revealed = rect_of(w - c, 0, c, h);
      strip = [=](int i) { return rect_of(w - c - i, 0, 1, h); };
      break;
    case WINDOW_ANIM_FROM_TOP:
      revealed = rect_of(0, 0, w, c);
      strip = [=](int i) { return rect_of(0, c + i - 1, w, 1); };
      break;
    default:
      revealed = rect_of(0, h - c, w, c);
      strip = [=](int i) { return rect_of(0, h - c - i, w, 1); };
      break;
  }
  blend_in_place(destination, source, revealed, alpha);
  if (alpha <= 0) return;  // every strip would be drawn at 0
  for (int i = 1; i <= SOFT_EDGE; ++i) {
    const gdi::Rect r = gdi::intersect(strip(i), rect_of(0, 0, w, h));
    blend_in_place(destination, source, r, static_cast<int>(alpha / 100.0 * (SOFT_EDGE + 1 - i)));
  }
}

void close_animation_frame(Hwnd window, gdi::Dc& source, gdi::Dc& destination, win::Size size, int alpha, int offset,
                           int type, int blur, int frame_option) {
  const int w = size.width, h = size.height, c = offset;
  if (blur) {
    // The blur follows what is left of the window, without its soft edge.
    int left = BLUR_INSET, top = BLUR_INSET, right = w - BLUR_EDGE, bottom = h - BLUR_EDGE;
    if (type == WINDOW_ANIM_FROM_LEFT) left = std::min(w - BLUR_EDGE, c + SOFT_EDGE);
    else if (type == WINDOW_ANIM_FROM_RIGHT) right = std::max(w - c - SOFT_EDGE, BLUR_INSET);
    else if (type == WINDOW_ANIM_FROM_TOP) top = c + SOFT_EDGE;
    else bottom = std::max(h - c - SOFT_EDGE, BLUR_INSET);
    enable_blur_behind(window, left, top, right, bottom, BLUR_CORNER, frame_option, alpha);
  }
  const int count = (horizontal(type) ? w : h) - c;
  const int fade_from = count - SOFT_EDGE;
  // Strip i (1 to count) counts from the far edge toward the vanishing one; from every
  // edge alike what is left is the count rows or columns at the far edge.
  std::function<gdi::Rect(int)> strip;
  switch (type) {
    case WINDOW_ANIM_FROM_LEFT: strip = [=](int i) { return rect_of(w - i, 0, 1, h); }; break;
    case WINDOW_ANIM_FROM_RIGHT: strip = [=](int i) { return rect_of(i - 1, 0, 1, h); }; break;
    case WINDOW_ANIM_FROM_TOP: strip = [=](int i) { return rect_of(0, h - i, w, 1); }; break;
    default: strip = [=](int i) { return rect_of(0, i - 1, w, 1); }; break;
  }
  if (count > 0) {
    // The strips before the soft edge all have the full alpha: they are one rectangle.
    if (fade_from > 1) {
      const gdi::Rect a = strip(1), b = strip(fade_from - 1);
      blend_in_place(destination, source,
                     {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                      std::max(a.bottom, b.bottom)},
                     alpha);
    }
    for (int i = std::max(1, fade_from); i <= count; ++i)
      blend_in_place(destination, source, strip(i), static_cast<int>(alpha / 100.0 * (count - i)));
  }
  win::update_layered_window(window, destination, size);
}

// One show or close animation of a host's window. The host holds it while it runs;
// each frame's timer tick holds it too, so it outlives being dropped by a handler that
// runs during its own calls (a destroyed window stops it: stop, then nothing more).
class WindowAnimation : public std::enable_shared_from_this<WindowAnimation> {
 public:
  enum class Kind { show, close };

  WindowAnimation(HostWindow& host, Kind kind, int type, int duration_ms, std::function<void()> done)
      : host_(&host), window_(host.hwnd), kind_(kind), type_(type), duration_(std::max(duration_ms, 0)),
        done_(std::move(done)) {}
  ~WindowAnimation() { stop(); }
  WindowAnimation(const WindowAnimation&) = delete;
  WindowAnimation& operator=(const WindowAnimation&) = delete;

  Kind kind() const { return kind_; }

  // Ends the animation where it is: no more frames, the buffer released; neither the
  // host nor the window is touched again.
  void stop() {
    if (stopped_) return;
    stopped_ = true;
    if (win::is_initialised() && win::is_window(window_)) win::kill_timer(window_, timer_id());
    release_back_buffer(dc_, bitmap_, graphics_);
  }

  void begin() {
    const gdi::Rect r = win::get_window_rect(window_);
    size_ = {r.width(), r.height()};
    plain_ = host_->layered_alpha == -1;
    layered_alpha_ = host_->layered_alpha;
    blur_ = host_->blur;
    frame_option_ = host_->frame_option_;
    if (kind_ == Kind::show ? !begin_show() : !begin_close()) return;
    frame_ = first_frame();
    draw_frame();
    if (!stopped_) schedule();
  }

  // A frame's timer tick: the next frame, or the end after the last one.
  void tick() {
    if (stopped_) return;
    if (++frame_ > frame_count()) {
      kind_ == Kind::show ? end_show() : end_close();
      return;
    }
    draw_frame();
    if (!stopped_) schedule();
  }

  // Jumps to the end of a show: the full picture, the window as it was.
  void finish_show() {
    if (!stopped_ && kind_ == Kind::show) end_show();
  }

  // Jumps to the end of a close: the window goes on to close.
  void finish_close() {
    if (!stopped_ && kind_ == Kind::close) end_close();
  }

 private:
  win::TimerId timer_id() const { return reinterpret_cast<win::TimerId>(host_) + 1; }

  // A call out to the window system may run handlers that destroy the window.
  bool gone() const { return stopped_; }

  bool begin_show() {
    if (plain_) {
      add_window_style_bit(window_, win::WS_EX_LAYERED, true);
      if (gone()) return false;
      set_frame_region(window_, size_.width, size_.height, REGION_INSET, REGION_CORNER, frame_option_);
    }
    host_->set_busy(true);
    recreate_back_buffer(size_.width, size_.height, dc_, bitmap_, graphics_);
    clear(TRANSPARENT_WHITE);
    present();
    win::show_window(window_, win::SW_SHOWNORMAL);  // fully transparent
    if (gone()) return false;
    if (blur_) enable_blur_behind(window_, 0, 0, 0, 0, 0, 0, layered_alpha_);
    step_ = (horizontal(type_) ? size_.width : size_.height) / SHOW_FRAMES;
    return true;
  }

  bool begin_close() {
    recreate_back_buffer(size_.width, size_.height, dc_, bitmap_, graphics_);
    clear(TRANSPARENT_WHITE);
    blend_scaled(rect_of(0, 0, size_.width, size_.height), 255);  // the window's picture
    if (plain_) {
      add_window_style_bit(window_, win::WS_EX_LAYERED, true);
      if (gone()) return false;
    }
    present();
    host_->set_busy(true);
    const bool blurred_fade = type_ == WINDOW_ANIM_FADE || type_ == WINDOW_ANIM_PULSE || type_ == WINDOW_ANIM_ZOOM;
    if (blur_ && blurred_fade) enable_blur_behind(window_, 0, 0, 0, 0, BLUR_CORNER, frame_option_, layered_alpha_);
    step_ = (horizontal(type_) ? size_.width : size_.height) / CLOSE_FRAMES;
    return true;
  }

  // The first frame to draw. A display that shows layered windows' pixels only from an
  // alpha up (no compositor) would show nothing of the show's frames fainter than that:
  // the show starts at its first frame that can show something, so the window appears
  // as it would have, only without the wait.
  int first_frame() const {
    if (kind_ != Kind::show) return 1;
    const int cut = win::layered_cut_alpha();
    int i = 1;
    while (i < SHOW_FRAMES && SHOW_ALPHA_STEP * (i - 1) < cut) ++i;
    return i;
  }

  int frame_count() const {
    if (kind_ == Kind::show) return SHOW_FRAMES;
    return type_ == WINDOW_ANIM_PULSE ? PULSE_FRAMES : CLOSE_FRAMES;
  }

  // How long frame i stays before the next one.
  int pause_after(int i) const {
    if (kind_ == Kind::show) return type_ == WINDOW_ANIM_ZOOM ? SHOW_FRAMES + 1 - i : duration_ / SHOW_FRAMES;
    switch (type_) {
      case WINDOW_ANIM_FADE: return 10;
      case WINDOW_ANIM_PULSE: return std::max(16 - i, 10);
      case WINDOW_ANIM_ZOOM: return std::max(13 - i, 1);
      default: return 8;
    }
  }

  void schedule() {
    std::weak_ptr<WindowAnimation> self = weak_from_this();
    win::set_timer(window_, timer_id(), static_cast<unsigned>(std::max(pause_after(frame_), 1)),
                   [self](Hwnd, Msg, win::TimerId, std::uint32_t) {
                     if (auto animation = self.lock()) animation->tick();
                   });
  }

  void draw_frame() { kind_ == Kind::show ? draw_show_frame(frame_) : draw_close_frame(frame_); }

  void draw_show_frame(int i) {
    const int w = size_.width, h = size_.height, alpha = SHOW_ALPHA_STEP * (i - 1);
    if (type_ == WINDOW_ANIM_FADE) {
      clear(TRANSPARENT_WHITE);
      blend_scaled(rect_of(0, 0, w, h), alpha);
    } else if (type_ == WINDOW_ANIM_ZOOM) {
      const int sx = static_cast<int>(w * 0.1 / SHOW_FRAMES), sy = static_cast<int>(h * 0.1 / SHOW_FRAMES);
      const int k = SHOW_FRAMES - i;
      clear(TRANSPARENT_WHITE);
      blend_scaled(rect_of(sx * k, sy * k, w - 2 * sx * k, h - 2 * sy * k), alpha);
    } else {
      clear(TRANSPARENT_BLACK);
      if (dc_ && source()) show_animation_frame(*source(), *dc_, size_, alpha, step_ * (i - 1), type_);
    }
    present();
  }

  void draw_close_frame(int i) {
    const int w = size_.width, h = size_.height;
    clear(TRANSPARENT_WHITE);
    switch (type_) {
      case WINDOW_ANIM_FADE:
        blend_scaled(rect_of(0, 0, w, h), 255 - CLOSE_ALPHA_STEP * i);
        break;
      case WINDOW_ANIM_PULSE: {
        // Three frames swell the picture by up to 4.5 pixels; from the fourth it is 4
        // pixels larger on each side and loses one per side per frame.
        const double g = 1.5 * i;
        gdi::Rect r;
        if (g - 5 <= 1e-7) {
          const int at = static_cast<int>(-g / 2);
          r = rect_of(at, at, static_cast<int>(w + g), static_cast<int>(h + g));
        } else {
          const int p = 2 * (i - 3);
          const int at = static_cast<int>(p / 2.0 - 5);
          r = rect_of(at, at, w + 10 - p, h + 10 - p);
        }
        blend_scaled(r, 255 - PULSE_ALPHA_STEP * i);
        break;
      }
      case WINDOW_ANIM_ZOOM: {
        const int sx = static_cast<int>(w * 0.1 / CLOSE_FRAMES), sy = static_cast<int>(h * 0.1 / CLOSE_FRAMES);
        const int k = i - 1;
        blend_scaled(rect_of(sx * k, sy * k, w - 2 * sx * k, h - 2 * sy * k), 255 - CLOSE_ALPHA_STEP * i);
        break;
      }
      default:
        if (dc_ && source()) {
          close_animation_frame(window_, *source(), *dc_, size_, 255 - CLOSE_ALPHA_STEP * i, step_ * i, type_, blur_,
                                frame_option_);
          return;  // presented
        }
        break;
    }
    present();
  }

  void end_show() {
    const std::shared_ptr<WindowAnimation> keep = shared_from_this();
    clear(TRANSPARENT_WHITE);
    blend_scaled(rect_of(0, 0, size_.width, size_.height), 255);
    present();
    if (blur_)
      enable_blur_behind(window_, BLUR_INSET, BLUR_INSET, size_.width - BLUR_EDGE, size_.height - BLUR_EDGE,
                         BLUR_CORNER, frame_option_, layered_alpha_);
    HostWindow* const host = host_;
    const Hwnd window = window_;
    const bool plain = plain_;
    detach();
    // From here on the host is reached through the window, which handlers may destroy.
    const auto attached = [&] { return host_of_window(window) == host; };
    if (plain) remove_window_style_bit(window, win::WS_EX_LAYERED, true);
    if (!attached()) return;
    host->set_busy(false);
    if (!attached()) return;
    host->redraw();
    win::invalidate_window(window);
    win::update_window(window);
  }

  void end_close() {
    const std::shared_ptr<WindowAnimation> keep = shared_from_this();
    clear(TRANSPARENT_WHITE);
    present();  // fully transparent
    const std::function<void()> done = std::move(done_);
    detach();
    if (done) done();
  }

  // The animation is over: the host lets it go, and it touches nothing any more.
  void detach() {
    stop();
    if (host_->animation.get() == this) host_->animation.reset();
  }

  gdi::Dc* source() const { return host_->back_dc.get(); }

  void clear(gdip::Argb colour) {
    if (graphics_) gdip::graphics_clear(*graphics_, colour);
  }

  // The whole back buffer drawn over rectangle to at a constant alpha.
  void blend_scaled(const gdi::Rect& to, int alpha) {
    if (!dc_ || !source() || to.empty()) return;
    gdi::alpha_blend(*dc_, to.left, to.top, to.width(), to.height(), *source(), 0, 0, size_.width, size_.height,
                     static_cast<std::uint8_t>(std::clamp(alpha, 0, 255)), false);
  }

  void present() {
    if (dc_) win::update_layered_window(window_, *dc_, size_);
  }

  HostWindow* host_;
  Hwnd window_;
  Kind kind_;
  int type_;
  int duration_;
  std::function<void()> done_;
  win::Size size_;
  bool plain_ = false;
  int layered_alpha_ = -1;
  int blur_ = 0;
  int frame_option_ = 0;
  int step_ = 0;
  int frame_ = 0;
  bool stopped_ = false;
  gdi::DcPtr dc_;
  gdi::BitmapPtr bitmap_;
  std::unique_ptr<gdip::Graphics> graphics_;
};

namespace {

void play(Hwnd window, WindowAnimation::Kind kind, int type, int duration_ms, std::function<void()> done) {
  HostWindow* host = host_of_window(window);
  if (type == WINDOW_ANIM_NONE || !host || host->animation || !host->back_dc) return;
  auto animation = std::make_shared<WindowAnimation>(*host, kind, type, duration_ms, std::move(done));
  host->animation = animation;
  animation->begin();
}

}  // namespace

void play_show_animation(Hwnd window, int type, int duration_ms) {
  play(window, WindowAnimation::Kind::show, type, duration_ms, {});
}

void play_close_animation(Hwnd window, int type, std::function<void()> done) {
  play(window, WindowAnimation::Kind::close, type, 0, std::move(done));
}

// ---- The host's side ------------------------------------------------------------------

void HostWindow::show(int type, std::optional<int> duration) {
  on_ui_thread([&] {
    // What is waiting is handled first: a window shows what it was last asked to. A
    // handler may destroy the window or delete this host meanwhile: the window's
    // property tells whether this host still serves it.
    const Hwnd window = hwnd;
    win::pump_messages();
    if (host_of_window(window) != this) return;
    if (animation) return;  // closing, or already being shown
    if (type == WINDOW_ANIM_NONE || !back_dc) {
      if (blur)
        enable_blur_behind(hwnd, BLUR_INSET, BLUR_INSET, client_size.width - BLUR_EDGE,
                           client_size.height - BLUR_EDGE, BLUR_CORNER, frame_option_, layered_alpha);
      win::show_window(hwnd, win::SW_SHOWNORMAL);
      return;
    }
    play_show_animation(hwnd, type, duration.value_or(DEFAULT_SHOW_DURATION_MS));
  });
}

bool HostWindow::finish_close() {
  if (!animation || animation->kind() != WindowAnimation::Kind::close) return false;
  const std::shared_ptr<WindowAnimation> closing = animation;
  closing->finish_close();
  return true;
}

void HostWindow::stop_animation() {
  if (!animation) return;
  const std::shared_ptr<WindowAnimation> running = std::move(animation);
  running->stop();
}

// WM_CLOSE: the close animation plays first; when it has ended the window is hidden
// and the message goes on to the previous procedure, which normally destroys the
// window. A WM_CLOSE while the window is closing is dropped; one while it is being
// shown ends the show first.
Lresult HostWindow::on_close_message(Hwnd window, Wparam w, Lparam l) {
  if (animation && animation->kind() == WindowAnimation::Kind::close) return 0;
  if (animation) {
    const std::shared_ptr<WindowAnimation> showing = animation;
    showing->finish_show();
    if (host_of_window(window) != this) return 0;
  }
  const auto close = [this, window, w, l](bool animated) {
    win::show_window(window, win::SW_HIDE);
    const Lresult answer = previous(window, win::WM_CLOSE, w, l);
    // A window its procedure keeps (hidden, say) gets its own picture back.
    if (animated && host_of_window(window) == this) {
      if (layered_alpha == -1) remove_window_style_bit(window, win::WS_EX_LAYERED, true);
      set_busy(false);
      redraw();
    }
    return answer;
  };
  if (close_animation == WINDOW_ANIM_NONE || !back_dc) return close(false);
  play_close_animation(window, close_animation, [close] { close(true); });
  return 0;
}

}  // namespace ui
