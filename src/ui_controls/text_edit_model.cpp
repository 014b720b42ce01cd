#include "ui_controls/text_edit_model.h"

#include "platform/text/utf8.h"
#include "ui_core/window_helpers.h"

#include <algorithm>

namespace ui {
namespace {

// The character whose box gives a line's height and a character's width: U+6CC6.
constexpr std::string_view REFERENCE_CHARACTER = "\xE6\xB3\x86";
// The width of a line that cannot be measured.
constexpr float UNMEASURED_WIDTH = 2.0f;

// Drops every LF that does not follow a CR. `before` is the byte in front of the text
// (0 for none).
std::string drop_lone_line_feeds(std::string_view s, char before) {
  std::string out;
  out.reserve(s.size());
  char previous = before;
  for (const char c : s) {
    if (c != '\n' || previous == '\r') out.push_back(c);
    previous = c;
  }
  return out;
}

// Well-formed UTF-8 up to the first NUL.
std::string sanitized_up_to_nul(std::string_view given) {
  std::string s = text::sanitize_utf8(given);
  if (const auto nul = s.find('\0'); nul != std::string::npos) s.resize(nul);
  return s;
}

// The text as the model keeps it: well-formed UTF-8 up to its first NUL, without lone
// LFs, cut before its first CR LF when the model holds one line only.
std::string normalise(std::string_view given, bool multi_line) {
  std::string s = sanitized_up_to_nul(given);
  if (!multi_line)
    if (const auto cut = s.find("\r\n"); cut != std::string::npos) s.resize(cut);
  return drop_lone_line_feeds(s, 0);
}

// The box lines are measured in: unbounded without wrapping, the view's width when
// wrapping, the origin otherwise.
RectF measuring_box(const RectF& view, int mode) {
  if (mode & LAYOUT_MODE_NO_WRAP) return {view.x, view.y, 0, 0};
  if (mode == LAYOUT_MODE_WRAP) return {view.x, view.y, view.width, 0};
  return {};
}

// The display form of an unmasked line: each space becomes a tab (drawn to the next tab
// stop), and so does every character the text layout would start a new row at (a
// lone CR, VT, FF, NEL and the Unicode line and paragraph separators), so a line is
// always drawn in one row and keeps one shown character per character.
std::string spaces_as_tabs(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t n = text::char_length(line, i);
    const char32_t c = text::decode_char(line, i);
    const bool breaks_row = c == '\r' || c == '\v' || c == '\f' || c == 0x85 || c == 0x2028 || c == 0x2029;
    if (c == ' ' || breaks_row)
      out += '\t';
    else
      out.append(line, i, n);
    i += n;
  }
  return out;
}

}  // namespace

void TextEditModel::set_text(std::string& text, bool multi_line, int display_mode, std::string_view mask) {
  text = normalise(text, multi_line);
  text_ = text;
  mask_text_.assign(mask);
  display_mode_ = display_mode;
  rebuild_lines();
}

void TextEditModel::set_text(std::string_view text, bool multi_line, int display_mode, std::string_view mask) {
  std::string copy(text);
  set_text(copy, multi_line, display_mode, mask);
}

void TextEditModel::rebuild_lines() {
  lines_.assign(1, Line{});
  for (std::size_t i = text_.find("\r\n"); i != std::string::npos; i = text_.find("\r\n", i + 2))
    lines_.push_back(Line{static_cast<int>(i) + 3});
  layout_key_valid_ = false;
  content_width_ = content_height_ = 0;
  dirty_lo_ = 0;
  dirty_hi_ = line_count() - 1;
  width_rescan_ = false;
}

int TextEditModel::snap(int position) const {
  const std::size_t offset = static_cast<std::size_t>(std::clamp(position, 1, length() + 1) - 1);
  if (text::is_char_boundary(text_, offset)) return static_cast<int>(offset) + 1;
  return static_cast<int>(text::previous_char_boundary(text_, offset)) + 1;
}

int TextEditModel::line_end(int line) const {
  return line < line_count() ? lines_[line].start - 2 : length() + 1;
}

