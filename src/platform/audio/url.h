// The URLs the engine hands to the network.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace audio {

// The URL as it may go to the network: only http:// and https:// (scheme in any case,
// given back in lower case) with a non-empty host; control bytes, spaces, bytes above
// 0x7E, the characters " < > \ ^ ` { | } and a "%" that starts no "%XX" escape are
// percent-encoded. nullopt for anything else.
std::optional<std::string> network_url(std::string_view url);

}  // namespace audio
