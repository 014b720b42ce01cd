// Pipelines are torn down on a thread of the engine's own, never on the thread that lets
// go of them last: that may be the UI thread (a timer reading the position, the main
// window's destruction), and taking a pipeline down waits for its streaming threads and
// its source.
#pragma once

namespace audio {

class StreamPipeline;

// Any thread; never waits for the teardown. Takes the pipeline over: a teardown thread,
// running while pipelines wait for it and ending when none is left, deletes it. When no
// thread can be started, the pipeline is deleted here.
void tear_down_later(StreamPipeline* pipeline);

}  // namespace audio
