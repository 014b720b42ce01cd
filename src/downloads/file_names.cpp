#include "downloads/file_names.h"

namespace downloads {

std::string sanitize_file_name(std::string_view name) { return std::string(name); }

std::optional<std::filesystem::path> move_to_free_name(const std::filesystem::path&, const std::filesystem::path&,
                                                       const std::string&) {
  return std::nullopt;
}

}  // namespace downloads
