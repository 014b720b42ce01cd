#include "gdiplus_wrappers/shared_routines.h"

#include "gdiplus_wrappers/gdiplus_object.h"
#include "platform/text/utf8.h"

#include <cstdio>

namespace gdiplus {

namespace {

// The value of a hexadecimal digit, or -1.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads digits hex digits of text from pos into value; false at a character that is none.
template <class T>
bool read_hex(std::string_view text, std::size_t pos, int digits, T& value) {
  std::uint64_t v = 0;
  for (int i = 0; i < digits; ++i) {
    const int d = hex_value(text[pos + static_cast<std::size_t>(i)]);
    if (d < 0) return false;
    v = v * 16 + static_cast<unsigned>(d);
  }
  value = static_cast<T>(v);
  return true;
}

}  // namespace

std::string gdip_text_to_utf16(std::string_view text) { return text::sanitize_utf8(text); }

std::string gdip_utf16_to_text(std::string_view text) { return text::sanitize_utf8(text); }

std::string gdip_guid_to_text(const gdip::Guid& guid) {
  char buffer[39];
  std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.data1, guid.data2,
                guid.data3, guid.data4[0], guid.data4[1], guid.data4[2], guid.data4[3], guid.data4[4], guid.data4[5],
                guid.data4[6], guid.data4[7]);
  return buffer;
}

gdip::Guid gdip_text_to_guid(std::string_view text) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
  if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' ||
      text[19] != '-' || text[24] != '-')
    return {};
  gdip::Guid guid;
  bool ok = read_hex(text, 1, 8, guid.data1) && read_hex(text, 10, 4, guid.data2) &&
            read_hex(text, 15, 4, guid.data3) && read_hex(text, 20, 2, guid.data4[0]) &&
            read_hex(text, 22, 2, guid.data4[1]);
  for (std::size_t i = 0; ok && i < 6; ++i) ok = read_hex(text, 25 + 2 * i, 2, guid.data4[2 + i]);
  return ok ? guid : gdip::Guid{};
}

int gdip_get_image_encoders(std::vector<ImageCodecEntry>& codecs) {
  std::vector<gdip::ImageCodecInfo> encoders;
  if (!record_status(gdip::get_image_encoders(encoders))) return 0;
  std::vector<ImageCodecEntry> entries;
  entries.reserve(encoders.size());
  for (const gdip::ImageCodecInfo& info : encoders) {
    entries.push_back({gdip_guid_to_text(info.clsid), gdip_guid_to_text(info.format_id),
                       gdip_utf16_to_text(info.codec_name), gdip_utf16_to_text(info.dll_name),
                       gdip_utf16_to_text(info.format_description), gdip_utf16_to_text(info.filename_extension),
                       gdip_utf16_to_text(info.mime_type), static_cast<std::int32_t>(info.flags),
                       static_cast<std::int32_t>(info.version), static_cast<std::int32_t>(info.signature_count),
                       static_cast<std::int32_t>(info.signature_size), info.signature_patterns,
                       info.signature_masks});
  }
  codecs = std::move(entries);
  return static_cast<int>(codecs.size());
}

gdip::Guid gdip_find_encoder(const gdip::Guid& format) {
  std::vector<gdip::ImageCodecInfo> encoders;
  if (format == gdip::Guid{} || !record_status(gdip::get_image_encoders(encoders))) return {};
  for (const gdip::ImageCodecInfo& info : encoders)
    if (info.format_id == format) return info.clsid;
  return {};
}

std::string gdip_find_encoder_clsid(std::string_view format) {
  const gdip::Guid clsid = gdip_find_encoder(gdip_text_to_guid(format));
  return clsid == gdip::Guid{} ? std::string() : gdip_guid_to_text(clsid);
}

}  // namespace gdiplus