int TextEditModel::line_of_position(int position) const {
  if (lines_.empty()) return 1;
  const auto it = std::upper_bound(lines_.begin(), lines_.end(), position,
                                   [](int p, const Line& line) { return p < line.start; });
  return std::max(1, static_cast<int>(it - lines_.begin()));
}

int TextEditModel::line_length(int line) const {
  return static_cast<int>(text::char_count(line_text(line)));
}

std::string TextEditModel::line_text(int line, std::optional<int> count, bool display) const {
  if (!is_valid_line(line)) return {};
  const std::size_t start = static_cast<std::size_t>(lines_[line - 1].start - 1);
  std::size_t n = static_cast<std::size_t>(line_end(line) - lines_[line - 1].start);
  if (count) {
    n = std::min(n, static_cast<std::size_t>(std::max(*count, 0)));
    const std::string_view rest(text_.data() + start, text_.size() - start);
    if (!text::is_char_boundary(rest, n)) n = text::previous_char_boundary(rest, n);
  }
  std::string t = text_.substr(start, n);
  if (!display) return t;
  if (display_mode_ == DISPLAY_MODE_MASKED) {
    std::string masked;
    const std::size_t chars = text::char_count(t);
    masked.reserve(chars * mask_text_.size());
    for (std::size_t i = 0; i < chars; ++i) masked += mask_text_;
    return masked;
  }
  return spaces_as_tabs(t);
}

std::string TextEditModel::substring(int a, int b) const {
  const int lo = snap(std::min(a, b)), hi = snap(std::max(a, b));
  return text_.substr(static_cast<std::size_t>(lo - 1), static_cast<std::size_t>(hi - lo));
}

void TextEditModel::delete_range(int a, int b, bool multi_line) { replace_range(a, b, {}, multi_line); }

void TextEditModel::insert_at(int position, std::string_view text, bool multi_line) {
  replace_range(position, position, text, multi_line);
}

void TextEditModel::replace_range(int a, int b, std::string_view inserted, bool multi_line) {
  int lo = snap(std::min(a, b)), hi = snap(std::max(a, b));
  const std::string piece = sanitized_up_to_nul(inserted);
  if (!multi_line || lines_.empty()) {
    std::string whole = text_.substr(0, static_cast<std::size_t>(lo - 1)) + piece + text_.substr(static_cast<std::size_t>(hi - 1));
    const std::string mask = mask_text_;
    set_text(whole, multi_line, display_mode_, mask);
    return;
  }

  // Only the lines from the one holding lo to the one holding hi change; a position
  // between a CR and its LF takes the next line in too.
  const int first = line_of_position(lo);
  int last = line_of_position(hi);
  if (hi > line_end(last) && last < line_count()) ++last;
  const int region_start = lines_[first - 1].start, region_end = line_end(last);

  std::string region = text_.substr(static_cast<std::size_t>(region_start - 1), static_cast<std::size_t>(lo - region_start));
  region += piece;
  region.append(text_, static_cast<std::size_t>(hi - 1), static_cast<std::size_t>(region_end - hi));
  // The byte in front of the region is the LF of a line break (or nothing), so a
  // leading LF is a lone one.
  region = drop_lone_line_feeds(region, 0);

  std::vector<Line> fresh(1, Line{region_start});
  for (std::size_t i = region.find("\r\n"); i != std::string::npos; i = region.find("\r\n", i + 2))
    fresh.push_back(Line{region_start + static_cast<int>(i) + 2});

  for (int i = first - 1; i < last; ++i)
    if (lines_[i].measured && static_cast<int>(lines_[i].width) >= content_width_) width_rescan_ = true;

  const int delta = static_cast<int>(region.size()) - (region_end - region_start);
  text_.replace(static_cast<std::size_t>(region_start - 1), static_cast<std::size_t>(region_end - region_start), region);

  const int removed = last - first + 1, added = static_cast<int>(fresh.size());
  if (removed == added) {
    std::copy(fresh.begin(), fresh.end(), lines_.begin() + (first - 1));
  } else {
    lines_.erase(lines_.begin() + (first - 1), lines_.begin() + last);
    lines_.insert(lines_.begin() + (first - 1), fresh.begin(), fresh.end());
  }
  if (delta != 0)
    for (auto it = lines_.begin() + (first - 1 + added); it != lines_.end(); ++it) it->start += delta;

  const int changed_lo = first - 1, changed_hi = first - 1 + added - 1;
  if (dirty_lo_ > dirty_hi_) {
    dirty_lo_ = changed_lo, dirty_hi_ = changed_hi;
  } else {
    if (dirty_hi_ >= last) dirty_hi_ += added - removed;
    dirty_lo_ = std::min(dirty_lo_, changed_lo);
    dirty_hi_ = std::min(std::max(dirty_hi_, changed_hi), line_count() - 1);
  }
}

