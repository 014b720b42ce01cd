#include "downloads/file_names.h"

#include "platform/text/utf8.h"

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

transfer::Placement move_to_free_name(const std::string& local_file, const std::string& name, std::stop_token stop) {
  return transfer::move_finished_file(
      local_file, [&name](int number) { return numbered_name(name, number); }, MAX_NAME_NUMBER, stop);
}

}  // namespace downloads
