#include "lyrics/desktop_lyrics.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace lyrics {

namespace {

// The font the canvas would draw path text in; the lyrics draw pictures only.
constexpr std::string_view CANVAS_FONT = "宋体";

}  // namespace

void DesktopLyrics::set_style(std::string_view key) {
  style_ = key == TWO_ROW_STYLE_KEY ? DESKTOP_STYLE_TWO_ROWS : DESKTOP_STYLE_ONE_LINE;
}

bool DesktopLyrics::attach(win::Hwnd window, int width, int height) {
  canvas_.create(window, width, height, CANVAS_FONT, 0, 0, 0, true);
  width_ = width;
  height_ = height;
  presented_.reset();
  canvas_.clear();
  return canvas_.present();
}

DesktopLyrics::DesktopLyrics() : loader_([this] { take_loaded(); }) {}

bool DesktopLyrics::load(std::string_view text, int font_size, std::string_view font_name,
                         std::uint32_t highlight_colour, std::uint32_t normal_colour) {
  picture_style_.highlight_colours = {highlight_colour};
  picture_style_.normal_colours = {normal_colour};
  picture_style_.font_name = std::string(font_name);
  picture_style_.font_size = font_size;
  // Nothing of the lyrics before stays while the new ones are read; the loader's thread
  // frees them as it draws the new ones.
  presented_.reset();
  loader_.start(text, picture_style_, std::exchange(timeline_, LrcTimeline()),
                std::exchange(image_cache_, LineImageCache()));
  return true;
}

bool DesktopLyrics::loading() const { return loader_.pending(); }

void DesktopLyrics::take_loaded() {
  LineImageLoader::Finished done = loader_.take();
  presented_.reset();
  if (done.timeline && done.empty_cache) {
    timeline_ = std::move(*done.timeline);
    image_cache_ = std::move(*done.empty_cache);
  }
  for (LineImageLoader::FinishedLine& line : done.lines) {
    if (line.line < image_cache_.lines.size()) image_cache_.lines[line.line] = std::move(line.images);
    pictures_rendered_ += line.pictures;
  }
}

void DesktopLyrics::reset() {
  loader_.cancel();
  loader_.discard(std::exchange(timeline_, LrcTimeline()), std::exchange(image_cache_, LineImageCache()));
  cursor_ = {};
  fade_ = 0;
  presented_.reset();
  canvas_.clear();
  canvas_.present();
}

void DesktopLyrics::update(std::int64_t position) {
  const LyricsCursor c = find_current(position, timeline_);
  if (c.line != cursor_.line) {
    fade_ = 0;
    cursor_.line = c.line;
  }
  cursor_.segment = c.segment;
  cursor_.permille = c.permille;
  if (fade_ < 100) fade_ = std::min(fade_ + 10, 100);
  // A paused song, a pause between lines or a line held at its end: the frame shown is
  // already this one.
  const Frame frame{cursor_, fade_, style_};
  if (presented_ == frame) return;
  canvas_.clear();
  if (style_ == DESKTOP_STYLE_TWO_ROWS)
    draw_two_rows();
  else
    draw_one_line();
  canvas_.present();
  presented_ = frame;
}

const LineImages* DesktopLyrics::line_images(int k) const {
  return k >= 1 && k <= image_cache_.size() ? &image_cache_.lines[static_cast<std::size_t>(k - 1)] : nullptr;
}

void DesktopLyrics::draw_columns(const gdiplus::LoadedImage& image, double x, double y, double from, double width,
                                 std::optional<float> alpha) {
  const auto w = static_cast<float>(width), h = static_cast<float>(image.height());
  canvas_.draw_image_alpha(image, static_cast<float>(x), static_cast<float>(y), w, h, static_cast<float>(from), 0, w,
                           h, alpha);
}

void DesktopLyrics::draw_plain_line(int k, double x, double y, std::optional<float> alpha) {
  const LineImages* line = line_images(k);
  if (!line) return;
  for (const gdiplus::LoadedImage& m : line->normal_images) {
    draw_columns(m, x, y, 0, m.width(), alpha);
    x += m.width();
  }
}

void DesktopLyrics::draw_sung_line(int k, double x, double y) {
  const LineImages* line = line_images(k);
  if (!line) return;
  const std::size_t count = std::min(line->highlight_images.size(), line->normal_images.size());
  const auto s = static_cast<std::size_t>(std::max(cursor_.segment, 0));
  for (std::size_t j = 1; j <= count; ++j) {
    const gdiplus::LoadedImage& hi = line->highlight_images[j - 1];
    const gdiplus::LoadedImage& m = line->normal_images[j - 1];
    if (j < s) {
      draw_columns(hi, x, y, 0, hi.width(), {});
    } else if (j == s) {
      // The boundary of the sweep: the highlight picture up to b, the normal one after it.
      const double b = hi.width() / 1000.0 * cursor_.permille;
      draw_columns(m, x + b, y, b, m.width() - b, {});
      draw_columns(hi, x, y, 0, b, {});
    } else {
      draw_columns(m, x, y, 0, m.width(), {});
    }
    x += m.width();
  }
}

void DesktopLyrics::draw_one_line() {
  presented_.reset();
  const int L = cursor_.line;
  const LineImages* line = line_images(L <= 0 ? 1 : L);
  if (!line) return;
  const double x = std::trunc((width_ - line->width()) / 2.0);
  if (L <= 0)
    draw_plain_line(1, x, 0, {});
  else
    draw_sung_line(L, x, 0);
}

void DesktopLyrics::draw_two_rows() {
  presented_.reset();
  const int L = cursor_.line, n = timeline_.size();
  const auto bottom_row = [&](int k, double& x, double& y) {
    const LineImages* line = line_images(k);
    const int h = line && !line->normal_images.empty() ? line->normal_images.front().height() : 0;
    x = std::trunc(static_cast<double>(width_ - (line ? line->width() : 0) - BOTTOM_ROW_MARGIN));
    y = std::trunc(static_cast<double>(height_ - h));
  };
  const float coming = static_cast<float>(fade_) / 100.0f;
  double x = 0, y = 0;
  if (L % 2 == 0) {
    if (L != n) {
      bottom_row(L + 1, x, y);
      draw_plain_line(L + 1, x, y, coming);
    }
    if (L > 0) draw_sung_line(L, 0, 0);
  } else {
    if (L != n) draw_plain_line(L + 1, 0, 0, coming);
    bottom_row(L, x, y);
    draw_sung_line(L, x, y);
  }
}

}  // namespace lyrics
