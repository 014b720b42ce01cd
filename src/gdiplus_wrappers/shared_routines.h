// Routines the wrappers share: text and GUID conversions and the image encoder list.
#pragma once

#include "platform/gdip/gdip.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gdiplus {

// Texts reach the drawing layer as UTF-8, so both conversions keep the text as it is
// (an invalid byte becomes U+FFFD); the names stay for the operations built on them.
std::string gdip_text_to_utf16(std::string_view text);
std::string gdip_utf16_to_text(std::string_view text);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
std::string gdip_guid_to_text(const gdip::Guid& guid);
// The GUID of a brace text, in any letter case; all zeros for a text that is no GUID.
gdip::Guid gdip_text_to_guid(std::string_view text);

// One image encoder, as the encoder list describes it.
struct ImageCodecEntry {
  std::string clsid;
  std::string format_id;
  std::string codec_name;
  std::string dll_name;
  std::string format_description;
  std::string filename_extension;
  std::string mime_type;
  std::int32_t flags = 0;
  std::int32_t version = 0;
  std::int32_t signature_count = 0;
  std::int32_t signature_size = 0;
  std::vector<std::uint8_t> signature_patterns;
  std::vector<std::uint8_t> signature_masks;
};

// Replaces the list by the installed encoders; returns their number (0 on failure,
// the list then unchanged).
int gdip_get_image_encoders(std::vector<ImageCodecEntry>& codecs);
// The class id of the first encoder for the image format; all zeros when there is none.
gdip::Guid gdip_find_encoder(const gdip::Guid& format);
// The CLSID text of the first encoder for the image format (a GUID text, compared as
// a GUID, so letter case does not matter); empty when there is none.
std::string gdip_find_encoder_clsid(std::string_view format);

}  // namespace gdiplus
