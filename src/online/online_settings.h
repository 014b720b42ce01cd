// Where the online services live: the music catalogue's base URL and the lyrics site's
// host. Read from the environment, so that the program can be pointed at another
// service (the tests point it at their own loopback servers):
//   ZUVO_CATALOGUE_URL  base URL of the music catalogue, e.g. http://127.0.0.1:8080
//   ZUVO_LYRICS_HOST    host (and port) of the lyrics site, e.g. 127.0.0.1:8081
// Unset or blank variables give the built-in defaults, the demo service that ./run starts.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view DEFAULT_CATALOGUE_URL = "http://127.0.0.1:8080";
inline constexpr std::string_view DEFAULT_LYRICS_HOST = "127.0.0.1:8081";

// The catalogue's base URL without a trailing "/", so that a path such as
// "/web/search-songs?..." can be appended. Read each time it is asked for.
std::string catalogue_base_url();

// The lyrics site's host, optionally with ":port", without scheme or "/". Read each time.
std::string lyrics_host();
