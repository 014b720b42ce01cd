// The host part of a URL's authority.
#pragma once

#include <string_view>

namespace text {

// The host of an authority "user@host:port": what follows the last "@", up to the first
// ":". An IPv6 literal keeps its brackets and ends at the first "]" (whatever follows it);
// empty when its "[" is never closed.
constexpr std::string_view url_authority_host(std::string_view authority) {
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    return close == std::string_view::npos ? std::string_view() : authority.substr(0, close + 1);
  }
  return authority.substr(0, authority.find(':'));
}

}  // namespace text
