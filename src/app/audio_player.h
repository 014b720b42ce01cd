// The player's way to the sound hardware: a thin class over the audio engine (namespace
// audio). The class holds no playback state: callers keep the stream handle, and each
// stream operation forwards to one engine function and returns its result unchanged.
// The engine keeps its streams in a locked handle table, so any thread may call these.
//
// Besides, the class draws a spectrum analyser into a SpectrumSurface, as vertical lines
// (draw_spectrum_lines) or gradient bars (draw_spectrum_bars). Each bar jumps up to the
// stream's level at once and falls 3 pixels per call, never below 1; a bar rising more
// than 2 pixels above its peak marker lifts the marker to 2 pixels above it, and the
// marker falls 1 pixel per call. A bar taller than the surface is held 2 pixels below its
// top with the marker on the top row. The heights are kept between calls. The drawing
// routines run on one thread at a time.
//
// An AudioPlayer is not copyable: a copy would share its surfaces and heights.
#pragma once

#include "app/spectrum_surface.h"
#include "platform/audio/audio.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace app {

class AudioPlayer {
 public:
  static constexpr std::size_t SPECTRUM_BINS = audio::FFT_BINS;
  using Heights = std::array<float, SPECTRUM_BINS>;
  // Where the drawing routines take a stream's magnitudes from: the engine's fft result,
  // and out filled with the magnitudes.
  using FftSource = std::function<int(audio::Stream, std::array<float, SPECTRUM_BINS>& out)>;

  AudioPlayer();
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  bool init_device(int device = -1, int frequency = 44100, int flags = 0) const;
  bool free_device() const;

  // A stream from the first source given: the file at path when a file or folder of that
  // name exists; else the bytes of data (the engine keeps its own copy); else the URL
  // (http and https only). 0 on failure, and 0 without asking the engine when all three
  // are empty.
  audio::Stream create_stream(const std::string& path, std::span<const std::uint8_t> data, const std::string& url,
                              int offset = 0) const;
  // Plays from the start (restart != 0) or from where the stream was paused. Stream 0
  // gives false at once.
  bool play(audio::Stream stream, int restart = 1) const;
  bool pause(audio::Stream stream) const;
  bool stop(audio::Stream stream) const;
  std::int64_t position_bytes(audio::Stream stream) const;
  bool seek_bytes(audio::Stream stream, std::int64_t position) const;
  std::int64_t length_bytes(audio::Stream stream) const;
  std::string tags(audio::Stream stream) const;
  int is_active(audio::Stream stream) const;
  bool free_stream(audio::Stream stream) const;
  // Replaces magnitudes by the stream's SPECTRUM_BINS latest magnitudes (zeros when the
  // engine has none) and returns the engine's result (-1 on error).
  int fft(audio::Stream stream, std::vector<float>& magnitudes) const;
  // The output volume on the engine's 0..1 scale; the float is passed on unchanged, so
  // the engine refuses values outside it.
  bool set_volume(float volume) const;
  float volume() const;
  bool set_channel_volume(audio::Stream stream, float volume) const;
  bool channel_volume(audio::Stream stream, float& out) const;
  double bytes_to_seconds(audio::Stream stream, std::int64_t bytes) const;
  std::int64_t seconds_to_bytes(audio::Stream stream, double seconds) const;

  // Part of a 0x00BBGGRR colour: 1 red, 2 green, 3 blue (with any bits above it); any
  // other part 0.
  static int colour_part(int colour, int part);

  // Draws the stream's spectrum as one vertical line per bin, every step pixels from
  // x = 1, into an off-screen copy of the target made at the first call and kept (with
  // the target's background picture, if it had one), then copies it onto target. Without
  // a picture, a non-black colour 1 or colour 2 gives the copy a top-to-bottom gradient
  // background. Nothing is shown when the stream has no spectrum.
  void draw_spectrum_lines(const std::shared_ptr<SpectrumSurface>& target, audio::Stream stream, int colour1 = 0,
                           int colour2 = 0, int pen_colour = 0xFFFF, int step = 3);
  // The same spectrum as bars bar_width wide filled with a gradient from colour 1 to
  // colour 2 and peak markers in the pen colour, drawn through a copy of the target made
  // for the call and released at its end. The heights are those draw_spectrum_lines keeps.
  void draw_spectrum_bars(const std::shared_ptr<SpectrumSurface>& target, audio::Stream stream, int colour1 = 0xFFFF,
                          int colour2 = 255, int pen_colour = 0xFFFF, int step = 3, int bar_width = 2);
  // Gives the kept copy the current background picture of the target draw_spectrum_lines
  // first drew on; nothing before that or once that target is gone.
  void restore_canvas_picture();

  // Replaces where the drawing routines take magnitudes from (the engine's fft by default).
  void set_fft_source(FftSource source);
  const Heights& bar_heights() const { return bars_; }
  const Heights& peak_heights() const { return peaks_; }

 private:
  enum class Style { Lines, Bars };
  struct Look {
    int colour1, colour2, pen_colour, step, bar_width;
  };
  // Steps 4 and 5 of both routines: false when the stream has no spectrum.
  bool draw_bins(SpectrumSurface& copy, audio::Stream stream, Style style, const Look& look);

  FftSource fft_source_;
  std::unique_ptr<SpectrumSurface> copy_;  // draw_spectrum_lines' off-screen copy
  std::weak_ptr<SpectrumSurface> target_;  // the surface it was made from
  bool has_picture_ = false;
  Heights bars_{};
  Heights peaks_{};
};

}  // namespace app
