#include "platform/audio/url.h"

#include "platform/text/ascii.h"
#include "platform/text/url_host.h"

#include <cctype>
#include <cstring>

namespace audio {
namespace {

bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool needs_escape(unsigned char c) {
  return c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", c) != nullptr;
}

// The scheme's length including "://" when it is http or https, else 0.
std::size_t scheme_length(std::string_view url) {
  for (std::string_view scheme : {"http://", "https://"})
    if (text::ascii_istarts_with(url, scheme)) return scheme.size();
  return 0;
}

}  // namespace

std::optional<std::string> network_url(std::string_view url) {
  const std::size_t prefix = scheme_length(url);
  if (prefix == 0) return std::nullopt;
  const std::string_view rest = url.substr(prefix);
  if (text::url_authority_host(rest.substr(0, rest.find_first_of("/?#"))).empty()) return std::nullopt;

  std::string out = text::ascii_lowercase(url.substr(0, prefix));
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const auto c = static_cast<unsigned char>(rest[i]);
    const bool escape_start = c == '%' && i + 2 < rest.size() && is_hex(rest[i + 1]) && is_hex(rest[i + 2]);
    if (needs_escape(c) || (c == '%' && !escape_start)) {
      text::append_percent_escape(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace audio
