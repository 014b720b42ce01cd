#include "app/audio_player.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <utility>

namespace app {

AudioPlayer::AudioPlayer()
    : fft_source_([](audio::Stream stream, std::array<float, SPECTRUM_BINS>& out) { return audio::fft(stream, out); }) {}

AudioPlayer::~AudioPlayer() = default;

bool AudioPlayer::init_device(int device, int frequency, int flags) const {
  return audio::init_device(device, frequency, flags);
}

bool AudioPlayer::free_device() const { return audio::free_device(); }

audio::Stream AudioPlayer::create_stream(const std::string& path, std::span<const std::uint8_t> data,
                                         const std::string& url, int offset) const {
  if (path.empty() && data.empty() && url.empty()) return 0;
  const std::int64_t start = offset;
  std::error_code error;
  if (!path.empty() && std::filesystem::exists(std::filesystem::path(path), error))
    return audio::create_file_stream(path, start);
  if (!data.empty()) return audio::create_memory_stream(std::vector<std::uint8_t>(data.begin(), data.end()), start);
  if (url.empty()) return 0;
  return audio::create_url_stream(url, start);
}

bool AudioPlayer::play(audio::Stream stream, int restart) const {
  if (stream == 0) return false;
  return audio::play(stream, restart != 0);
}

bool AudioPlayer::pause(audio::Stream stream) const { return audio::pause(stream); }
bool AudioPlayer::stop(audio::Stream stream) const { return audio::stop(stream); }
std::int64_t AudioPlayer::position_bytes(audio::Stream stream) const { return audio::position(stream); }
bool AudioPlayer::seek_bytes(audio::Stream stream, std::int64_t position) const {
  return audio::set_position(stream, position);
}
std::int64_t AudioPlayer::length_bytes(audio::Stream stream) const { return audio::length(stream); }
std::string AudioPlayer::tags(audio::Stream stream) const { return audio::tags(stream); }
int AudioPlayer::is_active(audio::Stream stream) const { return audio::is_active(stream); }
bool AudioPlayer::free_stream(audio::Stream stream) const { return audio::free_stream(stream); }

int AudioPlayer::fft(audio::Stream stream, std::vector<float>& magnitudes) const {
  std::array<float, SPECTRUM_BINS> latest{};
  const int result = audio::fft(stream, latest);
  magnitudes.assign(latest.begin(), latest.end());
  return result;
}

bool AudioPlayer::set_volume(float volume) const { return audio::set_volume(volume); }
float AudioPlayer::volume() const { return audio::volume(); }
bool AudioPlayer::set_channel_volume(audio::Stream stream, float volume) const {
  return audio::set_channel_volume(stream, volume);
}
bool AudioPlayer::channel_volume(audio::Stream stream, float& out) const { return audio::channel_volume(stream, out); }
double AudioPlayer::bytes_to_seconds(audio::Stream stream, std::int64_t bytes) const {
  return audio::bytes_to_seconds(stream, bytes);
}
std::int64_t AudioPlayer::seconds_to_bytes(audio::Stream stream, double seconds) const {
  return audio::seconds_to_bytes(stream, seconds);
}

int AudioPlayer::colour_part(int colour, int part) {
  // The shifts are arithmetic: the blue part of a negative colour keeps its sign.
  switch (part) {
    case 1: return colour & 0xFF;
    case 2: return (colour >> 8) & 0xFF;
    case 3: return colour >> 16;
    default: return 0;
  }
}

void AudioPlayer::draw_spectrum_lines(const std::shared_ptr<SpectrumSurface>& target, audio::Stream stream,
                                      int colour1, int colour2, int pen_colour, int step) {
  if (!target) return;
  if (!copy_) {
    copy_ = target->make_copy();
    target_ = target;
    has_picture_ = !target->background_picture().empty();
  }
  copy_->clear();
  copy_->set_pen_colour(pen_colour);
  if (!has_picture_ && (colour1 != 0 || colour2 != 0))
    copy_->fill_gradient(0, 0, copy_->width(), copy_->height(), 1, colour1, colour2);
  if (!draw_bins(*copy_, stream, Style::Lines, {colour1, colour2, pen_colour, step, 1})) return;
  copy_->copy_to(*target, 0, 0, 0, 0, copy_->width(), copy_->height());
}

void AudioPlayer::draw_spectrum_bars(const std::shared_ptr<SpectrumSurface>& target, audio::Stream stream,
                                     int colour1, int colour2, int pen_colour, int step, int bar_width) {
  if (!target) return;
  const std::unique_ptr<SpectrumSurface> copy = target->make_copy();
  copy->set_pen_colour(pen_colour);
  if (!draw_bins(*copy, stream, Style::Bars, {colour1, colour2, pen_colour, step, bar_width})) return;
  copy->copy_to(*target, 0, 0, 0, 0, copy->width(), copy->height());
}

void AudioPlayer::restore_canvas_picture() {
  const std::shared_ptr<SpectrumSurface> target = target_.lock();
  if (!copy_ || !target) return;
  copy_->share_background_picture(*target);
}

void AudioPlayer::set_fft_source(FftSource source) { fft_source_ = std::move(source); }

bool AudioPlayer::draw_bins(SpectrumSurface& copy, audio::Stream stream, Style style, const Look& look) {
  std::array<float, SPECTRUM_BINS> magnitudes{};
  if (fft_source_(stream, magnitudes) == -1) return false;
  const int w = copy.width();
  const float h = static_cast<float>(copy.height());
  // x runs in 64 bits so that no step overflows it; columns far left of the surface
  // still update their heights but are not drawn.
  constexpr std::int64_t LEFTMOST = std::numeric_limits<int>::min() / 2;
  std::int64_t x = 1;
  for (std::size_t i = 0; x <= w && i < SPECTRUM_BINS; x += look.step, ++i) {
    const float height = std::trunc(magnitudes[i] * h * 10);
    float& bar = bars_[i];
    float& peak = peaks_[i];
    if (height - bar > 1e-7f) {
      bar = height;
      if (bar > h - 2) {
        bar = h - 2;
        peak = h;
      }
      if (bar > peak + 2) peak = bar + 2;
    } else {
      bar -= 3;
      peak -= 1;
      if (bar < 1) bar = 1;
    }
    if (x < LEFTMOST) continue;
    const int column = static_cast<int>(x);
    const int bar_top = static_cast<int>(h - bar);
    const int peak_top = static_cast<int>(h - peak);
    const int bottom = static_cast<int>(h);
    if (style == Style::Lines) {
      copy.draw_line(column, bar_top, column, bottom);
      if (peak > 2) copy.draw_line(column, peak_top, column + 1, peak_top);
    } else {
      copy.fill_gradient(column, bar_top, look.bar_width, bottom, 1, look.colour1, look.colour2);
      if (peak > 2) copy.fill_gradient(column, peak_top, look.bar_width, 1, 1, look.pen_colour, look.pen_colour);
    }
  }
  return true;
}

}  // namespace app
