#include "platform/audio/url.h"

#include "platform/text/ascii.h"
#include "platform/text/url_host.h"

namespace audio {
namespace {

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
  out += text::percent_encode_unsafe(rest);
  return out;
}

}  // namespace audio
