// The image layer of the image wrappers: what every image offers. Saving through an
// encoder chosen by image format (a GUID text), encoder parameters, the raw format,
// size, resolution, flags and pixel format, thumbnails, frames, property items,
// rotating and flipping, and the palette.
//
// Only its derived class GdiplusBitmap is made; an image wrapper taken as an argument
// (a target, a source) is any such object. Operations follow the shapes of
// gdiplus_object.h.
#pragma once

#include "gdiplus_wrappers/gdiplus_object.h"
#include "platform/gdip/gdip.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gdiplus {

// The PNG image format as a GUID text.
inline constexpr std::string_view IMAGE_FORMAT_PNG_TEXT = "{B96B3CAF-0728-11D3-9D7B-0000F81EF32E}";
// The property holding a GIF's frame delays.
constexpr std::uint32_t PROPERTY_TAG_FRAME_DELAY = 0x5100;

// One encoder parameter: its category (a GUID text) and value_count values of
// value_type (an EncoderParameterValueType) in values.
struct EncoderParameterEntry {
  std::string guid;
  int value_count = 0;
  int value_type = 0;
  std::vector<std::uint8_t> values;
  bool operator==(const EncoderParameterEntry&) const = default;
};

// Encoder parameters: the encoder is given the first count entries (count is cut to
// the entries there are).
struct EncoderParameterSet {
  int count = 0;
  std::vector<EncoderParameterEntry> entries;
};

// A property item: length is the bytes of value, type the property type.
struct PropertyItemRecord {
  std::uint32_t id = 0;
  int length = 0;
  int type = 0;
  std::vector<std::uint8_t> value;
  bool operator==(const PropertyItemRecord&) const = default;
};

// A palette of count ARGB colours.
struct PaletteRecord {
  int flags = 0;
  int count = 0;
  std::vector<std::uint32_t> entries;
  bool operator==(const PaletteRecord&) const = default;
};

class GdiplusImage : public GdiplusObject<gdip::Image> {
 public:
  // A deep copy of the image into target (output wrapper shape).
  bool clone_image(GdiplusImage& target) const;

  // Encodes the image as the file format given (a GUID text; the image's raw format when
  // not given) with the encoder for it, into the file (UTF-8 name) or into bytes. No
  // encoder for the format: UnknownImageFormat, false or empty bytes.
  bool save_to_file(std::string_view file_name, std::optional<std::string_view> format = {},
                    const EncoderParameterSet* parameters = nullptr) const;
  std::vector<std::uint8_t> save_to_bytes(std::optional<std::string_view> format = {},
                                          const EncoderParameterSet* parameters = nullptr) const;
  // Adding frames to a multi-frame file: no encoder here writes one (NotImplemented).
  bool save_add(const EncoderParameterSet& parameters);
  bool save_add_image(const GdiplusImage& image, const EncoderParameterSet& parameters);
  // The parameters the encoder of the format takes; parameters is replaced on success.
  bool get_encoder_parameter_list(std::string_view format, EncoderParameterSet& parameters) const;

  // Getters: the value, or 0 / an empty record when the call fails.
  std::string get_raw_format() const;
  // The image's bounds; unit, when given, receives their unit.
  gdip::RectF get_bounds(int* unit = nullptr) const;
  gdip::SizeF get_dimension() const;
  int get_type() const;
  int get_width() const;
  int get_height() const;
  float get_horizontal_resolution() const;
  float get_vertical_resolution() const;
  int get_flags() const;
  int get_pixel_format() const;
  // A width x height copy of the image into target (output wrapper shape).
  bool get_thumbnail(int width, int height, GdiplusImage& target) const;

  // Frames along the frame dimension given as a GUID text.
  int get_frame_count(std::string_view dimension) const;
  // Replaces dimensions by the image's frame dimensions as GUID texts; unchanged when
  // the count cannot be read.
  bool get_frame_dimensions_list(std::vector<std::string>& dimensions) const;
  bool select_active_frame(std::string_view dimension, int index);
  // A GIF's frame delays in hundredths of a second, one a frame; delays unchanged when
  // the image has none.
  bool get_frame_delays(std::vector<int>& delays) const;

  // item unchanged when the image has no property id.
  bool get_property_item(std::uint32_t id, PropertyItemRecord& item) const;
  // Sets the first length bytes of item.value; InvalidParameter (nothing set) when
  // value has fewer bytes or the type does not fit 16 bits.
  bool set_property_item(PropertyItemRecord& item);
  bool remove_property_item(std::uint32_t id);
  // Replaces ids by the image's property ids and returns their number; 0 with ids
  // unchanged when the count cannot be read.
  int get_property_id_list(std::vector<std::uint32_t>& ids) const;

  // The RotateFlipType 0 to 7.
  bool rotate_flip(int type);
  bool get_palette(PaletteRecord& palette) const;
  // Sets the first count colours (count cut to the entries there are).
  bool set_palette(const PaletteRecord& palette);

 protected:
  GdiplusImage() = default;
};

}  // namespace gdiplus