RectF TextEditModel::line_rect(int line) const {
  if (!is_valid_line(line)) return {};
  const Line& l = lines_[line - 1];
  if (!l.measured) return {};
  const float y = uniform_heights_ ? static_cast<float>((line - 1) * line_height_) : l.y;
  return {0, y, l.width, l.height};
}

void TextEditModel::measure_line(const gdip::Graphics& graphics, Line& line, int index, const RectF& box,
                                 const gdip::Font* font, const gdip::StringFormat* format, int mode) const {
  RectF measured{};
  const std::string shown = line_text(index + 1, {}, true);
  if (shown.empty() || !measure_string(graphics, shown, font, format, box, measured) || measured.height <= 0)
    measured = RectF{0, 0, UNMEASURED_WIDTH, static_cast<float>(line_height_)};
  line.width = measured.width;
  line.height = mode == LAYOUT_MODE_WRAP ? measured.height : static_cast<float>(line_height_);
  line.measured = true;
}

void TextEditModel::layout(const gdip::Graphics& graphics, const RectF& view_rect, const gdip::Font* font,
                           const gdip::StringFormat* format, int layout_mode) {
  const RectF box = measuring_box(view_rect, layout_mode);
  const LayoutKey key{font, format, layout_mode, layout_mode == LAYOUT_MODE_WRAP ? view_rect.width : 0};
  const bool full = !layout_key_valid_ || !(key == layout_key_);
  layout_key_ = key;
  layout_key_valid_ = true;
  uniform_heights_ = layout_mode != LAYOUT_MODE_WRAP;

  // The reference character changes only with what the key holds.
  RectF reference{};
  if (full && measure_string(graphics, REFERENCE_CHARACTER, font, format, box, reference)) {
    line_height_ = static_cast<int>(reference.height);
    char_width_ = static_cast<int>(reference.width);
  }
  if (text_.empty()) {
    for (Line& line : lines_) line.measured = false;
    content_width_ = content_height_ = 0;
    dirty_lo_ = 0, dirty_hi_ = -1;
    width_rescan_ = false;
    return;
  }

  const int from = full ? 0 : dirty_lo_;
  const int to = full ? line_count() - 1 : dirty_hi_;
  float widest = full || width_rescan_ ? 0.0f : static_cast<float>(content_width_);
  for (int i = std::max(from, 0); i <= to && i < line_count(); ++i) {
    Line& line = lines_[i];
    if (full || !line.measured) measure_line(graphics, line, i, box, font, format, layout_mode);
    widest = std::max(widest, line.width);
  }
  if (!full && width_rescan_)
    for (const Line& line : lines_)
      if (line.measured) widest = std::max(widest, line.width);
  content_width_ = static_cast<int>(widest);
  width_rescan_ = false;

  if (uniform_heights_) {
    content_height_ = line_count() * line_height_;
  } else if (from <= to || full) {
    // Wrapped lines differ in height: the tops below the first change move.
    int top = from > 0 ? static_cast<int>(lines_[from - 1].y + lines_[from - 1].height) : 0;
    for (int i = std::max(from, 0); i < line_count(); ++i) {
      lines_[i].y = static_cast<float>(top);
      top = static_cast<int>(static_cast<float>(top) + lines_[i].height);
    }
    content_height_ = top;
  }
  dirty_lo_ = 0, dirty_hi_ = -1;
}

}  // namespace ui
