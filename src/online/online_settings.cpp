#include "online/online_settings.h"

#include "platform/text/ascii.h"

#include <cstdlib>

namespace {

// The variable's value with blanks around it removed; empty when it is not set.
std::string environment_value(const char* name) {
  const char* value = std::getenv(name);
  return std::string(text::trim_blanks(value ? value : ""));
}

}  // namespace

std::string catalogue_base_url() {
  std::string url = environment_value("ZUVO_CATALOGUE_URL");
  while (url.ends_with('/')) url.pop_back();
  return url.empty() ? std::string(DEFAULT_CATALOGUE_URL) : url;
}

std::string lyrics_host() {
  std::string host = environment_value("ZUVO_LYRICS_HOST");
  // A host written as a URL is taken for its host part.
  for (const std::string_view scheme : {"http://", "https://"}) {
    if (host.starts_with(scheme)) host.erase(0, scheme.size());
  }
  while (host.ends_with('/')) host.pop_back();
  return host.empty() ? std::string(DEFAULT_LYRICS_HOST) : host;
}
