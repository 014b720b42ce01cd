// Media the audio tests play, made with GStreamer in-process (a 440 Hz sine), in a private
// temporary folder that lives as long as the test process.
#pragma once

#include <gst/gst.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace zuvo_test {

struct MediaFormat {
  const char* file;     // file name in the media folder
  int rate;             // samples a second
  int channels;
  double seconds;       // exact length of the sine
  const char* encoder;  // the gst-launch tail after the raw caps, up to the file sink
};

// Four seconds each: a test that plays, then pauses, stops or seeks, must still find the
// stream playing after its thread was held up for a second or two by a loaded machine.
inline const MediaFormat MP3_44K_STEREO{"sine 44k.mp3", 44100, 2, 4.0, "lamemp3enc target=bitrate bitrate=128 cbr=true"};
inline const MediaFormat WAV_22K_MONO{"sine 22k.wav", 22050, 1, 4.0, "wavenc"};
inline const MediaFormat FLAC_48K_STEREO{"sine 48k.flac", 48000, 2, 4.0,
                                        "taginject tags=\"title=\\\"晚风\\\",artist=\\\"小林\\\"\" ! flacenc"};

class MediaFolder {
 public:
  MediaFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuvo-audio-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
  }
  ~MediaFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  MediaFolder(const MediaFolder&) = delete;
  MediaFolder& operator=(const MediaFolder&) = delete;

  const std::filesystem::path& folder() const { return folder_; }

  // The file of the format, encoded on first use (GStreamer must be initialised).
  std::filesystem::path path(const MediaFormat& format) {
    const std::filesystem::path file = folder_ / format.file;
    if (std::filesystem::exists(file)) return file;
    const int per_buffer = format.rate / 10;
    const int buffers = static_cast<int>(format.seconds * 10 + 0.5);
    const std::string description =
        "audiotestsrc wave=sine freq=440 volume=0.5 num-buffers=" + std::to_string(buffers) +
        " samplesperbuffer=" + std::to_string(per_buffer) + " ! audio/x-raw,format=S16LE,rate=" +
        std::to_string(format.rate) + ",channels=" + std::to_string(format.channels) + " ! " + format.encoder +
        " ! filesink location=\"" + file.string() + "\"";
    run_to_end(description);
    return file;
  }

  std::filesystem::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path file = folder_ / name;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
    return file;
  }

 private:
  static void run_to_end(const std::string& description) {
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    if (error != nullptr) {
      const std::string text = error->message;
      g_error_free(error);
      if (pipeline != nullptr) gst_object_unref(pipeline);
      throw std::runtime_error("cannot make media: " + text);
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND,
                                                     static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ended = message != nullptr && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message != nullptr) gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    if (!ended) throw std::runtime_error("media pipeline failed: " + description);
  }

  std::filesystem::path folder_;
};

inline std::vector<std::uint8_t> read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace zuvo_test
