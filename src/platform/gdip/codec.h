// Reading images from streams and files, and writing them through encoders.
//
// Decoding goes through load_image_from_memory (image_decode.h): an image never refers
// back to the stream or file it came from. It remembers its raw format, the format of
// the file it was decoded from.
//
// Two encoders are installed: PNG (with alpha when the image's pixel format has it,
// else RGB) and BMP (24 bits a pixel, or 32 with an alpha mask when the pixel format
// has alpha). Both write the active frame and take no encoder parameters; parameters
// are checked for a well-formed shape and otherwise ignored.
#pragma once

#include "platform/gdip/image.h"
#include "platform/gdip/stream.h"
#include "platform/gdip/types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gdip {

// Raw formats (the ImageFormat GUIDs).
inline constexpr Guid IMAGE_FORMAT_BMP{0xB96B3CAB, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr Guid IMAGE_FORMAT_JPEG{0xB96B3CAE, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr Guid IMAGE_FORMAT_PNG{0xB96B3CAF, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr Guid IMAGE_FORMAT_GIF{0xB96B3CB0, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr Guid IMAGE_FORMAT_ICON{0xB96B3CB5, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// The installed encoders' class ids.
inline constexpr Guid BMP_ENCODER_CLSID{0x557CF400, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr Guid PNG_ENCODER_CLSID{0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

constexpr std::uint32_t IMAGE_CODEC_FLAGS_ENCODER = 0x1;
constexpr std::uint32_t IMAGE_CODEC_FLAGS_DECODER = 0x2;
constexpr std::uint32_t IMAGE_CODEC_FLAGS_SUPPORT_BITMAP = 0x4;
constexpr std::uint32_t IMAGE_CODEC_FLAGS_BUILTIN = 0x10000;

// What the encoder list says of one codec.
struct ImageCodecInfo {
  Guid clsid;
  Guid format_id;
  std::string codec_name;
  std::string dll_name;
  std::string format_description;
  std::string filename_extension;
  std::string mime_type;
  std::uint32_t flags = 0;
  std::uint32_t version = 0;
  // The file signatures the codec recognises: signature_count patterns of
  // signature_size bytes each, and as many masks.
  std::uint32_t signature_count = 0;
  std::uint32_t signature_size = 0;
  std::vector<std::uint8_t> signature_patterns;
  std::vector<std::uint8_t> signature_masks;
};

// The number of encoders, and the bytes their records take with their texts and
// signatures.
Status get_image_encoders_size(unsigned& count, unsigned& size);
Status get_image_encoders(std::vector<ImageCodecInfo>& encoders);

// Encoder parameter value types.
constexpr int ENCODER_PARAMETER_VALUE_TYPE_BYTE = 1;
constexpr int ENCODER_PARAMETER_VALUE_TYPE_ASCII = 2;
constexpr int ENCODER_PARAMETER_VALUE_TYPE_SHORT = 3;
constexpr int ENCODER_PARAMETER_VALUE_TYPE_LONG = 4;
constexpr int ENCODER_PARAMETER_VALUE_TYPE_RATIONAL = 5;
constexpr int ENCODER_PARAMETER_VALUE_TYPE_LONG_RANGE = 6;
constexpr int ENCODER_PARAMETER_VALUE_TYPE_UNDEFINED = 7;
constexpr int ENCODER_PARAMETER_VALUE_TYPE_RATIONAL_RANGE = 8;

// The bytes one value of the type takes; 0 for a type outside 1 to 8.
std::size_t encoder_parameter_value_size(int value_type);

// One encoder parameter: its category, and value_count values of value_type stored in
// values (numbers little-endian).
struct EncoderParameter {
  Guid guid;
  std::uint32_t value_count = 0;
  int value_type = 0;
  std::vector<std::uint8_t> values;
  bool operator==(const EncoderParameter&) const = default;
};

struct EncoderParameters {
  std::vector<EncoderParameter> parameters;
};

// The parameters the encoder takes (none for the installed encoders); the size is the
// bytes of the parameter block GDI+ would fill: a 4-byte count, 28 bytes a parameter
// and its values. UnknownImageFormat for a class id no encoder has.
Status get_encoder_parameter_list_size(const Image& image, const Guid& clsid, unsigned& size);
Status get_encoder_parameter_list(const Image& image, const Guid& clsid, EncoderParameters& parameters);

// Decodes the bytes from the stream's position to its end; on success the position is
// at the end. The ICM forms are the same decoding: no colour profile is applied.
Status load_image_from_stream(MemoryStream& stream, std::unique_ptr<Image>& out);
Status load_image_from_stream_icm(MemoryStream& stream, std::unique_ptr<Image>& out);
Status create_bitmap_from_stream(MemoryStream& stream, std::unique_ptr<Bitmap>& out);
Status create_bitmap_from_stream_icm(MemoryStream& stream, std::unique_ptr<Bitmap>& out);

// The largest file decoded; a larger one is refused with OutOfMemory unread.
constexpr std::uint64_t MAX_IMAGE_FILE_SIZE = 256ULL * 1024 * 1024;

// Decodes the file at file_name (UTF-8). FileNotFound when it does not exist,
// AccessDenied when it may not be read, Win32Error when reading fails otherwise.
Status load_image_from_file(const std::string& file_name, std::unique_ptr<Image>& out);
Status load_image_from_file_icm(const std::string& file_name, std::unique_ptr<Image>& out);
Status create_bitmap_from_file(const std::string& file_name, std::unique_ptr<Bitmap>& out);
Status create_bitmap_from_file_icm(const std::string& file_name, std::unique_ptr<Bitmap>& out);

// Encodes the image's active frame with the encoder clsid and writes the file at the
// stream's position; params may be null. UnknownImageFormat for a class id no encoder
// has; InvalidParameter for a parameter whose values are not value_count values of a
// known type. Nothing is written when encoding fails.
Status save_image_to_stream(const Image& image, MemoryStream& stream, const Guid& clsid,
                            const EncoderParameters* params);
// The same into the file at file_name (UTF-8), replaced when it exists. Nothing is
// written when encoding fails.
Status save_image_to_file(const Image& image, const std::string& file_name, const Guid& clsid,
                          const EncoderParameters* params);

// Adding frames to a multi-frame file: NotImplemented, as no encoder here writes one.
Status save_add(Image& image, const EncoderParameters& params);
Status save_add_image(Image& image, const Image& new_image, const EncoderParameters& params);

}  // namespace gdip
