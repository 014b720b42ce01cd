// What the engine has applied to a stream, for checks that cannot listen to the sound.
#pragma once

#include "platform/audio/audio.h"

#include <cstddef>

namespace audio {

// The volume the stream's pipeline plays at (output volume x gain x the stream's own
// volume), read back from GStreamer; -1 for a bad stream.
double applied_volume(Stream stream);

// How many streams the engine holds (created and not yet freed).
std::size_t stream_count();

}  // namespace audio
