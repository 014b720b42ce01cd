// GStreamer start-up and the elements every stream is built from.
#pragma once

#include <gst/gst.h>

#include <string>

namespace audio {

// Starts GStreamer once for the process (safe from any thread). false when it cannot start.
bool start_gstreamer();

// Loads the plugins a song over HTTP is played with, and the audio output's, so that the
// first song does not wait for them. Takes a while (a few hundred milliseconds on a busy
// machine): for a thread of its own.
void warm_up_playback();

// A new sink for one stream: ZUVO_AUDIO_SINK's bin description when set, a real-time
// fakesink when silent, else autoaudiosink. nullptr when the description does not parse
// or the element is missing; the error goes to *error when given.
GstElement* make_sink(bool silent, std::string* error = nullptr);

}  // namespace audio
