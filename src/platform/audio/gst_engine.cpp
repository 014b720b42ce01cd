#include "platform/audio/gst_engine.h"

#include "platform/audio/audio.h"

#include <cstdlib>
#include <mutex>
#include <string_view>

namespace audio {
namespace {

bool g_gstreamer_started = false;
std::string g_gstreamer_error;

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
    {"mpg123audiodec", "the MP3 decoder", GOOD},
    {"flacdec", "the FLAC decoder", GOOD},
    {"wavparse", "the WAV reader", GOOD},
    {"spectrum", "the spectrum analyser", GOOD},
};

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
