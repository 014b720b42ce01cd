#include "platform/audio/gst_engine.h"

#include "platform/audio/audio.h"

#include <gio/gio.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace audio {
namespace {

bool g_gstreamer_started = false;
std::string g_gstreamer_error;

// The MP3 decoder the player is built and checked with. Decoders of equal rank are tried
// in the order of their names, so another MP3 decoder of the same rank (libav's avdec_mp3,
// which brings some seventy libraries with it) would otherwise be picked before it.
constexpr const char* MP3_DECODER = "mpg123audiodec";

struct Requirement {
  std::string_view element;
  std::string_view what;
  std::string_view package;
};

constexpr std::string_view BASE = "gstreamer1.0-plugins-base";
constexpr std::string_view GOOD = "gstreamer1.0-plugins-good";

constexpr Requirement REQUIREMENTS[] = {
    {"playbin", "the player pipeline", BASE},
    {"appsrc", "the memory source", BASE},
    {"audioconvert", "the sample converter", BASE},
    {"audioresample", "the resampler", BASE},
    {"volume", "the volume control", BASE},
    {"souphttpsrc", "the HTTP source", GOOD},
    {MP3_DECODER, "the MP3 decoder", GOOD},
    {"flacdec", "the FLAC decoder", GOOD},
    {"wavparse", "the WAV reader", GOOD},
    {"spectrum", "the spectrum analyser", GOOD},
};

// The elements a song over HTTP is played with: made once ahead of it, their plugins and
// the libraries those bring are loaded then instead of at the first song.
constexpr const char* PLAYBACK_ELEMENTS[] = {"playbin",      "souphttpsrc",   "id3demux", "mpegaudioparse", MP3_DECODER,
                                             "audioconvert", "audioresample", "volume",   "capsfilter"};

// The bin description ZUVO_AUDIO_SINK names, nullptr when it is unset or empty.
const char* custom_sink() {
  const char* description = std::getenv("ZUVO_AUDIO_SINK");
  return description != nullptr && *description != '\0' ? description : nullptr;
}

bool element_exists(std::string_view name) {
  GstElementFactory* factory = gst_element_factory_find(std::string(name).c_str());
  if (factory == nullptr) return false;
  gst_object_unref(factory);
  return true;
}

// Whether the user's own GST_PLUGIN_FEATURE_RANK ("name:rank,name:rank") names the feature.
bool ranked_by_user(const char* feature) {
  const char* variable = std::getenv("GST_PLUGIN_FEATURE_RANK");
  if (variable == nullptr) return false;
  const std::string_view name = feature;
  std::string_view rest = variable;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view entry = rest.substr(0, comma);
    if (entry.substr(0, entry.find(':')) == name) return true;
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return false;
}

// Ranks the MP3 decoder above every other installed one and above the lowest rank that is
// picked automatically, where a decoder added later usually lands. Left alone when it is
// missing or when the user has ranked any MP3 decoder himself. Reads only the registry: no
// plugin is loaded.
void prefer_mp3_decoder() {
  GstPluginFeature* ours = gst_registry_lookup_feature(gst_registry_get(), MP3_DECODER);
  if (ours == nullptr) return;
  GList* decoders = gst_element_factory_list_get_elements(
      GST_ELEMENT_FACTORY_TYPE_DECODER | GST_ELEMENT_FACTORY_TYPE_MEDIA_AUDIO, GST_RANK_MARGINAL);
  GstCaps* mp3 = gst_caps_from_string("audio/mpeg, mpegversion=(int)1, layer=(int)3");
  GList* mp3_decoders = gst_element_factory_list_filter(decoders, mp3, GST_PAD_SINK, FALSE);
  bool user_ranked = ranked_by_user(MP3_DECODER);
  guint highest_other = GST_RANK_MARGINAL;
  for (GList* item = mp3_decoders; item != nullptr; item = item->next) {
    auto* feature = GST_PLUGIN_FEATURE(item->data);
    if (std::string_view(gst_plugin_feature_get_name(feature)) == MP3_DECODER) continue;
    user_ranked = user_ranked || ranked_by_user(gst_plugin_feature_get_name(feature));
    highest_other = std::max(highest_other, gst_plugin_feature_get_rank(feature));
  }
  if (!user_ranked && gst_plugin_feature_get_rank(ours) <= highest_other)
    gst_plugin_feature_set_rank(ours, highest_other + 1);
  gst_plugin_feature_list_free(mp3_decoders);
  gst_plugin_feature_list_free(decoders);
  gst_caps_unref(mp3);
  gst_object_unref(ours);
}

}  // namespace

