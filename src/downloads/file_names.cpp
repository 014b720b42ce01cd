#include "downloads/file_names.h"

#include "platform/text/utf8.h"
#include "platform/transfer/partial_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace downloads {
namespace {

// An extension longer than this is taken as part of the name when a name is cut.
constexpr std::size_t MAX_KEPT_EXTENSION_BYTES = 16;

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The offset of the extension's dot; npos for a name without one (a leading dot does
// not start an extension).
std::size_t extension_start(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? std::string_view::npos : dot;
}

// Renames without ever replacing an existing file: false with errno EEXIST when to is
// taken.
bool rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  // The file system cannot rename exclusively: a hard link is made exclusively too.
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return true;
  }
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return false;
  // Neither (a file system without links): look first, the best left.
  std::error_code error;
  if (std::filesystem::exists(to, error) || error) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::string sanitize_file_name(std::string_view name) {
  const std::string text = text::sanitize_utf8(name);
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = text::char_length(text, pos);
    const char32_t c = text::decode_char(text, pos);
    if (c == '/' || is_control(c)) {
      out += '_';
    } else if (!(out.empty() && (c == '.' || c == ' ' || c == 0x3000))) {
      out.append(text, pos, length);
    }
    pos += length;
  }
  if (out.empty()) return std::string(FALLBACK_FILE_NAME);

  const std::size_t limit = MAX_DOWNLOAD_NAME_BYTES;
  if (out.size() <= limit) return out;
  std::string extension;
  if (const std::size_t dot = extension_start(out);
      dot != std::string::npos && out.size() - dot <= MAX_KEPT_EXTENSION_BYTES) {
    extension = out.substr(dot);
    out.resize(dot);
  }
  std::size_t cut = limit - extension.size();
  while (!text::is_char_boundary(out, cut)) --cut;
  out.resize(cut);
  return out + extension;
}

std::string numbered_name(const std::string& name, int number) {
  if (number == 0) return name;
  const std::size_t dot = extension_start(name);
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  return name.substr(0, dot) + " (" + std::to_string(number) + ")" + extension;
}

std::optional<std::filesystem::path> move_to_free_name(const std::filesystem::path& from,
                                                       const std::filesystem::path& folder, const std::string& name) {
  // A link planted under from would give the final name to whatever it points at.
  if (!transfer::own_regular_file(from.string())) return std::nullopt;
  for (int number = 0; number <= MAX_NAME_NUMBER; ++number) {
    const std::filesystem::path to = folder / numbered_name(name, number);
    if (rename_no_replace(from, to)) return to;
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace downloads
