#include "platform/transfer/validators.h"

#include "platform/transfer/partial_files.h"

#include <charconv>

namespace transfer {

namespace {

constexpr std::string_view HEADER = "zuvo-validators 1\n";
constexpr std::size_t MAX_VALIDATORS_BYTES = 4096;

// The line "name value" of the text, if there is one.
std::optional<std::string> field(std::string_view text, std::string_view name) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    if (line.size() > name.size() && line.starts_with(name) && line[name.size()] == ' ') {
      return std::string(line.substr(name.size() + 1));
    }
    at = end + 1;
  }
  return std::nullopt;
}

// A value fit for one line of the file.
bool one_line(std::string_view value) { return value.find_first_of("\r\n") == std::string_view::npos; }

}  // namespace

bool same_version(const Validators& kept, const Validators& now) {
  if (!kept.identify()) return false;
  if (!kept.etag.empty() && kept.etag != now.etag) return false;
  if (!kept.last_modified.empty() && kept.last_modified != now.last_modified) return false;
  return kept.size < 0 || kept.size == now.size;
}

std::string if_range_value(const Validators& v) { return v.etag.empty() ? v.last_modified : v.etag; }

std::optional<Validators> read_validators(int dir, const std::string& name) {
  const std::optional<std::string> text = read_own_file(dir, name + std::string(VALIDATORS_SUFFIX), MAX_VALIDATORS_BYTES);
  if (!text || !text->starts_with(HEADER)) return std::nullopt;
  Validators v;
  v.etag = field(*text, "etag").value_or("");
  v.last_modified = field(*text, "modified").value_or("");
  const std::string size = field(*text, "size").value_or("-1");
  const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), v.size);
  if (error != std::errc() || end != size.data() + size.size()) return std::nullopt;
  return v;
}

bool write_validators(int dir, const std::string& name, const Validators& v) {
  if (!one_line(v.etag) || !one_line(v.last_modified)) return false;
  std::string text(HEADER);
  if (!v.etag.empty()) text += "etag " + v.etag + "\n";
  if (!v.last_modified.empty()) text += "modified " + v.last_modified + "\n";
  text += "size " + std::to_string(v.size) + "\n";
  return text.size() <= MAX_VALIDATORS_BYTES && replace_file(dir, name + std::string(VALIDATORS_SUFFIX), text);
}

}  // namespace transfer