bool start_gstreamer() {
  static std::once_flag once;
  std::call_once(once, [] {
    GError* error = nullptr;
    g_gstreamer_started = gst_init_check(nullptr, nullptr, &error) != FALSE;
    if (error != nullptr) {
      g_gstreamer_error = error->message;
      g_error_free(error);
    }
    if (g_gstreamer_started) prefer_mp3_decoder();
  });
  return g_gstreamer_started;
}

GstElement* make_sink(bool silent, std::string* error) {
  if (const char* description = custom_sink()) {
    GError* parse_error = nullptr;
    GstElement* bin = gst_parse_bin_from_description(description, TRUE, &parse_error);
    if (parse_error != nullptr) {
      if (error != nullptr) *error = parse_error->message;
      g_error_free(parse_error);
      if (bin != nullptr) gst_object_unref(gst_object_ref_sink(bin));
      return nullptr;
    }
    return bin;
  }
  GstElement* sink = silent ? gst_element_factory_make("fakesink", nullptr)
                            : gst_element_factory_make("autoaudiosink", nullptr);
  if (sink == nullptr) {
    if (error != nullptr) *error = silent ? "no fakesink" : "no autoaudiosink";
    return nullptr;
  }
  if (silent) g_object_set(sink, "sync", TRUE, nullptr);
  return sink;
}

void warm_up_playback() {
  if (!start_gstreamer()) return;
  // Finding a stream's type runs every type finder, which lie in one plugin.
  if (GstPlugin* type_finders = gst_plugin_load_by_name("typefindfunctions")) gst_object_unref(type_finders);
  for (const char* name : PLAYBACK_ELEMENTS)
    if (GstElement* element = gst_element_factory_make(name, nullptr)) gst_object_unref(gst_object_ref_sink(element));
  if (GstElement* sink = make_sink(false)) gst_object_unref(gst_object_ref_sink(sink));
  // The HTTP source's first session asks GIO for the proxy resolver and the TLS backend,
  // which load GIO's modules (libproxy among them).
  g_proxy_resolver_get_default();
  g_tls_backend_get_default();
  if (custom_sink() != nullptr) return;
  // autoaudiosink picks its device's sink only when it opens: the one it will pick, the
  // audio sink of the highest rank, is loaded now.
  GList* sinks = gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_SINK | GST_ELEMENT_FACTORY_TYPE_MEDIA_AUDIO,
                                                       GST_RANK_MARGINAL);
  sinks = g_list_sort(sinks, gst_plugin_feature_rank_compare_func);
  if (sinks != nullptr)
    if (GstPluginFeature* loaded = gst_plugin_feature_load(GST_PLUGIN_FEATURE(sinks->data))) gst_object_unref(loaded);
  gst_plugin_feature_list_free(sinks);
}

std::string check_engine() {
  if (!start_gstreamer())
    return "GStreamer could not be started (" + g_gstreamer_error +
           "): install the Debian packages libgstreamer1.0-0 and " + std::string(BASE) + ".";
  std::string missing;
  auto add = [&](const std::string& text) { missing += (missing.empty() ? "" : "; ") + text; };
  for (const Requirement& r : REQUIREMENTS) {
    if (!element_exists(r.element))
      add("the GStreamer element \"" + std::string(r.element) + "\" (" + std::string(r.what) +
          ") is missing: install the Debian package " + std::string(r.package));
  }
  if (const char* description = custom_sink()) {
    std::string error;
    GstElement* sink = make_sink(false, &error);
    if (sink == nullptr)
      add("the audio sink \"" + std::string(description) + "\" named by ZUVO_AUDIO_SINK cannot be made: " + error);
    else
      gst_object_unref(gst_object_ref_sink(sink));
  } else if (!element_exists("autoaudiosink")) {
    add("the GStreamer element \"autoaudiosink\" (the audio output) is missing: install the Debian package " +
        std::string(GOOD));
  }
  return missing.empty() ? std::string() : "The audio engine cannot play: " + missing + ".";
}

}  // namespace audio
