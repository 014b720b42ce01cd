#include "online/text_cutting.h"

#include "platform/text/ascii.h"
#include "platform/text/utf8.h"

#include <optional>

namespace {

// How a caller writes a double quote inside a marker of text_between.
constexpr std::string_view QUOTE_PLACEHOLDER = "#引号";

// 0-based position of the first match of `marker` at or after byte `from` that starts on
// a character boundary of `text`, searching the part of the text that begins at byte
// `base` (at or before `from`). An empty marker matches at the first byte of that part,
// never inside a character, when something is left to search.
std::optional<std::size_t> find_forward(std::string_view text, std::string_view marker, std::size_t base,
                                        std::size_t from, bool ignore_case) {
  if (from >= text.size()) return std::nullopt;
  if (marker.empty()) return base;
  for (std::size_t pos = from;; ++pos) {
    pos = ignore_case ? text::ascii_ifind(text, marker, pos) : text.find(marker, pos);
    if (pos == std::string_view::npos) return std::nullopt;
    if (text::is_char_boundary(text, pos)) return pos;
  }
}

// 0-based position of the last match of `marker` in `text` that starts on a character
// boundary. An empty marker matches at the start of a non-empty text.
std::optional<std::size_t> find_backward(std::string_view text, std::string_view marker, bool ignore_case) {
  if (text.empty()) return std::nullopt;
  if (marker.empty()) return 0;
  if (marker.size() > text.size()) return std::nullopt;
  for (std::size_t pos = text.size() - marker.size() + 1; pos-- > 0;) {
    if (!ignore_case) {
      pos = text.rfind(marker, pos);
      if (pos == std::string_view::npos) return std::nullopt;
    } else if (!text::ascii_iequals(text.substr(pos, marker.size()), marker)) {
      continue;
    }
    if (text::is_char_boundary(text, pos)) return pos;
  }
  return std::nullopt;
}

// A 1-based start position as a 0-based byte offset; below 1 counts as 1.
std::size_t start_offset(std::ptrdiff_t start) { return start < 1 ? 0 : static_cast<std::size_t>(start - 1); }

std::string with_quotes(std::string_view marker) {
  std::string out;
  out.reserve(marker.size());
  for (std::size_t pos = 0; pos < marker.size();) {
    if (marker.compare(pos, QUOTE_PLACEHOLDER.size(), QUOTE_PLACEHOLDER) == 0) {
      out += '"';
      pos += QUOTE_PLACEHOLDER.size();
    } else {
      out += marker[pos++];
    }
  }
  return out;
}

}  // namespace

std::string text_after(std::string_view text, std::string_view marker, bool ignore_case) {
  const auto pos = find_backward(text, marker, ignore_case);
  if (!pos) return {};
  return std::string(text.substr(*pos + marker.size()));
}

std::string text_between(std::string_view text, std::string_view left, std::string_view right, std::ptrdiff_t start,
                         bool case_sensitive) {
  const bool ignore_case = !case_sensitive;
  const std::string left_marker = with_quotes(left);
  const std::string right_marker = with_quotes(right);
  const auto left_pos = find_forward(text, left_marker, 0, start_offset(start), ignore_case);
  if (!left_pos) return {};
  // The right marker is searched in the same text (so boundaries are judged on the whole
  // of it), from the start position counted inside the remainder.
  const std::size_t remainder = *left_pos + left_marker.size();
  const std::size_t from = remainder + start_offset(start);
  if (from < remainder) return {};  // overflow of an absurd start position
  const auto right_pos = find_forward(text, right_marker, remainder, from, ignore_case);
  if (!right_pos) return {};
  return std::string(text.substr(remainder, *right_pos - remainder));
}

std::string text_before(std::string_view text, std::string_view marker, std::ptrdiff_t start, bool ignore_case) {
  const auto pos = find_forward(text, marker, 0, start_offset(start), ignore_case);
  if (!pos) return {};
  return std::string(text.substr(0, *pos));
}
