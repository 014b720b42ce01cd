#include "platform/transfer/validators.h"

#include "platform/transfer/partial_files.h"

#include <algorithm>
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

// A value a header can carry, and a line of the file: no control byte.
bool header_text(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
  });
}

}  // namespace

Validators without_broken(Validators v) {
  if (!header_text(v.etag)) v.etag.clear();
  if (!header_text(v.last_modified)) v.last_modified.clear();
  return v;
}

bool same_version(const Validators& kept_as_given, const Validators& now_as_given) {
  const Validators kept = without_broken(kept_as_given);
  const Validators now = without_broken(now_as_given);
  if (!kept.identify()) return false;
  if (!kept.etag.empty() && kept.etag != now.etag) return false;
  if (!kept.last_modified.empty() && kept.last_modified != now.last_modified) return false;
  return kept.size < 0 || kept.size == now.size;
}

std::string if_range_value(const Validators& given) {
  const Validators v = without_broken(given);
  return v.etag.empty() ? v.last_modified : v.etag;
}

std::optional<Validators> read_validators(int dir, const std::string& name) {
  const std::optional<std::string> text = read_own_file(dir, name + std::string(VALIDATORS_SUFFIX), MAX_VALIDATORS_BYTES);
  if (!text || !text->starts_with(HEADER)) return std::nullopt;
  Validators v;
  v.etag = field(*text, "etag").value_or("");
  v.last_modified = field(*text, "modified").value_or("");
  const std::string size = field(*text, "size").value_or("-1");
  const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), v.size);
  if (error != std::errc() || end != size.data() + size.size()) return std::nullopt;
  v.complete = field(*text, "complete").value_or("") == "1";
  return without_broken(v);
}

bool write_validators(int dir, const std::string& name, const Validators& given) {
  const Validators v = without_broken(given);
  std::string text(HEADER);
  if (!v.etag.empty()) text += "etag " + v.etag + "\n";
  if (!v.last_modified.empty()) text += "modified " + v.last_modified + "\n";
  text += "size " + std::to_string(v.size) + "\n";
  if (v.complete) text += "complete 1\n";
  return text.size() <= MAX_VALIDATORS_BYTES && replace_file(dir, name + std::string(VALIDATORS_SUFFIX), text);
}

}  // namespace transfer
