// Which decoder an MP3 stream is decoded by when another decoder of the same rank, whose
// name sorts first, takes MP3 as well (as libav's avdec_mp3 does where it is installed).
// Each case runs in a child process of its own, because GStreamer reads the user's
// GST_PLUGIN_FEATURE_RANK only when it starts.
#include "platform/audio/audio.h"

#include "audio_media.h"

#include <gst/gst.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// How often the stand-in decoder was made, i.e. tried by a stream.
std::atomic<int> g_stand_ins_made{0};

// An MP3 decoder that cannot start: a stream that tries it goes on to the next decoder, so
// the song still plays and only the count tells which one was tried first.
struct StandInDecoder {
  GstElement parent;
};
struct StandInDecoderClass {
  GstElementClass parent_class;
};

G_DEFINE_TYPE(StandInDecoder, stand_in_decoder, GST_TYPE_ELEMENT)

GstStateChangeReturn stand_in_change_state(GstElement* element, GstStateChange transition) {
  if (transition == GST_STATE_CHANGE_NULL_TO_READY) return GST_STATE_CHANGE_FAILURE;
  return GST_ELEMENT_CLASS(stand_in_decoder_parent_class)->change_state(element, transition);
}

GstStaticPadTemplate g_sink_template = GST_STATIC_PAD_TEMPLATE(
    "sink", GST_PAD_SINK, GST_PAD_ALWAYS,
    GST_STATIC_CAPS("audio/mpeg, mpegversion=(int)1, layer=(int)[1,3], parsed=(boolean)true"));
GstStaticPadTemplate g_src_template =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS("audio/x-raw"));

void stand_in_decoder_class_init(StandInDecoderClass* klass) {
  GstElementClass* element_class = GST_ELEMENT_CLASS(klass);
  gst_element_class_set_static_metadata(element_class, "Stand-in MP3 decoder", "Codec/Decoder/Audio",
                                        "Takes MP3 and refuses to start", "zuvo tests");
  gst_element_class_add_static_pad_template(element_class, &g_sink_template);
  gst_element_class_add_static_pad_template(element_class, &g_src_template);
  element_class->change_state = stand_in_change_state;
}

void stand_in_decoder_init(StandInDecoder* self) {
  ++g_stand_ins_made;
  gst_element_add_pad(GST_ELEMENT(self), gst_pad_new_from_static_template(&g_sink_template, "sink"));
  gst_element_add_pad(GST_ELEMENT(self), gst_pad_new_from_static_template(&g_src_template, "src"));
}

// What a child saw.
enum ChildResult { MP3_DECODER_FIRST = 0, STAND_IN_FIRST = 1, NO_STREAM = 2, NO_ENGINE = 3 };

// Starts the engine, registers the stand-in at the lowest rank streams pick, under a name
// that sorts before every real decoder, and opens an MP3 file.
ChildResult open_mp3_beside_a_stand_in() {
  setenv("ZUVO_AUDIO_SINK", "fakesink sync=true", 1);
  if (!audio::init_device()) return NO_ENGINE;
  if (!gst_element_register(nullptr, "aaa_mp3dec", GST_RANK_MARGINAL, stand_in_decoder_get_type())) return NO_ENGINE;
  zuvo_test::MediaFolder media;
  const audio::Stream stream = audio::create_file_stream(media.path(zuvo_test::MP3_44K_STEREO).string());
  if (stream == 0) return NO_STREAM;
  audio::free_stream(stream);
  return g_stand_ins_made == 0 ? MP3_DECODER_FIRST : STAND_IN_FIRST;
}

struct RankCase {
  const char* user_ranks;  // GST_PLUGIN_FEATURE_RANK, nullptr for unset
  ChildResult expected;
};

TEST(AudioDecoder, Mp3PlaysThroughMpg123UnlessTheUserRankedTheDecoders) {
  const RankCase cases[] = {
      {nullptr, MP3_DECODER_FIRST},
      {"souphttpsrc:primary", MP3_DECODER_FIRST},         // other features ranked: still ours
      {"mpg123audiodec:marginal", STAND_IN_FIRST},         // the user's own rank is kept
      {"fakesink:none,mpg123audiodec:64", STAND_IN_FIRST},  // also later in the list
  };
  for (const RankCase& c : cases) {
    SCOPED_TRACE(c.user_ranks != nullptr ? c.user_ranks : "GST_PLUGIN_FEATURE_RANK unset");
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      if (c.user_ranks != nullptr)
        setenv("GST_PLUGIN_FEATURE_RANK", c.user_ranks, 1);
      else
        unsetenv("GST_PLUGIN_FEATURE_RANK");
      _exit(open_mp3_beside_a_stand_in());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), c.expected);
  }
}

}  // namespace
