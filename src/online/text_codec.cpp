#include "online/text_codec.h"

#include <optional>

#include "platform/text/text.h"

namespace {

using text::Encoding;

std::optional<Encoding> encoding_of(int code_page) {
  switch (code_page) {
    case CODE_PAGE_ANSI:
    case CODE_PAGE_UTF8: return Encoding::UTF8;
    case CODE_PAGE_GBK: return Encoding::GB18030;
    case CODE_PAGE_BIG5: return Encoding::BIG5;
    default: return std::nullopt;
  }
}

// The UTF-16LE units before the first zero unit (all of them when there is none).
std::string_view up_to_zero_unit(std::string_view utf16) {
  for (std::size_t pos = 0; pos + 1 < utf16.size(); pos += 2) {
    if (utf16[pos] == '\0' && utf16[pos + 1] == '\0') return utf16.substr(0, pos);
  }
  return utf16;
}

bool is_unreserved(unsigned char c) {
  return c == '-' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string url_encode(std::string_view text, bool keep_unreserved, bool utf8) {
  if (text.empty()) return {};
  const std::string bytes = utf8 ? gbk_to_utf8(text) : text::from_utf8(text, Encoding::GB18030);
  std::string out;
  out.reserve(bytes.size() * 3);
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (keep_unreserved && is_unreserved(c)) {
      out += ch;
    } else {
      text::append_percent_escape(out, c);
    }
  }
  return out;
}

std::string gbk_to_utf8(std::string_view text) { return text::sanitize_utf8(text); }

std::string multibyte_to_utf16(std::string_view text, int code_page) {
  const auto encoding = encoding_of(code_page);
  if (!encoding || text.empty()) return {};
  std::string utf16 = text::from_utf8(text::to_utf8(text, *encoding), Encoding::UTF16LE);
  utf16.append(2, '\0');
  return utf16;
}

std::string utf16_to_multibyte(std::string_view utf16, int code_page) {
  const auto encoding = encoding_of(code_page);
  if (!encoding) return {};
  const std::string_view units = up_to_zero_unit(utf16);
  if (units.empty()) return {};
  return text::from_utf8(text::to_utf8(units, Encoding::UTF16LE), *encoding);
}

std::string utf8_text_to_gbk(std::string_view utf8) { return text::sanitize_utf8(utf8); }

std::string big5_to_gbk_simplified(std::string_view big5) { return to_simplified_chinese(big5_to_gbk(big5)); }

std::string big5_to_gbk(std::string_view big5) {
  if (big5.empty()) return {};
  return text::to_utf8(big5, Encoding::BIG5);
}

std::string to_simplified_chinese(std::string_view text) {
  if (text.empty()) return {};
  return text::to_simplified_chinese(text);
}

std::string utf8_bytes_to_gbk(std::string_view utf8) { return text::sanitize_utf8(utf8); }

std::string utf8_bytes_to_utf16(std::string_view utf8) {
  if (utf8.empty()) return {};
  return text::from_utf8(utf8, Encoding::UTF16LE);
}

std::string utf16_bytes_to_gbk(std::string_view utf16) {
  const std::string_view units = up_to_zero_unit(utf16);
  if (units.empty()) return {};
  return text::to_utf8(units, Encoding::UTF16LE);
}

std::string make_zero_bytes(long long count) {
  return count < 1 ? std::string() : std::string(static_cast<std::size_t>(count), '\0');
}

std::string make_space_text(long long count) {
  return count < 1 ? std::string() : std::string(static_cast<std::size_t>(count), ' ');
}
