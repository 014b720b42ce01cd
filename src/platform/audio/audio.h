// The audio engine: decoded streams played through GStreamer (one playbin per stream).
//
// Streams are handles (0 = none, never reused) kept in a table under a lock. Every function
// may be called from any thread; a 0 or stale handle (freed, or freed by free_device) gives
// the failure result (false, -1, or an empty text) and never reaches a freed stream.
// A freed stream's pipeline, with its threads and connections, is taken down on a thread
// of the engine's own, so freeing a stream (also on the UI thread) never waits for it.
//
// Positions and lengths are bytes of a canonical PCM format, 44,100 Hz, 16-bit, stereo
// (BYTES_PER_SECOND bytes a second, 4-byte frames), whatever the source's own rate and
// channels, so a byte count converts to seconds by the same constant for every stream.
// At the end of a stream its position equals its length.
//
// Volumes: the output volume (set_volume), the player's gain (set_wave_volume) and each
// stream's own volume (set_channel_volume) multiply. The output volume and the gain are
// kept across streams and apply to every stream, also to those created later. The gain's
// left and right halves are averaged: streams are not panned.
//
// The sink is the default audio sink, or the GStreamer bin description in the environment
// variable ZUVO_AUDIO_SINK (the tests use "fakesink sync=true").
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace audio {

using Stream = std::uint32_t;

inline constexpr int FREQUENCY = 44100;
inline constexpr int FRAME_BYTES = 4;
inline constexpr std::int64_t BYTES_PER_SECOND = std::int64_t{FREQUENCY} * FRAME_BYTES;  // 176,400
inline constexpr std::size_t FFT_BINS = 128;

// is_active results.
inline constexpr int ACTIVE_STOPPED = 0;  // never played, stopped, ended, or failed
inline constexpr int ACTIVE_PLAYING = 1;
inline constexpr int ACTIVE_STALLED = 2;  // playing, but waiting for data from the network
inline constexpr int ACTIVE_PAUSED = 3;

// Readies the engine (GStreamer and its elements) for new streams. device -1 or 1 is the
// default sink, 0 plays into nothing (a fakesink, in real time); the frequency must be
// above 0 (streams are always reported at FREQUENCY); flags are ignored. true when the
// engine is ready, also when it already was; false when GStreamer cannot start or the
// arguments are wrong.
bool init_device(int device = -1, int frequency = FREQUENCY, int flags = 0);
// Frees every stream and closes the engine to new streams until the next init_device.
// false when it was not initialised.
bool free_device();

// Each create_* returns a new, paused stream at position 0 once its first data is decoded
// (the duration known when the source tells it), or 0 on failure: engine not
// initialised, a missing or undecodable source, a refused URL, an HTTP error, a time-out.
// offset: where the source starts, in bytes of the file or data (negative refused).
Stream create_file_stream(const std::string& path, std::int64_t offset = 0);
// The stream keeps its own copy of the bytes.
Stream create_memory_stream(std::vector<std::uint8_t> bytes, std::int64_t offset = 0);
// Only http:// and https:// URLs with a host; unsafe bytes are percent-encoded before the
// URL reaches the network. offset must be 0 (a URL stream always starts at its beginning).
Stream create_url_stream(const std::string& url, std::int64_t offset = 0);

// Plays from the start (restart) or from where the stream was paused, stopped or sought
// to; an ended stream plays from the start. A new stream that has neither played nor been
// sought is at its start already: it starts without a seek, so its source is asked for
// its data once.
bool play(Stream stream, bool restart = true);
bool pause(Stream stream);  // false when the stream is not playing
bool stop(Stream stream);   // stops; the position is kept
bool free_stream(Stream stream);

// How many pipelines GStreamer still holds: those of the streams in the table, of streams
// being made, and of freed streams not yet taken down. 0 soon after free_device (a
// shut-down waits for it, boundedly, before the process ends).
std::size_t pipeline_count();

std::int64_t position(Stream stream);  // canonical bytes, -1 on error
// false for a negative position or one beyond a known length. The stream keeps its state
// (a paused stream stays paused, an ended one becomes stopped at the new position).
// Returns once the stream has settled at the new position (a bounded wait for its
// source); play, pause and stop called meanwhile do not wait for it: they take effect
// at once, and the seek lands in their state.
bool set_position(Stream stream, std::int64_t bytes);
// Canonical bytes, -1 on error or when unknown. A source that states no duration (an MP3
// without a length header) has it estimated from its size and bit rate until decoding
// tells better; at the end the length is final.
std::int64_t length(Stream stream);

std::string tags(Stream stream);  // "title - artist" from the source's tags (either alone
                                  // when only one is known), empty when none
int is_active(Stream stream);     // ACTIVE_*; ACTIVE_STOPPED also for a stale handle

// The latest spectrum of the stream: FFT_BINS magnitudes, linear 0..1, low to high
// frequencies up to half the source's rate, refreshed about every 50 ms while it plays.
// Returns FFT_BINS, or -1 for a bad stream or when no spectrum has been computed yet
// (out is left alone then). A stream analyses its sound only once its spectrum has been
// asked for (the analysis costs more than the decoding): the first call starts it and
// gives -1, and the spectrum is there after about 50 ms of playing.
int fft(Stream stream, std::array<float, FFT_BINS>& out);

bool set_volume(float volume);  // output volume 0..1; anything else (also NaN) refused
float volume();                 // 1 until set

bool set_channel_volume(Stream stream, float volume);  // 0..1, else false
bool channel_volume(Stream stream, float& out);

// The player's gain as waveOutSetVolume's word pair: left in the low 16 bits, right in the
// high 16 bits, each 0..65535. Always true.
bool set_wave_volume(std::uint32_t left_low_right_high);

double bytes_to_seconds(Stream stream, std::int64_t bytes);  // -1 for a bad stream
std::int64_t seconds_to_bytes(Stream stream, double seconds);  // whole frames; -1 for a bad stream

// "" when GStreamer starts and every element the player needs (playbin, the HTTP source,
// the MP3, FLAC and WAV decoders, spectrum, converters, the sink) is installed; otherwise a
// message naming what is missing and the Debian package that brings it.
std::string check_engine();

}  // namespace audio
